// GDI pixel formats, WGL contexts and SwapBuffers over GLX on a real X
// server with Mesa: the saver's request finds a format, the context draws,
// and a swap puts the picture on the screen.

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/gl.h"
#include "platform/win32.h"
#include "tests/support/layer_pump.h"
#include "tests/support/test_window_class.h"
#include "tests/support/x_test_client.h"

namespace {

// The fixture gives each test a shown 64 by 48 window and its device context, and the tests carry
// these through the WGL steps in their required order: pixel format, context, make current, draw,
// swap. Results are checked from two sides, by the layer's return values and by `client`, which
// finds the window under this class name and reads its pixels. `hglrc` belongs to the fixture
// until a test deletes the context itself.
const char kClassName[] = "GlxContextTest";

LRESULT CALLBACK PlainProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

PIXELFORMATDESCRIPTOR SaverRequest() {
  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = 32;
  pfd.cDepthBits = 16;
  return pfd;
}

class GlxContextTest : public testing::Test {
 protected:
  // Runs once, before any `SetUp`, since every test's window is created from this one class.
  static void SetUpTestSuite() {
    ASSERT_TRUE(RegisterTestWindowClass({kClassName, PlainProcedure}));
  }

  void SetUp() override {
    ASSERT_TRUE(client.IsOpen()) << "run under with-xvfb.sh";
    // A popup has no frame, so the drawing area is the full 64 by 48 that the projection and the
    // pixel checks rely on.
    hwnd = CreateWindowExA(0, kClassName, "glx test", WS_POPUP, 0, 0, 64, 48, nullptr, nullptr,
                           nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
    ShowWindow(hwnd, SW_SHOW);
    hdc = GetDC(hwnd);
    ASSERT_NE(hdc, nullptr);
  }

  // Goes from the inside out: the context is released before it is deleted, and the device context
  // is given back while its window still exists. A test that deletes the context itself must set
  // `hglrc` to null, or it would be deleted twice.
  void TearDown() override {
    wglMakeCurrent(nullptr, nullptr);
    if (hglrc != nullptr) wglDeleteContext(hglrc);
    ReleaseDC(hwnd, hdc);
    DestroyWindow(hwnd);
  }

  // The saver's sequence: choose, set, describe.
  int SetSaverFormat(PIXELFORMATDESCRIPTOR* described) {
    PIXELFORMATDESCRIPTOR request = SaverRequest();
    const int format = ChoosePixelFormat(hdc, &request);
    // Format numbers start at 1, which leaves 0 free to report that a step failed.
    if (format == 0 || !SetPixelFormat(hdc, format, &request)) return 0;
    if (DescribePixelFormat(hdc, format, sizeof *described, described) == 0) return 0;
    return format;
  }

  XTestClient client;
  HWND hwnd = nullptr;
  HDC hdc = nullptr;
  HGLRC hglrc = nullptr;
};

TEST_F(GlxContextTest, TheSaverRequestGetsADoubleBufferedRgbaFormatWithDepth) {
  PIXELFORMATDESCRIPTOR described = {};
  const int format = SetSaverFormat(&described);
  ASSERT_GT(format, 0);
  EXPECT_EQ(described.nSize, sizeof(PIXELFORMATDESCRIPTOR));
  EXPECT_EQ(described.nVersion, 1);
  const DWORD needed = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  // Masked because a format may carry further flags.
  EXPECT_EQ(described.dwFlags & needed, needed);
  EXPECT_EQ(described.iPixelType, PFD_TYPE_RGBA);
  EXPECT_GE(described.cColorBits, 24);
  EXPECT_EQ(described.cRedBits, 8);
  EXPECT_EQ(described.cGreenBits, 8);
  EXPECT_EQ(described.cBlueBits, 8);
  EXPECT_GE(described.cDepthBits, 16);
  EXPECT_EQ(described.iLayerType, PFD_MAIN_PLANE);
  // The shifts place the three channels apart from each other.
  EXPECT_NE(described.cRedShift, described.cGreenShift);
  EXPECT_NE(described.cGreenShift, described.cBlueShift);

  // A window's format is set once; setting it again to the same is no change.
  PIXELFORMATDESCRIPTOR request = SaverRequest();
  EXPECT_TRUE(SetPixelFormat(hdc, format, &request));
  // With no size and no descriptor the call only reports how many formats there are.
  const int count = DescribePixelFormat(hdc, format, 0, nullptr);
  EXPECT_GT(count, 1);
  // Picks a valid format that differs from the one set: 2 if that was 1, otherwise 1. The count
  // check above makes sure that a second one exists.
  EXPECT_FALSE(SetPixelFormat(hdc, format == 1 ? 2 : 1, &request));
}

TEST_F(GlxContextTest, DescribingRefusesBadFormatsAndWritesNoMoreThanAsked) {
  const int count = DescribePixelFormat(hdc, 1, 0, nullptr);
  ASSERT_GT(count, 0);
  PIXELFORMATDESCRIPTOR untouched;
  // A recognizable fill, so that any byte the refused calls write shows up in the comparison.
  std::memset(&untouched, 0xAB, sizeof untouched);
  PIXELFORMATDESCRIPTOR pfd = untouched;
  EXPECT_EQ(DescribePixelFormat(hdc, 0, sizeof pfd, &pfd), 0);
  // Valid numbers run from 1 to `count`, so 0 and `count + 1` are the nearest ones outside.
  EXPECT_EQ(DescribePixelFormat(hdc, count + 1, sizeof pfd, &pfd), 0);
  EXPECT_EQ(DescribePixelFormat(nullptr, 1, sizeof pfd, &pfd), 0);
  EXPECT_EQ(std::memcmp(&pfd, &untouched, sizeof pfd), 0);

  // Four bytes asked for: nSize and nVersion, and nothing beyond.
  EXPECT_EQ(DescribePixelFormat(hdc, 1, 4, &pfd), count);
  EXPECT_EQ(pfd.nSize, sizeof(PIXELFORMATDESCRIPTOR));
  EXPECT_EQ(pfd.nVersion, 1);
  // The two leading 16-bit fields take up the four bytes; all from offset 4 on must still hold the
  // fill. `nSize` reports the full structure even though the copy was cut short.
  EXPECT_EQ(std::memcmp(reinterpret_cast<const char*>(&pfd) + 4,
                        reinterpret_cast<const char*>(&untouched) + 4, sizeof pfd - 4),
            0);
  EXPECT_EQ(ChoosePixelFormat(nullptr, &pfd), 0);
}

TEST_F(GlxContextTest, AContextNeedsThePixelFormatFirst) {
  EXPECT_EQ(wglCreateContext(hdc), nullptr);
  EXPECT_FALSE(SwapBuffers(hdc));
}

TEST_F(GlxContextTest, TheContextDrawsAndTheSwapShowsIt) {
  PIXELFORMATDESCRIPTOR described = {};
  ASSERT_GT(SetSaverFormat(&described), 0);
  hglrc = wglCreateContext(hdc);
  ASSERT_NE(hglrc, nullptr);
  ASSERT_TRUE(wglMakeCurrent(hdc, hglrc));

  // A compatibility context: the fixed-function pipeline is there.
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  ASSERT_NE(version, nullptr);
  glClearColor(1.0f, 0.0f, 0.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // One unit is one pixel, so the quad below covers columns 0 to 15 over the full height and the
  // rest keeps the clear colour. Covering the full height keeps the check independent of which way
  // y runs.
  glOrtho(0, 64, 0, 48, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glColor4f(0.0f, 0.0f, 1.0f, 1.0f);
  glBegin(GL_QUADS);
  glVertex3f(0, 0, 0);
  glVertex3f(16, 0, 0);
  glVertex3f(16, 48, 0);
  glVertex3f(0, 48, 0);
  glEnd();
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  ASSERT_TRUE(SwapBuffers(hdc));
  // Waits for the drawing to complete before the pixels are read from outside this context.
  glFinish();

  const std::vector<unsigned long> windows = client.ShownWindowsOfClass(kClassName);
  ASSERT_EQ(windows.size(), 1u);
  // Column 40 lies right of the quad and shows the red clear; column 4 lies inside it and shows
  // blue.
  EXPECT_EQ(client.PixelAt(windows[0], 40, 20), 0xff0000u);
  EXPECT_EQ(client.PixelAt(windows[0], 4, 20), 0x0000ffu);

  // Released, nothing is current; deleted, the handle is spent.
  ASSERT_TRUE(wglMakeCurrent(nullptr, nullptr));
  EXPECT_EQ(glGetString(GL_VERSION), nullptr);
  EXPECT_TRUE(wglDeleteContext(hglrc));
  EXPECT_FALSE(wglDeleteContext(hglrc));
  EXPECT_FALSE(wglMakeCurrent(hdc, hglrc));
  hglrc = nullptr;
}

TEST_F(GlxContextTest, DeletingTheCurrentContextReleasesIt) {
  PIXELFORMATDESCRIPTOR described = {};
  ASSERT_GT(SetSaverFormat(&described), 0);
  hglrc = wglCreateContext(hdc);
  ASSERT_NE(hglrc, nullptr);
  ASSERT_TRUE(wglMakeCurrent(hdc, hglrc));
  EXPECT_TRUE(wglDeleteContext(hglrc));
  hglrc = nullptr;
  // No version string means no current context, so the deletion also released it.
  EXPECT_EQ(glGetString(GL_VERSION), nullptr);
}

TEST_F(GlxContextTest, DeviceContextsAreCountedPerWindow) {
  // `SetUp` took the first reference and this takes a second on the same handle, so two releases
  // succeed and the third finds nothing left.
  EXPECT_EQ(GetDC(hwnd), hdc);
  EXPECT_EQ(ReleaseDC(hwnd, hdc), 1);
  EXPECT_EQ(ReleaseDC(hwnd, hdc), 1);
  EXPECT_EQ(ReleaseDC(hwnd, hdc), 0);
  EXPECT_EQ(GetDC(nullptr), nullptr);
  // Takes a reference again so that the release in `TearDown` has one to give back.
  hdc = GetDC(hwnd);
}

}  // namespace

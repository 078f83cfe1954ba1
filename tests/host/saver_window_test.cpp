// SaverWndProc on the real layer and Mesa, with the scene's hooks replaced
// by recording stand-ins: what creation, sizing, input and destruction do,
// and in which state the scene's start-up and teardown find the context.

#include "host/saver_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "gl/pixel_format.h"
#include "host/saver_state.h"
#include "platform/gl.h"
#include "platform/win32.h"
#include "tests/host/recording_scene_hooks.h"
#include "tests/support/layer_pump.h"
#include "tests/support/test_window_class.h"
#include "tests/support/x_test_client.h"

namespace {

const char kClassName[] = "SaverWindowTest";
constexpr int kWidth = 400;
constexpr int kHeight = 300;

// Packs a size as WM_SIZE carries it, width in the low word and height in the high word: 640 by
// 200 becomes 0x00C80280. The width must fit in 16 bits, or its upper bits would be ORed into the
// height.
LPARAM Size(int width, int height) {
  return static_cast<LPARAM>((static_cast<uint32_t>(height) << 16) | static_cast<uint32_t>(width));
}

// gluPerspective(75, aspect, 1, 6000) as OpenGL stores it, column by column.
std::vector<double> ExpectedProjection(double aspect) {
  // The cotangent of half the 75 degree angle, about 1.3032; at 400 by 300 the first element is f
  // / 1.3333, about 0.9774.
  const double f = 1.0 / std::tan(75.0 / 2.0 * M_PI / 180.0);
  const double n = 1.0;
  const double far = 6000.0;
  return {f / aspect,
          0,
          0,
          0,
          0,
          f,
          0,
          0,
          0,
          0,
          (far + n) / (n - far),
          -1,
          0,
          0,
          2 * far * n / (n - far),
          0};
}

void ExpectProjection(double aspect) {
  GLdouble m[16] = {};
  glGetDoublev(GL_PROJECTION_MATRIX, m);
  const std::vector<double> expected = ExpectedProjection(aspect);
  for (int i = 0; i < 16; ++i) {
    // The tolerance grows with the expected value but stays at 1e-5 or more, so the zero elements
    // can be compared too.
    EXPECT_NEAR(m[i], expected[static_cast<size_t>(i)], 1e-5 * (1 + std::fabs(expected[i])))
        << "element " << i;
  }
}

void ExpectViewport(int width, int height) {
  // Starts at -1 so that a query that writes nothing can't pass for an origin of 0, 0.
  GLint viewport[4] = {-1, -1, -1, -1};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[0], 0);
  EXPECT_EQ(viewport[1], 0);
  EXPECT_EQ(viewport[2], width);
  EXPECT_EQ(viewport[3], height);
}

// Looks at the queue without taking the message out, so a test can still fetch and dispatch the
// request afterwards.
bool CloseRequested(HWND hwnd) {
  MSG message;
  return PeekMessageA(&message, hwnd, WM_CLOSE, WM_CLOSE, PM_NOREMOVE) != FALSE;
}

void DropCloseRequests(HWND hwnd) {
  MSG message;
  while (PeekMessageA(&message, hwnd, WM_CLOSE, WM_CLOSE, PM_REMOVE)) {
  }
}

// Points at the running fixture's x, because the start-up hook is a lambda without captures; SetUp
// sets it before the window is created.
XTestClient* client = nullptr;
size_t windowsShownAtStartUp = 0;

class SaverWindowTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    // SaverInputTest inherits this and runs it again as its own suite, so the helper has to accept
    // the same class name twice in one process.
    ASSERT_TRUE(RegisterTestWindowClass({kClassName, SaverWndProc, true}));
  }

  // Creating the window runs SaverWndProc before CreateWindowExA returns, so the state, the log
  // and the hook must be ready beforehand; the tests then begin with the start-up already
  // recorded.
  void SetUp() override {
    ASSERT_TRUE(x.IsOpen()) << "run under with-xvfb.sh";
    client = &x;
    saverState = SaverState();
    HostCalls().clear();
    onSceneStartUp = [](HWND) {
      windowsShownAtStartUp = client->ShownWindowsOfClass(kClassName).size();
    };
    hwnd = CreateWindowExA(0, kClassName, "Lumora", WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN, 0,
                           0, kWidth, kHeight, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(hwnd, nullptr);
  }

  // The destruction test has already destroyed the window, so DestroyWindow may fail here and its
  // result is ignored. Emptying the queue keeps WM_QUIT and leftover close requests from reaching
  // the next test.
  void TearDown() override {
    onSceneStartUp = nullptr;
    DestroyWindow(hwnd);
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    }
  }

  XTestClient x;
  HWND hwnd = nullptr;
};

TEST_F(SaverWindowTest, CreationShowsTheWindowAndStartsTheSceneWithTheContextCurrent) {
  const std::vector<HostCall> sceneCalls = SceneHookCalls();
  ASSERT_EQ(sceneCalls.size(), 1u);
  const HostCall& startUp = sceneCalls[0];
  EXPECT_EQ(startUp.kind, HostCall::kSceneStartUp);
  EXPECT_EQ(startUp.hwnd, hwnd);
  EXPECT_NE(startUp.hdc, nullptr);
  EXPECT_EQ(startUp.hdc, saverState.hdc);
  EXPECT_TRUE(startUp.contextCurrent);
  // Counted inside the start-up hook, so the window was already shown before the scene began to
  // build.
  EXPECT_EQ(windowsShownAtStartUp, 1u);
  EXPECT_NE(saverState.hglrc, nullptr);
  EXPECT_TRUE(saverState.renderingEnabled);
  EXPECT_FALSE(saverState.quitRequested);

  // The descriptor now describes the format chosen, bits per channel included.
  EXPECT_EQ(pixelFormatDescriptor.nSize, 40);
  EXPECT_EQ(pixelFormatDescriptor.dwFlags & 0x25u, 0x25u);
  EXPECT_EQ(pixelFormatDescriptor.cRedBits, 8);
  EXPECT_GE(pixelFormatDescriptor.cDepthBits, 16);
}

// Sends nothing itself: it reads what creation left in the context, which is still current.
TEST_F(SaverWindowTest, TheSizeMessageOfCreationSetsProjectionAndViewport) {
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_PROJECTION);
  ExpectProjection(static_cast<double>(kWidth) / kHeight);
  ExpectViewport(kWidth, kHeight);
}

TEST_F(SaverWindowTest, EverySizeMessageResetsProjectionAndViewport) {
  // These sizes differ from the real window's 400 by 300, so the checks pass only if the handler
  // takes them from lParam.
  EXPECT_EQ(SaverWndProc(hwnd, WM_SIZE, SIZE_RESTORED, Size(640, 200)), 0);
  ExpectProjection(640.0 / 200.0);
  ExpectViewport(640, 200);

  // The matrix mode may have moved on meanwhile; the size handler starts from identity.
  glMatrixMode(GL_MODELVIEW);
  EXPECT_EQ(SaverWndProc(hwnd, WM_SIZE, SIZE_RESTORED, Size(1280, 1024)), 0);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  EXPECT_EQ(mode, GL_PROJECTION);
  ExpectProjection(1280.0 / 1024.0);
  ExpectViewport(1280, 1024);
}

TEST_F(SaverWindowTest, AZeroHeightCountsAsOnePixelForTheAspect) {
  EXPECT_EQ(SaverWndProc(hwnd, WM_SIZE, SIZE_RESTORED, Size(640, 0)), 0);
  // 640 / 1 gives an aspect of 640, while the viewport keeps the height of 0 it was sent.
  ExpectProjection(640.0);
  ExpectViewport(640, 0);
  EXPECT_EQ(SaverWndProc(hwnd, WM_SIZE, SIZE_RESTORED, Size(0, 0)), 0);
  GLdouble m[16] = {};
  glGetDoublev(GL_PROJECTION_MATRIX, m);
  // A width of 0 makes the aspect 0, for which f / aspect has no finite value, so no exact matrix
  // is expected here.
  for (double value : m) EXPECT_TRUE(std::isfinite(value));
}

TEST_F(SaverWindowTest, TheEighthMouseMoveAndEachLaterOneRequestClosing) {
  for (int move = 1; move <= 7; ++move) {
    EXPECT_EQ(SaverWndProc(hwnd, WM_MOUSEMOVE, 0, Size(move, move)), 0);
    EXPECT_FALSE(CloseRequested(hwnd)) << "move " << move;
  }
  EXPECT_EQ(SaverWndProc(hwnd, WM_MOUSEMOVE, 0, 0), 0);
  EXPECT_TRUE(CloseRequested(hwnd));
  // Without this the eighth move's request would still be queued, and the next check would pass
  // whatever the ninth move did.
  DropCloseRequests(hwnd);
  SaverWndProc(hwnd, WM_MOUSEMOVE, 0, 0);
  EXPECT_TRUE(CloseRequested(hwnd));
  // Seven, one and one; the last two share a position, so messages are counted, not distance.
  EXPECT_EQ(saverState.mouseMoveCount, 9);
}

struct InputCase {
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  bool closes;
};

void PrintTo(const InputCase& c, std::ostream* out) {
  *out << "message 0x" << std::hex << c.message;
}

class SaverInputTest : public SaverWindowTest, public testing::WithParamInterface<InputCase> {};

TEST_P(SaverInputTest, PressesCloseAndOtherInputDoesNot) {
  const InputCase& c = GetParam();
  EXPECT_EQ(SaverWndProc(hwnd, c.message, c.wParam, c.lParam), 0);
  EXPECT_EQ(CloseRequested(hwnd), c.closes) << "message 0x" << std::hex << c.message;
  // The window is still there: nothing closed it directly.
  EXPECT_TRUE(PostMessageA(hwnd, WM_NULL, 0, 0));
  EXPECT_TRUE(SceneHookCalls().size() == 1 && !saverState.quitRequested);
}

// Bit 29 of a key message's lParam, which Windows sets while Alt is held.
constexpr LPARAM kAltHeld = LPARAM{1} << 29;

INSTANTIATE_TEST_SUITE_P(
    Messages, SaverInputTest,
    testing::Values(
        InputCase{WM_LBUTTONDOWN, 0x0001, 0, true}, InputCase{WM_RBUTTONDOWN, 0x0002, 0, true},
        InputCase{WM_MBUTTONDOWN, 0x0010, 0, true}, InputCase{WM_KEYDOWN, 'A', 1, true},
        InputCase{WM_KEYDOWN, 0x10, 1, true}, InputCase{WM_LBUTTONUP, 0, 0, false},
        InputCase{WM_RBUTTONUP, 0, 0, false}, InputCase{WM_MBUTTONUP, 0, 0, false},
        InputCase{WM_KEYUP, 'A', 1, false}, InputCase{WM_SYSKEYDOWN, 'X', 1 | kAltHeld, false},
        InputCase{WM_SYSKEYDOWN, 0x79, 1, false}, InputCase{WM_SYSKEYUP, 0x79, 1, false},
        InputCase{WM_CHAR, 'a', 1, false}, InputCase{0x020A, 120u << 16, 0, false}));

TEST_F(SaverWindowTest, DestructionTearsTheSceneDownWhileCurrentThenReleasesAndQuits) {
  const HGLRC context = saverState.hglrc;
  const HDC dc = saverState.hdc;
  // The close request goes the ordinary way: default handling destroys.
  SaverWndProc(hwnd, WM_KEYDOWN, 'A', 1);
  MSG message;
  ASSERT_TRUE(PeekMessageA(&message, hwnd, WM_CLOSE, WM_CLOSE, PM_REMOVE));
  // Cleared after the key press, so the log compared below holds only what dispatching WM_CLOSE
  // causes.
  HostCalls().clear();
  DispatchMessageA(&message);

  // The scene deletes its textures while its context is current; the context
  // stops being current before it is deleted, and the device context is
  // given back last. The layer's context deletion releases a current context
  // anyway, so only the log shows the explicit release.
  const std::vector<HostCall> teardown = {
      {HostCall::kSceneTeardown, nullptr, nullptr, nullptr, true},
      {HostCall::kMakeCurrent, nullptr, nullptr, nullptr, true},
      {HostCall::kDeleteContext, nullptr, nullptr, context, false},
      {HostCall::kReleaseDc, hwnd, dc, nullptr, false},
  };
  EXPECT_EQ(HostCalls(), teardown);
  EXPECT_TRUE(saverState.quitRequested);
  // Three signs that everything is gone: no version string without a current context, a second
  // deletion of the context refused, and no window left to post to.
  EXPECT_EQ(glGetString(GL_VERSION), nullptr);
  EXPECT_FALSE(wglDeleteContext(context));
  EXPECT_FALSE(PostMessageA(hwnd, WM_NULL, 0, 0));

  bool quit = false;
  // WM_QUIT belongs to no window, so the filter must be null here; a non-zero exit code would
  // leave quit false.
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) quit = message.wParam == 0;
  }
  EXPECT_TRUE(quit);
  // The X server may still list the window for a moment after its destruction, so this waits
  // instead of checking once.
  EXPECT_TRUE(PumpUntil(
      "the window to go", [&] { return x.ShownWindowsOfClass(kClassName).empty(); },
      [&] { return std::to_string(x.ShownWindowsOfClass(kClassName).size()) + " shown"; }));
}

}  // namespace

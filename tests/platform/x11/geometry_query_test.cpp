// The layer's XGetGeometry, which the driver reaches before Xlib's: it must
// be the one every lookup finds, and answer zeros, never what the caller's
// variables held, for a window that is gone.

// GoogleTest first: Xlib's None macro would clash with a name of its own.
// clang-format off
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <dlfcn.h>
// clang-format on

namespace {

int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}

TEST(GeometryQueryTest, IsTheOneThatTheDriversLookupFinds) {
  using Query = Status (*)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*, unsigned*,
                           unsigned*);
  const Query found = reinterpret_cast<Query>(dlsym(RTLD_DEFAULT, "XGetGeometry"));
  EXPECT_EQ(found, &XGetGeometry);
}

TEST(GeometryQueryTest, AnswersZerosForAWindowThatIsGoneAndTheSizeOfOneThatIsThere) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr) << "run under with-xvfb.sh";
  XSetErrorHandler(IgnoreError);
  const Window window =
      XCreateSimpleWindow(display, DefaultRootWindow(display), 5, 6, 70, 80, 0, 0, 0);
  Window root = 1;
  int x = -1;
  int y = -1;
  unsigned width = 0xdeadbeef;
  unsigned height = 0xdeadbeef;
  unsigned border = 0xdeadbeef;
  unsigned depth = 0xdeadbeef;
  ASSERT_NE(XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth), 0);
  EXPECT_EQ(root, DefaultRootWindow(display));
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 6);
  EXPECT_EQ(width, 70u);
  EXPECT_EQ(height, 80u);
  EXPECT_EQ(static_cast<int>(depth), DefaultDepth(display, DefaultScreen(display)));

  XDestroyWindow(display, window);
  XSync(display, False);
  root = 1;
  x = y = -1;
  width = height = border = depth = 0xdeadbeef;
  EXPECT_EQ(XGetGeometry(display, window, &root, &x, &y, &width, &height, &border, &depth), 0);
  EXPECT_EQ(root, static_cast<Window>(None));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  EXPECT_EQ(width, 0u);
  EXPECT_EQ(height, 0u);
  EXPECT_EQ(border, 0u);
  EXPECT_EQ(depth, 0u);
  XCloseDisplay(display);
}

}  // namespace

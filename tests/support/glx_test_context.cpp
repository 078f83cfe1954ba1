// Kept apart from platform/gl.h on purpose: this file includes the system's
// GL headers through GLX, and the two declare the same names.

#include "tests/support/glx_test_context.h"

#include <GL/glx.h>
#include <X11/Xlib.h>

// Each resource goes into its member as soon as it exists, and a failing step sets error_ and
// returns with current_ still false. Since the constructor returns normally, the destructor still
// runs and releases whatever had been made.
GlxTestContext::GlxTestContext(int width, int height, int stencilBits) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    error_ = "cannot open the X display named by DISPLAY";
    return;
  }
  display_ = display;
  // GLX_RGBA and GLX_DOUBLEBUFFER are flags without a value, the other names take the number after
  // them as a minimum, and None ends the list.
  int attributes[] = {GLX_RGBA,    GLX_RED_SIZE,     8,   GLX_GREEN_SIZE, 8,  GLX_BLUE_SIZE,
                      8,           GLX_ALPHA_SIZE,   8,   GLX_DEPTH_SIZE, 16, GLX_STENCIL_SIZE,
                      stencilBits, GLX_DOUBLEBUFFER, None};
  XVisualInfo* visual = glXChooseVisual(display, DefaultScreen(display), attributes);
  if (visual == nullptr) {
    error_ = "no RGBA double-buffered GLX visual with depth";
    return;
  }
  const Window root = RootWindow(display, visual->screen);
  // The chosen visual may differ from the root window's, and X then refuses a window that has no
  // colormap of that visual and no border pixel of its own.
  colormap_ = XCreateColormap(display, root, visual->visual, AllocNone);
  XSetWindowAttributes windowAttributes = {};
  windowAttributes.colormap = colormap_;
  windowAttributes.border_pixel = 0;
  window_ = XCreateWindow(display, root, 0, 0, static_cast<unsigned>(width),
                          static_cast<unsigned>(height), 0, visual->depth, InputOutput,
                          visual->visual, CWColormap | CWBorderPixel, &windowAttributes);
  // glXCreateContext gives a compatibility context, which the fixed-function
  // tests need.
  GLXContext context = glXCreateContext(display, visual, nullptr, True);
  // Freed before the check so that the failure path releases it too.
  XFree(visual);
  if (context == nullptr) {
    error_ = "glXCreateContext failed";
    return;
  }
  context_ = context;
  if (!glXMakeCurrent(display, window_, context)) {
    error_ = "glXMakeCurrent failed";
    return;
  }
  current_ = true;
}

GlxTestContext::~GlxTestContext() {
  Display* display = static_cast<Display*>(display_);
  if (display == nullptr) return;
  if (context_ != nullptr) {
    // A context that is still current is not destroyed until it is released.
    glXMakeCurrent(display, None, nullptr);
    glXDestroyContext(display, static_cast<GLXContext>(context_));
  }
  if (window_ != 0) XDestroyWindow(display, window_);
  if (colormap_ != 0) XFreeColormap(display, colormap_);
  // Last, because the calls above need the connection.
  XCloseDisplay(display);
}

void GlxTestContext::SwapBuffers() {
  if (current_) glXSwapBuffers(static_cast<Display*>(display_), window_);
}

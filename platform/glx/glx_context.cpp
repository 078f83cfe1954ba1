// Rendering contexts over GLX for the window core's WGL functions: each is a
// compatibility context of the pixel format of the window it was made on;
// and the driver's look-up through GLX.

#include <GL/glx.h>

#include "platform/glx/glx_system.h"
#include "platform/x11/glx_configs.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_window.h"

namespace {

void ReleaseCurrent(Display* display) {
  glXMakeContextCurrent(display, None, None, nullptr);
}

}  // namespace

// A context made the old way (not through the attribute list) is a
// compatibility context of the newest version the driver offers; a direct
// one is tried first, then one through the server.
void* GlxCreateContext(WindowRecord& window) {
  Display* display = X11OpenedDisplay();
  if (display == nullptr || X11FindWindow(window.hwnd) == nullptr) return nullptr;
  int count = 0;
  GLXFBConfig* configs = GlxConfigs(display, &count);
  if (window.pixelFormat < 1 || window.pixelFormat > count) return nullptr;
  const GLXFBConfig config = configs[window.pixelFormat - 1];
  GLXContext context = nullptr;
  for (Bool direct : {True, False}) {
    X11BeginErrorTrap();
    context = glXCreateNewContext(display, config, GLX_RGBA_TYPE, nullptr, direct);
    if (X11EndErrorTrap() != 0 && context != nullptr) {
      glXDestroyContext(display, context);
      context = nullptr;
    }
    if (context != nullptr) break;
  }
  return context;
}

bool GlxMakeCurrent(WindowRecord* window, void* context) {
  Display* display = X11OpenedDisplay();
  if (display == nullptr) return window == nullptr;
  if (window == nullptr || context == nullptr) {
    ReleaseCurrent(display);
    return true;
  }
  const X11Window* xWindow = X11FindWindow(window->hwnd);
  if (xWindow == nullptr || xWindow->glxWindow == None) return false;
  X11BeginErrorTrap();
  const Bool made = glXMakeContextCurrent(display, xWindow->glxWindow, xWindow->glxWindow,
                                          static_cast<GLXContext>(context));
  return X11EndErrorTrap() == 0 && made;
}

void GlxDeleteContext(void* context) {
  Display* display = X11OpenedDisplay();
  if (display == nullptr) return;
  if (glXGetCurrentContext() == context) ReleaseCurrent(display);
  glXDestroyContext(display, static_cast<GLXContext>(context));
}

void* GlxProcAddress(const char* name) {
  return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

const void* GlxCurrentContext() {
  return glXGetCurrentContext();
}

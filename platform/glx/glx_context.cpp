// WGL rendering contexts over GLX: each is a compatibility context of the
// pixel format of the device context it was made on.

#include <GL/glx.h>

#include <cstdint>

#include "platform/glx/glx_state.h"
#include "platform/win32.h"
#include "platform/x11/glx_configs.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_window.h"

namespace {

RenderingContext* FindContext(HGLRC hglrc) {
  const auto found = glxLayer.contexts.find(reinterpret_cast<uintptr_t>(hglrc));
  return found != glxLayer.contexts.end() ? &found->second : nullptr;
}

void ReleaseCurrent(Display* display) {
  glXMakeContextCurrent(display, None, None, nullptr);
}

}  // namespace

// A context made the old way (not through the attribute list) is a
// compatibility context of the newest version the driver offers; a direct
// one is tried first, then one through the server.
HGLRC wglCreateContext(HDC hdc) {
  const X11Window* record = X11FindWindowOfDc(hdc);
  Display* display = X11OpenedDisplay();
  if (record == nullptr || display == nullptr || record->pixelFormat == 0) return nullptr;
  int count = 0;
  GLXFBConfig* configs = GlxConfigs(display, &count);
  if (record->pixelFormat > count) return nullptr;
  const GLXFBConfig config = configs[record->pixelFormat - 1];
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
  if (context == nullptr) return nullptr;
  const HGLRC hglrc = reinterpret_cast<HGLRC>(glxLayer.nextContext);
  glxLayer.nextContext += 0x10;
  glxLayer.contexts[reinterpret_cast<uintptr_t>(hglrc)] =
      RenderingContext{context, record->pixelFormat};
  return hglrc;
}

BOOL wglMakeCurrent(HDC hdc, HGLRC hglrc) {
  Display* display = X11OpenedDisplay();
  // With no context, whatever is current stops being current; hdc is ignored.
  if (hglrc == nullptr) {
    if (display != nullptr) ReleaseCurrent(display);
    return TRUE;
  }
  const RenderingContext* context = FindContext(hglrc);
  const X11Window* record = X11FindWindowOfDc(hdc);
  if (context == nullptr || record == nullptr || display == nullptr) return FALSE;
  // Win32 asks the device context to have the context's pixel format.
  if (record->pixelFormat != context->pixelFormat || record->glxWindow == None) return FALSE;
  X11BeginErrorTrap();
  const Bool made =
      glXMakeContextCurrent(display, record->glxWindow, record->glxWindow, context->context);
  return X11EndErrorTrap() == 0 && made ? TRUE : FALSE;
}

BOOL wglDeleteContext(HGLRC hglrc) {
  const RenderingContext* context = FindContext(hglrc);
  Display* display = X11OpenedDisplay();
  if (context == nullptr || display == nullptr) return FALSE;
  if (glXGetCurrentContext() == context->context) ReleaseCurrent(display);
  glXDestroyContext(display, context->context);
  glxLayer.contexts.erase(reinterpret_cast<uintptr_t>(hglrc));
  return TRUE;
}

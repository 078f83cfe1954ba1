// The X11 backend: the X11 window system with GLX.

#include "platform/glx/x11_backend.h"

#include "platform/glx/glx_system.h"
#include "platform/window_core/gl_system.h"
#include "platform/x11/x11_window_system.h"

void UseX11Backend() {
  UseX11WindowSystem();
  UseGlSystem(GlxSystem());
}

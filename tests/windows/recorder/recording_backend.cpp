// UseX11Backend for the native saver with the recording driver: the X11
// window system alone, since GDI's pixel formats and swaps and WGL are the
// recording driver's (recording_gdi_route.cpp, recording_driver.cpp) rather
// than the layer's over GLX.

#include "platform/glx/x11_backend.h"
#include "platform/x11/x11_window_system.h"

void UseX11Backend() {
  UseX11WindowSystem();
}

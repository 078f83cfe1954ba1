// The backends for the native saver with the recording driver: X11's window
// system alone, since GDI's pixel formats and swaps and WGL are the
// recording driver's (recording_gdi_route.cpp, recording_driver.cpp) rather
// than the layer's over GLX; and no Wayland, which the recording of the
// Windows build is never compared on.

#include "platform/egl/wayland_backend.h"
#include "platform/glx/x11_backend.h"
#include "platform/x11/x11_window_system.h"

void UseX11Backend() {
  UseX11WindowSystem();
}

bool UseWaylandBackend(const WaylandRunOptions&, std::string* reason) {
  *reason = "the recorded saver draws on X11 alone";
  return false;
}

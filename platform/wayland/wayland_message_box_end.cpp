// The box as the Wayland window system shows it: closed by an end signal,
// which the window core keeps for the windows still open.

#include "platform/wayland/wayland_message_box.h"
#include "platform/window_core/window_core.h"

int WaylandMessageBox(wl_display* display, const char* text, const char* caption, bool overSaver) {
  return RunWaylandMessageBox(display, text, caption, overSaver, EndRequested);
}

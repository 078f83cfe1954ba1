// Chooses the X11 window system before main() runs, for a test program that
// links the window core and the X11 backend without the process entry.

#include "platform/x11/x11_window_system.h"

namespace {

const bool chosen = (UseX11WindowSystem(), true);

}  // namespace

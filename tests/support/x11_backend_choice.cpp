// Chooses the X11 backend (the X11 window system with GLX) before main()
// runs, for a test or benchmark program that links the layer without the
// process entry, as the entry chooses it on an X display.

#include "platform/glx/x11_backend.h"

namespace {

const bool chosen = (UseX11Backend(), true);

}  // namespace

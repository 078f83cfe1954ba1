#pragma once

// Cursors of the layer's windows, and Win32's cursor display counter.

#include <X11/Xlib.h>

#include "platform/posix_win32_types.h"

struct X11Window;

// The X cursor a class cursor handle stands for; None for a null handle.
Cursor X11CursorOfHandle(HCURSOR cursor);

// Shows the window's class cursor while the display counter is 0 or more,
// and no cursor at all while it is below 0.
void X11ApplyCursor(X11Window& window);

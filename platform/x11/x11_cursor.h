#pragma once

// Cursors of the layer's windows. Win32's display counter is the window
// core's (CursorHidden); the windows themselves are the window file's: it
// applies these to them.

#include <X11/Xlib.h>

#include "platform/posix_win32_types.h"

// The X cursor a class cursor handle stands for; None for a null handle.
Cursor X11CursorOfHandle(HCURSOR cursor);

// The cursor to define on a window of this class cursor: the invisible one
// while the counter is below 0, else the class cursor (None: the parent's).
Cursor X11CursorToShow(Cursor classCursor);

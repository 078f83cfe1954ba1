#pragma once

// The layer's one connection to the X server, and what it knows about the
// screen: the primary monitor, the Alt modifier, a trap for expected errors.
// Only the layer's X11 and GLX files include this header.

#include <X11/Xlib.h>

#include "platform/x11/x11_state.h"

// The display named by $DISPLAY, opened on first use; null when there is none
// (the reason is written to standard error once). Losing the connection later
// ends the process with one line on standard error.
Display* X11Display();
// The display if it has been opened already, without trying to open it.
Display* X11OpenedDisplay();
// Whether the display named by $DISPLAY can be opened: opens it as
// X11Display does, but says nothing when it cannot (a later X11Display
// tries again, and says why).
bool X11DisplayOpens();

// The primary monitor (see X11Monitor and x11_monitors.h): the RandR 1.5
// monitor marked primary, else the first; without those, the primary
// output's CRTC; else the whole screen. Empty without a display. It follows
// the screen changes RandR reports while the saver window shows.
X11Monitor X11PrimaryMonitor();

// The modifier bit that Alt sets in key and button event states.
unsigned X11AltMask();

// An interned atom of the display.
Atom X11Atom(const char* name);

// Catches the X errors of the requests made between the two calls instead of
// reporting them; End waits for the server and returns the first error code,
// 0 when there was none. Traps do not nest.
void X11BeginErrorTrap();
int X11EndErrorTrap();

// Blocks until the X connection has something to read, an end signal has
// arrived, or `timeoutMilliseconds` have passed (a negative value waits as
// long as needed).
void X11WaitForEvents(int timeoutMilliseconds);

#pragma once

// Nothing above the full-screen saver: while it shows, the layer watches the
// root window's children, and any window of another program mapped, raised
// or restacked above the saver or its covers (a notification, an on-screen
// display, a window the window manager raises) is put back under them at
// once, by stacking the saver's own windows on top again: its boxes, then
// the saver window, then its covers. Embedded runs never call this; their
// stacking is the host's.

#include <X11/Xlib.h>

#include "platform/posix_win32_types.h"

// Starts keeping the shown full-screen window `hwnd` on top.
void X11KeepOnTop(HWND hwnd);
// Stops, if `hwnd` is the window kept on top.
void X11StopKeepingOnTop(HWND hwnd);

// Takes an event of the root window's children while a window is kept on
// top, putting the saver's windows back on top where the event may have put
// another window above them; false for any other event, which goes on as
// before.
bool X11TakeStackingEvent(const XEvent& event);

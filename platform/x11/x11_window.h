#pragma once

// The X side of the layer's windows (X11Window, in x11_state.h), made,
// shown, hidden and destroyed for the window core's records, and their grabs.

#include <X11/Xlib.h>

#include "platform/posix_win32_types.h"
#include "platform/window_core/window_core.h"
#include "platform/x11/x11_state.h"

// The window system's steps of the window core (window_system.h).
bool X11CreateWindow(WindowRecord& record, const WindowCreation& creation);
void X11ShowWindow(WindowRecord& record);
void X11HideWindow(WindowRecord& record);
void X11DestroyWindow(WindowRecord& record);
// The window's first frame is about to be presented: a shown full-screen
// window that waits for it is mapped now, with its covers and grabs, and
// kept on top. Nothing for any other window.
void X11MapAtFirstFrame(HWND hwnd);
// Before a box opens over them: every shown window still waiting for its
// first frame is mapped, so that the box has the saver behind it, as always.
void X11MapEveryWindowAwaitingItsFrame();
// After ShowCursor has crossed zero: every window and cover shows its cursor
// or none, by the time this returns.
void X11ApplyCursors();

// Whether the X window is known to be gone: destroyed by another client, or
// in a host that has gone, whose children went with it.
bool X11WindowGone(const X11Window& window);

// The window that holds the keyboard and pointer grabs, if any, and moving
// the grabs to another shown window (false if the server refused them).
HWND X11GrabbingWindow();
bool X11TakeGrabs(HWND hwnd);

// The pixel value of a colour 0xRRGGBB in the visual of the layer's windows.
unsigned long X11PixelOf(unsigned long rgb);

#pragma once

// Covers: while the full-screen saver window shows, every other monitor is
// blanked by a plain black override-redirect window of the layer's own, with
// the saver window's cursor. A key, a button or motion on a cover is input
// on the saver window, in its coordinates, as if the saver window reached
// over every monitor; covers have no handles and get no messages. They go
// when the saver window hides or goes, and follow the monitors when RandR
// reports a screen change, as the saver window follows the primary monitor.

#include <X11/Xlib.h>

#include "platform/posix_win32_types.h"

// Covers every monitor that the shown full-screen window `hwnd` leaves
// uncovered, and watches the screen for changes.
void X11CoverOtherMonitors(HWND hwnd);
// Removes the covers shown for `hwnd`, if any.
void X11RemoveCovers(HWND hwnd);
// Gives the covers the saver window's cursor again (after ShowCursor).
void X11ApplyCoverCursor();

// Turns input on a cover into the same input on the window it covers for,
// in that window's coordinates, and answers true: the event goes on as that
// window's. Any other event of a cover is dropped (false); events of other
// windows stay as they are (true).
bool X11RedirectCoverEvent(XEvent& event);

// After a screen change: the covered-for window moves and resizes to the
// primary monitor (its ConfigureNotify brings WM_SIZE), and the covers are
// laid over the other monitors afresh.
void X11FollowMonitorChange();

#pragma once

// Sending what the client has queued for the compositor, for the window
// system and the message box alike.

struct wl_display;

// Flushes the connection; while the socket is full (EAGAIN) waits for it to
// take more, or for `wakeDescriptor` to become readable (an end signal's
// pipe; -1 for none), which ends the wait with the rest still queued, so a
// compositor that has stopped reading cannot hold an ending run. False when
// the connection has failed.
bool WaylandFlush(wl_display* display, int wakeDescriptor);

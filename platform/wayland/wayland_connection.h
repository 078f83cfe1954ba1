#pragma once

// The run's connection to the Wayland compositor and the globals the
// backend binds on it.

#include <string>

struct wl_display;

// The connection, or null when the backend is not connected.
struct wl_display* WaylandDisplay();

// Whether the run draws on the background layer (--layer background): no
// input, no boxes on screen.
bool WaylandBackgroundMode();

// Connects, binds the globals and learns every output (two round trips),
// for a run on the background layer or not. False with *reason set to one
// line when the compositor cannot be reached or lacks wl_compositor,
// wl_shm, a shell, or the layer shell that background mode needs.
bool WaylandConnect(bool background, std::string* reason);

// Closes the connection and forgets what was bound on it.
void WaylandDisconnect();

// One line per global the compositor offers, "interface v<version>".
std::string WaylandOfferedGlobals();

// Reads and dispatches what the compositor has sent, first waiting up to
// timeoutMilliseconds (0: not at all; negative: no limit) for it, or, when
// wakeOnEndSignal, for an end signal (EndSignalDescriptor); then checks the
// connection (WaylandCheckConnection).
void WaylandDispatch(int timeoutMilliseconds, bool wakeOnEndSignal);

// Ends the run with one line and exit code 1 when the connection has
// failed (the compositor went, or it ended the connection for a protocol
// error); a run cannot go on without it.
void WaylandCheckConnection();

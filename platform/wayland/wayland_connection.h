#pragma once

// The run's connection to the Wayland compositor and the globals the
// backend binds on it.

#include <string>

struct wl_display;

// The connection, or null when the backend is not connected.
struct wl_display* WaylandDisplay();

// Whether the run is in background mode (--layer background, on the
// layer shell's bottom layer): no input, no boxes on screen.
bool WaylandBackgroundMode();

// Connects, binds the globals and learns every output (two round trips),
// for a run in background mode or not. False with *reason set to one
// line when the compositor cannot be reached or lacks wl_compositor,
// wl_shm, a shell, or the layer shell that background mode needs.
bool WaylandConnect(bool background, std::string* reason);

// Closes the connection and forgets what was bound on it.
void WaylandDisconnect();

// One line per global the compositor offers, "interface v<version>".
std::string WaylandOfferedGlobals();

#pragma once

// The Wayland backend as the process entry chooses it: the window system of
// platform/wayland/ with OpenGL through EGL.

#include <string>

enum class WaylandLayer {
  // The saver's surface covers its output above everything and takes the
  // keyboard (lumora /s).
  kOverlay,
  // Drawn under every window of every output, taking no input; ends only on
  // an end signal or when the compositor closes it (lockers, wallpapers).
  kBackground,
};

struct WaylandRunOptions {
  // The output the coin is drawn on, by its name; empty for the first (or
  // the compositor's choice).
  std::string output;
  WaylandLayer layer = WaylandLayer::kOverlay;
};

// Connects to the compositor ($WAYLAND_DISPLAY, else wayland-0 in
// $XDG_RUNTIME_DIR), learns its outputs and what it offers, and chooses the
// Wayland window system and EGL for the run. False, with *reason set to one
// line, when it cannot be reached or lacks what the saver needs.
bool UseWaylandBackend(const WaylandRunOptions& options, std::string* reason);

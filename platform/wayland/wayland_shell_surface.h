#pragma once

// A surface's role: a layer-shell surface covering an output, a
// full-screen xdg_toplevel on an output, or an ordinary xdg_toplevel; made,
// configured and destroyed the same way for the saver window and the covers.

#include <string>

#include "platform/wayland/wayland_state.h"

enum class ShellRole {
  // On the overlay layer, over every window, taking the keyboard when asked.
  kOverlayLayer,
  // On the background layer, under every window, taking no input.
  kBackgroundLayer,
  // The desktop shell's full-screen window on the output.
  kFullScreen,
  // An ordinary window of the desktop shell.
  kWindow,
};

struct ShellRequest {
  ShellRole role = ShellRole::kWindow;
  WaylandOutput* output = nullptr;
  bool takesKeyboard = false;
  std::string title;
  std::string appId;
  // The ordinary window's size in surface-local units.
  int width = 0;
  int height = 0;
};

// Gives shell.surface (already made) its role, commits it without a buffer
// and waits for the compositor's first configure, which the surface
// acknowledges at once. False when the role cannot be had or no configure
// comes within a few seconds.
bool WaylandGiveRole(WaylandShellSurface& shell, const ShellRequest& request);

// Commits the surface without a buffer again (after it was unmapped) and
// waits for the configure that lets it map.
bool WaylandRemap(WaylandShellSurface& shell);

// Attaches no buffer: the compositor unmaps the surface.
void WaylandUnmap(WaylandShellSurface& shell);

// Destroys the role and the surface.
void WaylandDestroyShellSurface(WaylandShellSurface& shell);

// Whether the role is a layer of the layer shell.
bool WaylandIsLayer(ShellRole role);

// Gives the surface an empty input region: pointer and touch pass through
// it to what lies beneath (background mode).
void WaylandRefuseInput(wl_surface* surface);

// Moves a layer surface between the overlay layer and the top layer (where
// the compositor offers set_layer), committing at once.
void WaylandMoveToLayer(WaylandShellSurface& shell, bool overlay);

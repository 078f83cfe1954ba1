#pragma once

// The saver's full-screen window made the active window once it shows. A
// launcher that starts the saver may pass a token in the environment
// (xdg-activation), which lets the compositor activate the window even
// where another has the focus; without one the compositor decides alone.
// On mutter, GNOME Shell is also asked to leave its Activities overview
// (gnome_shell_overview.h), which otherwise keeps the window a thumbnail
// inside it, token or not.

#include <cstdint>

struct wl_registry;
struct WaylandShellSurface;

// Takes the launcher's token from the environment and unsets it, so that
// nothing the run starts uses it again: XDG_ACTIVATION_TOKEN, else
// DESKTOP_STARTUP_ID.
void WaylandTakeActivationToken();

// Binds the xdg_activation_v1 global `name`.
void WaylandBindActivation(wl_registry* registry, uint32_t name, uint32_t version);

// Once a run, for a full-screen window (not a layer surface): asks the
// compositor to activate it with the token taken, where there is one and
// the compositor offers xdg-activation, and, where the compositor is mutter
// (it offers its own gtk_shell1), asks GNOME Shell to leave its overview.
void WaylandBecomeActiveWindow(const WaylandShellSurface& shell);

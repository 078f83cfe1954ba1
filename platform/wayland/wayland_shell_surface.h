#pragma once

// A surface's role: a layer-shell surface covering an output, a
// full-screen xdg_toplevel on an output, or an ordinary xdg_toplevel; made,
// configured and destroyed the same way for the saver window and the covers.
// Configures are noted by the listeners and acknowledged by the size step
// (WaylandTakeConfigure), right before the surface's next commit.

#include "platform/wayland/wayland_state.h"

// Gives shell.surface (already made) its role, tells it the request's state
// and commits it without a buffer. Its configure comes later. False when
// the compositor has no shell for the role.
bool WaylandAssignRole(WaylandShellSurface& shell, const ShellRequest& request);

// WaylandAssignRole, then waits for the compositor's first configure
// (dispatching events meanwhile: the caller looks its records up again).
// False when the role cannot be had or no configure comes within a few
// seconds, or the compositor closes the role first.
bool WaylandGiveRole(WaylandShellSurface& shell, const ShellRequest& request);

// Tells the role its state again (it was unmapped, which returns a role to
// its first state), commits without a buffer and waits for the configure
// that lets it map.
bool WaylandRemap(WaylandShellSurface& shell);

// Acknowledges the newest configure that came since the last one taken and
// takes its size. False when none has come.
bool WaylandTakeConfigure(WaylandShellSurface& shell);

// Attaches no buffer: the compositor unmaps the surface.
void WaylandUnmap(WaylandShellSurface& shell);

// Destroys the role, keeping the surface (which may still carry a GL
// drawable); and destroys both.
void WaylandDestroyRole(WaylandShellSurface& shell);
void WaylandDestroyShellSurface(WaylandShellSurface& shell);

// Makes the shell's surface, listening for the outputs it enters; false
// when the compositor makes none.
bool WaylandMakeSurface(WaylandShellSurface& shell);

// Whether the role is a layer of the layer shell.
bool WaylandIsLayer(ShellRole role);

// The role of a surface that covers an output, the saver's or a cover: on
// the overlay layer, or in background mode the bottom one, or full screen
// where the compositor has no layer shell.
ShellRole WaylandCoveringRole();

// Gives the surface an empty input region: pointer and touch pass through
// it to what lies beneath (background mode).
void WaylandRefuseInput(wl_surface* surface);

// Marks all of a surface's new buffer as changed: in buffer pixels where
// the surface's version has damage_buffer (4), else in surface units.
void WaylandDamageAll(wl_surface* surface, int surfaceWidth, int surfaceHeight);

// Moves a layer surface between the overlay layer and the top layer (where
// the compositor offers set_layer), committing at once.
void WaylandMoveToLayer(WaylandShellSurface& shell, bool overlay);

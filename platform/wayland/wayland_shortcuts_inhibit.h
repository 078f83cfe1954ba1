#pragma once

// The compositor's own shortcuts kept from the saver while its overlay
// surface has the keyboard (keyboard-shortcuts-inhibit), so that the first
// key of any kind, Super+PageDown included, ends the saver instead of
// switching the workspace under it.
//
// Asked for on the layer shell's overlay surface only. The full-screen
// window of a desktop shell does not ask: such a shell may put a question
// of its own above an application's window that asks (gnome-shell 43 opens
// a modal "Allow inhibiting shortcuts" dialog over it, which would take the
// first key and leave the saver running), and its shortcuts stay the
// shell's there.

#include <cstdint>

struct wl_registry;
struct WaylandShellSurface;

// Binds the zwp_keyboard_shortcuts_inhibit_manager_v1 global `name`.
void WaylandBindShortcutsInhibit(wl_registry* registry, uint32_t name, uint32_t version);

// Asks for the surface's inhibitor where the compositor offers the manager
// and the surface is an overlay layer surface that takes the keyboard.
void WaylandInhibitShortcuts(WaylandShellSurface& shell);

// Gives the shortcuts back: destroys the surface's inhibitor, if any.
void WaylandRestoreShortcuts(WaylandShellSurface& shell);

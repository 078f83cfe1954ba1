// The overlay surface's keyboard shortcuts inhibitor.

#include "platform/wayland/wayland_shortcuts_inhibit.h"

#include <algorithm>

#include "keyboard-shortcuts-inhibit-unstable-v1-client-protocol.h"
#include "platform/wayland/wayland_state.h"

namespace {

// Keeps at most one shortcuts inhibitor on a shell surface. The bind stores the manager in
// waylandLayer; the request needs that manager, a seat and a surface that already has its layer
// role; the restore destroys the inhibitor and clears the pointer, so that a repeated restore does
// nothing and a later request can make a new one.
constexpr uint32_t kShortcutsInhibitVersion = 1;

// Whether the compositor honours the inhibitor changes nothing the saver
// does: the keys it lets through end the run.
void Active(void*, zwp_keyboard_shortcuts_inhibitor_v1*) {}
void Inactive(void*, zwp_keyboard_shortcuts_inhibitor_v1*) {}

const zwp_keyboard_shortcuts_inhibitor_v1_listener kInhibitorListener = {
    .active = Active,
    .inactive = Inactive,
};

}  // namespace

void WaylandBindShortcutsInhibit(wl_registry* registry, uint32_t name, uint32_t version) {
  // Binds the lower of the two versions, so an offer of 3 is bound at 1; a version above the
  // offered one would be a protocol error.
  waylandLayer.shortcutsInhibitManager = static_cast<zwp_keyboard_shortcuts_inhibit_manager_v1*>(
      wl_registry_bind(registry, name, &zwp_keyboard_shortcuts_inhibit_manager_v1_interface,
                       std::min(version, kShortcutsInhibitVersion)));
}

void WaylandInhibitShortcuts(WaylandShellSurface& shell) {
  WaylandState& layer = waylandLayer;
  // A second inhibitor for the same surface and seat is a protocol error, so a surface that holds
  // one keeps it.
  if (layer.shortcutsInhibitManager == nullptr || layer.seat == nullptr ||
      shell.shortcutsInhibitor != nullptr || shell.layer == nullptr ||
      shell.request.role != ShellRole::kOverlayLayer || !shell.request.takesKeyboard) {
    return;
  }
  shell.shortcutsInhibitor = zwp_keyboard_shortcuts_inhibit_manager_v1_inhibit_shortcuts(
      layer.shortcutsInhibitManager, shell.surface, layer.seat);
  zwp_keyboard_shortcuts_inhibitor_v1_add_listener(shell.shortcutsInhibitor, &kInhibitorListener,
                                                   nullptr);
}

void WaylandRestoreShortcuts(WaylandShellSurface& shell) {
  if (shell.shortcutsInhibitor != nullptr)
    zwp_keyboard_shortcuts_inhibitor_v1_destroy(shell.shortcutsInhibitor);
  shell.shortcutsInhibitor = nullptr;
}

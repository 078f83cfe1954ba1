// The launcher's activation token, taken from the environment and handed to
// the compositor with the saver's full-screen window.

#include "platform/wayland/wayland_activation.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/wayland/gnome_shell_overview.h"
#include "platform/wayland/wayland_dispatch.h"
#include "platform/wayland/wayland_state.h"
#include "xdg-activation-v1-client-protocol.h"

namespace {

constexpr uint32_t kActivationVersion = 1;

// XDG_ACTIVATION_TOKEN is the protocol's own variable. GNOME 43 launches
// applications with DESKTOP_STARTUP_ID only (GLib before 2.76 sets no
// other), and mutter takes a startup id as a token, as GTK's clients hand
// it over; so it serves where XDG_ACTIVATION_TOKEN is not set. Both are
// unset: a token is good for one window.
constexpr const char* kTokenVariables[] = {"XDG_ACTIVATION_TOKEN", "DESKTOP_STARTUP_ID"};

// mutter offers a global of its own, gtk_shell1; no other compositor the
// saver meets does. A session bus whose GNOME Shell runs another display
// is left alone.
bool CompositorIsMutter() {
  const std::string prefix = "gtk_shell1 v";
  for (const std::string& global : waylandLayer.offered) {
    if (global.compare(0, prefix.size(), prefix) == 0) return true;
  }
  return false;
}

}  // namespace

void WaylandTakeActivationToken() {
  std::string& token = waylandLayer.activationToken;
  for (const char* name : kTokenVariables) {
    const char* value = std::getenv(name);
    if (token.empty() && value != nullptr) token = value;
    unsetenv(name);
  }
}

void WaylandBindActivation(wl_registry* registry, uint32_t name, uint32_t version) {
  waylandLayer.activation = static_cast<xdg_activation_v1*>(wl_registry_bind(
      registry, name, &xdg_activation_v1_interface, std::min(version, kActivationVersion)));
}

void WaylandBecomeActiveWindow(const WaylandShellSurface& shell) {
  WaylandState& layer = waylandLayer;
  if (layer.becameActive || shell.toplevel == nullptr) return;
  layer.becameActive = true;
  if (layer.activation != nullptr && !layer.activationToken.empty()) {
    xdg_activation_v1_activate(layer.activation, layer.activationToken.c_str(), shell.surface);
    WaylandFlushRequests();
  }
  layer.activationToken.clear();
  if (CompositorIsMutter()) LeaveGnomeShellOverview();
}

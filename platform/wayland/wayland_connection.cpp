// The connection: the registry's globals and the desktop shell's pings.

#include "platform/wayland/wayland_connection.h"

#include <errno.h>
#include <string.h>

#include <algorithm>
#include <cstdlib>

#include "keyboard-shortcuts-inhibit-unstable-v1-client-protocol.h"
#include "platform/wayland/wayland_activation.h"
#include "platform/wayland/wayland_fractional_scale.h"
#include "platform/wayland/wayland_input.h"
#include "platform/wayland/wayland_outputs.h"
#include "platform/wayland/wayland_presentation.h"
#include "platform/wayland/wayland_shortcuts_inhibit.h"
#include "platform/wayland/wayland_state.h"
#include "presentation-time-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-activation-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

// The newest version of each interface the backend is written for; what it
// does with each is decided by the version it got (wl_proxy_get_version).
constexpr uint32_t kCompositorVersion = 4;
constexpr uint32_t kSeatVersion = 5;
constexpr uint32_t kLayerShellVersion = 4;
constexpr uint32_t kOutputManagerVersion = 3;
constexpr uint32_t kWmBaseVersion = 2;

// The answer must carry the ping's own serial. A compositor that gets no pong may treat the saver
// as hung.
void Ping(void*, xdg_wm_base* base, uint32_t serial) {
  xdg_wm_base_pong(base, serial);
}

// libwayland keeps the pointer to a listener and does not copy it, so this table and
// kRegistryListener need to live as long as the connection.
const xdg_wm_base_listener kWmBaseListener = {.ping = Ping};

// Binds at the lower of the two versions: wl_compositor offered at 6 is bound at 4, offered at 3
// it is bound at 3. Asking for more than was offered is a protocol error that ends the connection,
// and taking more than `newest` could bring events the listeners have no handler for.
template <typename T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered,
        uint32_t newest) {
  return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, newest)));
}

void GlobalAdded(void*, wl_registry* registry, uint32_t name, const char* interface,
                 uint32_t version) {
  WaylandState& layer = waylandLayer;
  // Noted before any branch, so that globals the backend never binds are listed too.
  // CompositorIsMutter matches the start of this "name vN" form, so the two must change together.
  layer.offered.push_back(std::string(interface) + " v" + std::to_string(version));
  // The viewporter and the fractional scale (wayland_fractional_scale.h).
  if (WaylandBindScaleGlobal(registry, name, interface, version)) return;
  // As a std::string, so that == below compares the characters and not two pointers.
  const std::string kind = interface;
  if (kind == wl_compositor_interface.name) {
    layer.compositor =
        Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, kCompositorVersion);
  } else if (kind == wl_shm_interface.name) {
    layer.shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (kind == xdg_wm_base_interface.name) {
    layer.wmBase =
        Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, kWmBaseVersion);
    // Added before control returns to the dispatcher, so that no ping can arrive while the proxy
    // has no listener.
    xdg_wm_base_add_listener(layer.wmBase, &kWmBaseListener, nullptr);
  } else if (kind == zwlr_layer_shell_v1_interface.name) {
    layer.layerShell = Bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface,
                                                 version, kLayerShellVersion);
  } else if (kind == zxdg_output_manager_v1_interface.name) {
    layer.outputManager = Bind<zxdg_output_manager_v1>(
        registry, name, &zxdg_output_manager_v1_interface, version, kOutputManagerVersion);
    // Globals come in no promised order, so outputs may already have been added when the manager
    // arrives.
    WaylandWatchXdgOutputs();
  } else if (kind == wl_seat_interface.name && layer.seat == nullptr) {
    // One seat: the saver ends on input from the first the compositor names.
    layer.seat = Bind<wl_seat>(registry, name, &wl_seat_interface, version, kSeatVersion);
    WaylandWatchSeat(layer.seat);
  } else if (kind == wl_output_interface.name) {
    // Also reached after WaylandConnect has returned, when a monitor is plugged in and its global
    // is dispatched.
    WaylandAddOutput(registry, name, version);
  } else if (kind == xdg_activation_v1_interface.name) {
    WaylandBindActivation(registry, name, version);
  } else if (kind == zwp_keyboard_shortcuts_inhibit_manager_v1_interface.name) {
    WaylandBindShortcutsInhibit(registry, name, version);
  } else if (kind == wp_presentation_interface.name) {
    // Whether the saver's frames are seen (frame_pacing.h).
    WaylandBindPresentation(registry, name, version);
  }
}

// Of the globals the backend binds, only outputs come and go while a
// compositor runs; a surface whose output went moves at the next pump
// (wayland_settle.h).
void GlobalRemoved(void*, wl_registry*, uint32_t name) {
  // The registry gives only the number and not the interface, so the name passed on may belong to
  // something other than an output.
  WaylandRemoveOutput(name);
}

const wl_registry_listener kRegistryListener = {
    .global = GlobalAdded,
    .global_remove = GlobalRemoved,
};

// The text is built before the call, so strerror(errno) is read before disconnecting can change
// errno. A connection half set up is taken down here, which lets a later WaylandConnect start from
// a fresh state.
bool Fail(std::string* reason, const std::string& text) {
  if (reason != nullptr) *reason = text;
  WaylandDisconnect();
  return false;
}

}  // namespace

wl_display* WaylandDisplay() {
  return waylandLayer.display;
}

// Holds what the WaylandConnect that made the connection was given; disconnecting resets it with
// the rest of the state.
bool WaylandBackgroundMode() {
  return waylandLayer.background;
}

bool WaylandConnect(bool background, std::string* reason) {
  WaylandState& layer = waylandLayer;
  // With a connection already open, the `background` of this call is ignored.
  if (layer.display != nullptr) return true;
  layer.background = background;
  WaylandTakeActivationToken();
  layer.display = wl_display_connect(nullptr);
  if (layer.display == nullptr) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return Fail(reason, std::string("cannot connect to the Wayland compositor \"") +
                            (name != nullptr && *name != '\0' ? name : "wayland-0") +
                            "\": " + strerror(errno));
  }
  layer.registry = wl_display_get_registry(layer.display);
  // The listener has to be in place before the first round trip, since events dispatched to a
  // proxy without one are dropped.
  wl_registry_add_listener(layer.registry, &kRegistryListener, nullptr);
  // The first round trip brings the globals, the second what the outputs
  // and the seat say about themselves.
  if (wl_display_roundtrip(layer.display) < 0 || wl_display_roundtrip(layer.display) < 0) {
    return Fail(reason, "the Wayland compositor ended the connection at once");
  }
  // The globals can be judged only now, after GlobalAdded has run for them in the round trips.
  if (layer.compositor == nullptr)
    return Fail(reason, "the Wayland compositor offers no wl_compositor");
  if (layer.shm == nullptr) return Fail(reason, "the Wayland compositor offers no wl_shm");
  if (layer.layerShell == nullptr && layer.wmBase == nullptr) {
    return Fail(reason,
                "the Wayland compositor offers neither zwlr_layer_shell_v1 nor xdg_wm_base");
  }
  // Either shell passes the check above, but background mode needs the layer shell: with
  // xdg_wm_base alone, a normal run goes on and a background run ends here.
  if (layer.background && layer.layerShell == nullptr) {
    return Fail(reason,
                "--layer background needs the layer shell (zwlr_layer_shell_v1), which this "
                "Wayland compositor does not offer");
  }
  if (layer.outputs.empty()) return Fail(reason, "the Wayland compositor has no output");
  return true;
}

// Also called by Fail when connecting gave no display, hence the null check. `layer` is a
// reference, so the assignment below resets the shared waylandLayer itself.
void WaylandDisconnect() {
  WaylandState& layer = waylandLayer;
  if (layer.display != nullptr) wl_display_disconnect(layer.display);
  // Every proxy went with the connection.
  layer = WaylandState();
}

// One line per global in the order announced, such as "wl_shm v1", with the version offered and
// not the one bound. Ask while connected: after WaylandDisconnect, and so after a failed
// WaylandConnect, the list is gone.
std::string WaylandOfferedGlobals() {
  std::string lines;
  for (const std::string& global : waylandLayer.offered) lines += global + "\n";
  return lines;
}

// The connection: the registry's globals, the outputs and their names, and
// the desktop shell's pings.

#include "platform/wayland/wayland_connection.h"

#include <errno.h>
#include <poll.h>
#include <string.h>

#include <algorithm>
#include <cstdlib>

#include "platform/posix/posix_end_signals.h"
#include "platform/posix/posix_messages.h"
#include "platform/wayland/wayland_input.h"
#include "platform/wayland/wayland_state.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

// The newest version of each interface the backend is written for.
constexpr uint32_t kCompositorVersion = 4;
constexpr uint32_t kOutputVersion = 4;
constexpr uint32_t kSeatVersion = 5;
constexpr uint32_t kLayerShellVersion = 4;
constexpr uint32_t kOutputManagerVersion = 2;

WaylandOutput* OutputOf(void* data) {
  return static_cast<WaylandOutput*>(data);
}

void OutputGeometry(void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t,
                    const char*, const char*, int32_t) {
  OutputOf(data)->facts.x = x;
  OutputOf(data)->facts.y = y;
}

void OutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height,
                int32_t refresh) {
  static_assert(kOutputModeCurrent == WL_OUTPUT_MODE_CURRENT, "wl_output.mode's flags");
  NoteOutputMode(OutputOf(data)->facts, flags, width, height, refresh);
}

void OutputDone(void* data, wl_output*) {
  if (!OutputOf(data)->done) waylandLayer.outputAdded = true;
  OutputOf(data)->done = true;
}

void OutputScale(void* data, wl_output*, int32_t factor) {
  OutputOf(data)->facts.scale = UsableScale(factor);
}

void OutputName(void* data, wl_output*, const char* name) {
  OutputOf(data)->facts.name = name;
}

void OutputDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {OutputGeometry, OutputMode, OutputDone,
                                            OutputScale,    OutputName, OutputDescription};

// Before wl_output 4, the output's name comes from xdg-output; so does the
// logical position, which is the one to use where it differs from the
// geometry's (scaled outputs).
void XdgLogicalPosition(void* data, zxdg_output_v1*, int32_t x, int32_t y) {
  OutputOf(data)->facts.x = x;
  OutputOf(data)->facts.y = y;
}
void XdgLogicalSize(void*, zxdg_output_v1*, int32_t, int32_t) {}
void XdgDone(void*, zxdg_output_v1*) {}
void XdgName(void* data, zxdg_output_v1*, const char* name) {
  if (OutputOf(data)->facts.name.empty()) OutputOf(data)->facts.name = name;
}
void XdgDescription(void*, zxdg_output_v1*, const char*) {}

const zxdg_output_v1_listener kXdgOutputListener = {XdgLogicalPosition, XdgLogicalSize, XdgDone,
                                                    XdgName, XdgDescription};

void WatchXdgOutput(WaylandOutput& output) {
  if (waylandLayer.outputManager == nullptr || output.xdgOutput != nullptr) return;
  output.xdgOutput =
      zxdg_output_manager_v1_get_xdg_output(waylandLayer.outputManager, output.output);
  zxdg_output_v1_add_listener(output.xdgOutput, &kXdgOutputListener, &output);
}

void Ping(void*, xdg_wm_base* base, uint32_t serial) {
  xdg_wm_base_pong(base, serial);
}

const xdg_wm_base_listener kWmBaseListener = {Ping};

template <typename T>
T* Bind(wl_registry* registry, uint32_t name, const wl_interface* interface, uint32_t offered,
        uint32_t newest) {
  return static_cast<T*>(wl_registry_bind(registry, name, interface, std::min(offered, newest)));
}

void GlobalAdded(void*, wl_registry* registry, uint32_t name, const char* interface,
                 uint32_t version) {
  WaylandState& layer = waylandLayer;
  layer.offered.push_back(std::string(interface) + " v" + std::to_string(version));
  const std::string kind = interface;
  if (kind == wl_compositor_interface.name) {
    layer.compositor =
        Bind<wl_compositor>(registry, name, &wl_compositor_interface, version, kCompositorVersion);
  } else if (kind == wl_shm_interface.name) {
    layer.shm = Bind<wl_shm>(registry, name, &wl_shm_interface, version, 1);
  } else if (kind == xdg_wm_base_interface.name) {
    layer.wmBase = Bind<xdg_wm_base>(registry, name, &xdg_wm_base_interface, version, 2);
    xdg_wm_base_add_listener(layer.wmBase, &kWmBaseListener, nullptr);
  } else if (kind == zwlr_layer_shell_v1_interface.name) {
    layer.layerShellVersion = std::min(version, kLayerShellVersion);
    layer.layerShell = Bind<zwlr_layer_shell_v1>(registry, name, &zwlr_layer_shell_v1_interface,
                                                 version, kLayerShellVersion);
  } else if (kind == zxdg_output_manager_v1_interface.name) {
    layer.outputManager = Bind<zxdg_output_manager_v1>(
        registry, name, &zxdg_output_manager_v1_interface, version, kOutputManagerVersion);
    for (auto& output : layer.outputs) WatchXdgOutput(*output);
  } else if (kind == wl_seat_interface.name && layer.seat == nullptr) {
    // One seat: the saver ends on input from the first the compositor names.
    layer.seat = Bind<wl_seat>(registry, name, &wl_seat_interface, version, kSeatVersion);
    WaylandWatchSeat(layer.seat);
  } else if (kind == wl_output_interface.name) {
    auto output = std::make_unique<WaylandOutput>();
    output->globalName = name;
    output->output = Bind<wl_output>(registry, name, &wl_output_interface, version, kOutputVersion);
    wl_output_add_listener(output->output, &kOutputListener, output.get());
    WatchXdgOutput(*output);
    layer.outputs.push_back(std::move(output));
  }
}

// An output that goes takes its surfaces' places with it: the compositor
// closes the layer surfaces on it, which ends the saver as any close does.
void GlobalRemoved(void*, wl_registry*, uint32_t name) {
  auto& outputs = waylandLayer.outputs;
  for (auto it = outputs.begin(); it != outputs.end(); ++it) {
    if ((*it)->globalName != name) continue;
    // Surfaces keep pointers to outputs; the record stays, marked gone.
    (*it)->done = false;
    return;
  }
}

const wl_registry_listener kRegistryListener = {GlobalAdded, GlobalRemoved};

bool Fail(std::string* reason, const std::string& text) {
  if (reason != nullptr) *reason = text;
  WaylandDisconnect();
  return false;
}

}  // namespace

wl_display* WaylandDisplay() {
  return waylandLayer.display;
}

bool WaylandBackgroundMode() {
  return waylandLayer.background;
}

bool WaylandConnect(bool background, std::string* reason) {
  WaylandState& layer = waylandLayer;
  if (layer.display != nullptr) return true;
  layer.background = background;
  layer.display = wl_display_connect(nullptr);
  if (layer.display == nullptr) {
    const char* name = std::getenv("WAYLAND_DISPLAY");
    return Fail(reason, std::string("cannot connect to the Wayland compositor \"") +
                            (name != nullptr && *name != '\0' ? name : "wayland-0") +
                            "\": " + strerror(errno));
  }
  layer.registry = wl_display_get_registry(layer.display);
  wl_registry_add_listener(layer.registry, &kRegistryListener, nullptr);
  // The first round trip brings the globals, the second what the outputs
  // and the seat say about themselves.
  if (wl_display_roundtrip(layer.display) < 0 || wl_display_roundtrip(layer.display) < 0) {
    return Fail(reason, "the Wayland compositor ended the connection at once");
  }
  if (layer.compositor == nullptr)
    return Fail(reason, "the Wayland compositor offers no wl_compositor");
  if (layer.shm == nullptr) return Fail(reason, "the Wayland compositor offers no wl_shm");
  if (layer.layerShell == nullptr && layer.wmBase == nullptr) {
    return Fail(reason,
                "the Wayland compositor offers neither zwlr_layer_shell_v1 nor xdg_wm_base");
  }
  if (layer.background && layer.layerShell == nullptr) {
    return Fail(reason,
                "--layer background needs the layer shell (zwlr_layer_shell_v1), which this "
                "Wayland compositor does not offer");
  }
  if (layer.outputs.empty()) return Fail(reason, "the Wayland compositor has no output");
  return true;
}

void WaylandDisconnect() {
  WaylandState& layer = waylandLayer;
  if (layer.display != nullptr) wl_display_disconnect(layer.display);
  // Every proxy went with the connection.
  layer = WaylandState();
}

std::string WaylandOfferedGlobals() {
  std::string lines;
  for (const std::string& global : waylandLayer.offered) lines += global + "\n";
  return lines;
}

void WaylandCheckConnection() {
  wl_display* display = waylandLayer.display;
  if (display == nullptr) return;
  const int error = wl_display_get_error(display);
  if (error == 0) return;
  if (error == EPROTO) {
    const wl_interface* interface = nullptr;
    uint32_t id = 0;
    const uint32_t code = wl_display_get_protocol_error(display, &interface, &id);
    PrintLayerMessage("the Wayland compositor ended the connection: error %u on %s", code,
                      interface != nullptr ? interface->name : "the display");
  } else {
    PrintLayerMessage("lost the connection to the Wayland compositor: %s", strerror(error));
  }
  std::exit(1);
}

// The client library's way for one reader: announce the read, flush, wait,
// then read or cancel, and dispatch whatever came.
void WaylandDispatch(int timeoutMilliseconds, bool wakeOnEndSignal) {
  wl_display* display = waylandLayer.display;
  if (display == nullptr) return;
  while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
  wl_display_flush(display);
  pollfd watched[2] = {{wl_display_get_fd(display), POLLIN, 0},
                       {wakeOnEndSignal ? EndSignalDescriptor() : -1, POLLIN, 0}};
  const nfds_t count = watched[1].fd >= 0 ? 2 : 1;
  if (poll(watched, count, timeoutMilliseconds) > 0 &&
      (watched[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
    wl_display_read_events(display);
  } else {
    wl_display_cancel_read(display);
  }
  wl_display_dispatch_pending(display);
  WaylandCheckConnection();
}

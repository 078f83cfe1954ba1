/*
 * Puts a black layer surface over an output and takes it away again, with its Wayland objects kept
 * in one static record. ShowSaverStandIn binds the globals, commits the bare surface to learn its
 * size, attaches a buffer of that size and waits for a frame callback before it lowers the layer.
 * The listeners run inside its dispatch and roundtrip calls and report back through the record or
 * a flag. RemoveSaverStandIn destroys whatever the record holds, so it also cleans up after a show
 * that stopped halfway, and it has to run while the display is still connected.
 */
#include "tests/platform/wayland/saver_stand_in.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstring>
#include <string>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"

namespace {

struct StandIn {
  wl_registry* registry = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  zwlr_layer_shell_v1* shell = nullptr;
  wl_surface* surface = nullptr;
  zwlr_layer_surface_v1* layer = nullptr;
  wl_buffer* buffer = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  bool configured = false;
};

StandIn standIn;

// Called once for each global announced. Interfaces that are not wanted are passed over, and a
// wanted one that is not announced leaves its pointer null, which ShowSaverStandIn tests.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  StandIn& standIn = *static_cast<StandIn*>(data);
  const std::string which = interface;
  if (which == wl_compositor_interface.name) {
    standIn.compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
  } else if (which == wl_shm_interface.name) {
    standIn.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (which == zwlr_layer_shell_v1_interface.name) {
    // Version 2 is the first that has set_layer, which the step down to the top layer needs.
    standIn.shell = static_cast<zwlr_layer_shell_v1*>(
        wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 2));
  }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// The acknowledgement must come before the commit that attaches a buffer, or the compositor treats
// that commit as a protocol error. The flag is set last and ends the wait in ShowSaverStandIn.
void OnConfigure(void* data, zwlr_layer_surface_v1* surface, uint32_t serial, uint32_t width,
                 uint32_t height) {
  StandIn& standIn = *static_cast<StandIn*>(data);
  zwlr_layer_surface_v1_ack_configure(surface, serial);
  standIn.width = width;
  standIn.height = height;
  standIn.configured = true;
}

void OnClosed(void*, zwlr_layer_surface_v1*) {}

const zwlr_layer_surface_v1_listener kLayerListener = {OnConfigure, OnClosed};

// A frame callback fires once, so it is destroyed here. The data is the local flag that
// ShowSaverStandIn waits on.
void OnFrame(void* data, wl_callback* callback, uint32_t) {
  *static_cast<bool*>(data) = true;
  wl_callback_destroy(callback);
}

const wl_callback_listener kFrameListener = {OnFrame};

}  // namespace

bool ShowSaverStandIn(wl_display* display) {
  standIn.registry = wl_display_get_registry(display);
  wl_registry_add_listener(standIn.registry, &kRegistryListener, &standIn);
  // The globals arrive as events, so the pointers can be judged only after this roundtrip.
  wl_display_roundtrip(display);
  if (standIn.compositor == nullptr || standIn.shm == nullptr || standIn.shell == nullptr)
    return false;

  wl_surface* surface = standIn.surface = wl_compositor_create_surface(standIn.compositor);
  // The null output leaves the choice of output to the compositor.
  zwlr_layer_surface_v1* layer = standIn.layer = zwlr_layer_shell_v1_get_layer_surface(
      standIn.shell, surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "saver-stand-in");
  zwlr_layer_surface_v1_add_listener(layer, &kLayerListener, &standIn);
  // With no size set, anchoring to all four edges makes the compositor choose both sides, which
  // come back in the configure event.
  zwlr_layer_surface_v1_set_anchor(
      layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                 ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  // -1 lets the surface reach under panels that reserve space for themselves.
  zwlr_layer_surface_v1_set_exclusive_zone(layer, -1);
  // 1 asks for exclusive keyboard focus.
  zwlr_layer_surface_v1_set_keyboard_interactivity(layer, 1);
  // The first commit must carry no buffer; it is what brings the first configure event.
  wl_surface_commit(surface);
  while (!standIn.configured) {
    if (wl_display_dispatch(display) < 0) return false;
  }

  // Black: a zero-filled buffer of XRGB8888.
  const size_t stride = standIn.width * 4;
  // Four bytes a pixel: 1920 by 1080 gives a stride of 7680 and 8294400 bytes.
  const size_t size = stride * standIn.height;
  const int fd = memfd_create("saver-stand-in", MFD_CLOEXEC);
  // Growing the empty file fills it with zeros, so it need not be mapped to be painted black.
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) return false;
  wl_shm_pool* pool = wl_shm_create_pool(standIn.shm, fd, static_cast<int32_t>(size));
  // The library keeps its own duplicate of the descriptor for sending, so this one can be closed.
  close(fd);
  wl_buffer* buffer = standIn.buffer = wl_shm_pool_create_buffer(
      pool, 0, static_cast<int32_t>(standIn.width), static_cast<int32_t>(standIn.height),
      static_cast<int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive after the pool object has gone.
  wl_shm_pool_destroy(pool);
  wl_surface_attach(surface, buffer, 0, 0);
  wl_surface_damage(surface, 0, 0, static_cast<int32_t>(standIn.width),
                    static_cast<int32_t>(standIn.height));
  // Shown once the compositor asks for the next frame of it.
  bool drawn = false;
  // The callback belongs to the next commit, so it is requested before that commit.
  wl_callback_add_listener(wl_surface_frame(surface), &kFrameListener, &drawn);
  wl_surface_commit(surface);
  while (!drawn) {
    if (wl_display_dispatch(display) < 0) return false;
  }
  // What the saver does before it opens a box: it steps down to the top
  // layer, since a compositor may stack a newer overlay surface under an
  // older one (sway 1.7 does), and the box's would stay hidden.
  zwlr_layer_surface_v1_set_layer(layer, ZWLR_LAYER_SHELL_V1_LAYER_TOP);
  // The new layer is pending state until a commit, and the roundtrip after it makes sure that the
  // compositor has handled it before a box is opened.
  wl_surface_commit(surface);
  wl_display_roundtrip(display);
  return true;
}

void RemoveSaverStandIn() {
  if (standIn.buffer != nullptr) wl_buffer_destroy(standIn.buffer);
  // The role object goes before the surface it was made for, as the protocol wants.
  if (standIn.layer != nullptr) zwlr_layer_surface_v1_destroy(standIn.layer);
  if (standIn.surface != nullptr) wl_surface_destroy(standIn.surface);
  // Bound at version 2, before the shell had a destructor.
  if (standIn.shell != nullptr) wl_proxy_destroy(reinterpret_cast<wl_proxy*>(standIn.shell));
  if (standIn.shm != nullptr) wl_shm_destroy(standIn.shm);
  if (standIn.compositor != nullptr) wl_compositor_destroy(standIn.compositor);
  if (standIn.registry != nullptr) wl_registry_destroy(standIn.registry);
  // Clears the pointers and the configured flag, so that a second removal does nothing and a later
  // show waits for its own configure event.
  standIn = StandIn();
}

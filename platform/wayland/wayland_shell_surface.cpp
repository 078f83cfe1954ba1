// Layer-shell and xdg-shell roles, with their configure and close events.

#include "platform/wayland/wayland_shell_surface.h"

#include <time.h>

#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_input.h"
#include "platform/window_core/window_core.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

// A compositor answers the first commit at once; one that has not within
// this long is taken as not answering, and the window cannot be made.
constexpr int kConfigureWaitMs = 5000;

// Each listener here is registered with the record's address as its data, so the record must not
// move while its role objects live.
WaylandShellSurface* ShellOf(void* data) {
  return static_cast<WaylandShellSurface*>(data);
}

// Both shells' configures end here. The size is stored before the callback runs, so the owner can
// read it there; without an owner or callback only the record changes.
void NoteConfigure(WaylandShellSurface& shell, int width, int height) {
  shell.configuredWidth = width;
  shell.configuredHeight = height;
  shell.configured = true;
  if (shell.owner != nullptr && shell.reconfigured != nullptr) shell.reconfigured(shell.owner);
}

// Marks the record and queues the close; the role objects stay until WaylandDestroyShellSurface.
// The flag also ends the wait in AwaitConfigure.
void Closed(WaylandShellSurface& shell) {
  shell.closed = true;
  if (shell.owner != nullptr) QueueClose(shell.owner);
}

void LayerConfigure(void* data, zwlr_layer_surface_v1* surface, uint32_t serial, uint32_t width,
                    uint32_t height) {
  zwlr_layer_surface_v1_ack_configure(surface, serial);
  NoteConfigure(*ShellOf(data), static_cast<int>(width), static_cast<int>(height));
}

void LayerClosed(void* data, zwlr_layer_surface_v1*) {
  Closed(*ShellOf(data));
}

const zwlr_layer_surface_v1_listener kLayerListener = {LayerConfigure, LayerClosed};

// The toplevel's size comes first, the xdg_surface's configure closes the
// set; the size is held on the record until then.
void ToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
  ShellOf(data)->configuredWidth = width;
  ShellOf(data)->configuredHeight = height;
}

void ToplevelClose(void* data, xdg_toplevel*) {
  Closed(*ShellOf(data));
}

void ToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener kToplevelListener = {ToplevelConfigure, ToplevelClose, ToplevelBounds,
                                                 ToplevelCapabilities};

// Ends the set that ToplevelConfigure began, so the size is reported only here. A 0 in it leaves
// that dimension to the client and is passed on unchanged.
void SurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
  xdg_surface_ack_configure(surface, serial);
  WaylandShellSurface& shell = *ShellOf(data);
  NoteConfigure(shell, shell.configuredWidth, shell.configuredHeight);
}

const xdg_surface_listener kSurfaceListener = {SurfaceConfigure};

// Monotonic, so setting the system clock cannot stretch or cut the wait. 12 s and 345678901 ns
// give 12345.
int64_t NowMs() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Dispatches until the surface is configured or closed, or the wait runs out.
bool AwaitConfigure(WaylandShellSurface& shell) {
  const int64_t start = NowMs();
  // Cleared first, or a configure from before an unmap would end the wait at once.
  shell.configured = false;
  wl_surface_commit(shell.surface);
  while (!shell.configured && !shell.closed) {
    // Recomputed each round, so other events cannot extend the wait: begun at 1000 and now at
    // 1200, it has 4800 ms left.
    const int64_t left = start + kConfigureWaitMs - NowMs();
    if (left <= 0) return false;
    // End signals wait: the window's first configure comes at once.
    WaylandDispatch(static_cast<int>(left), false);
  }
  return shell.configured;
}

}  // namespace

bool WaylandIsLayer(ShellRole role) {
  return role == ShellRole::kOverlayLayer || role == ShellRole::kBackgroundLayer;
}

// False when the needed shell global is absent, or when the surface is closed or the wait runs out
// before a configure. Role objects already made then stay in the record for
// WaylandDestroyShellSurface. The surface must have no buffer yet, as both shells require before
// the first configure.
bool WaylandGiveRole(WaylandShellSurface& shell, const ShellRequest& request) {
  WaylandState& layer = waylandLayer;
  shell.output = request.output;
  if (WaylandIsLayer(request.role)) {
    if (layer.layerShell == nullptr) return false;
    const bool overlay = request.role == ShellRole::kOverlayLayer;
    shell.layer = zwlr_layer_shell_v1_get_layer_surface(
        layer.layerShell, shell.surface,
        request.output != nullptr ? request.output->output : nullptr,
        overlay ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_BACKGROUND,
        request.appId.c_str());
    zwlr_layer_surface_v1_add_listener(shell.layer, &kLayerListener, &shell);
    // Stretched over the whole output, whatever panels reserve.
    zwlr_layer_surface_v1_set_size(shell.layer, 0, 0);
    zwlr_layer_surface_v1_set_anchor(
        shell.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                         ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_exclusive_zone(shell.layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        shell.layer, request.takesKeyboard ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE
                                           : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
  } else {
    if (layer.wmBase == nullptr) return false;
    shell.xdgSurface = xdg_wm_base_get_xdg_surface(layer.wmBase, shell.surface);
    xdg_surface_add_listener(shell.xdgSurface, &kSurfaceListener, &shell);
    shell.toplevel = xdg_surface_get_toplevel(shell.xdgSurface);
    xdg_toplevel_add_listener(shell.toplevel, &kToplevelListener, &shell);
    xdg_toplevel_set_title(shell.toplevel, request.title.c_str());
    xdg_toplevel_set_app_id(shell.toplevel, request.appId.c_str());
    if (request.role == ShellRole::kFullScreen) {
      xdg_toplevel_set_fullscreen(shell.toplevel,
                                  request.output != nullptr ? request.output->output : nullptr);
    } else if (request.width > 0 && request.height > 0) {
      // Windows keeps a window at the size it was made with.
      xdg_toplevel_set_min_size(shell.toplevel, request.width, request.height);
      xdg_toplevel_set_max_size(shell.toplevel, request.width, request.height);
    }
  }
  return AwaitConfigure(shell);
}

// WaylandUnmap leaves the role objects in place, but the surface needs a fresh configure before it
// may show a buffer again, hence the same wait as the first time.
bool WaylandRemap(WaylandShellSurface& shell) {
  return AwaitConfigure(shell);
}

void WaylandUnmap(WaylandShellSurface& shell) {
  if (shell.surface == nullptr) return;
  // Committing a null buffer takes the window off the screen.
  wl_surface_attach(shell.surface, nullptr, 0, 0);
  wl_surface_commit(shell.surface);
}

// Input lets go of the surface while its pointer is still valid; then the toplevel goes before its
// xdg_surface, and the wl_surface last, as xdg-shell demands. The reset nulls the pointers, so a
// second call destroys nothing twice.
void WaylandDestroyShellSurface(WaylandShellSurface& shell) {
  if (shell.surface != nullptr) WaylandForgetInputSurface(shell.surface);
  if (shell.layer != nullptr) zwlr_layer_surface_v1_destroy(shell.layer);
  if (shell.toplevel != nullptr) xdg_toplevel_destroy(shell.toplevel);
  if (shell.xdgSurface != nullptr) xdg_surface_destroy(shell.xdgSurface);
  if (shell.surface != nullptr) wl_surface_destroy(shell.surface);
  shell = WaylandShellSurface();
}

// A region with no rectangles takes no pointer or touch input. It applies from the surface's next
// commit; the compositor copies it, so it can be destroyed at once.
void WaylandRefuseInput(wl_surface* surface) {
  wl_region* empty = wl_compositor_create_region(waylandLayer.compositor);
  wl_surface_set_input_region(surface, empty);
  wl_region_destroy(empty);
}

// Does nothing for xdg windows or below layer-shell version 2, which introduced set_layer. Without
// `overlay` the surface goes to the top layer, not the background one.
void WaylandMoveToLayer(WaylandShellSurface& shell, bool overlay) {
  if (shell.layer == nullptr || waylandLayer.layerShellVersion < 2) return;
  zwlr_layer_surface_v1_set_layer(
      shell.layer, overlay ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_TOP);
  wl_surface_commit(shell.surface);
  // Sends the change now instead of at the next dispatch.
  wl_display_flush(waylandLayer.display);
}

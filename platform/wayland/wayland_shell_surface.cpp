// Layer-shell and xdg-shell roles, with their configure and close events.

#include "platform/wayland/wayland_shell_surface.h"

#include <time.h>

#include <algorithm>

#include "platform/wayland/wayland_dispatch.h"
#include "platform/wayland/wayland_fractional_scale.h"
#include "platform/wayland/wayland_input.h"
#include "platform/wayland/wayland_shortcuts_inhibit.h"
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

// A configure waits for the next size step, which acknowledges the newest
// one (a client may skip older ones) right before its commit.
void NoteConfigure(WaylandShellSurface& shell, uint32_t serial, int width, int height) {
  shell.pendingSerial = serial;
  shell.pendingWidth = width;
  shell.pendingHeight = height;
  shell.configurePending = true;
}

void LayerConfigure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width,
                    uint32_t height) {
  NoteConfigure(*ShellOf(data), serial, static_cast<int>(width), static_cast<int>(height));
}

// The compositor closes a layer surface when its output goes, among other
// reasons; what follows is the window system's to decide once the events
// have been read (wayland_settle.h): a cover goes, the saver moves to
// another output or, with its output still there, closes.
void LayerClosed(void* data, zwlr_layer_surface_v1*) {
  ShellOf(data)->closed = true;
}

const zwlr_layer_surface_v1_listener kLayerListener = {
    .configure = LayerConfigure,
    .closed = LayerClosed,
};

// The toplevel's size and states come first, the xdg_surface's configure
// closes the set; they are held on the record until then.
void ToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array* states) {
  WaylandShellSurface& shell = *ShellOf(data);
  shell.pendingWidth = width;
  shell.pendingHeight = height;
  shell.pendingFullScreen = false;
  const uint32_t* state = static_cast<const uint32_t*>(states->data);
  for (size_t i = 0; i < states->size / sizeof *state; ++i) {
    if (state[i] == XDG_TOPLEVEL_STATE_FULLSCREEN) shell.pendingFullScreen = true;
  }
}

// A window's close button, or the user's shortcut for it: WM_CLOSE.
void ToplevelClose(void* data, xdg_toplevel*) {
  WaylandShellSurface& shell = *ShellOf(data);
  shell.closed = true;
  if (shell.owner != nullptr) QueueClose(shell.owner);
}

void ToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void ToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener kToplevelListener = {
    .configure = ToplevelConfigure,
    .close = ToplevelClose,
    .configure_bounds = ToplevelBounds,
    .wm_capabilities = ToplevelCapabilities,
};

void SurfaceConfigure(void* data, xdg_surface*, uint32_t serial) {
  WaylandShellSurface& shell = *ShellOf(data);
  NoteConfigure(shell, serial, shell.pendingWidth, shell.pendingHeight);
}

const xdg_surface_listener kSurfaceListener = {.configure = SurfaceConfigure};

// A surface the backend has let go of (its window moved on) has no shell.
void Entered(void* data, wl_surface*, wl_output* proxy) {
  if (data == nullptr) return;
  WaylandShellSurface& shell = *ShellOf(data);
  const WaylandOutput* output = WaylandFindOutputOf(proxy);
  if (output == nullptr) return;
  if (std::find(shell.entered.begin(), shell.entered.end(), output->globalName) ==
      shell.entered.end()) {
    shell.entered.push_back(output->globalName);
  }
}

void Left(void* data, wl_surface*, wl_output* proxy) {
  if (data == nullptr) return;
  WaylandShellSurface& shell = *ShellOf(data);
  const WaylandOutput* output = WaylandFindOutputOf(proxy);
  if (output == nullptr) return;
  shell.entered.erase(std::remove(shell.entered.begin(), shell.entered.end(), output->globalName),
                      shell.entered.end());
}

const wl_surface_listener kEnterListener = {.enter = Entered, .leave = Left};

// Monotonic, so setting the system clock cannot stretch or cut the wait. 12 s and 345678901 ns
// give 12345.
int64_t NowMs() {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

wl_output* ProxyOf(uint32_t outputName) {
  const WaylandOutput* output = WaylandFindOutput(outputName);
  return output != nullptr ? output->output : nullptr;
}

// The role's state as the request has it: everything a role is told before
// its first commit, and again after it was unmapped.
void TellState(WaylandShellSurface& shell) {
  const ShellRequest& request = shell.request;
  if (shell.layer != nullptr) {
    // Stretched over the whole output, whatever panels reserve.
    zwlr_layer_surface_v1_set_size(shell.layer, 0, 0);
    zwlr_layer_surface_v1_set_anchor(
        shell.layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                         ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_exclusive_zone(shell.layer, -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        shell.layer, request.takesKeyboard ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE
                                           : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
    if (request.onTopLayer &&
        WaylandVersionOf(shell.layer) >= ZWLR_LAYER_SURFACE_V1_SET_LAYER_SINCE_VERSION) {
      zwlr_layer_surface_v1_set_layer(shell.layer, ZWLR_LAYER_SHELL_V1_LAYER_TOP);
    }
    return;
  }
  if (shell.toplevel == nullptr) return;
  xdg_toplevel_set_title(shell.toplevel, request.title.c_str());
  xdg_toplevel_set_app_id(shell.toplevel, request.appId.c_str());
  if (request.role == ShellRole::kFullScreen) {
    xdg_toplevel_set_fullscreen(shell.toplevel, ProxyOf(request.outputName));
  } else if (request.width > 0 && request.height > 0) {
    // Windows keeps a window at the size it was made with.
    xdg_toplevel_set_min_size(shell.toplevel, request.width, request.height);
    xdg_toplevel_set_max_size(shell.toplevel, request.width, request.height);
  }
}

// Commits the role's state without a buffer, which the compositor answers
// with a configure.
void CommitForConfigure(WaylandShellSurface& shell) {
  shell.configurePending = false;
  shell.closed = false;
  wl_surface_commit(shell.surface);
}

// Dispatches until the surface is configured or closed, or the wait runs
// out. The shell is the caller's and stays put while events are dispatched
// (records are kept at their addresses).
bool AwaitConfigure(WaylandShellSurface& shell) {
  const int64_t start = NowMs();
  while (!shell.configurePending && !shell.closed) {
    const int64_t left = start + kConfigureWaitMs - NowMs();
    if (left <= 0) return false;
    // End signals wait: the window's first configure comes at once.
    WaylandDispatch(static_cast<int>(left), false);
  }
  return shell.configurePending && !shell.closed;
}

}  // namespace

bool WaylandIsLayer(ShellRole role) {
  return role == ShellRole::kOverlayLayer || role == ShellRole::kBottomLayer;
}

ShellRole WaylandCoveringRole() {
  const WaylandState& layer = waylandLayer;
  if (layer.layerShell == nullptr) return ShellRole::kFullScreen;
  return layer.background ? ShellRole::kBottomLayer : ShellRole::kOverlayLayer;
}

bool WaylandMakeSurface(WaylandShellSurface& shell) {
  if (waylandLayer.compositor == nullptr) return false;
  shell.surface = wl_compositor_create_surface(waylandLayer.compositor);
  if (shell.surface == nullptr) return false;
  wl_surface_add_listener(shell.surface, &kEnterListener, &shell);
  return true;
}

bool WaylandAssignRole(WaylandShellSurface& shell, const ShellRequest& request) {
  WaylandState& layer = waylandLayer;
  shell.request = request;
  shell.entered.clear();
  if (WaylandIsLayer(request.role)) {
    if (layer.layerShell == nullptr) return false;
    const bool overlay = request.role == ShellRole::kOverlayLayer;
    // The background mode's surface lies on the bottom layer, which is
    // still under every window: the background layer holds the desktop's
    // wallpaper (swaybg), which maps first, and sway 1.7 stacks a newer
    // surface of a layer under the older ones, so there the coin would lie
    // under the wallpaper, drawn and never seen.
    shell.layer = zwlr_layer_shell_v1_get_layer_surface(
        layer.layerShell, shell.surface, ProxyOf(request.outputName),
        overlay ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_BOTTOM,
        request.appId.c_str());
    zwlr_layer_surface_v1_add_listener(shell.layer, &kLayerListener, &shell);
    WaylandInhibitShortcuts(shell);
  } else {
    if (layer.wmBase == nullptr) return false;
    shell.xdgSurface = xdg_wm_base_get_xdg_surface(layer.wmBase, shell.surface);
    xdg_surface_add_listener(shell.xdgSurface, &kSurfaceListener, &shell);
    shell.toplevel = xdg_surface_get_toplevel(shell.xdgSurface);
    xdg_toplevel_add_listener(shell.toplevel, &kToplevelListener, &shell);
  }
  TellState(shell);
  CommitForConfigure(shell);
  return true;
}

bool WaylandGiveRole(WaylandShellSurface& shell, const ShellRequest& request) {
  return WaylandAssignRole(shell, request) && AwaitConfigure(shell);
}

bool WaylandRemap(WaylandShellSurface& shell) {
  TellState(shell);
  CommitForConfigure(shell);
  return AwaitConfigure(shell);
}

bool WaylandTakeConfigure(WaylandShellSurface& shell) {
  if (!shell.configurePending) return false;
  if (shell.layer != nullptr) {
    zwlr_layer_surface_v1_ack_configure(shell.layer, shell.pendingSerial);
  } else if (shell.xdgSurface != nullptr) {
    xdg_surface_ack_configure(shell.xdgSurface, shell.pendingSerial);
  }
  shell.configuredWidth = shell.pendingWidth;
  shell.configuredHeight = shell.pendingHeight;
  shell.configured = true;
  shell.configurePending = false;
  if (shell.toplevel != nullptr && shell.pendingFullScreen)
    WaylandNoteSerialBeforeEnter(shell.pendingSerial);
  return true;
}

void WaylandUnmap(WaylandShellSurface& shell) {
  if (shell.surface == nullptr) return;
  wl_surface_attach(shell.surface, nullptr, 0, 0);
  wl_surface_commit(shell.surface);
  shell.configured = false;
  shell.configurePending = false;
}

void WaylandDestroyRole(WaylandShellSurface& shell) {
  WaylandRestoreShortcuts(shell);
  if (shell.layer != nullptr) zwlr_layer_surface_v1_destroy(shell.layer);
  if (shell.toplevel != nullptr) xdg_toplevel_destroy(shell.toplevel);
  if (shell.xdgSurface != nullptr) xdg_surface_destroy(shell.xdgSurface);
  shell.layer = nullptr;
  shell.toplevel = nullptr;
  shell.xdgSurface = nullptr;
  shell.configured = false;
  shell.configurePending = false;
}

void WaylandDestroyShellSurface(WaylandShellSurface& shell) {
  if (shell.surface != nullptr) WaylandForgetInputSurface(shell.surface);
  WaylandDestroyRole(shell);
  WaylandForgetSurfaceScale(shell);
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

void WaylandDamageAll(wl_surface* surface, int surfaceWidth, int surfaceHeight) {
  if (WaylandVersionOf(surface) >= WL_SURFACE_DAMAGE_BUFFER_SINCE_VERSION) {
    wl_surface_damage_buffer(surface, 0, 0, INT32_MAX, INT32_MAX);
  } else {
    wl_surface_damage(surface, 0, 0, surfaceWidth, surfaceHeight);
  }
}

void WaylandMoveToLayer(WaylandShellSurface& shell, bool overlay) {
  shell.request.onTopLayer = !overlay;
  if (shell.layer == nullptr ||
      WaylandVersionOf(shell.layer) < ZWLR_LAYER_SURFACE_V1_SET_LAYER_SINCE_VERSION) {
    return;
  }
  zwlr_layer_surface_v1_set_layer(
      shell.layer, overlay ? ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY : ZWLR_LAYER_SHELL_V1_LAYER_TOP);
  wl_surface_commit(shell.surface);
  WaylandFlushRequests();
}

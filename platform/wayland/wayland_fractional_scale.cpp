// The viewporter and the fractional scale: their globals, each covering
// surface's objects, and the scaling a surface is drawn with.

#include "platform/wayland/wayland_fractional_scale.h"

#include <algorithm>
#include <string>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"

namespace {

WaylandShellSurface* ShellOf(void* data) {
  return static_cast<WaylandShellSurface*>(data);
}

// A scale beyond this many 120ths would ask for buffers no driver makes;
// it is held there, so that the buffer arithmetic stays within an int.
constexpr uint32_t kLargestPreferredScale = 120u * 1000u;

// Noted here; the next size step draws at it.
void PreferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale) {
  ShellOf(data)->preferredScale =
      SurfaceScale{static_cast<int>(std::min(scale, kLargestPreferredScale))};
}

const wp_fractional_scale_v1_listener kFractionalScaleListener = {
    .preferred_scale = PreferredScale,
};

// The output whose facts the surface is scaled by: the sharpest it is on,
// else the one it was made for.
const WaylandOutput* ScalingOutput(const WaylandShellSurface& shell) {
  const WaylandOutput* sharpest = nullptr;
  for (uint32_t name : shell.entered) {
    const WaylandOutput* output = WaylandFindOutput(name);
    if (output != nullptr && (sharpest == nullptr || OutputScalePer120(output->facts) >
                                                         OutputScalePer120(sharpest->facts))) {
      sharpest = output;
    }
  }
  return sharpest != nullptr ? sharpest : WaylandFindOutput(shell.request.outputName);
}

}  // namespace

bool WaylandBindScaleGlobal(wl_registry* registry, uint32_t name, const char* interface,
                            uint32_t version) {
  WaylandState& layer = waylandLayer;
  const std::string kind = interface;
  if (kind == wp_viewporter_interface.name) {
    layer.viewporter = static_cast<wp_viewporter*>(
        wl_registry_bind(registry, name, &wp_viewporter_interface, std::min(version, 1u)));
    return true;
  }
  if (kind == wp_fractional_scale_manager_v1_interface.name) {
    layer.fractionalScaleManager = static_cast<wp_fractional_scale_manager_v1*>(wl_registry_bind(
        registry, name, &wp_fractional_scale_manager_v1_interface, std::min(version, 1u)));
    return true;
  }
  return false;
}

void WaylandWatchSurfaceScale(WaylandShellSurface& shell) {
  const WaylandState& layer = waylandLayer;
  if (shell.surface == nullptr || layer.viewporter == nullptr) return;
  if (shell.viewport == nullptr)
    shell.viewport = wp_viewporter_get_viewport(layer.viewporter, shell.surface);
  // A fractional scale is of no use without the viewport that draws it.
  if (shell.fractionalScale == nullptr && layer.fractionalScaleManager != nullptr) {
    shell.fractionalScale = wp_fractional_scale_manager_v1_get_fractional_scale(
        layer.fractionalScaleManager, shell.surface);
    wp_fractional_scale_v1_add_listener(shell.fractionalScale, &kFractionalScaleListener, &shell);
  }
}

void WaylandForgetSurfaceScale(WaylandShellSurface& shell) {
  if (shell.fractionalScale != nullptr) wp_fractional_scale_v1_destroy(shell.fractionalScale);
  if (shell.viewport != nullptr) wp_viewport_destroy(shell.viewport);
  shell.fractionalScale = nullptr;
  shell.viewport = nullptr;
  shell.preferredScale = SurfaceScale{0};
}

SurfaceScaling WaylandUnscaled(const WaylandShellSurface& shell) {
  const int width = shell.configuredWidth > 0 ? shell.configuredWidth : shell.request.width;
  const int height = shell.configuredHeight > 0 ? shell.configuredHeight : shell.request.height;
  return ScaleSurface(width, height, OutputFacts(), ScaleOffer());
}

SurfaceScaling WaylandScalingOfShell(const WaylandShellSurface& shell) {
  const WaylandOutput* output = ScalingOutput(shell);
  if (output == nullptr) return WaylandUnscaled(shell);
  ScaleOffer offer;
  offer.viewporter = shell.viewport != nullptr;
  // Decided here: a preferred scale counts once the surface is on an
  // output. KWin sends 1 for a surface on none yet, and 1.5 when it enters
  // its output at 1.5; until then the output it was made for knows better.
  const bool onOutput = !shell.entered.empty();
  offer.preferred =
      shell.fractionalScale != nullptr && onOutput ? shell.preferredScale : SurfaceScale{0};
  return ScaleSurface(shell.configuredWidth, shell.configuredHeight, output->facts, offer);
}

void WaylandApplyScaling(WaylandShellSurface& shell, const SurfaceScaling& now,
                         const SurfaceScaling& before) {
  if (shell.surface == nullptr) return;
  if (now.bufferScale != before.bufferScale &&
      WaylandVersionOf(shell.surface) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION) {
    wl_surface_set_buffer_scale(shell.surface, now.bufferScale);
  }
  if (shell.viewport == nullptr) return;
  if (now.viewport && (!before.viewport || now.surfaceWidth != before.surfaceWidth ||
                       now.surfaceHeight != before.surfaceHeight)) {
    if (now.surfaceWidth > 0 && now.surfaceHeight > 0)
      wp_viewport_set_destination(shell.viewport, now.surfaceWidth, now.surfaceHeight);
  } else if (!now.viewport && before.viewport) {
    // Unset: the surface is its buffer's size over the buffer scale again.
    wp_viewport_set_destination(shell.viewport, -1, -1);
  }
}

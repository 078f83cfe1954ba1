// The covers: a black buffer of the output's size in shared memory. (One
// black pixel stretched by the viewporter would do as much, but sway 1.7's
// software renderer leaves the bottom rows of such a surface undrawn: the
// desktop showed through there.)

#include "platform/wayland/wayland_cover.h"

#include "platform/wayland/wayland_dispatch.h"
#include "platform/wayland/wayland_fractional_scale.h"
#include "platform/wayland/wayland_shell_surface.h"
#include "platform/wayland/wayland_solid_buffer.h"
#include "platform/wayland/wayland_state.h"

namespace {

void DestroyBuffer(WaylandCover& cover) {
  if (cover.buffer != nullptr) wl_buffer_destroy(cover.buffer);
  cover.buffer = nullptr;
}

// Draws the cover at its configured size at the physical pixels of the
// output it shows on, where that differs from the buffer it has.
void Draw(WaylandCover& cover) {
  WaylandShellSurface& shell = cover.shell;
  const SurfaceScaling scaling = WaylandScalingOfShell(shell);
  if (cover.buffer != nullptr && scaling == cover.scaling) return;
  wl_buffer* buffer = WaylandSolidBuffer(scaling.bufferWidth, scaling.bufferHeight, 0);
  if (buffer == nullptr) return;
  // At the output's pixels, so that the compositor draws it pixel for pixel.
  WaylandApplyScaling(shell, scaling, cover.scaling);
  wl_surface_attach(shell.surface, buffer, 0, 0);
  WaylandDamageAll(shell.surface, scaling.surfaceWidth, scaling.surfaceHeight);
  wl_surface_commit(shell.surface);
  // The compositor keeps what it has read of the old buffer until the new
  // one is shown; a buffer of a memory file may go once the commit is sent.
  DestroyBuffer(cover);
  cover.buffer = buffer;
  cover.scaling = scaling;
}

}  // namespace

void WaylandCoverOutput(WaylandOutput& output) {
  WaylandState& layer = waylandLayer;
  // Whether the output wants a cover is the caller's (WantsCover); one the
  // compositor closed is not made again.
  if (output.coverRefused) return;
  auto cover = std::make_unique<WaylandCover>();
  WaylandShellSurface& shell = cover->shell;
  if (!WaylandMakeSurface(shell)) return;
  if (layer.background) WaylandRefuseInput(shell.surface);
  WaylandWatchSurfaceScale(shell);
  ShellRequest request;
  request.role = WaylandCoveringRole();
  request.outputName = output.globalName;
  request.onTopLayer = layer.coversOnTopLayer;
  request.title = "Lumora";
  request.appId = "lumora";
  if (!WaylandAssignRole(shell, request)) {
    WaylandDestroyShellSurface(shell);
    return;
  }
  output.cover = std::move(cover);
}

void WaylandRefreshCover(WaylandOutput& output) {
  if (output.cover == nullptr) return;
  WaylandCover& cover = *output.cover;
  if (cover.shell.closed) {
    WaylandDestroyCover(output);
    output.coverRefused = true;
    return;
  }
  const bool configured = WaylandTakeConfigure(cover.shell);
  if (!cover.shell.configured) return;
  const bool hadBuffer = cover.buffer != nullptr;
  Draw(cover);
  // A configure is answered by a commit, even where nothing changed.
  if (configured && hadBuffer && cover.buffer != nullptr && !cover.shell.layer)
    wl_surface_commit(cover.shell.surface);
}

void WaylandDestroyCover(WaylandOutput& output) {
  if (output.cover == nullptr) return;
  WaylandDestroyShellSurface(output.cover->shell);
  DestroyBuffer(*output.cover);
  output.cover.reset();
}

void WaylandRemoveCovers() {
  for (const auto& output : waylandLayer.outputs) WaylandDestroyCover(*output);
  WaylandFlushRequests();
}

void WaylandMoveCoversToLayer(bool overlay) {
  waylandLayer.coversOnTopLayer = !overlay;
  for (const auto& output : waylandLayer.outputs) {
    if (output->cover != nullptr) WaylandMoveToLayer(output->cover->shell, overlay);
  }
}

// The covers: a black buffer of the output's size in shared memory. (One
// black pixel stretched by the viewporter would do as much, but sway 1.7's
// software renderer leaves the bottom rows of such a surface undrawn: the
// desktop showed through there.)

#include "platform/wayland/wayland_cover.h"

#include "platform/wayland/wayland_shell_surface.h"
#include "platform/wayland/wayland_solid_buffer.h"
#include "platform/wayland/wayland_state.h"

namespace {

bool IsCovered(const WaylandOutput* output) {
  for (const auto& cover : waylandLayer.covers) {
    if (cover->shell.output == output) return true;
  }
  return false;
}

void Cover(WaylandOutput& output, bool layered) {
  WaylandState& layer = waylandLayer;
  auto cover = std::make_unique<WaylandCover>();
  WaylandShellSurface& shell = cover->shell;
  shell.surface = wl_compositor_create_surface(layer.compositor);
  if (shell.surface == nullptr) return;
  if (layer.background) WaylandRefuseInput(shell.surface);
  ShellRequest request;
  request.role = !layered           ? ShellRole::kFullScreen
                 : layer.background ? ShellRole::kBackgroundLayer
                                    : ShellRole::kOverlayLayer;
  request.output = &output;
  request.title = "Lumora";
  request.appId = "lumora";
  if (!WaylandGiveRole(shell, request)) {
    WaylandDestroyShellSurface(shell);
    return;
  }
  const int width =
      SurfaceSideFrom(shell.configuredWidth, output.facts.modeWidth, output.facts.scale);
  const int height =
      SurfaceSideFrom(shell.configuredHeight, output.facts.modeHeight, output.facts.scale);
  // At the output's scale, so that the compositor draws it pixel for pixel.
  const int scale = output.facts.scale;
  if (scale > 1) wl_surface_set_buffer_scale(shell.surface, scale);
  cover->buffer = WaylandSolidBuffer(BufferSide(width, scale), BufferSide(height, scale), 0);
  if (cover->buffer != nullptr) {
    wl_surface_attach(shell.surface, cover->buffer, 0, 0);
    wl_surface_damage(shell.surface, 0, 0, width, height);
    wl_surface_commit(shell.surface);
    cover->attached = true;
  }
  layer.covers.push_back(std::move(cover));
}

}  // namespace

void WaylandCoverOtherOutputs(const WaylandWindow& saver) {
  WaylandState& layer = waylandLayer;
  const bool layered = layer.layerShell != nullptr;
  for (auto& output : layer.outputs) {
    CoverQuestion question;
    question.described = output->done;
    question.showsCoin = output.get() == saver.shell.output;
    question.coveredAlready = IsCovered(output.get());
    if (WantsCover(question)) Cover(*output, layered);
  }
  wl_display_flush(layer.display);
}

void WaylandRemoveCovers() {
  for (auto& cover : waylandLayer.covers) {
    WaylandDestroyShellSurface(cover->shell);
    if (cover->buffer != nullptr) wl_buffer_destroy(cover->buffer);
  }
  waylandLayer.covers.clear();
  if (waylandLayer.display != nullptr) wl_display_flush(waylandLayer.display);
}

void WaylandMoveCoversToLayer(bool overlay) {
  for (auto& cover : waylandLayer.covers) WaylandMoveToLayer(cover->shell, overlay);
}

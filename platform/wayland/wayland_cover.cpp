// The covers: a black buffer of the output's size in shared memory. A memory
// file reads as zeros until written, so it costs no memory of the saver's.
// (One black pixel stretched by the viewporter would do as much, but sway
// 1.7's software renderer leaves the bottom rows of such a surface
// undrawn: the desktop showed through there.)

#include "platform/wayland/wayland_cover.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

#include "platform/wayland/wayland_shell_surface.h"
#include "platform/wayland/wayland_state.h"

namespace {

// A black XRGB8888 buffer of width x height pixels, or null.
wl_buffer* BlackBuffer(int width, int height) {
  if (width <= 0 || height <= 0) return nullptr;
  const int stride = width * 4;
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
  const int fd = memfd_create("lumora-cover", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    close(fd);
    return nullptr;
  }
  // A new memory file reads as zeros, which is black in XRGB8888 already.
  wl_shm_pool* pool = wl_shm_create_pool(waylandLayer.shm, fd, static_cast<int32_t>(bytes));
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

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
  cover->buffer = BlackBuffer(BufferSide(width, scale), BufferSide(height, scale));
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
    if (output.get() == saver.shell.output || !output->done || IsCovered(output.get())) continue;
    Cover(*output, layered);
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

// Solid buffers in a memory file. A new memory file reads as zeros, which is
// black in XRGB8888, so a black buffer is never written and costs no memory
// of the saver's; another colour is written once.

#include "platform/wayland/wayland_solid_buffer.h"

#include <sys/mman.h>

#include <cstddef>

#include "platform/wayland/wayland_shared_memory.h"
#include "platform/wayland/wayland_state.h"

wl_buffer* WaylandSolidBuffer(int width, int height, uint32_t rgb) {
  if ((rgb & 0xffffff) == 0)
    return WaylandShmBuffer(waylandLayer.shm, width, height, nullptr, nullptr);
  void* pixels = nullptr;
  size_t bytes = 0;
  wl_buffer* buffer = WaylandShmBuffer(waylandLayer.shm, width, height, &pixels, &bytes);
  if (buffer == nullptr) return nullptr;
  uint32_t* pixel = static_cast<uint32_t*>(pixels);
  for (size_t i = 0; i < bytes / 4; ++i) pixel[i] = rgb & 0xffffff;
  munmap(pixels, bytes);
  return buffer;
}

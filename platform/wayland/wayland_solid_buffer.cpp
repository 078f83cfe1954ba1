// Solid buffers in a memory file. A new memory file reads as zeros, which is
// black in XRGB8888, so a black buffer is never written and costs no memory
// of the saver's; another colour is written once.

#include "platform/wayland/wayland_solid_buffer.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>

#include "platform/wayland/wayland_state.h"

wl_buffer* WaylandSolidBuffer(int width, int height, uint32_t rgb) {
  if (width <= 0 || height <= 0 || waylandLayer.shm == nullptr) return nullptr;
  const int stride = width * 4;
  const size_t bytes = static_cast<size_t>(stride) * static_cast<size_t>(height);
  const int fd = memfd_create("lumora-solid", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, static_cast<off_t>(bytes)) != 0) {
    close(fd);
    return nullptr;
  }
  if ((rgb & 0xffffff) != 0) {
    void* pixels = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (pixels == MAP_FAILED) {
      close(fd);
      return nullptr;
    }
    uint32_t* pixel = static_cast<uint32_t*>(pixels);
    for (size_t i = 0; i < bytes / 4; ++i) pixel[i] = rgb & 0xffffff;
    munmap(pixels, bytes);
  }
  wl_shm_pool* pool = wl_shm_create_pool(waylandLayer.shm, fd, static_cast<int32_t>(bytes));
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

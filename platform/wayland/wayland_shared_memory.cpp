/*
 * Wraps anonymous memory files as wl_buffers and compiles keymaps from descriptors handed in. Both
 * functions close the descriptor before returning, since a mapping or a pool made from it outlives
 * it. Neither keeps state between calls.
 */
#include "platform/wayland/wayland_shared_memory.h"

#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cstring>

wl_buffer* WaylandShmBuffer(wl_shm* shm, int width, int height, void** pixels, size_t* bytes) {
  if (shm == nullptr || width <= 0 || height <= 0) return nullptr;
  // Four bytes per pixel with unpadded rows: 100 x 50 gives a stride of 400 and 20000 bytes.
  const int stride = width * 4;
  const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
  const int fd = memfd_create("lumora-buffer", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
    close(fd);
    return nullptr;
  }
  if (pixels != nullptr) {
    void* mapped = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (mapped == MAP_FAILED) {
      close(fd);
      return nullptr;
    }
    *pixels = mapped;
    if (bytes != nullptr) *bytes = size;
  }
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(size));
  close(fd);
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive, so the pool can go now.
  wl_shm_pool_destroy(pool);
  return buffer;
}

xkb_keymap* WaylandKeymapFromFile(xkb_context* context, uint32_t format, int fd, uint32_t size) {
  // The descriptor is owned here, so it is closed even when the keymap is refused.
  if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1 || size == 0 || context == nullptr) {
    close(fd);
    return nullptr;
  }
  void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (text == MAP_FAILED) return nullptr;
  // The text may or may not end with its terminating zero inside `size`.
  xkb_keymap* keymap = xkb_keymap_new_from_buffer(
      context, static_cast<const char*>(text), strnlen(static_cast<const char*>(text), size),
      XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
  munmap(text, size);
  return keymap;
}

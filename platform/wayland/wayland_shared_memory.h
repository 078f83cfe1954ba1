#pragma once

// What the Wayland window system and its message box both make of file
// descriptors: XRGB8888 buffers in a memory file, and the keyboard's keymap
// from the file the compositor sends.

#include <cstddef>
#include <cstdint>

struct wl_buffer;
struct wl_shm;
struct xkb_context;
struct xkb_keymap;

// An XRGB8888 buffer of width x height pixels, or null. A new memory file
// reads as zeros (black). With `pixels` given the file is also mapped for
// writing there, `*bytes` long, for the caller to unmap; without it nothing
// is mapped.
wl_buffer* WaylandShmBuffer(wl_shm* shm, int width, int height, void** pixels, size_t* bytes);

// The keymap the compositor sends with wl_keyboard.keymap, compiled; null
// for another format or a keymap that does not compile. Closes `fd`.
xkb_keymap* WaylandKeymapFromFile(xkb_context* context, uint32_t format, int fd, uint32_t size);

#pragma once

// A shared-memory buffer of one colour, for what the layer paints itself:
// the black covers, and a window's class background until its first frame.

#include <cstdint>

struct wl_buffer;

// An XRGB8888 buffer of width x height pixels in colour 0xRRGGBB, or null.
wl_buffer* WaylandSolidBuffer(int width, int height, uint32_t rgb);

#pragma once

// What the tests' own Wayland clients (the window and the panel) share: a
// line of their report on standard output, a buffer of one colour, and the
// loop that serves the compositor until it closes the client or standard
// input ends.

#include <wayland-client.h>

#include <cstdint>

// One line on standard output, written at once.
void SayLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

// An XRGB8888 buffer of that size filled with 0xRRGGBB; null when memory
// fails.
wl_buffer* OneColourBuffer(wl_shm* shm, int32_t width, int32_t height, uint32_t colour);

// Dispatches the compositor's events until *closed is set or standard
// input ends (0), or the connection fails (1): the exit status.
int ServeUntilInputEnds(wl_display* display, const bool* closed);

/*
 * Output events are copied into the caller's TestOutput by a static listener, and buffers are
 * painted in shared memory before the compositor gets them. BindTestOutput only registers that
 * listener, so name and size arrive later, when the caller dispatches events. The serving loop
 * sleeps on the compositor's socket and standard input together; callbacks run inside its dispatch
 * calls, which is how *closed can change between passes.
 */
#include "tests/support/wayland_test_client.h"

#include <poll.h>
#include <stdarg.h>
#include <stdio.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <iostream>

namespace {

void OutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                    const char*, int32_t) {}

void OutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  auto* output = static_cast<TestOutput*>(data);
  // Modes without the current flag are skipped, so they cannot overwrite the size in use.
  if (flags & WL_OUTPUT_MODE_CURRENT) {
    output->width = width;
    output->height = height;
  }
}

void OutputDone(void*, wl_output*) {}
void OutputScale(void*, wl_output*, int32_t) {}

void OutputName(void* data, wl_output*, const char* name) {
  static_cast<TestOutput*>(data)->name = name;
}

void OutputDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {OutputGeometry, OutputMode, OutputDone,
                                            OutputScale,    OutputName, OutputDescription};

}  // namespace

void BindTestOutput(wl_registry* registry, uint32_t name, TestOutput& output) {
  output.output =
      static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 4));
  wl_output_add_listener(output.output, &kOutputListener, &output);
}

void SayLine(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  vprintf(format, arguments);
  va_end(arguments);
  putchar('\n');
  // Into a pipe stdout is fully buffered, so without this a waiting reader would not see the line
  // yet.
  fflush(stdout);
}

wl_buffer* OneColourBuffer(wl_shm* shm, int32_t width, int32_t height, uint32_t colour) {
  if (width <= 0 || height <= 0) return nullptr;
  const int32_t stride = width * 4;
  // For 320 by 240 the stride is 1280 bytes and the size 307200, which is 76800 pixels.
  const size_t size = static_cast<size_t>(stride) * static_cast<size_t>(height);
  const int fd = memfd_create("lumora-test-client", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  if (ftruncate(fd, static_cast<off_t>(size)) != 0) {
    close(fd);
    return nullptr;
  }
  void* data = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (data == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  auto* pixels = static_cast<uint32_t*>(data);
  for (size_t i = 0; i < size / 4; ++i) pixels[i] = 0xff000000u | colour;
  munmap(data, size);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(size));
  wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive, so the pool can go at once.
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

// The compositor's events and the end of standard input, whichever first.
int ServeUntilInputEnds(wl_display* display, const bool* closed) {
  const int fd = wl_display_get_fd(display);
  while (!*closed) {
    while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
    // Requests queued by callbacks must leave before the sleep, or both sides could wait on each
    // other.
    wl_display_flush(display);
    pollfd watched[2] = {{fd, POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) {
      // Each successful prepare_read must be paired with a read or a cancel, even when a signal
      // interrupts poll.
      wl_display_cancel_read(display);
      continue;
    }
    if (watched[0].revents & POLLIN) {
      if (wl_display_read_events(display) < 0) return 1;
    } else {
      wl_display_cancel_read(display);
    }
    if (wl_display_dispatch_pending(display) < 0) return 1;
    if (watched[0].revents & (POLLERR | POLLHUP)) return 1;
    if (watched[1].revents) {
      char byte;
      // Input bytes are discarded one per pass; only end of file or a read error ends the loop,
      // with status 0.
      if (read(STDIN_FILENO, &byte, 1) <= 0) break;
    }
  }
  return 0;
}

bool ReadCommand(std::string* line) {
  return static_cast<bool>(std::getline(std::cin, *line));
}

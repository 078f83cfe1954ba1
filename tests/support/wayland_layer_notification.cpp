// A notification as a notification daemon shows one: a 400x150 surface of
// one colour on the layer shell's top layer, in the top right corner of the
// first output, taking no keyboard. It prints "shown" once the compositor
// has its first buffer (a round trip after the commit; whether it is drawn
// is what the tests look at) and stays until its standard input closes.
// Usage: wayland_layer_notification [RRGGBB]

#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"

namespace {

constexpr int kWidth = 400;
constexpr int kHeight = 150;

struct Client {
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  zwlr_layer_shell_v1* shell = nullptr;
  // Set by OnConfigure and polled by main, which may attach a buffer only after the first
  // configure.
  bool configured = false;
};

// Runs inside main's first round trip, once for each global the compositor offers. A global that
// is not offered leaves its pointer null, which main checks before using it.
void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  Client& client = *static_cast<Client*>(data);
  const std::string which = interface;
  if (which == wl_compositor_interface.name) {
    client.compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
  } else if (which == wl_shm_interface.name) {
    client.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (which == zwlr_layer_shell_v1_interface.name) {
    client.shell = static_cast<zwlr_layer_shell_v1*>(
        wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 2));
  }
}

void OnGlobalRemove(void*, wl_registry*, uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// The serial has to be acknowledged before the commit that brings the buffer. The size offered is
// ignored, since main asks for a fixed one.
void OnConfigure(void* data, zwlr_layer_surface_v1* surface, uint32_t serial, uint32_t, uint32_t) {
  zwlr_layer_surface_v1_ack_configure(surface, serial);
  static_cast<Client*>(data)->configured = true;
}

void OnClosed(void*, zwlr_layer_surface_v1*) {
  std::exit(0);
}

const zwlr_layer_surface_v1_listener kLayerListener = {OnConfigure, OnClosed};

// Returns null when the shared memory cannot be made, sized or mapped.
wl_buffer* SolidBuffer(wl_shm* shm, uint32_t rgb) {
  const size_t stride = kWidth * 4;
  // 400 pixels of 4 bytes make a stride of 1600, and 150 rows make 240000 bytes, so the loop below
  // fills 60000 words.
  const size_t size = stride * kHeight;
  const int fd = memfd_create("notification", MFD_CLOEXEC);
  if (fd < 0 || ftruncate(fd, static_cast<off_t>(size)) != 0) return nullptr;
  void* pixels = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) return nullptr;
  auto* words = static_cast<uint32_t*>(pixels);
  for (size_t i = 0; i < size / 4; ++i) words[i] = rgb;
  munmap(pixels, size);
  wl_shm_pool* pool = wl_shm_create_pool(shm, fd, static_cast<int32_t>(size));
  // libwayland keeps a duplicate of the descriptor for sending, so this one can go at once.
  close(fd);
  // XRGB8888 ignores the top byte, so a plain RRGGBB value is opaque as it stands.
  wl_buffer* buffer = wl_shm_pool_create_buffer(
      pool, 0, kWidth, kHeight, static_cast<int32_t>(stride), WL_SHM_FORMAT_XRGB8888);
  // The buffer keeps the pool's memory alive after the pool is destroyed.
  wl_shm_pool_destroy(pool);
  return buffer;
}

}  // namespace

int main(int argc, char** argv) {
  // Read as hexadecimal without a prefix: 00ff00 gives green, and text that is not hexadecimal
  // gives 0, black.
  const uint32_t rgb =
      argc > 1 ? static_cast<uint32_t>(std::strtoul(argv[1], nullptr, 16)) : 0xff0000u;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no compositor\n");
    return 1;
  }
  Client client;
  wl_registry_add_listener(wl_display_get_registry(display), &kRegistryListener, &client);
  wl_display_roundtrip(display);
  if (client.compositor == nullptr || client.shm == nullptr || client.shell == nullptr) {
    std::fprintf(stderr, "the compositor lacks the layer shell\n");
    return 1;
  }
  wl_surface* surface = wl_compositor_create_surface(client.compositor);
  zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
      client.shell, surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_TOP, "notifications");
  zwlr_layer_surface_v1_add_listener(layer, &kLayerListener, &client);
  zwlr_layer_surface_v1_set_size(layer, kWidth, kHeight);
  zwlr_layer_surface_v1_set_anchor(
      layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  // This first commit carries no buffer on purpose: it asks for the configure event, and attaching
  // a buffer before that is a protocol error.
  wl_surface_commit(surface);
  while (!client.configured) {
    if (wl_display_dispatch(display) < 0) return 1;
  }
  wl_buffer* buffer = SolidBuffer(client.shm, rgb);
  if (buffer == nullptr) return 1;
  wl_surface_attach(surface, buffer, 0, 0);
  wl_surface_damage(surface, 0, 0, kWidth, kHeight);
  wl_surface_commit(surface);
  if (wl_display_roundtrip(display) < 0) return 1;
  std::printf("shown\n");
  // A pipe is fully buffered, so without the flush a waiting test would not see the line.
  std::fflush(stdout);
  // Answers the compositor until standard input closes.
  for (;;) {
    // Requests queued by the last dispatch must leave before poll sleeps, which it does without a
    // time limit.
    wl_display_flush(display);
    pollfd watched[2] = {{wl_display_get_fd(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
    if (poll(watched, 2, -1) < 0) continue;
    // A closed pipe may report POLLHUP without POLLIN, so any event leads to the read. It returns
    // 0 at the end of input, while a byte that does arrive is dropped.
    if (watched[1].revents != 0) {
      char byte;
      if (read(STDIN_FILENO, &byte, 1) <= 0) break;
    }
    if (watched[0].revents != 0 && wl_display_dispatch(display) < 0) break;
  }
  wl_display_disconnect(display);
  return 0;
}

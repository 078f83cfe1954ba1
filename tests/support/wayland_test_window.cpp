// An ordinary window of the tests' own on a Wayland compositor: an
// xdg_toplevel filled with one colour from shared memory, with no cursor
// over it, which writes the input it gets to standard output, one event a
// line, as soon as it comes:
//
//   configured WIDTH HEIGHT     the first buffer is attached and committed
//   pointer-enter / pointer-leave
//   motion X Y                  surface coordinates, whole pixels
//   button CODE STATE           Linux button code, 1 pressed / 0 released
//   keyboard-enter / keyboard-leave
//   key CODE STATE              Linux key code
//
// Usage: wayland_test_window [RRGGBB [APP_ID]]
//   (default 2060c0, lumora-test-window)
// It ends on end of file on standard input or when the compositor closes it.

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wayland-client.h>

#include <cstdint>

#include "tests/support/wayland_test_client.h"
#include "xdg-shell-client-protocol.h"

namespace {

// Shows one plain window and prints the input it receives. The registry handler binds the globals
// into a single Window, which main owns and most listeners receive as their user data. Main then
// creates the surface and commits it without a buffer; the compositor replies with a configure,
// and only that handler creates and attaches the pixels. From then on the main loop waits on both
// the display connection and standard input, and dispatches events to the handlers, which print
// them or update the Window.
struct Window {
  wl_display* display = nullptr;
  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  // May stay null: main does not require a seat, and without one the window is shown but reports
  // no input.
  wl_seat* seat = nullptr;
  xdg_wm_base* wmBase = nullptr;
  wl_surface* surface = nullptr;
  xdg_surface* xdgSurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  wl_pointer* pointer = nullptr;
  wl_keyboard* keyboard = nullptr;
  // The buffer last attached; null until the first configure, which is how SurfaceConfigure
  // recognises that one.
  wl_buffer* buffer = nullptr;
  // The size last proposed by the toplevel configure, kept until the surface configure applies it.
  // Zero leaves the choice to this program.
  int32_t pendingWidth = 0;
  int32_t pendingHeight = 0;
  // The size that the current buffer was made for.
  int32_t width = 0;
  int32_t height = 0;
  uint32_t colour = 0x2060c0;
  bool closed = false;
};

// A client that leaves pings unanswered may be treated as hung by the compositor.
void WmBasePing(void*, xdg_wm_base* base, uint32_t serial) {
  xdg_wm_base_pong(base, serial);
}
const xdg_wm_base_listener kWmBaseListener = {WmBasePing};

void SurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
  auto* window = static_cast<Window*>(data);
  xdg_surface_ack_configure(surface, serial);
  const int32_t width = window->pendingWidth > 0 ? window->pendingWidth : 320;
  const int32_t height = window->pendingHeight > 0 ? window->pendingHeight : 240;
  if (window->buffer != nullptr && width == window->width && height == window->height) {
    wl_surface_commit(window->surface);
    return;
  }
  window->width = width;
  window->height = height;
  if (window->buffer != nullptr) wl_buffer_destroy(window->buffer);
  window->buffer = OneColourBuffer(window->shm, width, height, window->colour);
  if (window->buffer == nullptr) {
    fprintf(stderr, "wayland_test_window: no buffer\n");
    exit(1);
  }
  wl_surface_attach(window->surface, window->buffer, 0, 0);
  wl_surface_damage(window->surface, 0, 0, width, height);
  wl_surface_commit(window->surface);
  SayLine("configured %d %d", width, height);
}
const xdg_surface_listener kSurfaceListener = {SurfaceConfigure};

void ToplevelConfigure(void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
  auto* window = static_cast<Window*>(data);
  window->pendingWidth = width;
  window->pendingHeight = height;
}
// Only sets a flag; the main loop sees it once the current dispatch has returned.
void ToplevelClose(void* data, xdg_toplevel*) {
  static_cast<Window*>(data)->closed = true;
}
// Bound at version 1: configure_bounds and wm_capabilities never come.
const xdg_toplevel_listener kToplevelListener = {ToplevelConfigure, ToplevelClose, nullptr,
                                                 nullptr};

// No cursor over the window, so that a picture of it is its colour alone
// wherever the pointer is (a headless sway draws the cursor into it).
void PointerEnter(void*, wl_pointer* pointer, uint32_t serial, wl_surface*, wl_fixed_t x,
                  wl_fixed_t y) {
  wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
  SayLine("pointer-enter");
  SayLine("motion %d %d", wl_fixed_to_int(x), wl_fixed_to_int(y));
}
void PointerLeave(void*, wl_pointer*, uint32_t, wl_surface*) {
  SayLine("pointer-leave");
}
void PointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  SayLine("motion %d %d", wl_fixed_to_int(x), wl_fixed_to_int(y));
}
void PointerButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
  SayLine("button %u %u", button, state);
}
void PointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
// The seat is bound at version 3: the frame and axis details of version 5
// never come.
const wl_pointer_listener kPointerListener = {
    PointerEnter, PointerLeave, PointerMotion, PointerButton, PointerAxis,
    nullptr,      nullptr,      nullptr,       nullptr,       nullptr};

void KeyboardKeymap(void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) {
  close(fd);
}
void KeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {
  SayLine("keyboard-enter");
}
void KeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {
  SayLine("keyboard-leave");
}
void KeyboardKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  SayLine("key %u %u", key, state);
}
void KeyboardModifiers(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {}
const wl_keyboard_listener kKeyboardListener = {KeyboardKeymap, KeyboardEnter,     KeyboardLeave,
                                                KeyboardKey,    KeyboardModifiers, nullptr};

// Devices come and go with the seat's capabilities (a virtual pointer or
// keyboard appears when its client creates it).
void SeatCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
  auto* window = static_cast<Window*>(data);
  const bool pointer = capabilities & WL_SEAT_CAPABILITY_POINTER;
  const bool keyboard = capabilities & WL_SEAT_CAPABILITY_KEYBOARD;
  // Capabilities can be announced repeatedly, so the null check keeps one pointer object from
  // being made twice.
  if (pointer && window->pointer == nullptr) {
    window->pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(window->pointer, &kPointerListener, window);
  } else if (!pointer && window->pointer != nullptr) {
    wl_pointer_destroy(window->pointer);
    window->pointer = nullptr;
  }
  if (keyboard && window->keyboard == nullptr) {
    window->keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(window->keyboard, &kKeyboardListener, window);
  } else if (!keyboard && window->keyboard != nullptr) {
    wl_keyboard_destroy(window->keyboard);
    window->keyboard = nullptr;
  }
}
void SeatName(void*, wl_seat*, const char*) {}
const wl_seat_listener kSeatListener = {SeatCapabilities, SeatName};

void Global(void* data, wl_registry* registry, uint32_t name, const char* interface,
            uint32_t version) {
  auto* window = static_cast<Window*>(data);
  if (strcmp(interface, wl_compositor_interface.name) == 0) {
    window->compositor =
        static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 1));
  } else if (strcmp(interface, wl_shm_interface.name) == 0) {
    window->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (strcmp(interface, xdg_wm_base_interface.name) == 0) {
    window->wmBase =
        static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(window->wmBase, &kWmBaseListener, window);
  } else if (strcmp(interface, wl_seat_interface.name) == 0 && window->seat == nullptr) {
    // Version 3: the pointer's and keyboard's events of version 1, which
    // the listeners below cover, and the seat's name.
    window->seat = static_cast<wl_seat*>(
        wl_registry_bind(registry, name, &wl_seat_interface, version < 3 ? version : 3));
    wl_seat_add_listener(window->seat, &kSeatListener, window);
  }
}
void GlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener = {Global, GlobalRemove};

}  // namespace

int main(int argc, char** argv) {
  Window window;
  if (argc > 1) window.colour = static_cast<uint32_t>(strtoul(argv[1], nullptr, 16)) & 0xffffff;
  const char* appId = argc > 2 ? argv[2] : "lumora-test-window";
  window.display = wl_display_connect(nullptr);
  if (window.display == nullptr) {
    fprintf(stderr, "wayland_test_window: cannot connect to the compositor\n");
    return 1;
  }
  wl_registry* registry = wl_display_get_registry(window.display);
  wl_registry_add_listener(registry, &kRegistryListener, &window);
  wl_display_roundtrip(window.display);
  if (window.compositor == nullptr || window.shm == nullptr || window.wmBase == nullptr) {
    fprintf(stderr, "wayland_test_window: no wl_compositor, wl_shm or xdg_wm_base\n");
    return 1;
  }
  window.surface = wl_compositor_create_surface(window.compositor);
  window.xdgSurface = xdg_wm_base_get_xdg_surface(window.wmBase, window.surface);
  xdg_surface_add_listener(window.xdgSurface, &kSurfaceListener, &window);
  window.toplevel = xdg_surface_get_toplevel(window.xdgSurface);
  xdg_toplevel_add_listener(window.toplevel, &kToplevelListener, &window);
  xdg_toplevel_set_title(window.toplevel, "lumora test window");
  xdg_toplevel_set_app_id(window.toplevel, appId);
  wl_surface_commit(window.surface);

  return ServeUntilInputEnds(window.display, &window.closed);
}

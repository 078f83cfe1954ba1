#include "platform/wayland/wayland_message_box.h"

#include <cairo.h>
#include <linux/input-event-codes.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <wayland-cursor.h>
#include <xkbcommon/xkbcommon.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/posix/posix_end_signals.h"
#include "platform/posix/posix_messages.h"
#include "platform/wayland/message_box_painting.h"
#include "platform/wayland/wayland_flush.h"
#include "platform/wayland/wayland_shared_memory.h"
#include "platform/wayland/wayland_version.h"
#include "platform/win32.h"
#include "platform/window_core/window_core.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

namespace {

// The size of the box's largest part when no output has told its size.
constexpr int kFallbackOutputSize = 4096;
constexpr int kCursorSize = 24;
const char kAppId[] = "lumora-message-box";

struct BoxOutput {
  wl_output* output = nullptr;
  uint32_t name = 0;
  int scale = 1;
  // The current mode, in pixels.
  int width = 0;
  int height = 0;
};

struct ShmBuffer {
  wl_buffer* buffer = nullptr;
  void* data = nullptr;
  size_t size = 0;
  // Replaced by a newer picture: destroyed once the compositor releases it.
  bool retired = false;
  bool held = false;
};

struct Box {
  wl_display* display = nullptr;
  wl_event_queue* queue = nullptr;
  wl_display* wrapper = nullptr;
  wl_registry* registry = nullptr;

  wl_compositor* compositor = nullptr;
  wl_shm* shm = nullptr;
  xdg_wm_base* wmBase = nullptr;
  wl_seat* seat = nullptr;
  std::vector<BoxOutput*> outputs;
  zwlr_layer_shell_v1* layerShell = nullptr;
  zwlr_layer_surface_v1* layerSurface = nullptr;

  wl_surface* surface = nullptr;
  xdg_surface* xdgSurface = nullptr;
  xdg_toplevel* toplevel = nullptr;
  std::vector<BoxOutput*> entered;
  std::vector<ShmBuffer*> buffers;
  int scale = 1;
  int paintedScale = 0;
  bool configured = false;

  wl_keyboard* keyboard = nullptr;
  xkb_context* xkb = nullptr;
  xkb_keymap* keymap = nullptr;
  xkb_state* keyState = nullptr;

  wl_pointer* pointer = nullptr;
  wl_cursor_theme* cursorTheme = nullptr;
  int cursorThemeScale = 0;
  wl_surface* cursorSurface = nullptr;
  uint32_t pointerSerial = 0;
  bool pointerInside = false;
  double pointerX = 0;
  double pointerY = 0;
  bool buttonHeld = false;

  MessageBoxText text;
  MessageBoxLayout layout;
  bool done = false;
  // A WM_QUIT came while the box showed.
  bool quit = false;
  int quitCode = 0;
};

// Whether the surfaces can be given a buffer scale (wl_compositor 3).
bool ScalesSurfaces(const Box& box) {
  return WaylandVersionOf(box.compositor) >= WL_SURFACE_SET_BUFFER_SCALE_SINCE_VERSION;
}

// ---- Shared-memory buffers ----

void DestroyBuffer(Box& box, ShmBuffer* buffer) {
  wl_buffer_destroy(buffer->buffer);
  munmap(buffer->data, buffer->size);
  box.buffers.erase(std::find(box.buffers.begin(), box.buffers.end(), buffer));
  delete buffer;
}

// The one box open at a time (boxes are modal), for the listeners of
// objects that have no way back to it.
Box* openBox = nullptr;

void OnBufferRelease(void* data, wl_buffer*) {
  ShmBuffer* buffer = static_cast<ShmBuffer*>(data);
  buffer->held = false;
  if (buffer->retired && openBox != nullptr) DestroyBuffer(*openBox, buffer);
}

const wl_buffer_listener kBufferListener = {.release = OnBufferRelease};

ShmBuffer* MakeBuffer(Box& box, int width, int height) {
  void* data = nullptr;
  size_t size = 0;
  wl_buffer* made = WaylandShmBuffer(box.shm, width, height, &data, &size);
  if (made == nullptr) return nullptr;
  ShmBuffer* buffer = new ShmBuffer;
  buffer->buffer = made;
  buffer->data = data;
  buffer->size = size;
  wl_buffer_add_listener(buffer->buffer, &kBufferListener, buffer);
  box.buffers.push_back(buffer);
  return buffer;
}

// Draws the box at the surface's scale into a new buffer and shows it.
void Paint(Box& box) {
  const int scale = ScalesSurfaces(box) ? box.scale : 1;
  const int width = box.layout.width * scale;
  const int height = box.layout.height * scale;
  // Four bytes a pixel, as the buffer holds them and as cairo lays out RGB24.
  const int stride = width * 4;
  ShmBuffer* buffer = MakeBuffer(box, width, height);
  if (buffer == nullptr) return;
  cairo_surface_t* image = cairo_image_surface_create_for_data(
      static_cast<unsigned char*>(buffer->data), CAIRO_FORMAT_RGB24, width, height, stride);
  cairo_t* cr = cairo_create(image);
  cairo_scale(cr, scale, scale);
  PaintMessageBox(cr, box.layout, box.text);
  cairo_destroy(cr);
  cairo_surface_flush(image);
  cairo_surface_destroy(image);

  for (ShmBuffer* old : std::vector<ShmBuffer*>(box.buffers)) {
    if (old == buffer) continue;
    old->retired = true;
    if (!old->held) DestroyBuffer(box, old);
  }
  if (ScalesSurfaces(box)) wl_surface_set_buffer_scale(box.surface, scale);
  wl_surface_attach(box.surface, buffer->buffer, 0, 0);
  buffer->held = true;
  wl_surface_damage(box.surface, 0, 0, box.layout.width, box.layout.height);
  wl_surface_commit(box.surface);
  box.paintedScale = scale;
}

// ---- Outputs and the surface's scale ----

void OnOutputGeometry(void*, wl_output*, int32_t, int32_t, int32_t, int32_t, int32_t, const char*,
                      const char*, int32_t) {}

void OnOutputMode(void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
  BoxOutput* output = static_cast<BoxOutput*>(data);
  if ((flags & WL_OUTPUT_MODE_CURRENT) == 0) return;
  output->width = width;
  output->height = height;
}

void UpdateScale(Box& box);

// A changed scale is taken once the output's whole state has arrived.
void OnOutputDone(void*, wl_output*) {
  if (openBox != nullptr) UpdateScale(*openBox);
}

void OnOutputScale(void* data, wl_output*, int32_t factor) {
  static_cast<BoxOutput*>(data)->scale = std::max(1, factor);
}

// Name and description come from version 4, which the box does not ask for.
void OnOutputName(void*, wl_output*, const char*) {}
void OnOutputDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {
    .geometry = OnOutputGeometry,
    .mode = OnOutputMode,
    .done = OnOutputDone,
    .scale = OnOutputScale,
    .name = OnOutputName,
    .description = OnOutputDescription,
};

// The scale of the sharpest output the surface shows on; before it shows
// anywhere, of the sharpest output there is, so that the first picture is
// sharp wherever it lands.
void UpdateScale(Box& box) {
  const std::vector<BoxOutput*>& on = box.entered.empty() ? box.outputs : box.entered;
  int scale = 1;
  for (const BoxOutput* output : on) scale = std::max(scale, output->scale);
  box.scale = scale;
  if (box.configured && box.paintedScale != 0 && box.paintedScale != scale) Paint(box);
}

BoxOutput* FindOutput(Box& box, wl_output* output) {
  for (BoxOutput* candidate : box.outputs)
    if (candidate->output == output) return candidate;
  return nullptr;
}

void OnSurfaceEnter(void* data, wl_surface*, wl_output* output) {
  Box& box = *static_cast<Box*>(data);
  BoxOutput* record = FindOutput(box, output);
  if (record == nullptr) return;
  if (std::find(box.entered.begin(), box.entered.end(), record) == box.entered.end())
    box.entered.push_back(record);
  UpdateScale(box);
}

void OnSurfaceLeave(void* data, wl_surface*, wl_output* output) {
  Box& box = *static_cast<Box*>(data);
  BoxOutput* record = FindOutput(box, output);
  box.entered.erase(std::remove(box.entered.begin(), box.entered.end(), record), box.entered.end());
  UpdateScale(box);
}

const wl_surface_listener kSurfaceListener = {.enter = OnSurfaceEnter, .leave = OnSurfaceLeave};

// ---- Keyboard ----

void OnKeymap(void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  Box& box = *static_cast<Box*>(data);
  xkb_keymap* keymap = WaylandKeymapFromFile(box.xkb, format, fd, size);
  if (keymap == nullptr) return;
  xkb_state* state = xkb_state_new(keymap);
  if (state == nullptr) {
    xkb_keymap_unref(keymap);
    return;
  }
  xkb_state_unref(box.keyState);
  xkb_keymap_unref(box.keymap);
  box.keymap = keymap;
  box.keyState = state;
}

void OnKeyboardEnter(void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {}
void OnKeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface*) {}

void OnKey(void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  Box& box = *static_cast<Box*>(data);
  if (state != WL_KEYBOARD_KEY_STATE_PRESSED || box.keyState == nullptr) return;
  // xkb numbers keys eight above the evdev codes the compositor sends.
  switch (xkb_state_key_get_one_sym(box.keyState, key + 8)) {
    case XKB_KEY_Return:
    case XKB_KEY_KP_Enter:
    case XKB_KEY_Escape:
    case XKB_KEY_space:
      box.done = true;
      break;
    default:
      break;
  }
}

void OnModifiers(void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                 uint32_t locked, uint32_t group) {
  Box& box = *static_cast<Box*>(data);
  if (box.keyState != nullptr)
    xkb_state_update_mask(box.keyState, depressed, latched, locked, 0, 0, group);
}

void OnRepeatInfo(void*, wl_keyboard*, int32_t, int32_t) {}

const wl_keyboard_listener kKeyboardListener = {
    .keymap = OnKeymap,
    .enter = OnKeyboardEnter,
    .leave = OnKeyboardLeave,
    .key = OnKey,
    .modifiers = OnModifiers,
    .repeat_info = OnRepeatInfo,
};

// ---- Pointer ----

// The arrow, as the X11 box shows it, from the user's cursor theme (the
// library's own cursors where none is installed), at the surface's scale.
void ShowArrow(Box& box) {
  if (box.pointer == nullptr) return;
  const int scale = ScalesSurfaces(box) ? box.scale : 1;
  if (box.cursorTheme == nullptr || box.cursorThemeScale != scale) {
    if (box.cursorTheme != nullptr) wl_cursor_theme_destroy(box.cursorTheme);
    const char* size = std::getenv("XCURSOR_SIZE");
    const int logicalSize = size != nullptr && std::atoi(size) > 0 ? std::atoi(size) : kCursorSize;
    box.cursorTheme =
        wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), logicalSize * scale, box.shm);
    box.cursorThemeScale = scale;
  }
  if (box.cursorTheme == nullptr) return;
  wl_cursor* cursor = wl_cursor_theme_get_cursor(box.cursorTheme, "left_ptr");
  if (cursor == nullptr) cursor = wl_cursor_theme_get_cursor(box.cursorTheme, "default");
  if (cursor == nullptr || cursor->image_count == 0) return;
  wl_cursor_image* image = cursor->images[0];
  wl_buffer* buffer = wl_cursor_image_get_buffer(image);
  if (buffer == nullptr) return;
  if (box.cursorSurface == nullptr)
    box.cursorSurface = wl_compositor_create_surface(box.compositor);
  if (ScalesSurfaces(box)) wl_surface_set_buffer_scale(box.cursorSurface, scale);
  wl_surface_attach(box.cursorSurface, buffer, 0, 0);
  wl_surface_damage(box.cursorSurface, 0, 0, static_cast<int32_t>(image->width),
                    static_cast<int32_t>(image->height));
  wl_surface_commit(box.cursorSurface);
  wl_pointer_set_cursor(box.pointer, box.pointerSerial, box.cursorSurface,
                        static_cast<int32_t>(image->hotspot_x) / scale,
                        static_cast<int32_t>(image->hotspot_y) / scale);
}

void OnPointerEnter(void* data, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                    wl_fixed_t y) {
  Box& box = *static_cast<Box*>(data);
  box.pointerInside = surface == box.surface;
  box.pointerSerial = serial;
  box.pointerX = wl_fixed_to_double(x);
  box.pointerY = wl_fixed_to_double(y);
  if (box.pointerInside) ShowArrow(box);
}

void OnPointerLeave(void* data, wl_pointer*, uint32_t, wl_surface*) {
  static_cast<Box*>(data)->pointerInside = false;
}

void OnPointerMotion(void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  Box& box = *static_cast<Box*>(data);
  box.pointerX = wl_fixed_to_double(x);
  box.pointerY = wl_fixed_to_double(y);
}

void OnPointerButton(void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
  Box& box = *static_cast<Box*>(data);
  if (button != BTN_LEFT) return;
  const bool onButton = box.pointerInside && InsideButton(box.layout, box.pointerX, box.pointerY);
  if (state == WL_POINTER_BUTTON_STATE_PRESSED) {
    box.buttonHeld = onButton;
    return;
  }
  // A button acts when it is released over itself, having been pressed there.
  if (box.buttonHeld && onButton) box.done = true;
  box.buttonHeld = false;
}

void OnPointerAxis(void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {}
void OnPointerFrame(void*, wl_pointer*) {}
void OnPointerAxisSource(void*, wl_pointer*, uint32_t) {}
void OnPointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}
void OnPointerAxisDiscrete(void*, wl_pointer*, uint32_t, int32_t) {}

void OnPointerAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}

const wl_pointer_listener kPointerListener = {
    .enter = OnPointerEnter,
    .leave = OnPointerLeave,
    .motion = OnPointerMotion,
    .button = OnPointerButton,
    .axis = OnPointerAxis,
    .frame = OnPointerFrame,
    .axis_source = OnPointerAxisSource,
    .axis_stop = OnPointerAxisStop,
    .axis_discrete = OnPointerAxisDiscrete,
    .axis_value120 = OnPointerAxisValue120,
};

// ---- Seat ----

void ReleaseKeyboard(Box& box) {
  if (box.keyboard == nullptr) return;
  if (WaylandVersionOf(box.keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
    wl_keyboard_release(box.keyboard);
  } else {
    wl_keyboard_destroy(box.keyboard);
  }
  box.keyboard = nullptr;
}

void ReleasePointer(Box& box) {
  if (box.pointer == nullptr) return;
  if (WaylandVersionOf(box.pointer) >= WL_POINTER_RELEASE_SINCE_VERSION) {
    wl_pointer_release(box.pointer);
  } else {
    wl_pointer_destroy(box.pointer);
  }
  box.pointer = nullptr;
}

void OnSeatCapabilities(void* data, wl_seat* seat, uint32_t capabilities) {
  Box& box = *static_cast<Box*>(data);
  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (keyboard && box.keyboard == nullptr) {
    box.keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(box.keyboard, &kKeyboardListener, &box);
  } else if (!keyboard) {
    ReleaseKeyboard(box);
  }
  if (pointer && box.pointer == nullptr) {
    box.pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(box.pointer, &kPointerListener, &box);
  } else if (!pointer) {
    ReleasePointer(box);
    box.pointerInside = false;
    box.buttonHeld = false;
  }
}

void OnSeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener kSeatListener = {.capabilities = OnSeatCapabilities, .name = OnSeatName};

// ---- Shell ----

void OnPing(void*, xdg_wm_base* wmBase, uint32_t serial) {
  xdg_wm_base_pong(wmBase, serial);
}

const xdg_wm_base_listener kWmBaseListener = {.ping = OnPing};

void OnXdgSurfaceConfigure(void* data, xdg_surface* surface, uint32_t serial) {
  Box& box = *static_cast<Box*>(data);
  xdg_surface_ack_configure(surface, serial);
  box.configured = true;
  // Every configure is answered with a commit of the current picture.
  Paint(box);
}

const xdg_surface_listener kXdgSurfaceListener = {.configure = OnXdgSurfaceConfigure};

// The box keeps the size its text needs whatever size a configure offers:
// its size is fixed (minimum = maximum), which tiling compositors take as a
// dialog to float.
void OnToplevelConfigure(void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {}

void OnToplevelClose(void* data, xdg_toplevel*) {
  static_cast<Box*>(data)->done = true;
}

// Bounds and capabilities come from versions the box does not ask for.
void OnToplevelBounds(void*, xdg_toplevel*, int32_t, int32_t) {}
void OnToplevelCapabilities(void*, xdg_toplevel*, wl_array*) {}

const xdg_toplevel_listener kToplevelListener = {
    .configure = OnToplevelConfigure,
    .close = OnToplevelClose,
    .configure_bounds = OnToplevelBounds,
    .wm_capabilities = OnToplevelCapabilities,
};

void OnLayerConfigure(void* data, zwlr_layer_surface_v1* surface, uint32_t serial, uint32_t,
                      uint32_t) {
  Box& box = *static_cast<Box*>(data);
  zwlr_layer_surface_v1_ack_configure(surface, serial);
  // The size is the box's own, so a picture once there stays right; drawing
  // again for each configure would bring the next one (sway answers every
  // commit with a configure).
  if (!box.configured) Paint(box);
  box.configured = true;
}

void OnLayerClosed(void* data, zwlr_layer_surface_v1*) {
  static_cast<Box*>(data)->done = true;
}

const zwlr_layer_surface_v1_listener kLayerSurfaceListener = {
    .configure = OnLayerConfigure,
    .closed = OnLayerClosed,
};

// ---- Globals ----

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface,
              uint32_t version) {
  Box& box = *static_cast<Box*>(data);
  const std::string which = interface;
  if (which == wl_compositor_interface.name && box.compositor == nullptr) {
    // Version 3 brings the buffer scale.
    box.compositor = static_cast<wl_compositor*>(
        wl_registry_bind(registry, name, &wl_compositor_interface, std::min<uint32_t>(version, 4)));
  } else if (which == wl_shm_interface.name && box.shm == nullptr) {
    box.shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
  } else if (which == xdg_wm_base_interface.name && box.wmBase == nullptr) {
    box.wmBase =
        static_cast<xdg_wm_base*>(wl_registry_bind(registry, name, &xdg_wm_base_interface, 1));
    xdg_wm_base_add_listener(box.wmBase, &kWmBaseListener, &box);
  } else if (which == wl_seat_interface.name && box.seat == nullptr) {
    // Version 5 brings the release requests.
    box.seat = static_cast<wl_seat*>(
        wl_registry_bind(registry, name, &wl_seat_interface, std::min<uint32_t>(version, 5)));
    wl_seat_add_listener(box.seat, &kSeatListener, &box);
  } else if (which == wl_output_interface.name && version >= 2) {
    // Version 2 brings the scale.
    BoxOutput* output = new BoxOutput;
    output->name = name;
    output->output =
        static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 2));
    wl_output_add_listener(output->output, &kOutputListener, output);
    box.outputs.push_back(output);
  } else if (which == zwlr_layer_shell_v1_interface.name && box.layerShell == nullptr) {
    // Version 3 brings the shell's destructor; 4 is the file's own.
    box.layerShell = static_cast<zwlr_layer_shell_v1*>(wl_registry_bind(
        registry, name, &zwlr_layer_shell_v1_interface, std::min<uint32_t>(version, 4)));
  }
}

void OnGlobalRemove(void* data, wl_registry*, uint32_t name) {
  Box& box = *static_cast<Box*>(data);
  for (BoxOutput* output : box.outputs) {
    if (output->name != name) continue;
    box.entered.erase(std::remove(box.entered.begin(), box.entered.end(), output),
                      box.entered.end());
    box.outputs.erase(std::find(box.outputs.begin(), box.outputs.end(), output));
    wl_output_destroy(output->output);
    delete output;
    UpdateScale(box);
    return;
  }
}

const wl_registry_listener kRegistryListener = {
    .global = OnGlobal,
    .global_remove = OnGlobalRemove,
};

// ---- The box ----

bool Connected(const Box& box) {
  return wl_display_get_error(box.display) == 0;
}

// Waits for the box's events, the backend's or an end signal, and
// dispatches what came on both queues, so that the backend's objects go on
// being answered while the box shows (the desktop shell's pings, outputs
// that come and go, configures); what their listeners post reaches the
// window procedures through the box's loop of the thread's messages, as
// under the X11 box. Returns early, without waiting, where the backend's
// queue had events: the loop then takes what they posted first.
void WaitAndDispatch(Box& box) {
  while (wl_display_prepare_read_queue(box.display, box.queue) != 0) {
    if (wl_display_dispatch_queue_pending(box.display, box.queue) < 0 || box.done) return;
  }
  if (wl_display_dispatch_pending(box.display) > 0 || box.done) {
    wl_display_cancel_read(box.display);
    return;
  }
  WaylandFlush(box.display, EndSignalDescriptor());
  pollfd watched[2] = {{wl_display_get_fd(box.display), POLLIN, 0},
                       {EndSignalDescriptor(), POLLIN, 0}};
  const int count = watched[1].fd >= 0 ? 2 : 1;
  if (poll(watched, count, -1) > 0 && (watched[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
    wl_display_read_events(box.display);
  } else {
    wl_display_cancel_read(box.display);
  }
  wl_display_dispatch_queue_pending(box.display, box.queue);
  wl_display_dispatch_pending(box.display);
}

// The thread's messages until there are none or the box is done. A WM_QUIT
// ends the box; it is posted again for the caller's own loop, as Win32's
// modal loops do.
void DispatchThreadMessages(Box& box) {
  MSG message;
  while (!box.done && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      box.done = true;
      box.quit = true;
      box.quitCode = static_cast<int>(message.wParam);
      return;
    }
    DispatchMessageA(&message);
  }
}

// The largest box the output it most likely shows on can hold, in surface
// units.
void MaximumSize(const Box& box, int* width, int* height) {
  *width = kFallbackOutputSize;
  *height = kFallbackOutputSize;
  for (const BoxOutput* output : box.outputs) {
    if (output->width <= 0 || output->height <= 0) continue;
    *width = output->width / output->scale;
    *height = output->height / output->scale;
    return;
  }
}

bool MakeSurface(Box& box, bool overSaver) {
  box.surface = wl_compositor_create_surface(box.compositor);
  wl_surface_add_listener(box.surface, &kSurfaceListener, &box);
  // Over the saver's layer surface a window would stay hidden: the box is an
  // overlay surface too and takes the keyboard while it shows. A compositor
  // may stack a newer overlay surface under an older one (sway 1.7 does), so
  // the window system moves the saver to the top layer while a box is open.
  if (overSaver && box.layerShell != nullptr) {
    box.layerSurface = zwlr_layer_shell_v1_get_layer_surface(
        box.layerShell, box.surface, nullptr, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, kAppId);
    zwlr_layer_surface_v1_add_listener(box.layerSurface, &kLayerSurfaceListener, &box);
    zwlr_layer_surface_v1_set_size(box.layerSurface, static_cast<uint32_t>(box.layout.width),
                                   static_cast<uint32_t>(box.layout.height));
    // No anchor: the compositor centres it on the output.
    zwlr_layer_surface_v1_set_keyboard_interactivity(box.layerSurface, 1);
    zwlr_layer_surface_v1_set_exclusive_zone(box.layerSurface, -1);
    wl_surface_commit(box.surface);
    return true;
  }
  // Without a layer shell the saver is a full-screen window, and the box a
  // window the compositor raises above it.
  if (box.wmBase == nullptr) return false;
  box.xdgSurface = xdg_wm_base_get_xdg_surface(box.wmBase, box.surface);
  xdg_surface_add_listener(box.xdgSurface, &kXdgSurfaceListener, &box);
  box.toplevel = xdg_surface_get_toplevel(box.xdgSurface);
  xdg_toplevel_add_listener(box.toplevel, &kToplevelListener, &box);
  xdg_toplevel_set_title(box.toplevel, box.text.caption.c_str());
  xdg_toplevel_set_app_id(box.toplevel, kAppId);
  xdg_toplevel_set_min_size(box.toplevel, box.layout.width, box.layout.height);
  xdg_toplevel_set_max_size(box.toplevel, box.layout.width, box.layout.height);
  wl_surface_commit(box.surface);
  return true;
}

void TearDown(Box& box) {
  ReleaseKeyboard(box);
  ReleasePointer(box);
  if (box.cursorSurface != nullptr) wl_surface_destroy(box.cursorSurface);
  if (box.cursorTheme != nullptr) wl_cursor_theme_destroy(box.cursorTheme);
  if (box.layerSurface != nullptr) zwlr_layer_surface_v1_destroy(box.layerSurface);
  if (box.layerShell != nullptr) {
    if (WaylandVersionOf(box.layerShell) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION) {
      zwlr_layer_shell_v1_destroy(box.layerShell);
    } else {
      wl_proxy_destroy(reinterpret_cast<wl_proxy*>(box.layerShell));
    }
  }
  if (box.toplevel != nullptr) xdg_toplevel_destroy(box.toplevel);
  if (box.xdgSurface != nullptr) xdg_surface_destroy(box.xdgSurface);
  if (box.surface != nullptr) wl_surface_destroy(box.surface);
  while (!box.buffers.empty()) DestroyBuffer(box, box.buffers.back());
  for (BoxOutput* output : box.outputs) {
    wl_output_destroy(output->output);
    delete output;
  }
  box.outputs.clear();
  if (box.seat != nullptr) {
    if (WaylandVersionOf(box.seat) >= WL_SEAT_RELEASE_SINCE_VERSION) {
      wl_seat_release(box.seat);
    } else {
      wl_seat_destroy(box.seat);
    }
  }
  if (box.wmBase != nullptr) xdg_wm_base_destroy(box.wmBase);
  if (box.shm != nullptr) wl_shm_destroy(box.shm);
  if (box.compositor != nullptr) wl_compositor_destroy(box.compositor);
  if (box.registry != nullptr) wl_registry_destroy(box.registry);
  xkb_state_unref(box.keyState);
  xkb_keymap_unref(box.keymap);
  if (box.xkb != nullptr) xkb_context_unref(box.xkb);
  wl_proxy_wrapper_destroy(box.wrapper);
  // The window goes from the screen now, not at the next request of the run.
  WaylandFlush(box.display, EndSignalDescriptor());
  wl_event_queue_destroy(box.queue);
}

int ToStandardError(const char* text, const char* caption) {
  const char* title = caption != nullptr ? caption : "Error";
  if (*title != '\0') PrintLayerMessage("%s", title);
  PrintLayerMessage("%s", text != nullptr ? text : "");
  return IDOK;
}

}  // namespace

int WaylandMessageBox(wl_display* display, const char* text, const char* caption, bool overSaver) {
  if (display == nullptr || wl_display_get_error(display) != 0 || openBox != nullptr)
    return ToStandardError(text, caption);

  Box box;
  box.display = display;
  box.queue = wl_display_create_queue(display);
  box.wrapper = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
  wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(box.wrapper), box.queue);
  box.registry = wl_display_get_registry(box.wrapper);
  box.xkb = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  openBox = &box;
  wl_registry_add_listener(box.registry, &kRegistryListener, &box);
  // The globals, then what the new objects tell at once (modes, scales,
  // the seat's devices).
  wl_display_roundtrip_queue(display, box.queue);
  wl_display_roundtrip_queue(display, box.queue);

  // Over the saver the box is a layer surface, which nobody frames.
  const bool drawsTitle = overSaver && box.layerShell != nullptr;
  int maxWidth = 0;
  int maxHeight = 0;
  MaximumSize(box, &maxWidth, &maxHeight);
  box.text = MakeMessageBoxText(text, caption);
  box.layout = MeasureMessageBox(box.text, drawsTitle, maxWidth, maxHeight);
  UpdateScale(box);

  bool shown = false;
  if (Connected(box) && box.compositor != nullptr && box.shm != nullptr) {
    shown = MakeSurface(box, overSaver);
    while (shown && !box.done && Connected(box)) {
      if (EndRequested()) break;
      DispatchThreadMessages(box);
      if (box.done || EndRequested()) break;
      WaitAndDispatch(box);
    }
  }
  TearDown(box);
  openBox = nullptr;
  if (box.quit) PostQuitMessage(box.quitCode);
  if (!shown) return ToStandardError(text, caption);
  return IDOK;
}

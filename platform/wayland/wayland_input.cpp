// Keys through xkbcommon, buttons, wheel steps and motion, as the core's
// Win32 input messages.

#include "platform/wayland/wayland_input.h"

#include <linux/input-event-codes.h>

#include <cmath>
#include <cstdlib>

#include "platform/wayland/wayland_keyboard_focus.h"
#include "platform/wayland/wayland_shared_memory.h"
#include "platform/wayland/wayland_state.h"
#include "platform/window_core/window_core.h"

namespace {

// Surface scroll units of one wheel step, as compositors report a notch.
constexpr double kUnitsPerWheelStep = 10.0;

// Where input on a surface goes: the window and its client coordinates.
struct InputTarget {
  // Null stands for input that belongs to no window; the handlers test it and queue nothing.
  HWND hwnd = nullptr;
  int x = 0;
  int y = 0;
};

InputTarget TargetOf(wl_surface* surface, double sx, double sy) {
  InputTarget target;
  if (surface == nullptr) return target;
  if (WaylandWindow* window = WaylandFindWindowOfSurface(surface)) {
    const SurfaceScaling& scaling = window->scaling;
    target.hwnd = window->hwnd;
    target.x = ClientCoordinate(sx, 0, 0, scaling.bufferWidth, scaling.surfaceWidth);
    target.y = ClientCoordinate(sy, 0, 0, scaling.bufferHeight, scaling.surfaceHeight);
    return target;
  }
  WaylandWindow* saver = WaylandSaverWindow();
  const WaylandOutput* from = WaylandOutputCoveredBy(surface);
  if (saver == nullptr || from == nullptr) return target;
  const WaylandOutput* to = WaylandFindOutput(saver->shell.request.outputName);
  const int toX = to != nullptr ? to->facts.x : 0;
  const int toY = to != nullptr ? to->facts.y : 0;
  const SurfaceScaling& scaling = saver->scaling;
  target.hwnd = saver->hwnd;
  target.x = ClientCoordinate(sx, from->facts.x, toX, scaling.bufferWidth, scaling.surfaceWidth);
  target.y = ClientCoordinate(sy, from->facts.y, toY, scaling.bufferHeight, scaling.surfaceHeight);
  return target;
}

// Joins the buttons tracked by PointerButton with Shift and Control from the keyboard state. Until
// a keymap has arrived there is no such state, and the buttons alone are reported.
WPARAM ModifierKeys() {
  WPARAM keys = waylandLayer.buttonsHeld;
  xkb_state* state = waylandLayer.keyState;
  if (state == nullptr) return keys;
  // The query returns -1 for a modifier the keymap lacks, so the result is compared with 0 and not
  // taken as a truth value.
  if (xkb_state_mod_name_is_active(state, XKB_MOD_NAME_SHIFT, XKB_STATE_MODS_EFFECTIVE) > 0) {
    keys |= kMkShift;
  }
  if (xkb_state_mod_name_is_active(state, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0) {
    keys |= kMkControl;
  }
  return keys;
}

// --- keyboard -------------------------------------------------------------

void KeyboardKeymap(void*, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
  WaylandState& layer = waylandLayer;
  if (layer.xkbContext == nullptr) layer.xkbContext = xkb_context_new(XKB_CONTEXT_NO_FLAGS);
  xkb_keymap* keymap = WaylandKeymapFromFile(layer.xkbContext, format, fd, size);
  // A keymap that cannot be read leaves the previous one and its state in use. The old pair is
  // released only once the new keymap exists.
  if (keymap == nullptr) return;
  if (layer.keyState != nullptr) xkb_state_unref(layer.keyState);
  if (layer.keymap != nullptr) xkb_keymap_unref(layer.keymap);
  layer.keymap = keymap;
  layer.keyState = xkb_state_new(keymap);
}

void KeyboardEnter(void*, wl_keyboard*, uint32_t serial, wl_surface* surface, wl_array*) {
  waylandLayer.keyboardSurface = surface;
  if (WaylandFindWindowOfSurface(surface) != nullptr || WaylandOutputCoveredBy(surface) != nullptr)
    WaylandNoteSerialBeforeEnter(serial);
  WaylandKeyboardEntered(surface);
}

void KeyboardLeave(void*, wl_keyboard*, uint32_t, wl_surface* surface) {
  if (waylandLayer.keyboardSurface == surface) waylandLayer.keyboardSurface = nullptr;
  WaylandKeyboardLeft(surface);
}

// Keys held when the focus came are not sent again (Win32 sends no
// WM_KEYDOWN for them either). The compositor's repeat is not turned into
// repeated WM_KEYDOWN: the first key ends the saver.
void KeyboardKey(void*, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
  WaylandState& layer = waylandLayer;
  if (layer.keyState == nullptr) return;
  // Only the window matters for a key, hence the position 0,0. A key pressed while a cover has the
  // focus reaches the saver window this way.
  const InputTarget target = TargetOf(layer.keyboardSurface, 0, 0);
  if (target.hwnd == nullptr) return;
  // xkb numbers keys as X does: the evdev code plus 8.
  const xkb_keysym_t keysym = xkb_state_key_get_one_sym(layer.keyState, key + 8);
  const bool alt =
      xkb_state_mod_name_is_active(layer.keyState, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
  const bool control =
      xkb_state_mod_name_is_active(layer.keyState, XKB_MOD_NAME_CTRL, XKB_STATE_MODS_EFFECTIVE) > 0;
  QueueKey(target.hwnd, keysym, key, state == WL_KEYBOARD_KEY_STATE_PRESSED, alt, control);
}

void KeyboardModifiers(void*, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched,
                       uint32_t locked, uint32_t group) {
  if (waylandLayer.keyState == nullptr) return;
  // The compositor sends one effective layout group. It goes in as the locked layout, with the
  // depressed and latched layouts left at 0.
  xkb_state_update_mask(waylandLayer.keyState, depressed, latched, locked, 0, 0, group);
}

void KeyboardRepeat(void*, wl_keyboard*, int32_t, int32_t) {}

const wl_keyboard_listener kKeyboardListener = {
    .keymap = KeyboardKeymap,
    .enter = KeyboardEnter,
    .leave = KeyboardLeave,
    .key = KeyboardKey,
    .modifiers = KeyboardModifiers,
    .repeat_info = KeyboardRepeat,
};

// --- pointer --------------------------------------------------------------

void PointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y);

void PointerEnter(void*, wl_pointer*, uint32_t serial, wl_surface* surface, wl_fixed_t x,
                  wl_fixed_t y) {
  WaylandState& layer = waylandLayer;
  layer.pointerSurface = surface;
  // wl_pointer_set_cursor is honoured only with the serial of the latest enter, so it is kept for
  // later cursor changes too. The serial and pointerInside must be set before WaylandApplyCursor,
  // which reads both; the cursor has to be set anew on each enter.
  layer.pointerSerial = serial;
  layer.pointerInside = true;
  WaylandApplyCursor();
  // The move that brings the pointer from one of the saver's surfaces to
  // another is reported as the enter alone. The first enter comes when the
  // surfaces appear under a pointer at rest, which X11 reports as no move.
  if (layer.pointerEnteredBefore) PointerMotion(nullptr, nullptr, 0, x, y);
  layer.pointerEnteredBefore = true;
}

void PointerLeave(void*, wl_pointer*, uint32_t, wl_surface* surface) {
  if (waylandLayer.pointerSurface != surface) return;
  waylandLayer.pointerSurface = nullptr;
  waylandLayer.pointerInside = false;
}

void PointerMotion(void*, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) {
  WaylandState& layer = waylandLayer;
  // The position is stored before the target is looked up, because button and wheel events carry
  // none of their own and reuse it.
  layer.pointerX = wl_fixed_to_double(x);
  layer.pointerY = wl_fixed_to_double(y);
  const InputTarget target = TargetOf(layer.pointerSurface, layer.pointerX, layer.pointerY);
  if (target.hwnd == nullptr) return;
  const WindowRecord* record = FindWindowRecord(target.hwnd);
  // The pointer position is in screen coordinates, so the window's origin is added: a window at
  // 100,50 with the pointer at client 20,30 gives 120,80. The motion message itself keeps the
  // client coordinates.
  if (record != nullptr) SetPointerPosition(record->x + target.x, record->y + target.y);
  QueueMotion(target.hwnd, ModifierKeys(), target.x, target.y);
}

// X's numbering of the buttons, which the core takes; 0 for one it has none
// for.
int ButtonNumber(uint32_t button) {
  switch (button) {
    case BTN_LEFT:
      return 1;
    case BTN_MIDDLE:
      return 2;
    case BTN_RIGHT:
      return 3;
    case BTN_SIDE:
      // X gives 4 to 7 to the wheel directions (see QueueWheelSteps), so the side buttons start at
      // 8.
      return 8;
    case BTN_EXTRA:
      return 9;
    default:
      return 0;
  }
}

// The Win32 key-state bit of a button. Numbers 8 and 9 give 0, so PointerButton leaves buttonsHeld
// unchanged for them.
WPARAM ButtonBit(int number) {
  switch (number) {
    case 1:
      return kMkLButton;
    case 2:
      return kMkMButton;
    case 3:
      return kMkRButton;
    default:
      return 0;
  }
}

void PointerButton(void*, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
  WaylandState& layer = waylandLayer;
  const int number = ButtonNumber(button);
  if (number == 0) return;
  const bool press = state == WL_POINTER_BUTTON_STATE_PRESSED;
  const InputTarget target = TargetOf(layer.pointerSurface, layer.pointerX, layer.pointerY);
  if (target.hwnd != nullptr)
    QueueButton(target.hwnd, number, press, ModifierKeys(), target.x, target.y);
  // Updated after the message is queued: the state sent with a press does not yet hold that
  // button, and the one sent with a release still does. It is also updated when there was no
  // target, so that a release elsewhere does not leave a button held.
  if (press) {
    layer.buttonsHeld |= ButtonBit(number);
  } else {
    layer.buttonsHeld &= ~ButtonBit(number);
  }
}

// Scrolling as wheel steps. A wheel's notches come as discrete steps
// (seat version 5) just before the axis event of the same frame, which is
// then not counted again; scrolling without notches (a touchpad) makes one
// step of every ten surface units, the rest kept for the next event.
double wheelRest[2] = {0, 0};
// Set for an axis by a discrete step and cleared by the frame event, so that the axis event
// between the two is skipped.
bool notchesInFrame[2] = {false, false};

int AxisIndex(uint32_t axis) {
  return axis == WL_POINTER_AXIS_HORIZONTAL_SCROLL ? 1 : 0;
}

// Queues one button press for each step and no releases. The sign gives the direction: -2 on the
// vertical axis (index 0) becomes two presses of button 4. Zero steps queue nothing.
void QueueWheelSteps(int index, int steps) {
  WaylandState& layer = waylandLayer;
  const InputTarget target = TargetOf(layer.pointerSurface, layer.pointerX, layer.pointerY);
  const WindowRecord* record = target.hwnd != nullptr ? FindWindowRecord(target.hwnd) : nullptr;
  if (record == nullptr) return;
  const bool forward = steps > 0;  // down, or right
  const int button = index == 0 ? (forward ? 5 : 4) : (forward ? 7 : 6);
  for (int i = 0; i < std::abs(steps); ++i) {
    // Wheel messages carry screen coordinates in Win32, unlike the other button messages, so the
    // window's origin is added here.
    QueueButton(target.hwnd, button, true, ModifierKeys(), record->x + target.x,
                record->y + target.y);
  }
}

void PointerAxis(void*, wl_pointer*, uint32_t, uint32_t axis, wl_fixed_t value) {
  const int index = AxisIndex(axis);
  if (notchesInFrame[index]) return;
  wheelRest[index] += wl_fixed_to_double(value);
  int steps = 0;
  // Takes whole steps out and keeps the remainder with its sign. A rest of 4 and a new value of 27
  // make 31: three steps, and 1 is kept. From a rest of 0, -25 makes -2 steps and keeps -5.
  while (std::fabs(wheelRest[index]) >= kUnitsPerWheelStep) {
    const bool forward = wheelRest[index] > 0;
    wheelRest[index] -= forward ? kUnitsPerWheelStep : -kUnitsPerWheelStep;
    steps += forward ? 1 : -1;
  }
  QueueWheelSteps(index, steps);
}

void PointerFrame(void*, wl_pointer*) {
  notchesInFrame[0] = notchesInFrame[1] = false;
}

// The events that are not used still need a handler, as libwayland aborts when one arrives for a
// null entry.
void PointerAxisSource(void*, wl_pointer*, uint32_t) {}
void PointerAxisStop(void*, wl_pointer*, uint32_t, uint32_t) {}

void PointerAxisDiscrete(void*, wl_pointer*, uint32_t axis, int32_t discrete) {
  const int index = AxisIndex(axis);
  notchesInFrame[index] = true;
  QueueWheelSteps(index, discrete);
}

void PointerAxisValue120(void*, wl_pointer*, uint32_t, int32_t) {}

const wl_pointer_listener kPointerListener = {
    .enter = PointerEnter,
    .leave = PointerLeave,
    .motion = PointerMotion,
    .button = PointerButton,
    .axis = PointerAxis,
    .frame = PointerFrame,
    .axis_source = PointerAxisSource,
    .axis_stop = PointerAxisStop,
    .axis_discrete = PointerAxisDiscrete,
    .axis_value120 = PointerAxisValue120,
};

// A device the seat no longer has: released where the seat's version can
// (the compositor's object goes too), else only the proxy.
void ReleaseKeyboard() {
  WaylandState& layer = waylandLayer;
  if (layer.keyboard == nullptr) return;
  if (WaylandVersionOf(layer.keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION) {
    wl_keyboard_release(layer.keyboard);
  } else {
    wl_keyboard_destroy(layer.keyboard);
  }
  layer.keyboard = nullptr;
  layer.keyboardSurface = nullptr;
}

void ReleasePointer() {
  WaylandState& layer = waylandLayer;
  if (layer.pointer == nullptr) return;
  if (WaylandVersionOf(layer.pointer) >= WL_POINTER_RELEASE_SINCE_VERSION) {
    wl_pointer_release(layer.pointer);
  } else {
    wl_pointer_destroy(layer.pointer);
  }
  layer.pointer = nullptr;
  layer.pointerSurface = nullptr;
  layer.pointerInside = false;
}

void SeatCapabilities(void*, wl_seat* seat, uint32_t capabilities) {
  WaylandState& layer = waylandLayer;
  if (layer.background) return;
  const bool keyboard = (capabilities & WL_SEAT_CAPABILITY_KEYBOARD) != 0;
  const bool pointer = (capabilities & WL_SEAT_CAPABILITY_POINTER) != 0;
  if (keyboard && layer.keyboard == nullptr) {
    layer.keyboard = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(layer.keyboard, &kKeyboardListener, nullptr);
  } else if (!keyboard) {
    ReleaseKeyboard();
  }
  if (pointer && layer.pointer == nullptr) {
    layer.pointer = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(layer.pointer, &kPointerListener, nullptr);
  } else if (!pointer) {
    ReleasePointer();
  }
}

void SeatName(void*, wl_seat*, const char*) {}

const wl_seat_listener kSeatListener = {.capabilities = SeatCapabilities, .name = SeatName};

// The arrow of the cursor theme (libwayland-cursor's own when no theme is
// installed), at the scale of the output the pointer is on.
wl_cursor_image* ArrowImage() {
  WaylandState& layer = waylandLayer;
  // The theme is loaded once, at size 24, and kept for later calls; a failed load is tried again
  // at the next call. The image returned belongs to the theme. An animated cursor shows its first
  // image only.
  if (layer.cursorTheme == nullptr)
    layer.cursorTheme = wl_cursor_theme_load(nullptr, 24, layer.shm);
  if (layer.cursorTheme == nullptr) return nullptr;
  wl_cursor* cursor = wl_cursor_theme_get_cursor(layer.cursorTheme, "left_ptr");
  if (cursor == nullptr) cursor = wl_cursor_theme_get_cursor(layer.cursorTheme, "default");
  return cursor != nullptr && cursor->image_count > 0 ? cursor->images[0] : nullptr;
}

}  // namespace

void WaylandWatchSeat(wl_seat* seat) {
  wl_seat_add_listener(seat, &kSeatListener, nullptr);
}

// A compositor may show a surface under a pointer at rest without telling
// the pointer's enter (mutter 43 does, for a window that appears there until
// the pointer moves), and set_cursor is bound to a serial. Before the first
// enter the cursor is hidden with the first serial one of the layer's
// surfaces got another way: its keyboard's enter, or its configure as a
// full-screen window, whichever comes first. The request names the enter's
// serial, which has not come; compositors that check it (mutter, weston)
// take one no newer than the pointer focus they gave this client, and a
// compositor whose pointer focus lies elsewhere ignores the request: the
// arrow then goes with the enter that the first motion brings.
void WaylandApplyCursor() {
  WaylandState& layer = waylandLayer;
  if (layer.pointer == nullptr) return;
  if (!layer.pointerInside) {
    if (!layer.pointerEnteredBefore && layer.serialBeforeEnterKnown && !layer.hiddenBeforeEnter &&
        CursorHidden()) {
      wl_pointer_set_cursor(layer.pointer, layer.serialBeforeEnter, nullptr, 0, 0);
      layer.hiddenBeforeEnter = true;
    }
    return;
  }
  if (CursorHidden()) {
    wl_pointer_set_cursor(layer.pointer, layer.pointerSerial, nullptr, 0, 0);
    return;
  }
  wl_cursor_image* image = ArrowImage();
  if (image == nullptr) return;
  if (layer.cursorSurface == nullptr)
    layer.cursorSurface = wl_compositor_create_surface(layer.compositor);
  wl_buffer* buffer = wl_cursor_image_get_buffer(image);
  if (layer.cursorSurface == nullptr || buffer == nullptr) return;
  wl_surface_attach(layer.cursorSurface, buffer, 0, 0);
  wl_surface_damage(layer.cursorSurface, 0, 0, static_cast<int32_t>(image->width),
                    static_cast<int32_t>(image->height));
  wl_surface_commit(layer.cursorSurface);
  wl_pointer_set_cursor(layer.pointer, layer.pointerSerial, layer.cursorSurface,
                        static_cast<int32_t>(image->hotspot_x),
                        static_cast<int32_t>(image->hotspot_y));
}

void WaylandNoteSerialBeforeEnter(uint32_t serial) {
  WaylandState& layer = waylandLayer;
  if (layer.pointerEnteredBefore || layer.serialBeforeEnterKnown) return;
  layer.serialBeforeEnter = serial;
  layer.serialBeforeEnterKnown = true;
  WaylandApplyCursor();
}

void WaylandForgetInputSurface(wl_surface* surface) {
  WaylandState& layer = waylandLayer;
  // The address is only compared. Left in place, it could match a later surface that is allocated
  // at the same address.
  if (layer.keyboardSurface == surface) layer.keyboardSurface = nullptr;
  if (layer.pointerSurface == surface) {
    layer.pointerSurface = nullptr;
    layer.pointerInside = false;
  }
}

// X events as Win32 messages: keys, mouse buttons and motion, size changes,
// exposure and the window manager's close request.

#include "platform/x11/x11_input.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdint>

#include "platform/win32.h"
#include "platform/x11/message_queue.h"
#include "platform/x11/x11_cover.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_host_window.h"
#include "platform/x11/x11_monitors.h"
#include "platform/x11/x11_state.h"
#include "platform/x11/x11_window.h"

namespace {

constexpr WPARAM kMkLButton = 0x0001;
constexpr WPARAM kMkRButton = 0x0002;
constexpr WPARAM kMkShift = 0x0004;
constexpr WPARAM kMkControl = 0x0008;
constexpr WPARAM kMkMButton = 0x0010;
constexpr int kWheelDelta = 120;

struct KeyRange {
  KeySym first;
  KeySym last;
  WPARAM firstKey;
};

// Win32 virtual-key codes of the X keys that have one; any other key still
// arrives, with code 0.
const KeyRange kKeyRanges[] = {
    {XK_a, XK_z, 'A'},
    {XK_A, XK_Z, 'A'},
    {XK_0, XK_9, '0'},
    {XK_F1, XK_F24, 0x70},
    {XK_KP_0, XK_KP_9, 0x60},
    {XK_BackSpace, XK_BackSpace, 0x08},
    {XK_Tab, XK_Tab, 0x09},
    {XK_Return, XK_Return, kVkReturn},
    {XK_KP_Enter, XK_KP_Enter, kVkReturn},
    {XK_Shift_L, XK_Shift_R, 0x10},
    {XK_Control_L, XK_Control_R, 0x11},
    {XK_Alt_L, XK_Alt_R, 0x12},
    {XK_Meta_L, XK_Meta_R, 0x12},
    {XK_Pause, XK_Pause, 0x13},
    {XK_Caps_Lock, XK_Caps_Lock, 0x14},
    {XK_Escape, XK_Escape, kVkEscape},
    {XK_space, XK_space, kVkSpace},
    {XK_Prior, XK_Prior, 0x21},
    {XK_Next, XK_Next, 0x22},
    {XK_End, XK_End, 0x23},
    {XK_Home, XK_Home, 0x24},
    {XK_Left, XK_Left, 0x25},
    {XK_Up, XK_Up, 0x26},
    {XK_Right, XK_Right, 0x27},
    {XK_Down, XK_Down, 0x28},
    {XK_Print, XK_Print, 0x2C},
    {XK_Insert, XK_Insert, 0x2D},
    {XK_Delete, XK_Delete, 0x2E},
    {XK_Super_L, XK_Super_L, 0x5B},
    {XK_Super_R, XK_Super_R, 0x5C},
    {XK_Menu, XK_Menu, 0x5D},
    {XK_Num_Lock, XK_Num_Lock, 0x90},
    {XK_Scroll_Lock, XK_Scroll_Lock, 0x91},
};

WPARAM VirtualKey(KeySym keysym) {
  for (const KeyRange& range : kKeyRanges) {
    if (keysym >= range.first && keysym <= range.last) {
      return range.firstKey + static_cast<WPARAM>(keysym - range.first);
    }
  }
  return 0;
}

LPARAM PackPoint(int x, int y) {
  return static_cast<LPARAM>((static_cast<uint32_t>(y & 0xffff) << 16) |
                             static_cast<uint32_t>(x & 0xffff));
}

WPARAM MouseKeys(unsigned state) {
  WPARAM keys = 0;
  if (state & Button1Mask) keys |= kMkLButton;
  if (state & Button2Mask) keys |= kMkMButton;
  if (state & Button3Mask) keys |= kMkRButton;
  if (state & ShiftMask) keys |= kMkShift;
  if (state & ControlMask) keys |= kMkControl;
  return keys;
}

void Queue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  x11Layer.messageQueue.PostInput(X11MakeMessage(hwnd, message, wParam, lParam));
}

void TrackPointer(int rootX, int rootY) {
  const X11Monitor monitor = X11PrimaryMonitor();
  X11SetPointerPosition(rootX - monitor.x, rootY - monitor.y);
}

// Win32 makes system-key messages of keys pressed with Alt (but not with
// Ctrl as well, which is AltGr), of Alt itself, and of F10. Releasing Alt is
// a system key only when nothing was pressed with it.
void TranslateKey(const X11Window& window, XKeyEvent& event) {
  const bool press = event.type == KeyPress;
  const KeySym keysym = XLookupKeysym(&event, 0);
  const bool altKey =
      keysym == XK_Alt_L || keysym == XK_Alt_R || keysym == XK_Meta_L || keysym == XK_Meta_R;
  const bool controlHeld = (event.state & ControlMask) != 0;
  bool altHeld = (event.state & X11AltMask()) != 0 || altKey;
  if (altKey && press) x11Layer.altAlone = true;
  if (!altKey && press) x11Layer.altAlone = false;
  if (altKey && !press && !x11Layer.altAlone) altHeld = false;
  const bool system = (altHeld && !controlHeld) || keysym == XK_F10;

  const unsigned code = event.keycode & 0xff;
  LPARAM lParam = 1 | (static_cast<LPARAM>((code - 8) & 0xff) << 16);
  if (altHeld) lParam |= kKeyAltHeld;
  if (x11Layer.keysDown[code] || !press) lParam |= LPARAM{1} << 30;
  if (!press) lParam |= LPARAM{1} << 31;
  x11Layer.keysDown[code] = press;

  UINT message = press ? WM_KEYDOWN : WM_KEYUP;
  if (system) message = press ? WM_SYSKEYDOWN : WM_SYSKEYUP;
  Queue(window.hwnd, message, VirtualKey(keysym), lParam);
}

// Buttons 1, 2 and 3 are the left, middle and right buttons; 4 to 7 are the
// wheel's steps, which arrive as presses and releases at once, and become one
// wheel message each; 8 and 9 are the side buttons.
void TranslateButton(const X11Window& window, const XButtonEvent& event) {
  const bool press = event.type == ButtonPress;
  WPARAM keys = MouseKeys(event.state);
  const LPARAM at = PackPoint(event.x, event.y);
  switch (event.button) {
    case Button1:
      keys = press ? keys | kMkLButton : keys & ~kMkLButton;
      Queue(window.hwnd, press ? WM_LBUTTONDOWN : WM_LBUTTONUP, keys, at);
      return;
    case Button2:
      keys = press ? keys | kMkMButton : keys & ~kMkMButton;
      Queue(window.hwnd, press ? WM_MBUTTONDOWN : WM_MBUTTONUP, keys, at);
      return;
    case Button3:
      keys = press ? keys | kMkRButton : keys & ~kMkRButton;
      Queue(window.hwnd, press ? WM_RBUTTONDOWN : WM_RBUTTONUP, keys, at);
      return;
    case 4:
    case 5:
    case 6:
    case 7: {
      if (!press) return;
      const int delta = event.button == 4 || event.button == 7 ? kWheelDelta : -kWheelDelta;
      const WPARAM wheel = (static_cast<WPARAM>(static_cast<uint16_t>(delta)) << 16) | keys;
      const X11Monitor monitor = X11PrimaryMonitor();
      Queue(window.hwnd, event.button <= 5 ? kWmMouseWheel : kWmMouseHWheel, wheel,
            PackPoint(event.x_root - monitor.x, event.y_root - monitor.y));
      return;
    }
    case 8:
    case 9: {
      const WPARAM which = event.button == 8 ? 1 : 2;
      Queue(window.hwnd, press ? kWmXButtonDown : kWmXButtonUp, (which << 16) | keys, at);
      return;
    }
    default:
      return;
  }
}

void TranslateConfigure(X11Window& window, const XConfigureEvent& event) {
  // X has no empty windows: a zero-sized one is 1 by 1 there, and is not
  // resized by reporting that.
  // A top-level popup has no frame: its position is in the root window.
  if (window.popup && !window.inHost) {
    window.x = event.x;
    window.y = event.y;
  }
  const int knownWidth = window.width > 0 ? window.width : 1;
  const int knownHeight = window.height > 0 ? window.height : 1;
  if (event.width == knownWidth && event.height == knownHeight) return;
  window.width = event.width;
  window.height = event.height;
  Queue(window.hwnd, WM_SIZE, SIZE_RESTORED, PackPoint(event.width, event.height));
}

// A window that another client destroyed (in an embedded run, the host
// with its children) can only be closed; in a host, the run ends with it.
void TranslateDestroyed(X11Window& window, const XDestroyWindowEvent& event) {
  if (event.window != window.window || window.destroying || window.destroyedElsewhere) return;
  window.destroyedElsewhere = true;
  if (window.inHost) {
    x11Layer.hostLost = true;
    return;
  }
  x11Layer.messageQueue.Post(X11MakeMessage(window.hwnd, WM_CLOSE, 0, 0));
}

void Translate(XEvent& event) {
  if (event.type == MappingNotify) {
    XRefreshKeyboardMapping(&event.xmapping);
    return;
  }
  if (X11TakeScreenChange(event)) {
    X11FollowMonitorChange();
    return;
  }
  if (X11TakeHostEvent(event)) return;
  if (!X11RedirectCoverEvent(event)) return;
  X11Window* window = X11FindWindowOfX(event.xany.window);
  if (window == nullptr) return;
  // A window under a modal box takes no input, as a disabled window.
  const bool input = event.type == KeyPress || event.type == KeyRelease ||
                     event.type == ButtonPress || event.type == ButtonRelease ||
                     event.type == MotionNotify;
  if (event.type == KeyPress || event.type == KeyRelease) {
    TrackPointer(event.xkey.x_root, event.xkey.y_root);
  } else if (event.type == ButtonPress || event.type == ButtonRelease) {
    TrackPointer(event.xbutton.x_root, event.xbutton.y_root);
  } else if (event.type == MotionNotify) {
    TrackPointer(event.xmotion.x_root, event.xmotion.y_root);
  }
  // A window in a host selects no input; should any arrive, it is not the
  // saver's to act on.
  if (input && (window->disabled || window->inHost)) return;

  switch (event.type) {
    case KeyPress:
    case KeyRelease:
      TranslateKey(*window, event.xkey);
      return;
    case ButtonPress:
    case ButtonRelease:
      TranslateButton(*window, event.xbutton);
      return;
    case MotionNotify:
      Queue(window->hwnd, WM_MOUSEMOVE, MouseKeys(event.xmotion.state),
            PackPoint(event.xmotion.x, event.xmotion.y));
      return;
    case ConfigureNotify:
      TranslateConfigure(*window, event.xconfigure);
      return;
    case DestroyNotify:
      TranslateDestroyed(*window, event.xdestroywindow);
      return;
    case Expose:
      if (event.xexpose.count == 0 && !x11Layer.messageQueue.Contains(window->hwnd, kWmPaint)) {
        Queue(window->hwnd, kWmPaint, 0, 0);
      }
      return;
    case ClientMessage:
      if (event.xclient.message_type == X11Atom("WM_PROTOCOLS") && event.xclient.format == 32 &&
          static_cast<Atom>(event.xclient.data.l[0]) == X11Atom("WM_DELETE_WINDOW")) {
        x11Layer.messageQueue.Post(X11MakeMessage(window->hwnd, WM_CLOSE, 0, 0));
      }
      return;
    default:
      return;
  }
}

}  // namespace

void X11PumpEvents() {
  Display* display = X11OpenedDisplay();
  if (display == nullptr) return;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    Translate(event);
  }
}

// X events as Win32 messages through the window core: keys, mouse buttons
// and motion, size changes, exposure and the window manager's close request.

#include "platform/x11/x11_input.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdint>

#include "platform/win32.h"
#include "platform/window_core/window_core.h"
#include "platform/x11/x11_cover.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_host_window.h"
#include "platform/x11/x11_monitors.h"
#include "platform/x11/x11_stacking.h"
#include "platform/x11/x11_state.h"
#include "platform/x11/x11_window.h"

namespace {

WPARAM MouseKeys(unsigned state) {
  WPARAM keys = 0;
  if (state & Button1Mask) keys |= kMkLButton;
  if (state & Button2Mask) keys |= kMkMButton;
  if (state & Button3Mask) keys |= kMkRButton;
  if (state & ShiftMask) keys |= kMkShift;
  if (state & ControlMask) keys |= kMkControl;
  return keys;
}

void TrackPointer(int rootX, int rootY) {
  const X11Monitor monitor = X11PrimaryMonitor();
  SetPointerPosition(rootX - monitor.x, rootY - monitor.y);
}

// The key's keysym without modifiers, and its evdev code, which X's key
// codes are offset from by 8.
void TranslateKey(const X11Window& window, XKeyEvent& event) {
  const KeySym keysym = XLookupKeysym(&event, 0);
  const uint32_t scanCode = (event.keycode - 8) & 0xff;
  QueueKey(window.hwnd, static_cast<uint32_t>(keysym), scanCode, event.type == KeyPress,
           (event.state & X11AltMask()) != 0, (event.state & ControlMask) != 0);
}

// The wheel's steps arrive as presses and releases at once, in screen
// coordinates; the other buttons in the window's.
void TranslateButton(const X11Window& window, const XButtonEvent& event) {
  const bool wheel = event.button >= 4 && event.button <= 7;
  const X11Monitor monitor = X11PrimaryMonitor();
  const int x = wheel ? event.x_root - monitor.x : event.x;
  const int y = wheel ? event.y_root - monitor.y : event.y;
  QueueButton(window.hwnd, static_cast<int>(event.button), event.type == ButtonPress,
              MouseKeys(event.state), x, y);
}

void TranslateConfigure(const X11Window& window, WindowRecord& record,
                        const XConfigureEvent& event) {
  // A top-level popup has no frame: its position is in the root window.
  if (record.popup && !window.inHost) {
    record.x = event.x;
    record.y = event.y;
  }
  // X has no empty windows: a zero-sized one is 1 by 1 there, and is not
  // resized by reporting that.
  const int knownWidth = record.width > 0 ? record.width : 1;
  const int knownHeight = record.height > 0 ? record.height : 1;
  if (event.width == knownWidth && event.height == knownHeight) return;
  QueueResize(window.hwnd, event.width, event.height);
}

// A window that another client destroyed (in an embedded run, the host
// with its children) can only be closed; in a host, the run ends with it.
void TranslateDestroyed(X11Window& window, const WindowRecord& record,
                        const XDestroyWindowEvent& event) {
  if (event.window != window.window || record.destroying || window.destroyedElsewhere) return;
  window.destroyedElsewhere = true;
  if (window.inHost) {
    x11Layer.hostLost = true;
    return;
  }
  QueueClose(window.hwnd);
}

void Translate(XEvent& event) {
  if (event.type == MappingNotify) {
    XRefreshKeyboardMapping(&event.xmapping);
    return;
  }
  if (X11TakeStackingEvent(event)) return;
  if (X11TakeScreenChange(event)) {
    X11FollowMonitorChange();
    return;
  }
  if (X11TakeHostEvent(event)) return;
  if (!X11RedirectCoverEvent(event)) return;
  X11Window* window = X11FindWindowOfX(event.xany.window);
  WindowRecord* record = window != nullptr ? FindWindowRecord(window->hwnd) : nullptr;
  if (record == nullptr) return;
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
  if (input && (record->disabled || window->inHost)) return;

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
      QueueMotion(window->hwnd, MouseKeys(event.xmotion.state), event.xmotion.x, event.xmotion.y);
      return;
    case ConfigureNotify:
      TranslateConfigure(*window, *record, event.xconfigure);
      return;
    case DestroyNotify:
      TranslateDestroyed(*window, *record, event.xdestroywindow);
      return;
    case Expose:
      if (event.xexpose.count == 0) QueuePaint(window->hwnd);
      return;
    case ClientMessage:
      if (event.xclient.message_type == X11Atom("WM_PROTOCOLS") && event.xclient.format == 32 &&
          static_cast<Atom>(event.xclient.data.l[0]) == X11Atom("WM_DELETE_WINDOW")) {
        QueueClose(window->hwnd);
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

// Keeping the full-screen saver above every other program's windows.

#include "platform/x11/x11_stacking.h"

#include <cstdint>
#include <vector>

#include "platform/window_core/window_core.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_state.h"

namespace {

bool IsCover(Window window) {
  for (Window cover : x11Layer.covers) {
    if (cover == window) return true;
  }
  return false;
}

bool IsOwnWindow(Window window) {
  return X11FindWindowOfX(window) != nullptr || IsCover(window);
}

// The saver's windows from the top down: its shown boxes (newest first),
// the saver window, its covers.
std::vector<Window> OwnStack(const X11Window& saver) {
  std::vector<Window> stack;
  for (auto entry = x11Layer.windows.rbegin(); entry != x11Layer.windows.rend(); ++entry) {
    const X11Window& window = entry->second;
    const WindowRecord* record = FindWindowRecord(window.hwnd);
    if (window.hwnd == saver.hwnd || window.inHost || record == nullptr || !record->visible) {
      continue;
    }
    stack.push_back(window.window);
  }
  stack.push_back(saver.window);
  for (Window cover : x11Layer.covers) stack.push_back(cover);
  return stack;
}

// Whether a window of another program lies above the lowest of the saver
// window and its covers, in the root's stacking order (bottom first).
bool OtherWindowAbove(Display* display, const X11Window& saver) {
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
    return false;
  }
  bool ownSeen = false;
  bool above = false;
  for (unsigned i = 0; i < count && !above; ++i) {
    const Window child = children[i];
    if (child == saver.window || IsCover(child)) {
      ownSeen = true;
    } else if (!IsOwnWindow(child)) {
      above = ownSeen;
    }
  }
  if (children != nullptr) XFree(children);
  return above;
}

void PutOwnWindowsOnTop(Display* display, const X11Window& saver) {
  std::vector<Window> stack = OwnStack(saver);
  XRaiseWindow(display, stack.front());
  XRestackWindows(display, stack.data(), static_cast<int>(stack.size()));
  XFlush(display);
}

// The window an event of the root's children is about, if it can have
// changed what lies above the saver; None otherwise.
Window RestackedBy(const XEvent& event, Window root) {
  switch (event.type) {
    case MapNotify:
      return event.xmap.event == root ? event.xmap.window : None;
    case ConfigureNotify:
      return event.xconfigure.event == root ? event.xconfigure.window : None;
    case CirculateNotify:
      return event.xcirculate.event == root && event.xcirculate.place == PlaceOnTop
                 ? event.xcirculate.window
                 : None;
    case ReparentNotify:
      return event.xreparent.event == root && event.xreparent.parent == root
                 ? event.xreparent.window
                 : None;
    default:
      return None;
  }
}

bool IsChildEventOfRoot(const XEvent& event, Window root) {
  switch (event.type) {
    case CreateNotify:
    case DestroyNotify:
    case UnmapNotify:
    case MapNotify:
    case ReparentNotify:
    case ConfigureNotify:
    case GravityNotify:
    case CirculateNotify:
      return event.xany.window == root;
    default:
      return false;
  }
}

}  // namespace

void X11KeepOnTop(HWND hwnd) {
  Display* display = X11OpenedDisplay();
  if (display == nullptr || X11FindWindow(hwnd) == nullptr) return;
  const Window root = DefaultRootWindow(display);
  if (x11Layer.keptOnTop == nullptr) {
    XWindowAttributes attributes = {};
    x11Layer.rootMaskBeforeKeepingOnTop =
        XGetWindowAttributes(display, root, &attributes) != 0 ? attributes.your_event_mask : 0;
    XSelectInput(display, root, x11Layer.rootMaskBeforeKeepingOnTop | SubstructureNotifyMask);
  }
  x11Layer.keptOnTop = hwnd;
  // A window mapped while the saver itself was being mapped sent its event
  // before the selection: the order is looked at once now.
  const X11Window* saver = X11FindWindow(hwnd);
  if (OtherWindowAbove(display, *saver)) PutOwnWindowsOnTop(display, *saver);
}

void X11StopKeepingOnTop(HWND hwnd) {
  Display* display = X11OpenedDisplay();
  if (hwnd == nullptr || x11Layer.keptOnTop != hwnd) return;
  x11Layer.keptOnTop = nullptr;
  if (display != nullptr) {
    XSelectInput(display, DefaultRootWindow(display), x11Layer.rootMaskBeforeKeepingOnTop);
  }
}

bool X11TakeStackingEvent(const XEvent& event) {
  Display* display = X11OpenedDisplay();
  if (display == nullptr || x11Layer.keptOnTop == nullptr) return false;
  const Window root = DefaultRootWindow(display);
  if (!IsChildEventOfRoot(event, root)) return false;
  const Window moved = RestackedBy(event, root);
  // The saver's own restacking is not answered, so the layer never chases
  // its own events.
  if (moved == None || IsOwnWindow(moved)) return true;
  const X11Window* saver = X11FindWindow(x11Layer.keptOnTop);
  if (saver != nullptr && OtherWindowAbove(display, *saver)) PutOwnWindowsOnTop(display, *saver);
  return true;
}

// The host window of an embedded run: choosing it, placing the saver window
// inside it, following its size and noticing its end.

#include "platform/x11/x11_host_window.h"

#include <X11/Xatom.h>

#include "platform/win32.h"
#include "platform/window_core/window_core.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_state.h"

namespace {

X11Window* WindowInHost() {
  const auto found = x11Layer.windows.find(reinterpret_cast<uintptr_t>(x11Layer.windowInHost));
  return found != x11Layer.windows.end() ? &found->second : nullptr;
}

// The window a child of the root names in __SWM_VROOT, the virtual root of
// window managers that draw the desktop in a window of their own; None when
// there is none. Children may vanish while they are asked, so errors are
// expected here.
Window VirtualRoot(Display* display, Window root) {
  Window rootReturned = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(display, root, &rootReturned, &parent, &children, &count)) return None;
  const Atom property = XInternAtom(display, "__SWM_VROOT", False);
  Window found = None;
  X11BeginErrorTrap();
  for (unsigned i = 0; i < count && found == None; ++i) {
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    if (XGetWindowProperty(display, children[i], property, 0, 1, False, XA_WINDOW, &type, &format,
                           &items, &after, &value) == Success &&
        type == XA_WINDOW && format == 32 && items == 1 && value != nullptr) {
      found = static_cast<Window>(*reinterpret_cast<unsigned long*>(value));
    }
    if (value != nullptr) XFree(value);
  }
  X11EndErrorTrap();
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

X11HostChoice X11ChooseHostWindow(uint32_t id) {
  Display* display = X11Display();
  if (display == nullptr) return X11HostChoice::kNoDisplay;
  const Window window = static_cast<Window>(id);
  X11BeginErrorTrap();
  // Selected before the size is asked, so that no later change is missed.
  XSelectInput(display, window, StructureNotifyMask);
  XWindowAttributes attributes = {};
  const Status asked = XGetWindowAttributes(display, window, &attributes);
  const int error = X11EndErrorTrap();
  if (error != 0 || asked == 0) return X11HostChoice::kNoSuchWindow;
  if (attributes.c_class == InputOnly) {
    XSelectInput(display, window, NoEventMask);
    return X11HostChoice::kInputOnly;
  }
  if (XScreenNumberOfScreen(attributes.screen) != DefaultScreen(display)) {
    XSelectInput(display, window, NoEventMask);
    return X11HostChoice::kOtherScreen;
  }
  x11Layer.hostWindow = window;
  x11Layer.hostIsRoot = window == RootWindow(display, DefaultScreen(display));
  return X11HostChoice::kReady;
}

X11HostChoice X11ChooseRootHost() {
  Display* display = X11Display();
  if (display == nullptr) return X11HostChoice::kNoDisplay;
  const Window root = RootWindow(display, DefaultScreen(display));
  const Window virtualRoot = VirtualRoot(display, root);
  // A stale virtual root (its window gone) leaves the real one.
  if (virtualRoot != None && virtualRoot != root &&
      X11ChooseHostWindow(static_cast<uint32_t>(virtualRoot)) == X11HostChoice::kReady) {
    x11Layer.hostIsRoot = true;
    return X11HostChoice::kReady;
  }
  return X11ChooseHostWindow(static_cast<uint32_t>(root));
}

bool X11Embedded() {
  return x11Layer.hostWindow != None;
}

bool X11HostPlacement(Window* parent, int* width, int* height) {
  Display* display = X11OpenedDisplay();
  if (display == nullptr || x11Layer.hostWindow == None || WindowInHost() != nullptr) return false;
  int w = 1;
  int h = 1;
  X11BeginErrorTrap();
  XWindowAttributes attributes = {};
  if (XGetWindowAttributes(display, x11Layer.hostWindow, &attributes)) {
    w = attributes.width;
    h = attributes.height;
  }
  // Gone since it was chosen: the saver window is still made (in nothing,
  // its requests fail quietly) and closes as it would had the host gone later.
  if (X11EndErrorTrap() != 0) x11Layer.hostLost = true;
  *parent = x11Layer.hostWindow;
  *width = w;
  *height = h;
  return true;
}

void X11AdoptWindowInHost(HWND hwnd) {
  x11Layer.windowInHost = hwnd;
}

bool X11TakeHostEvent(const XEvent& event) {
  if (x11Layer.hostWindow == None || event.xany.window != x11Layer.hostWindow) return false;
  // Events the layer selected on its own windows can name the host only as
  // their parent, in other fields.
  if (event.type == DestroyNotify && event.xdestroywindow.window == x11Layer.hostWindow) {
    x11Layer.hostLost = true;
  } else if (event.type == ConfigureNotify && event.xconfigure.window == x11Layer.hostWindow) {
    // The saver window follows; its own ConfigureNotify brings the WM_SIZE.
    const X11Window* inHost = WindowInHost();
    Display* display = X11OpenedDisplay();
    if (inHost != nullptr && display != nullptr && !x11Layer.hostLost) {
      XMoveResizeWindow(
          display, inHost->window, 0, 0,
          static_cast<unsigned>(event.xconfigure.width > 0 ? event.xconfigure.width : 1),
          static_cast<unsigned>(event.xconfigure.height > 0 ? event.xconfigure.height : 1));
    }
  }
  return true;
}

void X11CloseIfHostLost() {
  if (!x11Layer.hostLost || x11Layer.hostLossClosed) return;
  X11Window* inHost = WindowInHost();
  if (inHost == nullptr) return;
  x11Layer.hostLossClosed = true;
  QueueClose(inHost->hwnd);
}

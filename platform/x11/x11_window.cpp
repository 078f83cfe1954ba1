// The X side of the layer's windows on Xlib: made with the layer's GLX
// visual, described to the window manager, mapped and waited for, grabbing
// the input while the full-screen window shows, destroyed unless another
// client destroyed them first. The order of the messages is the window
// core's.

#include "platform/x11/x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/x11/glx_configs.h"
#include "platform/x11/x11_cover.h"
#include "platform/x11/x11_cursor.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_host_window.h"
#include "platform/x11/x11_stacking.h"
#include "platform/x11/x11_state.h"

namespace {

// The visual's pixel value for a colour 0xRRGGBB.
unsigned long PixelOf(const Visual* visual, unsigned long rgb) {
  const unsigned long masks[3] = {visual->red_mask, visual->green_mask, visual->blue_mask};
  unsigned long pixel = 0;
  for (int channel = 0; channel < 3; ++channel) {
    const unsigned long mask = masks[channel];
    if (mask == 0) continue;
    int shift = 0;
    while (((mask >> shift) & 1) == 0) ++shift;
    int bits = 0;
    while (((mask >> (shift + bits)) & 1) != 0) ++bits;
    const unsigned long value = (rgb >> (16 - 8 * channel)) & 0xff;
    const unsigned long scaled = bits >= 8 ? value << (bits - 8) : value >> (8 - bits);
    pixel |= (scaled << shift) & mask;
  }
  return pixel;
}

void SetTextProperty(Display* display, Window window, const char* property, const char* type,
                     const std::string& text) {
  XChangeProperty(display, window, X11Atom(property), X11Atom(type), 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text.data()),
                  static_cast<int>(text.size()));
}

void DescribeToWindowManager(Display* display, const X11Window& xWindow, const WindowRecord& record,
                             const WindowCreation& creation, int rootX, int rootY) {
  const Window window = xWindow.window;
  // The title goes out as it is, in both the legacy and the UTF-8 property;
  // an empty one stays empty.
  SetTextProperty(display, window, "WM_NAME", "STRING", creation.title);
  SetTextProperty(display, window, "_NET_WM_NAME", "UTF8_STRING", creation.title);

  XClassHint classHint = {};
  std::string instance = creation.instanceName;
  std::string className = creation.className;
  classHint.res_name = &instance[0];
  classHint.res_class = &className[0];
  XSetClassHint(display, window, &classHint);

  Atom deleteWindow = X11Atom("WM_DELETE_WINDOW");
  XSetWMProtocols(display, window, &deleteWindow, 1);

  const long pid = static_cast<long>(getpid());
  XChangeProperty(display, window, X11Atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);

  if (const X11Window* owner = X11FindWindow(record.owner)) {
    XSetTransientForHint(display, window, owner->window);
  }
  // Drawn over the whole root, the saver is the desktop: a window manager
  // keeps it below everything and leaves it unframed.
  if (xWindow.inHost && x11Layer.hostIsRoot) {
    const Atom desktop = X11Atom("_NET_WM_WINDOW_TYPE_DESKTOP");
    XChangeProperty(display, window, X11Atom("_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&desktop), 1);
  }
  // Windows places a window where it is asked to.
  XSizeHints hints = {};
  hints.flags = USPosition | USSize;
  hints.x = rootX;
  hints.y = rootY;
  hints.width = std::max(1, record.width);
  hints.height = std::max(1, record.height);
  XSetWMNormalHints(display, window, &hints);
}

void WaitUntilMapped(Display* display, Window window) {
  // A window manager may take a moment; a window that never shows is given up
  // on after two seconds rather than hanging the program, and one whose host
  // has gone at once.
  for (int waited = 0; waited < 2000 && !x11Layer.hostLost; waited += 20) {
    XEvent event;
    if (XCheckTypedWindowEvent(display, window, MapNotify, &event)) return;
    X11WaitForEvents(20);
  }
}

void Pause(long milliseconds) {
  timespec delay = {0, milliseconds * 1000000L};
  while (nanosleep(&delay, &delay) != 0 && errno == EINTR) {
  }
}

// Another client may hold a grab for a moment (a key still being released,
// a menu closing), so each grab is tried for about a second.
bool Grab(Display* display, Window window) {
  bool keyboard = false;
  bool mouse = false;
  for (int attempt = 0; attempt < 50 && !(keyboard && mouse); ++attempt) {
    if (attempt > 0) Pause(20);
    if (!keyboard) {
      keyboard = XGrabKeyboard(display, window, False, GrabModeAsync, GrabModeAsync, CurrentTime) ==
                 GrabSuccess;
    }
    if (!mouse) {
      mouse = XGrabPointer(display, window, False,
                           ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                           GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
    }
  }
  return keyboard || mouse;
}

// The class cursor, or none at all while Win32's display counter is below 0.
// A window in a host shows the host's cursor, whatever the counter says: the
// host decides whether the pointer shows.
void ApplyCursor(Display* display, const X11Window& record) {
  if (X11WindowGone(record)) return;
  const Cursor cursor = record.inHost ? None : X11CursorToShow(record.classCursor);
  if (cursor == None) {
    XUndefineCursor(display, record.window);
  } else {
    XDefineCursor(display, record.window, cursor);
  }
}

void ReleaseGrabs(Display* display, X11Window& record) {
  if (!record.grabbing) return;
  XUngrabKeyboard(display, CurrentTime);
  XUngrabPointer(display, CurrentTime);
  record.grabbing = false;
  if (x11Layer.grabbingWindow == record.hwnd) x11Layer.grabbingWindow = nullptr;
}

// Takes the grabs for a window, shown or about to be marked shown.
bool GrabFor(X11Window& window) {
  Display* display = X11OpenedDisplay();
  if (display == nullptr) return false;
  // A client's new grab replaces its old one, so the grabs simply move.
  if (X11Window* previous = X11FindWindow(x11Layer.grabbingWindow)) previous->grabbing = false;
  x11Layer.grabbingWindow = nullptr;
  if (!Grab(display, window.window)) return false;
  window.grabbing = true;
  x11Layer.grabbingWindow = window.hwnd;
  return true;
}

}  // namespace

bool X11CreateWindow(WindowRecord& record, const WindowCreation& creation) {
  Display* display = X11Display();
  if (display == nullptr) {
    NoteWindowWantedWithoutDisplay();
    return false;
  }
  const X11WindowVisual& visual = X11WindowVisualOf(display);
  const X11Monitor monitor = X11PrimaryMonitor();
  int rootX = monitor.x + creation.x;
  int rootY = monitor.y + creation.y;
  int width = creation.width;
  int height = creation.height;
  Window parent = DefaultRootWindow(display);
  // In an embedded run the full-screen popup is the saver window, and goes
  // into the host.
  const bool wantsHost = record.popup && record.owner == nullptr && X11Embedded();
  const bool inHost = wantsHost && X11HostPlacement(&parent, &width, &height);
  if (inHost) {
    rootX = 0;
    rootY = 0;
  }

  // In an embedded run the host's owner holds the input: no window grabs.
  const bool fullScreen = !X11Embedded() && record.popup && rootX <= monitor.x &&
                          rootY <= monitor.y && rootX + width >= monitor.x + monitor.width &&
                          rootY + height >= monitor.y + monitor.height;

  XSetWindowAttributes attributes = {};
  unsigned long mask = CWColormap | CWBorderPixel | CWEventMask | CWOverrideRedirect;
  attributes.colormap = visual.colormap;
  attributes.border_pixel = 0;
  // Popups are left alone by the window manager.
  attributes.override_redirect = record.popup && !inHost ? True : False;
  attributes.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                          PointerMotionMask | StructureNotifyMask | ExposureMask;
  if (inHost) {
    // No input is selected, so that keys, buttons and motion over the saver
    // reach the host as if the saver were not there; nothing the user does
    // can end the run. No background either: the host's picture stays until
    // the first frame covers it.
    attributes.event_mask = StructureNotifyMask | ExposureMask;
    attributes.background_pixmap = None;
    mask |= CWBackPixmap;
  } else if (fullScreen) {
    // How the Linux host shows a full-screen saver before its first frame:
    // not at all (it is mapped at that frame, X11MapAtFirstFrame), and black
    // behind a box shown over it before one. The class brush, the system's
    // white, would flash across the dark screen a saver starts on; windows
    // of other kinds keep their class brush, as Win32 paints it.
    attributes.background_pixel = PixelOf(visual.visual, 0x000000);
    mask |= CWBackPixel;
  } else if (creation.hasBackground) {
    attributes.background_pixel = PixelOf(visual.visual, creation.background);
    mask |= CWBackPixel;
  } else {
    attributes.background_pixmap = None;
    mask |= CWBackPixmap;
  }
  // X has no empty windows; a zero size still reports zero in WM_SIZE.
  const Window window =
      XCreateWindow(display, parent, rootX, rootY, static_cast<unsigned>(std::max(1, width)),
                    static_cast<unsigned>(std::max(1, height)), 0, visual.depth, InputOutput,
                    visual.visual, mask, &attributes);
  if (window == None) return false;

  X11Window& xWindow = x11Layer.windows[reinterpret_cast<uintptr_t>(record.hwnd)];
  xWindow.hwnd = record.hwnd;
  xWindow.window = window;
  xWindow.inHost = inHost;
  xWindow.classCursor = X11CursorOfHandle(record.classCursor);
  // Where the window is in the root window (or in the host): input on the
  // covers of other monitors is given relative to it.
  record.x = rootX;
  record.y = rootY;
  record.width = width;
  record.height = height;
  record.fullScreen = fullScreen;
  if (inHost) X11AdoptWindowInHost(record.hwnd);
  DescribeToWindowManager(display, xWindow, record, creation, rootX, rootY);
  ApplyCursor(display, xWindow);
  return true;
}

namespace {

// Maps the window and, full screen, lays the covers, takes the input and
// keeps the window on top.
void MapShownWindow(WindowRecord& record, X11Window* xWindow) {
  Display* display = X11OpenedDisplay();
  if (display == nullptr) return;
  const Window window = xWindow->window;
  // A window in a host keeps its place among the host's children and leaves
  // the keyboard focus to the host's owner.
  if (xWindow->inHost) {
    XMapWindow(display, window);
  } else {
    XMapRaised(display, window);
  }
  WaitUntilMapped(display, window);
  if (!xWindow->inHost) {
    // Showing activates the window; without a window manager nobody else
    // would give it the keyboard focus.
    X11BeginErrorTrap();
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    X11EndErrorTrap();
  }
  if (record.fullScreen) {
    X11CoverOtherMonitors(record.hwnd);
    GrabFor(*xWindow);
    X11KeepOnTop(record.hwnd);
  }
  XFlush(display);
}

}  // namespace

// A full-screen window waits for its first frame: until then the user keeps
// the desktop, the keyboard and the pointer, so that a start that stalls
// (an image that does not arrive, a driver) holds nothing of theirs.
void X11ShowWindow(WindowRecord& record) {
  X11Window* xWindow = X11FindWindow(record.hwnd);
  if (X11OpenedDisplay() == nullptr || xWindow == nullptr) return;
  if (record.fullScreen) {
    xWindow->waitingForFirstFrame = true;
    return;
  }
  MapShownWindow(record, xWindow);
}

void X11MapAtFirstFrame(HWND hwnd) {
  X11Window* xWindow = X11FindWindow(hwnd);
  WindowRecord* record = FindWindowRecord(hwnd);
  if (xWindow == nullptr || record == nullptr || !xWindow->waitingForFirstFrame) return;
  xWindow->waitingForFirstFrame = false;
  MapShownWindow(*record, xWindow);
}

void X11MapEveryWindowAwaitingItsFrame() {
  std::vector<HWND> waiting;
  for (const auto& entry : x11Layer.windows) {
    if (entry.second.waitingForFirstFrame) waiting.push_back(entry.second.hwnd);
  }
  for (HWND hwnd : waiting) X11MapAtFirstFrame(hwnd);
}

void X11HideWindow(WindowRecord& record) {
  Display* display = X11OpenedDisplay();
  X11Window* xWindow = X11FindWindow(record.hwnd);
  if (display == nullptr || xWindow == nullptr) return;
  xWindow->waitingForFirstFrame = false;
  X11StopKeepingOnTop(record.hwnd);
  X11RemoveCovers(record.hwnd);
  ReleaseGrabs(display, *xWindow);
  XUnmapWindow(display, xWindow->window);
  XFlush(display);
}

void X11DestroyWindow(WindowRecord& record) {
  Display* display = X11OpenedDisplay();
  X11Window* xWindow = X11FindWindow(record.hwnd);
  if (xWindow == nullptr) return;
  if (display != nullptr) {
    X11StopKeepingOnTop(record.hwnd);
    ReleaseGrabs(display, *xWindow);
    X11RemoveCovers(record.hwnd);
    if (!X11WindowGone(*xWindow)) XDestroyWindow(display, xWindow->window);
    XFlush(display);
  }
  x11Layer.windows.erase(reinterpret_cast<uintptr_t>(record.hwnd));
}

void X11ApplyCursors() {
  Display* display = X11OpenedDisplay();
  if (display == nullptr) return;
  for (const auto& entry : x11Layer.windows) ApplyCursor(display, entry.second);
  X11ApplyCoverCursor();
  // A round trip, so that the pointer has changed by the time ShowCursor
  // returns, for the user and for anyone asking the server.
  XSync(display, False);
}

bool X11WindowGone(const X11Window& window) {
  return window.destroyedElsewhere || (window.inHost && x11Layer.hostLost);
}

HWND X11GrabbingWindow() {
  return X11FindWindow(x11Layer.grabbingWindow) != nullptr ? x11Layer.grabbingWindow : nullptr;
}

bool X11TakeGrabs(HWND hwnd) {
  X11Window* xWindow = X11FindWindow(hwnd);
  const WindowRecord* record = FindWindowRecord(hwnd);
  if (xWindow == nullptr || record == nullptr || !record->visible) return false;
  return GrabFor(*xWindow);
}

unsigned long X11PixelOf(unsigned long rgb) {
  Display* display = X11Display();
  if (display == nullptr) return 0;
  return PixelOf(X11WindowVisualOf(display).visual, rgb);
}

// Window classes and windows on Xlib, with the order of messages Win32 keeps:
// WM_CREATE and then WM_SIZE inside CreateWindowExA, WM_DESTROY inside
// DestroyWindow.

#include "platform/x11/x11_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

#include "platform/win32.h"
#include "platform/x11/glx_configs.h"
#include "platform/x11/message_queue.h"
#include "platform/x11/x11_cover.h"
#include "platform/x11/x11_cursor.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_host_window.h"
#include "platform/x11/x11_state.h"

namespace {

// Whether the X window is known to be gone: destroyed by another client, or
// in a host that has gone, whose children went with it.
bool XWindowGone(const X11Window& record) {
  return record.destroyedElsewhere || (record.inHost && x11Layer.hostLost);
}

// The stock brushes as tokens, with the grey each one fills with; the
// system asks only for the white one.
constexpr uintptr_t kStockBrushBase = 0x5000;
constexpr int kStockBrushCount = 6;  // white, light grey, grey, dark grey, black, null
constexpr unsigned long kStockBrushColours[kStockBrushCount] = {0xffffff, 0xc0c0c0, 0x808080,
                                                                0x404040, 0x000000, 0};
constexpr int kNullBrush = 5;

const HICON kApplicationIcon = reinterpret_cast<HICON>(static_cast<uintptr_t>(0x7f00));

bool SameClassName(const std::string& a, const char* b) {
  return a.size() == std::strlen(b) && strncasecmp(a.c_str(), b, a.size()) == 0;
}

// A class name is either text or, in the low word of the pointer, an atom.
X11WindowClass* FindClass(LPCSTR name) {
  if (name == nullptr) return nullptr;
  const uintptr_t value = reinterpret_cast<uintptr_t>(name);
  for (X11WindowClass& windowClass : x11Layer.classes) {
    if (value <= 0xffff ? windowClass.atom == value : SameClassName(windowClass.name, name)) {
      return &windowClass;
    }
  }
  return nullptr;
}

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

void DescribeToWindowManager(Display* display, const X11Window& record,
                             const X11WindowOptions& options, int rootX, int rootY) {
  const Window window = record.window;
  // The title goes out as it is, in both the legacy and the UTF-8 property;
  // an empty one stays empty.
  SetTextProperty(display, window, "WM_NAME", "STRING", options.title);
  SetTextProperty(display, window, "_NET_WM_NAME", "UTF8_STRING", options.title);

  XClassHint classHint = {};
  std::string instance = options.instanceName;
  std::string className = options.className;
  classHint.res_name = &instance[0];
  classHint.res_class = &className[0];
  XSetClassHint(display, window, &classHint);

  Atom deleteWindow = X11Atom("WM_DELETE_WINDOW");
  XSetWMProtocols(display, window, &deleteWindow, 1);

  const long pid = static_cast<long>(getpid());
  XChangeProperty(display, window, X11Atom("_NET_WM_PID"), XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&pid), 1);

  if (const X11Window* owner = X11FindWindow(options.owner)) {
    XSetTransientForHint(display, window, owner->window);
  }
  // Drawn over the whole root, the saver is the desktop: a window manager
  // keeps it below everything and leaves it unframed.
  if (record.inHost && x11Layer.hostIsRoot) {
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
  if (XWindowGone(record)) return;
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

}  // namespace

ATOM RegisterClassA(const WNDCLASSA* lpWndClass) {
  if (lpWndClass == nullptr || lpWndClass->lpszClassName == nullptr ||
      lpWndClass->lpfnWndProc == nullptr ||
      reinterpret_cast<uintptr_t>(lpWndClass->lpszClassName) <= 0xffff ||
      FindClass(lpWndClass->lpszClassName) != nullptr) {
    return 0;
  }
  X11WindowClass windowClass;
  windowClass.atom = x11Layer.nextAtom++;
  windowClass.name = lpWndClass->lpszClassName;
  windowClass.procedure = lpWndClass->lpfnWndProc;
  windowClass.cursor = lpWndClass->hCursor;
  windowClass.background = lpWndClass->hbrBackground;
  x11Layer.classes.push_back(windowClass);
  return windowClass.atom;
}

// Only the stock application icon exists; the window manager is not told of it.
HICON LoadIconA(HINSTANCE hInstance, LPCSTR lpIconName) {
  if (hInstance != nullptr || lpIconName != IDI_APPLICATION) return nullptr;
  return kApplicationIcon;
}

HGDIOBJ GetStockObject(int i) {
  if (i < 0 || i >= kStockBrushCount) return nullptr;
  return reinterpret_cast<HGDIOBJ>(kStockBrushBase + static_cast<uintptr_t>(i));
}

HWND CreateWindowExA(DWORD, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                     int nWidth, int nHeight, HWND hWndParent, HMENU, HINSTANCE, LPVOID) {
  const X11WindowClass* windowClass = FindClass(lpClassName);
  if (windowClass == nullptr) return nullptr;
  X11WindowOptions options;
  options.procedure = windowClass->procedure;
  options.title = lpWindowName != nullptr ? lpWindowName : "";
  options.x = X;
  options.y = Y;
  options.width = nWidth;
  options.height = nHeight;
  options.popup = (dwStyle & WS_POPUP) != 0;
  options.owner = hWndParent;
  const uintptr_t brush = reinterpret_cast<uintptr_t>(windowClass->background);
  if (brush >= kStockBrushBase && brush < kStockBrushBase + kNullBrush) {
    options.hasBackground = true;
    options.background = kStockBrushColours[brush - kStockBrushBase];
  }
  options.cursor = X11CursorOfHandle(windowClass->cursor);
  options.instanceName = program_invocation_short_name;
  options.className = windowClass->name;
  // In an embedded run the full-screen popup is the saver window, and goes
  // into the host.
  options.inHost = options.popup && hWndParent == nullptr && X11Embedded();
  return X11CreateWindow(options);
}

HWND X11CreateWindow(const X11WindowOptions& options) {
  Display* display = X11Display();
  if (display == nullptr) x11Layer.windowWantedWithoutDisplay = true;
  if (display == nullptr || options.procedure == nullptr) return nullptr;
  const X11WindowVisual& visual = X11WindowVisualOf(display);
  const X11Monitor monitor = X11PrimaryMonitor();
  int rootX = monitor.x + options.x;
  int rootY = monitor.y + options.y;
  int width = options.width;
  int height = options.height;
  Window parent = DefaultRootWindow(display);
  const bool inHost = options.inHost && X11HostPlacement(&parent, &width, &height);
  if (inHost) {
    rootX = 0;
    rootY = 0;
  }

  XSetWindowAttributes attributes = {};
  unsigned long mask = CWColormap | CWBorderPixel | CWEventMask | CWOverrideRedirect;
  attributes.colormap = visual.colormap;
  attributes.border_pixel = 0;
  attributes.override_redirect = options.popup && !inHost ? True : False;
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
  } else if (options.hasBackground) {
    attributes.background_pixel = PixelOf(visual.visual, options.background);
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
  if (window == None) return nullptr;

  const HWND hwnd = reinterpret_cast<HWND>(x11Layer.nextHandle);
  x11Layer.nextHandle += 0x10;
  X11Window& record = x11Layer.windows[reinterpret_cast<uintptr_t>(hwnd)];
  record.hwnd = hwnd;
  record.window = window;
  record.procedure = options.procedure;
  record.owner = options.owner;
  record.x = rootX;
  record.y = rootY;
  record.width = width;
  record.height = height;
  record.popup = options.popup;
  record.inHost = inHost;
  // In an embedded run the host's owner holds the input: no window grabs.
  record.fullScreen = !X11Embedded() && options.popup && rootX <= monitor.x && rootY <= monitor.y &&
                      rootX + width >= monitor.x + monitor.width &&
                      rootY + height >= monitor.y + monitor.height;
  record.classCursor = options.cursor;
  if (inHost) X11AdoptWindowInHost(hwnd);
  DescribeToWindowManager(display, record, options, rootX, rootY);
  ApplyCursor(display, record);

  // WM_CREATE's lParam would point at a CREATESTRUCT; the system's window
  // procedure never reads it, so the layer passes 0.
  if (X11SendMessage(hwnd, WM_CREATE, 0, 0) == -1) {
    DestroyWindow(hwnd);
    return nullptr;
  }
  const X11Window* created = X11FindWindow(hwnd);
  if (created == nullptr) return nullptr;
  const LPARAM size = static_cast<LPARAM>((static_cast<uint32_t>(created->height & 0xffff) << 16) |
                                          static_cast<uint32_t>(created->width & 0xffff));
  X11SendMessage(hwnd, WM_SIZE, SIZE_RESTORED, size);
  return X11FindWindow(hwnd) != nullptr ? hwnd : nullptr;
}

BOOL ShowWindow(HWND hWnd, int nCmdShow) {
  X11Window* record = X11FindWindow(hWnd);
  Display* display = X11OpenedDisplay();
  if (record == nullptr || display == nullptr) return FALSE;
  const BOOL wasVisible = record->visible ? TRUE : FALSE;
  if (nCmdShow == SW_HIDE) {
    X11RemoveCovers(hWnd);
    ReleaseGrabs(display, *record);
    XUnmapWindow(display, record->window);
    XFlush(display);
    record->visible = false;
    return wasVisible;
  }
  if (record->visible) return wasVisible;
  const Window window = record->window;
  const bool inHost = record->inHost;
  // A window in a host keeps its place among the host's children and leaves
  // the keyboard focus to the host's owner.
  if (inHost) {
    XMapWindow(display, window);
  } else {
    XMapRaised(display, window);
  }
  WaitUntilMapped(display, window);
  record = X11FindWindow(hWnd);
  if (record == nullptr) return wasVisible;
  record->visible = true;
  if (!inHost) {
    // Showing activates the window; without a window manager nobody else
    // would give it the keyboard focus.
    X11BeginErrorTrap();
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    X11EndErrorTrap();
  }
  if (record->fullScreen) {
    X11CoverOtherMonitors(hWnd);
    X11TakeGrabs(hWnd);
  }
  XFlush(display);
  return wasVisible;
}

BOOL DestroyWindow(HWND hWnd) {
  X11Window* record = X11FindWindow(hWnd);
  if (record == nullptr) return FALSE;
  if (record->destroying) return TRUE;
  record->destroying = true;

  // Windows destroys the windows a window owns before the window itself.
  std::vector<HWND> owned;
  for (auto& entry : x11Layer.windows) {
    if (entry.second.owner == hWnd) owned.push_back(entry.second.hwnd);
  }
  for (HWND hwnd : owned) DestroyWindow(hwnd);

  X11SendMessage(hWnd, WM_DESTROY, 0, 0);

  record = X11FindWindow(hWnd);
  Display* display = X11OpenedDisplay();
  if (record != nullptr && display != nullptr) {
    if (record->glxWindow != None) {
      // A context still current on the window would draw into nothing.
      if (glXGetCurrentDrawable() == record->glxWindow) {
        glXMakeContextCurrent(display, None, None, nullptr);
      }
      // The server freed the GLX window with its X window.
      if (!XWindowGone(*record)) glXDestroyWindow(display, record->glxWindow);
    }
    ReleaseGrabs(display, *record);
    X11RemoveCovers(hWnd);
    if (!XWindowGone(*record)) XDestroyWindow(display, record->window);
    XFlush(display);
  }
  x11Layer.messageQueue.DiscardWindow(hWnd);
  x11Layer.windows.erase(reinterpret_cast<uintptr_t>(hWnd));
  return TRUE;
}

int GetSystemMetrics(int nIndex) {
  if (nIndex != SM_CXSCREEN && nIndex != SM_CYSCREEN) return 0;
  const X11Monitor monitor = X11PrimaryMonitor();
  return nIndex == SM_CXSCREEN ? monitor.width : monitor.height;
}

X11Window* X11FindWindow(HWND hwnd) {
  const auto found = x11Layer.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  return found != x11Layer.windows.end() ? &found->second : nullptr;
}

X11Window* X11FindWindowOfX(Window window) {
  for (auto& entry : x11Layer.windows) {
    if (entry.second.window == window) return &entry.second;
  }
  return nullptr;
}

X11Window* X11FindWindowOfDc(HDC dc) {
  if (dc == nullptr) return nullptr;
  for (auto& entry : x11Layer.windows) {
    if (entry.second.dc == dc) return &entry.second;
  }
  return nullptr;
}

LRESULT X11SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  const X11Window* record = X11FindWindow(hwnd);
  if (record == nullptr) return 0;
  return record->procedure(hwnd, message, wParam, lParam);
}

int ShowCursor(BOOL bShow) {
  const bool wasHidden = X11CursorHidden();
  const int counter = X11StepCursorCounter(bShow != FALSE);
  Display* display = X11OpenedDisplay();
  if (wasHidden != X11CursorHidden() && display != nullptr) {
    for (const auto& entry : x11Layer.windows) ApplyCursor(display, entry.second);
    X11ApplyCoverCursor();
    // A round trip, so that the pointer has changed by the time ShowCursor
    // returns, for the user and for anyone asking the server.
    XSync(display, False);
  }
  return counter;
}

bool X11WindowWantedWithoutDisplay() {
  return x11Layer.windowWantedWithoutDisplay;
}

HWND X11GrabbingWindow() {
  return X11FindWindow(x11Layer.grabbingWindow) != nullptr ? x11Layer.grabbingWindow : nullptr;
}

bool X11TakeGrabs(HWND hwnd) {
  X11Window* record = X11FindWindow(hwnd);
  Display* display = X11OpenedDisplay();
  if (record == nullptr || display == nullptr || !record->visible) return false;
  // A client's new grab replaces its old one, so the grabs simply move.
  if (X11Window* previous = X11FindWindow(x11Layer.grabbingWindow)) previous->grabbing = false;
  x11Layer.grabbingWindow = nullptr;
  if (!Grab(display, record->window)) return false;
  record->grabbing = true;
  x11Layer.grabbingWindow = hwnd;
  return true;
}

unsigned long X11PixelOf(unsigned long rgb) {
  Display* display = X11Display();
  if (display == nullptr) return 0;
  return PixelOf(X11WindowVisualOf(display).visual, rgb);
}

MSG X11MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG result = {};
  result.hwnd = hwnd;
  result.message = message;
  result.wParam = wParam;
  result.lParam = lParam;
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  result.time = static_cast<DWORD>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                   static_cast<uint64_t>(now.tv_nsec) / 1000000u);
  result.pt = x11Layer.pointer;
  return result;
}

void X11SetPointerPosition(int x, int y) {
  x11Layer.pointer.x = x;
  x11Layer.pointer.y = y;
}

// The black covers over the monitors that the full-screen window leaves.

#include "platform/x11/x11_cover.h"

#include <X11/Xutil.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window_core/window_core.h"
#include "platform/x11/x11_cursor.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_monitors.h"
#include "platform/x11/x11_state.h"

namespace {

// The window the covers are for: its X side, found by the state record
// rather than the window file, which calls into this one, and the core's
// record with its place and size.
struct Covered {
  X11Window* x = nullptr;
  WindowRecord* record = nullptr;
};

Covered CoveredWindow() {
  const auto found = x11Layer.windows.find(reinterpret_cast<uintptr_t>(x11Layer.coveredFor));
  if (found == x11Layer.windows.end()) return Covered();
  WindowRecord* record = FindWindowRecord(x11Layer.coveredFor);
  return record != nullptr ? Covered{&found->second, record} : Covered();
}

bool Inside(const X11Monitor& monitor, const WindowRecord& window) {
  return monitor.x >= window.x && monitor.y >= window.y &&
         monitor.x + monitor.width <= window.x + window.width &&
         monitor.y + monitor.height <= window.y + window.height;
}

// The monitors the window leaves uncovered: every one not wholly inside it
// (a monitor that mirrors the primary one shows the saver already).
std::vector<X11Monitor> UncoveredMonitors(Display* display, const WindowRecord& window) {
  std::vector<X11Monitor> uncovered;
  for (const X11Monitor& monitor : X11MonitorsOf(display)) {
    if (!Inside(monitor, window)) uncovered.push_back(monitor);
  }
  return uncovered;
}

void ApplyCursor(Display* display, Window cover, const X11Window& window) {
  const Cursor cursor = X11CursorToShow(window.classCursor);
  if (cursor == None) {
    XUndefineCursor(display, cover);
  } else {
    XDefineCursor(display, cover, cursor);
  }
}

Window MakeCover(Display* display, const X11Window& window, const X11Monitor& monitor) {
  const int screen = DefaultScreen(display);
  XSetWindowAttributes attributes = {};
  attributes.override_redirect = True;
  attributes.background_pixel = BlackPixel(display, screen);
  attributes.border_pixel = 0;
  // Only input: the server paints the black itself.
  attributes.event_mask =
      KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;
  const Window cover =
      XCreateWindow(display, RootWindow(display, screen), monitor.x, monitor.y,
                    static_cast<unsigned>(monitor.width), static_cast<unsigned>(monitor.height), 0,
                    CopyFromParent, InputOutput, CopyFromParent,
                    CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
  // Named for those who look at the window tree; no window manager sees it.
  XClassHint classHint = {};
  std::string instance = "lumora-cover";
  std::string className = "Lumora";
  classHint.res_name = &instance[0];
  classHint.res_class = &className[0];
  XSetClassHint(display, cover, &classHint);
  ApplyCursor(display, cover, window);
  return cover;
}

// Lays one cover over each uncovered monitor, reusing the covers there are,
// each stacked right below the window, so that a box shown above the window
// stays above them too.
void LayCovers(Display* display, const X11Window& window, const WindowRecord& area) {
  const std::vector<X11Monitor> monitors = UncoveredMonitors(display, area);
  std::vector<Window>& covers = x11Layer.covers;
  while (covers.size() > monitors.size()) {
    XDestroyWindow(display, covers.back());
    covers.pop_back();
  }
  for (size_t i = 0; i < monitors.size(); ++i) {
    const X11Monitor& monitor = monitors[i];
    if (i == covers.size()) {
      covers.push_back(MakeCover(display, window, monitor));
    } else {
      XMoveResizeWindow(display, covers[i], monitor.x, monitor.y,
                        static_cast<unsigned>(monitor.width),
                        static_cast<unsigned>(monitor.height));
    }
    XWindowChanges below = {};
    below.sibling = window.window;
    below.stack_mode = Below;
    XConfigureWindow(display, covers[i], CWSibling | CWStackMode, &below);
    XMapWindow(display, covers[i]);
  }
  XFlush(display);
}

bool IsCover(Window window) {
  for (Window cover : x11Layer.covers) {
    if (cover == window) return true;
  }
  return false;
}

}  // namespace

void X11CoverOtherMonitors(HWND hwnd) {
  Display* display = X11OpenedDisplay();
  const auto found = x11Layer.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  const WindowRecord* record = FindWindowRecord(hwnd);
  if (display == nullptr || found == x11Layer.windows.end() || record == nullptr) return;
  if (x11Layer.coveredFor != nullptr && x11Layer.coveredFor != hwnd) {
    X11RemoveCovers(x11Layer.coveredFor);
  }
  x11Layer.coveredFor = hwnd;
  X11WatchScreenChanges(display);
  LayCovers(display, found->second, *record);
}

void X11RemoveCovers(HWND hwnd) {
  Display* display = X11OpenedDisplay();
  if (hwnd == nullptr || x11Layer.coveredFor != hwnd) return;
  if (display != nullptr) {
    for (Window cover : x11Layer.covers) XDestroyWindow(display, cover);
    XFlush(display);
  }
  x11Layer.covers.clear();
  x11Layer.coveredFor = nullptr;
}

void X11ApplyCoverCursor() {
  Display* display = X11OpenedDisplay();
  const X11Window* window = CoveredWindow().x;
  if (display == nullptr || window == nullptr) return;
  for (Window cover : x11Layer.covers) ApplyCursor(display, cover, *window);
}

bool X11RedirectCoverEvent(XEvent& event) {
  if (x11Layer.covers.empty() || !IsCover(event.xany.window)) return true;
  const Covered window = CoveredWindow();
  if (window.x == nullptr) return false;
  // Win32 gives pointer positions relative to the window's client area,
  // outside it too (as to a window that holds the capture). Key, button and
  // motion events share these fields under their own types.
  const auto moveTo = [window](auto& input) {
    input.window = window.x->window;
    input.x = input.x_root - window.record->x;
    input.y = input.y_root - window.record->y;
    return true;
  };
  switch (event.type) {
    case KeyPress:
    case KeyRelease:
      return moveTo(event.xkey);
    case ButtonPress:
    case ButtonRelease:
      return moveTo(event.xbutton);
    case MotionNotify:
      return moveTo(event.xmotion);
    default:
      return false;
  }
}

void X11FollowMonitorChange() {
  Display* display = X11OpenedDisplay();
  const Covered covered = CoveredWindow();
  if (display == nullptr || covered.x == nullptr) return;
  WindowRecord* window = covered.record;
  const X11Monitor primary = X11PrimaryMonitor();
  if (primary.width <= 0 || primary.height <= 0) return;
  if (window->x != primary.x || window->y != primary.y || window->width != primary.width ||
      window->height != primary.height) {
    XMoveResizeWindow(display, covered.x->window, primary.x, primary.y,
                      static_cast<unsigned>(primary.width), static_cast<unsigned>(primary.height));
  }
  // The covers are laid against the area the window is going to cover; its
  // size in the record changes with the ConfigureNotify that brings WM_SIZE.
  WindowRecord target = *window;
  target.x = primary.x;
  target.y = primary.y;
  target.width = primary.width;
  target.height = primary.height;
  window->x = primary.x;
  window->y = primary.y;
  LayCovers(display, *covered.x, target);
}

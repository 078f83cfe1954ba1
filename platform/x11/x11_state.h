#pragma once

// Everything the X11 backend keeps for the run, in one record: the connection
// and what it knows about the screen, the GLX visual of the windows, the
// window classes and windows, the cursor, the keyboard, the host window of
// an embedded run, the open message boxes and the thread's message queue.
// The connection opens on first use (X11Display) and lasts until the process
// ends; nothing in it outlives the process, so there is no close step. The
// record's types live here too, so that every file of the backend can
// include this header and nothing else of another file's.

#include <GL/glx.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/posix_win32_types.h"
#include "platform/x11/message_queue.h"

// A monitor in root-window coordinates. Win32 screen coordinates have their
// origin at the top-left corner of the primary one.
struct X11Monitor {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The visual, depth and colormap every window of the layer is made with.
struct X11WindowVisual {
  Visual* visual = nullptr;
  VisualID id = 0;
  int depth = 0;
  Colormap colormap = None;
};

// A registered window class.
struct X11WindowClass {
  ATOM atom = 0;
  std::string name;
  WNDPROC procedure = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
};

// The layer's record of each window it has made, shared by its X11 and GLX
// files. A window handle is a number that names a record; it is never
// dereferenced, so a stale handle finds nothing instead of freed memory.
struct X11Window {
  HWND hwnd = nullptr;
  Window window = None;
  WNDPROC procedure = nullptr;
  HWND owner = nullptr;
  // Where the window is in the root window (or in the host, for a window in
  // a host): input on the covers of other monitors is given relative to it.
  int x = 0;
  int y = 0;
  // Client size as Win32 reports it in WM_SIZE.
  int width = 0;
  int height = 0;
  // Popups are left alone by the window manager (override-redirect).
  bool popup = false;
  bool visible = false;
  // A popup covering the primary monitor takes the keyboard and the pointer
  // while it is shown, as a screensaver does, and the other monitors are
  // blanked by covers of the layer's own meanwhile (x11_cover.cpp).
  bool fullScreen = false;
  bool grabbing = false;
  // Set while a modal message box is open over it: input is not delivered.
  bool disabled = false;
  bool destroying = false;
  // The X window was destroyed by another client (the host, in an embedded
  // run): nothing may be asked of it any more.
  bool destroyedElsewhere = false;
  // Made inside the host window of an embedded run: it fills the host, takes
  // no input and no grabs, and shows the host's cursor.
  bool inHost = false;
  // An end signal has asked it to close (x11_messages.cpp).
  bool closeRequestedByEnd = false;
  Cursor classCursor = None;

  // Device context: one per window, counted while handed out.
  HDC dc = nullptr;
  int dcUses = 0;
  // Pixel format (0 while unset) and the GLX window drawn into.
  int pixelFormat = 0;
  GLXWindow glxWindow = None;
};

// A message box while it is open (x11_message_box.cpp).
struct X11MessageBox;

struct X11State {
  // The connection (x11_display.cpp).
  Display* display = nullptr;
  bool openTried = false;
  unsigned altMask = Mod1Mask;
  bool errorTrapActive = false;
  int trappedError = 0;
  // A window was asked for while no display could be opened.
  bool windowWantedWithoutDisplay = false;

  // The monitors (x11_monitors.cpp), asked once and again after each RandR
  // screen change; never empty once known. RandR's first event number, or
  // -1 while screen changes are not watched.
  bool monitorsKnown = false;
  std::vector<X11Monitor> monitors;
  size_t primaryMonitorIndex = 0;
  int randrEventBase = -1;

  // The screen's GLX configurations and the windows' visual (glx_configs.cpp).
  bool configsAsked = false;
  GLXFBConfig* configs = nullptr;
  int configCount = 0;
  bool windowVisualChosen = false;
  X11WindowVisual windowVisual;

  // Classes and windows (x11_window.cpp). Windows are keyed by handle value,
  // which grows with each window: map order is creation order.
  std::vector<X11WindowClass> classes;
  ATOM nextAtom = 0xC000;  // where Win32 starts the atoms of registered classes
  std::map<uintptr_t, X11Window> windows;
  uintptr_t nextHandle = 0x10000;
  HWND grabbingWindow = nullptr;
  POINT pointer = {0, 0};

  // The cursor (x11_cursor.cpp): Win32's display counter and the two cursors.
  int cursorDisplayCounter = 0;
  Cursor arrowCursor = None;
  Cursor invisibleCursor = None;

  // The keyboard (x11_input.cpp): keys held, for the repeat bit, and whether
  // Alt was pressed with no other key since.
  bool keysDown[256] = {};
  bool altAlone = false;

  // Ending the run: an end signal has arrived (x11_messages.cpp).
  bool endRequested = false;

  // The host window of an embedded run (x11_host_window.cpp), None in other
  // runs; whether it is the root or the virtual root; the saver window made
  // inside it; and whether the host has gone (destroyed, or its windows
  // refused) and the saver window has been asked to close for it.
  Window hostWindow = None;
  bool hostIsRoot = false;
  HWND windowInHost = nullptr;
  bool hostLost = false;
  bool hostLossClosed = false;

  // The black windows over every monitor but the primary one while the
  // full-screen window `coveredFor` shows (x11_cover.cpp). They are no
  // windows of the system's: no handles, no messages of their own.
  HWND coveredFor = nullptr;
  std::vector<Window> covers;

  // Xlib's own XGetGeometry, found once (x11_geometry_query.cpp).
  Status (*xlibGeometryQuery)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*,
                              unsigned*, unsigned*) = nullptr;

  // Boxes open at once: one inside another's dispatching is possible.
  std::vector<X11MessageBox*> openBoxes;

  // The one queue of the one thread the system runs on.
  MessageQueue messageQueue;
};

extern X11State x11Layer;

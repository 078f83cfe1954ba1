#pragma once

// Everything the X11 backend keeps for the run, in one record: the connection
// and what it knows about the screen, the GLX visual of the windows, the X
// side of each window, the cursors, the host window of an embedded run and
// the open message boxes. Classes, handles, the queue and the cursor counter
// are the window core's (platform/window_core/window_core.h).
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
#include "platform/x11/x11_monitor_layout.h"

// The visual, depth and colormap every window of the layer is made with.
struct X11WindowVisual {
  Visual* visual = nullptr;
  VisualID id = 0;
  int depth = 0;
  Colormap colormap = None;
};

// The X side of a window of the layer, beside the core's WindowRecord of
// the same handle (position, size, visibility, owner and the rest).
struct X11Window {
  HWND hwnd = nullptr;
  Window window = None;
  // A shown full-screen window takes the keyboard and the pointer, as a
  // screensaver does, and the other monitors are blanked by covers of the
  // layer's own meanwhile (x11_cover.cpp).
  bool grabbing = false;
  // Shown by the system, not yet mapped: a full-screen window is mapped at
  // its first frame, or when a box opens over it (X11MapAtFirstFrame).
  bool waitingForFirstFrame = false;
  // The X window was destroyed by another client (the host, in an embedded
  // run): nothing may be asked of it any more.
  bool destroyedElsewhere = false;
  // Made inside the host window of an embedded run: it fills the host, takes
  // no input and no grabs, and shows the host's cursor.
  bool inHost = false;
  Cursor classCursor = None;
  // The GLX window drawn into, once the pixel format is set (glx/).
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

  // The monitors (x11_monitors.cpp), asked once and again after each RandR
  // screen change; never empty once known. RandR's first event number, or
  // -1 while screen changes are not watched.
  bool monitorsKnown = false;
  std::vector<X11Monitor> monitors;
  size_t primaryMonitorIndex = 0;
  int randrEventBase = -1;

  // The screen's GLX configurations and the windows' visual (glx_configs.cpp),
  // and the samples a pixel a software driver's frames can take
  // (x11_rasterizer_threads.cpp), which the visual's configuration follows.
  int softwareSamples = 0;
  bool configsAsked = false;
  GLXFBConfig* configs = nullptr;
  int configCount = 0;
  bool windowVisualChosen = false;
  X11WindowVisual windowVisual;

  // The X side of the windows (x11_window.cpp), keyed by handle value as the
  // core's records are: map order is creation order.
  std::map<uintptr_t, X11Window> windows;
  HWND grabbingWindow = nullptr;

  // The cursors (x11_cursor.cpp): the arrow and the invisible one.
  Cursor arrowCursor = None;
  Cursor invisibleCursor = None;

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

  // The shown full-screen window kept above every other program's windows
  // (x11_stacking.cpp), and what this client selected on the root before.
  HWND keptOnTop = nullptr;
  long rootMaskBeforeKeepingOnTop = 0;

  // Xlib's own XGetGeometry, found once (x11_geometry_query.cpp).
  Status (*xlibGeometryQuery)(Display*, Drawable, Window*, int*, int*, unsigned*, unsigned*,
                              unsigned*, unsigned*) = nullptr;

  // Boxes open at once: one inside another's dispatching is possible.
  std::vector<X11MessageBox*> openBoxes;
};

extern X11State x11Layer;

// The X side of a live window, or of the window whose X window this is;
// null when there is none. Valid until that window is destroyed, so look it
// up again after calling its procedure.
X11Window* X11FindWindow(HWND hwnd);
X11Window* X11FindWindowOfX(Window window);

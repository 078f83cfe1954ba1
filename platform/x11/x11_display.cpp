// The X connection of the layer: opening, screen geometry, errors, waiting.

#include "platform/x11/x11_display.h"

#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/posix/posix_end_signals.h"
#include "platform/posix/posix_messages.h"
#include "platform/x11/x11_monitors.h"

namespace {

// In an embedded run the host's owner may destroy the host, and the saver
// window with it, at any moment: the requests already on their way then fail
// on those windows. Such an error is no fault of the saver; it means the host
// has gone.
bool ErrorOfLostHost(const XErrorEvent& error) {
  if (x11Layer.hostWindow == None) return false;
  const bool missingResource =
      error.error_code == BadWindow || error.error_code == BadDrawable || error.error_code >= 128;
  if (!missingResource) return false;
  // Once the host is known to be gone, so are the saver's windows in it,
  // including those whose records the teardown has already dropped.
  if (x11Layer.hostLost || error.resourceid == x11Layer.hostWindow) return true;
  for (const auto& entry : x11Layer.windows) {
    const X11Window& window = entry.second;
    if (window.inHost && (error.resourceid == window.window ||
                          (window.glxWindow != None && error.resourceid == window.glxWindow))) {
      return true;
    }
  }
  return false;
}

int ReportOrTrapError(Display* failing, XErrorEvent* error) {
  const bool lostHost = ErrorOfLostHost(*error);
  if (lostHost) x11Layer.hostLost = true;
  if (x11Layer.errorTrapActive) {
    if (x11Layer.trappedError == 0) x11Layer.trappedError = error->error_code;
    return 0;
  }
  if (lostHost) return 0;
  // Xlib's own handler would end the process; a stray error is reported and
  // the run goes on.
  char text[128];
  XGetErrorText(failing, error->error_code, text, sizeof text);
  PrintLayerMessage("X error: %s (request %d.%d)", text, error->request_code, error->minor_code);
  return 0;
}

// Xlib's own handler for a lost connection prints several lines; one says it.
// The process ends at once, without running the exit handlers of libraries
// that would talk to the server that is gone.
int ReportLostServer(Display* lost) {
  PrintLayerMessage("lost the connection to the X server \"%s\"", DisplayString(lost));
  std::fflush(stderr);
  _exit(1);
}

// Alt is whichever modifier carries the Alt_L or Alt_R key; Mod1 on nearly
// every keyboard map, which is also the answer when neither key is mapped.
unsigned FindAltMask(Display* d) {
  XModifierKeymap* map = XGetModifierMapping(d);
  if (map == nullptr) return Mod1Mask;
  const KeyCode altLeft = XKeysymToKeycode(d, XK_Alt_L);
  const KeyCode altRight = XKeysymToKeycode(d, XK_Alt_R);
  unsigned mask = Mod1Mask;
  for (int modifier = Mod1MapIndex; modifier <= Mod5MapIndex; ++modifier) {
    for (int k = 0; k < map->max_keypermod; ++k) {
      const KeyCode code = map->modifiermap[modifier * map->max_keypermod + k];
      if (code != 0 && (code == altLeft || code == altRight)) {
        mask = 1u << modifier;
        modifier = Mod5MapIndex + 1;
        break;
      }
    }
  }
  XFreeModifiermap(map);
  return mask;
}

// An X server that resets when its last client leaves, as X servers do unless
// told otherwise, closes the connections still in their handshake as it
// resets: a saver that starts just as another client leaves is turned away
// although the server is there. A new attempt waits in the server's listen
// queue until the reset is over, so a refused start is tried again twice.
// The handshake's write to a connection closed that early would raise
// SIGPIPE and end the process, so the signal is ignored meanwhile and the
// write fails instead. Without a display name there is nothing to try; where
// no server listens, each attempt fails at once and the saver still gives up
// within a moment.
Display* OpenDisplayOfEnvironment() {
  const char* name = std::getenv("DISPLAY");
  if (name == nullptr || *name == '\0') return nullptr;
  struct sigaction ignore = {};
  ignore.sa_handler = SIG_IGN;
  struct sigaction previous = {};
  sigaction(SIGPIPE, &ignore, &previous);
  constexpr int kAttempts = 3;
  const timespec pause = {0, 50 * 1000 * 1000};
  Display* display = nullptr;
  for (int attempt = 1; attempt <= kAttempts && display == nullptr; ++attempt) {
    if (attempt > 1) nanosleep(&pause, nullptr);
    display = XOpenDisplay(nullptr);
  }
  sigaction(SIGPIPE, &previous, nullptr);
  return display;
}

// The layer's connection, set up for the run; null when it cannot be made.
Display* OpenLayerDisplay() {
  Display* display = OpenDisplayOfEnvironment();
  x11Layer.display = display;
  if (display == nullptr) return nullptr;
  XSetErrorHandler(ReportOrTrapError);
  XSetIOErrorHandler(ReportLostServer);
  x11Layer.altMask = FindAltMask(display);
  return display;
}

}  // namespace

Display* X11Display() {
  if (x11Layer.display != nullptr || x11Layer.openTried) return x11Layer.display;
  x11Layer.openTried = true;
  Display* display = OpenLayerDisplay();
  if (display == nullptr) {
    const char* name = std::getenv("DISPLAY");
    PrintLayerMessage("cannot open the X display \"%s\"", name != nullptr ? name : "");
  }
  return display;
}

bool X11DisplayOpens() {
  if (x11Layer.display != nullptr) return true;
  if (x11Layer.openTried) return false;
  return OpenLayerDisplay() != nullptr;
}

Display* X11OpenedDisplay() {
  return x11Layer.display;
}

X11Monitor X11PrimaryMonitor() {
  Display* d = X11Display();
  if (d == nullptr) return X11Monitor();
  return X11MonitorsOf(d)[X11PrimaryMonitorIndexOf(d)];
}

unsigned X11AltMask() {
  return x11Layer.altMask;
}

Atom X11Atom(const char* name) {
  Display* d = X11Display();
  return d != nullptr ? XInternAtom(d, name, False) : None;
}

void X11BeginErrorTrap() {
  if (x11Layer.display != nullptr) XSync(x11Layer.display, False);
  x11Layer.errorTrapActive = true;
  x11Layer.trappedError = 0;
}

int X11EndErrorTrap() {
  if (x11Layer.display != nullptr) XSync(x11Layer.display, False);
  x11Layer.errorTrapActive = false;
  return x11Layer.trappedError;
}

void X11WaitForEvents(int timeoutMilliseconds) {
  Display* display = x11Layer.display;
  if (display == nullptr) return;
  if (XEventsQueued(display, QueuedAfterFlush) > 0) return;
  // An end signal wakes the wait too, so that a modal loop sees it at once.
  pollfd sources[2] = {};
  sources[0].fd = ConnectionNumber(display);
  sources[0].events = POLLIN;
  sources[1].fd = EndSignalDescriptor();
  sources[1].events = POLLIN;
  poll(sources, sources[1].fd >= 0 ? 2 : 1, timeoutMilliseconds);
}

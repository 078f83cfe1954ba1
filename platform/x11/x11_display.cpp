// The X connection of the layer: opening, screen geometry, errors, waiting.

#include "platform/x11/x11_display.h"

#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <poll.h>

#include <cstdio>
#include <cstdlib>

namespace {

int ReportOrTrapError(Display* failing, XErrorEvent* error) {
  if (x11Layer.errorTrapActive) {
    if (x11Layer.trappedError == 0) x11Layer.trappedError = error->error_code;
    return 0;
  }
  // Xlib's own handler would end the process; a stray error is reported and
  // the run goes on.
  char text[128];
  XGetErrorText(failing, error->error_code, text, sizeof text);
  std::fprintf(stderr, "X error: %s (request %d.%d)\n", text, error->request_code,
               error->minor_code);
  return 0;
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

bool MonitorOfCrtc(Display* d, XRRScreenResources* resources, RRCrtc crtc, X11Monitor* out) {
  if (crtc == None) return false;
  XRRCrtcInfo* info = XRRGetCrtcInfo(d, resources, crtc);
  if (info == nullptr) return false;
  const bool active = info->mode != None && info->width > 0 && info->height > 0;
  if (active) {
    out->x = info->x;
    out->y = info->y;
    out->width = static_cast<int>(info->width);
    out->height = static_cast<int>(info->height);
  }
  XRRFreeCrtcInfo(info);
  return active;
}

// The primary output's monitor; without one marked primary, the first
// connected output that shows something.
bool RandrPrimaryMonitor(Display* d, X11Monitor* out) {
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  if (!XRRQueryExtension(d, &eventBase, &errorBase) || !XRRQueryVersion(d, &major, &minor) ||
      major < 1 || (major == 1 && minor < 3)) {
    return false;
  }
  const Window root = DefaultRootWindow(d);
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(d, root);
  if (resources == nullptr) return false;
  bool found = false;
  const RROutput primary = XRRGetOutputPrimary(d, root);
  for (int pass = 0; pass < 2 && !found; ++pass) {
    for (int i = 0; i < resources->noutput && !found; ++i) {
      const RROutput output = resources->outputs[i];
      if (pass == 0 && output != primary) continue;
      XRROutputInfo* info = XRRGetOutputInfo(d, resources, output);
      if (info == nullptr) continue;
      if (info->connection == RR_Connected) {
        found = MonitorOfCrtc(d, resources, info->crtc, out);
      }
      XRRFreeOutputInfo(info);
    }
  }
  XRRFreeScreenResources(resources);
  return found;
}

}  // namespace

Display* X11Display() {
  if (x11Layer.display != nullptr || x11Layer.openTried) return x11Layer.display;
  x11Layer.openTried = true;
  Display* display = XOpenDisplay(nullptr);
  x11Layer.display = display;
  if (display == nullptr) {
    const char* name = std::getenv("DISPLAY");
    std::fprintf(stderr, "cannot open the X display \"%s\"\n", name != nullptr ? name : "");
    return nullptr;
  }
  XSetErrorHandler(ReportOrTrapError);
  x11Layer.altMask = FindAltMask(display);
  return display;
}

Display* X11OpenedDisplay() {
  return x11Layer.display;
}

X11Monitor X11PrimaryMonitor() {
  X11Monitor& monitor = x11Layer.primaryMonitor;
  Display* d = X11Display();
  if (d == nullptr || x11Layer.primaryMonitorKnown) return monitor;
  x11Layer.primaryMonitorKnown = true;
  if (RandrPrimaryMonitor(d, &monitor)) return monitor;
  monitor.width = DisplayWidth(d, DefaultScreen(d));
  monitor.height = DisplayHeight(d, DefaultScreen(d));
  return monitor;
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
  pollfd connection = {};
  connection.fd = ConnectionNumber(display);
  connection.events = POLLIN;
  poll(&connection, 1, timeoutMilliseconds);
}

// The screen's monitors from RandR, with the primary one among them.

#include "platform/x11/x11_monitors.h"

#include <X11/extensions/Xrandr.h>

#include <utility>

namespace {

X11RandrVersion RandrVersionOf(Display* d) {
  int eventBase = 0;
  int errorBase = 0;
  X11RandrVersion version;
  // If either query fails, a fresh default version goes back, so nothing a failed call may have
  // written into `version` is used.
  if (!XRRQueryExtension(d, &eventBase, &errorBase) ||
      !XRRQueryVersion(d, &version.major, &version.minor)) {
    return X11RandrVersion();
  }
  return version;
}

// RandR 1.5's active monitors, which are what the user sees.
void GatherRandrMonitors(Display* d, X11ScreenFacts* facts) {
  int count = 0;
  // True leaves out inactive monitors. The result is one array, freed as a whole by
  // XRRFreeMonitors below.
  XRRMonitorInfo* info = XRRGetMonitors(d, DefaultRootWindow(d), True, &count);
  if (info == nullptr) return;
  for (int i = 0; i < count; ++i) {
    X11RandrMonitorFacts monitor;
    monitor.area.x = info[i].x;
    monitor.area.y = info[i].y;
    monitor.area.width = info[i].width;
    monitor.area.height = info[i].height;
    monitor.primary = info[i].primary != 0;
    facts->monitors.push_back(monitor);
  }
  XRRFreeMonitors(info);
}

// Whether the CRTC shows a mode, and over which area.
bool ShowingCrtc(Display* d, XRRScreenResources* resources, RRCrtc crtc, X11Monitor* area) {
  // An output that is switched off has no CRTC, and asking the server about None would be an X
  // error.
  if (crtc == None) return false;
  XRRCrtcInfo* info = XRRGetCrtcInfo(d, resources, crtc);
  if (info == nullptr) return false;
  const bool showing = info->mode != None && info->width > 0 && info->height > 0;
  if (showing) {
    area->x = info->x;
    area->y = info->y;
    area->width = static_cast<int>(info->width);
    area->height = static_cast<int>(info->height);
  }
  XRRFreeCrtcInfo(info);
  return showing;
}

// RandR 1.3's outputs with their CRTCs, and the primary output.
void GatherOutputs(Display* d, X11ScreenFacts* facts) {
  const Window root = DefaultRootWindow(d);
  // The Current form returns what the server already knows; XRRGetScreenResources may probe the
  // hardware again, which can be slow.
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(d, root);
  if (resources == nullptr) return;
  facts->primaryOutput = XRRGetOutputPrimary(d, root);
  for (int i = 0; i < resources->noutput; ++i) {
    XRROutputInfo* info = XRRGetOutputInfo(d, resources, resources->outputs[i]);
    if (info == nullptr) continue;
    X11RandrOutputFacts output;
    output.id = resources->outputs[i];
    output.connected = info->connection == RR_Connected;
    // The CRTC is asked only for a connected output; when this ends up false, `area` keeps its
    // defaults.
    output.showing = output.connected && ShowingCrtc(d, resources, info->crtc, &output.area);
    facts->outputs.push_back(output);
    XRRFreeOutputInfo(info);
  }
  XRRFreeScreenResources(resources);
}

// Asks only what the server's version has: a request it lacks would be an
// X error.
void ReadMonitors(Display* d) {
  X11ScreenFacts facts;
  facts.randr = RandrVersionOf(d);
  if (X11RandrHasMonitors(facts.randr)) GatherRandrMonitors(d, &facts);
  if (X11RandrHasPrimaryOutput(facts.randr)) GatherOutputs(d, &facts);
  // These read Xlib's local copy of the screen size, which is fresh after a change only because
  // X11TakeScreenChange calls XRRUpdateConfiguration first.
  facts.screenWidth = DisplayWidth(d, DefaultScreen(d));
  facts.screenHeight = DisplayHeight(d, DefaultScreen(d));
  X11MonitorLayout layout = X11ChooseMonitorLayout(facts);
  x11Layer.monitors = std::move(layout.monitors);
  x11Layer.primaryMonitorIndex = layout.primary;
}

}  // namespace

const std::vector<X11Monitor>& X11MonitorsOf(Display* display) {
  // The returned reference is to the shared list, whose contents are replaced by the first call
  // after a screen change.
  if (!x11Layer.monitorsKnown) {
    ReadMonitors(display);
    x11Layer.monitorsKnown = true;
  }
  return x11Layer.monitors;
}

size_t X11PrimaryMonitorIndexOf(Display* display) {
  // Called for its effect: ReadMonitors sets the index together with the list.
  X11MonitorsOf(display);
  return x11Layer.primaryMonitorIndex;
}

void X11WatchScreenChanges(Display* display) {
  // A base of 0 or more means the events are already selected. Without RandR it stays -1, and
  // X11TakeScreenChange then turns down every event.
  if (x11Layer.randrEventBase >= 0) return;
  int eventBase = 0;
  int errorBase = 0;
  if (!XRRQueryExtension(display, &eventBase, &errorBase)) return;
  x11Layer.randrEventBase = eventBase;
  XRRSelectInput(display, DefaultRootWindow(display), RRScreenChangeNotifyMask);
}

bool X11TakeScreenChange(XEvent& event) {
  // The server assigns extension event numbers at run time: with a base of 89, type 89 + 0 is the
  // screen change and 90 is not.
  if (x11Layer.randrEventBase < 0 || event.type != x11Layer.randrEventBase + RRScreenChangeNotify) {
    return false;
  }
  XRRUpdateConfiguration(&event);
  // Only the flag is cleared, so the old list stays readable until the next X11MonitorsOf.
  x11Layer.monitorsKnown = false;
  return true;
}

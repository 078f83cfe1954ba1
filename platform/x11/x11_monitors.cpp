// The screen's monitors from RandR, with the primary one among them.

#include "platform/x11/x11_monitors.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace {

// The extension has to be present before its version is asked. A 1.4 server passes for a wanted
// minor of 3 and fails for 5, which sends ReadMonitors on to the CRTCs.
bool RandrVersionAtLeast(Display* d, int wantedMinor) {
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  if (!XRRQueryExtension(d, &eventBase, &errorBase) || !XRRQueryVersion(d, &major, &minor)) {
    return false;
  }
  return major > 1 || (major == 1 && minor >= wantedMinor);
}

// Only an exact match counts: two areas that overlap partly, or share a corner at different sizes,
// stay separate monitors.
bool SameArea(const X11Monitor& a, const X11Monitor& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// RandR 1.5 monitors, the active ones, which is what the user sees; the
// primary one's index in `primary` (the first when none is marked).
bool ReadRandrMonitors(Display* d, std::vector<X11Monitor>* monitors, size_t* primary) {
  if (!RandrVersionAtLeast(d, 5)) return false;
  int count = 0;
  XRRMonitorInfo* info = XRRGetMonitors(d, DefaultRootWindow(d), True, &count);
  if (info == nullptr) return false;
  for (int i = 0; i < count; ++i) {
    if (info[i].width <= 0 || info[i].height <= 0) continue;
    X11Monitor monitor;
    monitor.x = info[i].x;
    monitor.y = info[i].y;
    monitor.width = info[i].width;
    monitor.height = info[i].height;
    // The index is the entry's place in the filtered list, not `i`: if info[0] is empty and
    // info[1] is primary, the result is 0. It must be taken before push_back.
    if (info[i].primary) *primary = monitors->size();
    monitors->push_back(monitor);
  }
  XRRFreeMonitors(info);
  return !monitors->empty();
}

// Leaves `out` untouched unless it returns true. A connected output that is switched off has no
// CRTC, or one without a mode, and so gives no area.
bool AreaOfCrtc(Display* d, XRRScreenResources* resources, RRCrtc crtc, X11Monitor* out) {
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

// Servers before RandR 1.5: one monitor per area that the CRTCs of the
// connected outputs show (outputs that mirror one another show one), the
// primary output's first.
bool ReadCrtcMonitors(Display* d, std::vector<X11Monitor>* monitors, size_t* primary) {
  if (!RandrVersionAtLeast(d, 3)) return false;
  const Window root = DefaultRootWindow(d);
  // The Current variant returns what the server already knows instead of probing the outputs
  // again. It and the primary output request came with RandR 1.3, hence the check above.
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(d, root);
  if (resources == nullptr) return false;
  const RROutput primaryOutput = XRRGetOutputPrimary(d, root);
  for (int i = 0; i < resources->noutput; ++i) {
    XRROutputInfo* info = XRRGetOutputInfo(d, resources, resources->outputs[i]);
    if (info == nullptr) continue;
    X11Monitor area;
    if (info->connection == RR_Connected && AreaOfCrtc(d, resources, info->crtc, &area)) {
      const auto known = std::find_if(monitors->begin(), monitors->end(),
                                      [&](const X11Monitor& m) { return SameArea(m, area); });
      // Computed before push_back, which may invalidate `known`. For a new area this is the old
      // size, so the place it is about to take; for a mirror it is the earlier entry. If the
      // second of two mirrored outputs is primary, `primary` becomes the index of their shared
      // area.
      const size_t index = static_cast<size_t>(known - monitors->begin());
      if (known == monitors->end()) monitors->push_back(area);
      if (resources->outputs[i] == primaryOutput) *primary = index;
    }
    XRRFreeOutputInfo(info);
  }
  XRRFreeScreenResources(resources);
  return !monitors->empty();
}

void ReadMonitors(Display* d) {
  std::vector<X11Monitor>& monitors = x11Layer.monitors;
  size_t& primary = x11Layer.primaryMonitorIndex;
  monitors.clear();
  primary = 0;
  if (ReadRandrMonitors(d, &monitors, &primary)) return;
  monitors.clear();
  primary = 0;
  if (ReadCrtcMonitors(d, &monitors, &primary)) return;
  monitors.clear();
  primary = 0;
  // The last resort sits at 0,0 and covers the whole screen, so the list is never left empty and
  // index 0 is valid.
  X11Monitor screen;
  screen.width = DisplayWidth(d, DefaultScreen(d));
  screen.height = DisplayHeight(d, DefaultScreen(d));
  monitors.push_back(screen);
}

}  // namespace

// The reference is to the layer's own vector, which a read after a screen change refills in place,
// so don't hold on to its elements across event handling.
const std::vector<X11Monitor>& X11MonitorsOf(Display* display) {
  if (!x11Layer.monitorsKnown) {
    ReadMonitors(display);
    x11Layer.monitorsKnown = true;
  }
  return x11Layer.monitors;
}

// The call is made for its side effect: it refreshes a stale list, and the index with it.
size_t X11PrimaryMonitorIndexOf(Display* display) {
  X11MonitorsOf(display);
  return x11Layer.primaryMonitorIndex;
}

void X11WatchScreenChanges(Display* display) {
  if (x11Layer.randrEventBase >= 0) return;
  int eventBase = 0;
  int errorBase = 0;
  if (!XRRQueryExtension(display, &eventBase, &errorBase)) return;
  x11Layer.randrEventBase = eventBase;
  XRRSelectInput(display, DefaultRootWindow(display), RRScreenChangeNotifyMask);
}

// RandR's event numbers are assigned at run time, so the type is compared with the base that
// X11WatchScreenChanges stored; before that call nothing matches. XRRUpdateConfiguration also
// renews the DisplayWidth and DisplayHeight that ReadMonitors falls back on.
bool X11TakeScreenChange(XEvent& event) {
  if (x11Layer.randrEventBase < 0 || event.type != x11Layer.randrEventBase + RRScreenChangeNotify) {
    return false;
  }
  XRRUpdateConfiguration(&event);
  x11Layer.monitorsKnown = false;
  return true;
}

// Which monitor shows a window, and the rate of its current mode.

#include "platform/x11/x11_refresh_rate.h"

#include <X11/extensions/Xrandr.h>

#include <algorithm>

namespace {

struct Rectangle {
  int64_t x = 0;
  int64_t y = 0;
  int64_t width = 0;
  int64_t height = 0;
};

// Spans 0 to 1920 and 1800 to 3720 share 1920 - 1800 = 120 columns. Disjoint spans give a negative
// length, and both lengths are tested because two negatives would multiply to a positive area.
int64_t OverlapArea(const Rectangle& a, const Rectangle& b) {
  const int64_t width = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
  const int64_t height = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
  return width > 0 && height > 0 ? width * height : 0;
}

// The attributes give a position relative to the parent, so the window's own origin is translated
// to the root instead, which also holds for a window nested in others. A window that no longer
// exists raises an X error here as well as returning false.
bool WindowRectangle(Display* display, Window window, Rectangle* out) {
  XWindowAttributes attributes;
  if (!XGetWindowAttributes(display, window, &attributes)) return false;
  int rootX = 0;
  int rootY = 0;
  Window child = None;
  if (!XTranslateCoordinates(display, window, attributes.root, 0, 0, &rootX, &rootY, &child)) {
    return false;
  }
  *out = Rectangle{rootX, rootY, attributes.width, attributes.height};
  return true;
}

// A mode's rate: an interlaced mode shows two fields per frame of lines, a
// double-scanned one each line twice.
X11RefreshRate RateOfMode(const XRRModeInfo& mode) {
  // The default rate, 0 frames, stands for unknown. A dot clock of 148500000 with totals of 2200
  // by 1125 gives 148500000 / 2475000, which is 60 Hz; the fraction is kept unreduced. Interlacing
  // doubles the frames, double scanning the seconds.
  X11RefreshRate rate;
  if (mode.dotClock == 0 || mode.hTotal == 0 || mode.vTotal == 0) return rate;
  rate.frames = static_cast<int64_t>(mode.dotClock);
  rate.seconds = static_cast<int64_t>(mode.hTotal) * static_cast<int64_t>(mode.vTotal);
  if (mode.modeFlags & RR_Interlace) rate.frames *= 2;
  if (mode.modeFlags & RR_DoubleScan) rate.seconds *= 2;
  return rate;
}

X11RefreshRate RateOfMode(const XRRScreenResources& resources, RRMode id) {
  for (int i = 0; i < resources.nmode; ++i) {
    if (resources.modes[i].id == id) return RateOfMode(resources.modes[i]);
  }
  return X11RefreshRate{};
}

// The mode of the active CRTC with the largest share of `shown`.
X11RefreshRate CrtcRate(Display* display, const Rectangle& shown) {
  XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
  if (resources == nullptr) return X11RefreshRate{};
  X11RefreshRate best;
  // Starting below zero lets a CRTC with no overlap be chosen, so an area that lies off every
  // monitor still gets a rate. On equal areas the first CRTC stays, as only a larger one replaces
  // it.
  int64_t bestArea = -1;
  for (int i = 0; i < resources->ncrtc; ++i) {
    XRRCrtcInfo* crtc = XRRGetCrtcInfo(display, resources, resources->crtcs[i]);
    if (crtc == nullptr) continue;
    if (crtc->mode != None) {
      const int64_t area =
          OverlapArea(shown, Rectangle{crtc->x, crtc->y, crtc->width, crtc->height});
      if (area > bestArea) {
        bestArea = area;
        // A mode whose rate can't be worked out still wins by area, and its 0 frames then make
        // RateOfArea try the screen's rate.
        best = RateOfMode(*resources, crtc->mode);
      }
    }
    XRRFreeCrtcInfo(crtc);
  }
  XRRFreeScreenResources(resources);
  return best;
}

// The rate of the monitor that shows most of `shown`; a server without
// per-monitor modes may still give the screen's rate in whole hertz.
X11RefreshRate RateOfArea(Display* display, const Rectangle& shown) {
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  if (!XRRQueryExtension(display, &eventBase, &errorBase) ||
      !XRRQueryVersion(display, &major, &minor)) {
    return X11RefreshRate{};
  }
  X11RefreshRate rate;
  if (major > 1 || minor >= 3) rate = CrtcRate(display, shown);
  if (rate.frames > 0) return rate;
  if (XRRScreenConfiguration* configuration =
          XRRGetScreenInfo(display, DefaultRootWindow(display))) {
    // Whole hertz become a fraction over one second, so 60 is stored as 60/1; 0 means the server
    // doesn't know, and `rate` stays unknown.
    const short hertz = XRRConfigCurrentRate(configuration);
    XRRFreeScreenConfigInfo(configuration);
    if (hertz > 0) rate = X11RefreshRate{hertz, 1};
  }
  return rate;
}

}  // namespace

X11RefreshRate X11RefreshRateOf(Display* display, Window window) {
  Rectangle shown;
  if (display == nullptr || window == None || !WindowRectangle(display, window, &shown)) {
    return X11RefreshRate{};
  }
  return RateOfArea(display, shown);
}

// Asks nothing about any window, so it also serves before one exists; the area is compared with
// the CRTCs as given.
X11RefreshRate X11RefreshRateOfArea(Display* display, const X11Monitor& area) {
  if (display == nullptr) return X11RefreshRate{};
  return RateOfArea(display, Rectangle{area.x, area.y, area.width, area.height});
}

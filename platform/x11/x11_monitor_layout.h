#pragma once

// Which monitors the screen has and which of them is the primary one, from
// what the X server answered: a pure rule across RandR's versions, apart
// from the requests that gather the answers (x11_monitors.cpp), so that
// tests can ask it about servers they do not run. RandR 1.5 monitors where
// the server has them (as tiled displays and some multi-head drivers present
// one screen as several), else the CRTCs of the connected outputs (RandR
// 1.3), else the whole screen.

#include <cstddef>
#include <cstdint>
#include <vector>

// A monitor in root-window coordinates. Win32 screen coordinates have their
// origin at the top-left corner of the primary one.
struct X11Monitor {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

// The RandR version the server speaks; 0.0 without the extension.
struct X11RandrVersion {
  int major = 0;
  int minor = 0;
};

// Whether the server has RandR 1.5's monitors (XRRGetMonitors).
bool X11RandrHasMonitors(X11RandrVersion version);
// Whether the server has RandR 1.3's current screen resources and primary
// output (XRRGetScreenResourcesCurrent, XRRGetOutputPrimary).
bool X11RandrHasPrimaryOutput(X11RandrVersion version);

// One of the active monitors XRRGetMonitors lists.
struct X11RandrMonitorFacts {
  X11Monitor area;
  bool primary = false;
};

// One output of the screen's resources: whether something is connected, and
// whether its CRTC shows a mode, over `area`.
struct X11RandrOutputFacts {
  unsigned long id = 0;
  bool connected = false;
  bool showing = false;
  X11Monitor area;
};

struct X11ScreenFacts {
  X11RandrVersion randr;
  // RandR 1.5 and later: the active monitors, in the server's order.
  std::vector<X11RandrMonitorFacts> monitors;
  // RandR 1.3 and later: the outputs in the resources' order, and the
  // primary output (0, None, when there is none).
  std::vector<X11RandrOutputFacts> outputs;
  unsigned long primaryOutput = 0;
  int screenWidth = 0;
  int screenHeight = 0;
};

struct X11MonitorLayout {
  // Never empty.
  std::vector<X11Monitor> monitors;
  size_t primary = 0;
};

// The monitors, of the first kind the version has and the server answered
// with any of some size: RandR 1.5 monitors, the primary the one marked so,
// else the first; else one monitor per area that the showing CRTCs of the
// connected outputs cover (outputs that mirror one another show one), the
// primary the primary output's, else the first; else the whole screen.
// Answers the version lacks are not looked at.
X11MonitorLayout X11ChooseMonitorLayout(const X11ScreenFacts& facts);

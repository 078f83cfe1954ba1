// The screen's monitors and the primary one, from the server's answers.

#include "platform/x11/x11_monitor_layout.h"

#include <algorithm>

namespace {

// A higher major passes whatever its minor, so 2.0 satisfies a minimum of 1.5, while 0.0, a server
// without RandR, fails every check.
bool VersionAtLeast(X11RandrVersion version, int minor) {
  return version.major > 1 || (version.major == 1 && version.minor >= minor);
}

bool HasArea(const X11Monitor& monitor) {
  return monitor.width > 0 && monitor.height > 0;
}

bool SameArea(const X11Monitor& a, const X11Monitor& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

X11MonitorLayout RandrMonitorLayout(const X11ScreenFacts& facts) {
  X11MonitorLayout layout;
  for (const X11RandrMonitorFacts& monitor : facts.monitors) {
    if (!HasArea(monitor.area)) continue;
    // Taken before the push, the size is the index this monitor is about to get. Areas without
    // size are not counted: after an empty one and one real one, a primary gets index 1.
    if (monitor.primary) layout.primary = layout.monitors.size();
    layout.monitors.push_back(monitor.area);
  }
  return layout;
}

X11MonitorLayout OutputLayout(const X11ScreenFacts& facts) {
  X11MonitorLayout layout;
  std::vector<X11Monitor>& monitors = layout.monitors;
  for (const X11RandrOutputFacts& output : facts.outputs) {
    if (!output.connected || !output.showing || !HasArea(output.area)) continue;
    const auto known = std::find_if(monitors.begin(), monitors.end(),
                                    [&](const X11Monitor& m) { return SameArea(m, output.area); });
    // With no match this equals the list's size, the slot the push below fills. It is computed
    // first because the push may invalidate the iterator.
    const size_t index = static_cast<size_t>(known - monitors.begin());
    if (known == monitors.end()) monitors.push_back(output.area);
    // A primary output that mirrors an earlier one selects that one's entry, as no second is
    // added.
    if (facts.primaryOutput != 0 && output.id == facts.primaryOutput) layout.primary = index;
  }
  return layout;
}

}  // namespace

bool X11RandrHasMonitors(X11RandrVersion version) {
  return VersionAtLeast(version, 5);
}

bool X11RandrHasPrimaryOutput(X11RandrVersion version) {
  return VersionAtLeast(version, 3);
}

X11MonitorLayout X11ChooseMonitorLayout(const X11ScreenFacts& facts) {
  if (X11RandrHasMonitors(facts.randr)) {
    X11MonitorLayout layout = RandrMonitorLayout(facts);
    // An empty answer falls through to the outputs, as version 1.5 passes the next check too.
    if (!layout.monitors.empty()) return layout;
  }
  if (X11RandrHasPrimaryOutput(facts.randr)) {
    X11MonitorLayout layout = OutputLayout(facts);
    if (!layout.monitors.empty()) return layout;
  }
  // Position and primary index keep their zero defaults, so the single monitor starts at the
  // root's origin.
  X11MonitorLayout screen;
  X11Monitor whole;
  whole.width = facts.screenWidth;
  whole.height = facts.screenHeight;
  screen.monitors.push_back(whole);
  return screen;
}

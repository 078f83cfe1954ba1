// The pixels and the rate the software rasterizer's threads and samples are
// chosen for.

#include "platform/x11/x11_rasterizer_threads.h"

#include <cstdint>

#include "platform/rasterizer/rasterizer_setup.h"
#include "platform/window_core/sample_setting.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_host_window.h"
#include "platform/x11/x11_refresh_rate.h"
#include "platform/x11/x11_state.h"

void X11ChooseRasterizerThreads(Display* display) {
  if (display == nullptr) return;
  int width = 0;
  int height = 0;
  X11RefreshRate rate;
  Window host = None;
  // A host that has gone leaves the rate unknown (traps do not nest, so the
  // host's own query traps for itself first).
  if (X11HostPlacement(&host, &width, &height)) {
    X11BeginErrorTrap();
    rate = X11RefreshRateOf(display, host);
    X11EndErrorTrap();
  } else {
    const X11Monitor monitor = X11PrimaryMonitor();
    width = monitor.width;
    height = monitor.height;
    rate = X11RefreshRateOfArea(display, monitor);
  }
  const double hertz =
      rate.seconds > 0 ? static_cast<double>(rate.frames) / static_cast<double>(rate.seconds) : 0;
  x11Layer.softwareSamples =
      PrepareSoftwareRasterizer(static_cast<int64_t>(width) * height, hertz, SamplesAsked());
}

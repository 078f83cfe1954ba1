// The pixels and the rate the software rasterizer's threads are chosen for,
// and the processors this process may run on.

#include "platform/x11/x11_rasterizer_threads.h"

#include <sched.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/rasterizer/rasterizer_threads.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_host_window.h"
#include "platform/x11/x11_refresh_rate.h"

namespace {

constexpr char kSetting[] = "LP_NUM_THREADS";

// The processors the process may run on, which a container, a cgroup's
// cpuset or taskset may make fewer than the machine's.
int UsableProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return CPU_COUNT(&allowed);
  // More processors than the set holds: the machine's count will do.
  return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
}

}  // namespace

void X11ChooseRasterizerThreads(Display* display) {
  if (display == nullptr || std::getenv(kSetting) != nullptr) return;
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
  const int threads =
      RasterizerThreadsFor(static_cast<int64_t>(width) * height, hertz, UsableProcessors());
  setenv(kSetting, std::to_string(threads).c_str(), 0);
}

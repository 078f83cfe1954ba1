// Swap intervals over GLX, the monitor's rate, and the clock the layer waits
// on where the swap does not wait for the display.

#include "platform/glx/glx_swap_pacing.h"

#include <errno.h>
#include <time.h>

#include <cstdlib>

#include "platform/bump/gl_extension_override.h"
#include "platform/glx/glx_state.h"
#include "platform/glx/swap_schedule.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_refresh_rate.h"

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

using SwapIntervalExt = void (*)(Display*, GLXDrawable, int);
using SwapIntervalMesa = int (*)(unsigned);

int64_t MonotonicNow(void*) {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<int64_t>(now.tv_sec) * kNanosecondsPerSecond + now.tv_nsec;
}

// Sleeps to the absolute time, so that a signal or a late wake-up never
// stretches the wait beyond it.
void SleepUntil(void*, int64_t time) {
  timespec until = {};
  until.tv_sec = static_cast<time_t>(time / kNanosecondsPerSecond);
  until.tv_nsec = static_cast<long>(time % kNanosecondsPerSecond);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
  }
}

// Mesa's setting: 0 never syncs to the display.
bool PacingTurnedOff() {
  if (!glxLayer.pacingSettingRead) {
    glxLayer.pacingSettingRead = true;
    const char* setting = std::getenv("vblank_mode");
    char* end = nullptr;
    glxLayer.pacingOff = setting != nullptr && *setting != '\0' &&
                         std::strtol(setting, &end, 10) == 0 && *end == '\0';
  }
  return glxLayer.pacingOff;
}

void* Entry(const char* name) {
  return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

// Interval 1 on the drawable where GLX offers it; whether the swap then
// waits is measured, not assumed.
void AskForIntervalOne(Display* display, GLXDrawable drawable) {
  const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
  if (HasExtensionToken(extensions, "GLX_EXT_swap_control")) {
    if (auto set = reinterpret_cast<SwapIntervalExt>(Entry("glXSwapIntervalEXT"))) {
      set(display, drawable, 1);
    }
  } else if (HasExtensionToken(extensions, "GLX_MESA_swap_control") && glXGetCurrentDrawable() == drawable) {
    // This one sets the interval of the current drawable.
    if (auto set = reinterpret_cast<SwapIntervalMesa>(Entry("glXSwapIntervalMESA"))) set(1);
  }
}

SwapPacer& PacerOf(Display* display, uintptr_t dc, Window window, GLXDrawable drawable) {
  const auto found = glxLayer.pacers.find(dc);
  if (found != glxLayer.pacers.end()) return found->second;
  // Asked once, at the first swap: a refused interval or a window that is
  // already gone leaves the defaults (no interval, 60 Hz).
  X11BeginErrorTrap();
  AskForIntervalOne(display, drawable);
  const X11RefreshRate monitor = X11RefreshRateOf(display, window);
  X11EndErrorTrap();
  PacingClock clock;
  clock.now = MonotonicNow;
  clock.sleepUntil = SleepUntil;
  return glxLayer.pacers.emplace(dc, SwapPacer(RefreshRate{monitor.frames, monitor.seconds}, clock))
      .first->second;
}

}  // namespace

void GlxSwapInStep(Display* display, uintptr_t dc, Window window, GLXWindow drawable) {
  if (PacingTurnedOff()) {
    glXSwapBuffers(display, drawable);
    return;
  }
  SwapPacer& pacer = PacerOf(display, dc, window, drawable);
  // The picture is finished before the wait, so that the frame is shown at
  // its slot and not a rendering time after it, and so that "ready" means
  // ready when the slot is chosen.
  if (pacer.Pacing() == SwapPacing::kByLayer) glFinish();
  pacer.BeforeSwap();
  glXSwapBuffers(display, drawable);
  pacer.AfterSwap();
}

#pragma once

// Everything the GLX backend keeps for the run, in one record: how each
// device context's swaps are paced. The device-context and rendering-context
// handles are the window core's; the GLX window of a window is kept with
// its X side (X11Window::glxWindow).

#include <cstdint>
#include <map>

#include "platform/glx/swap_schedule.h"

struct GlxState {
  // Swap pacing (glx_swap_pacing.cpp): the vblank_mode setting, read on the
  // first swap, and a pacer per device context, keyed by handle value and
  // made on its first swap. Handles are never given out twice.
  bool pacingSettingRead = false;
  bool pacingOff = false;
  std::map<uintptr_t, SwapPacer> pacers;
};

extern GlxState glxLayer;

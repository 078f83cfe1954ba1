#pragma once

// Everything the GLX backend keeps for the run, in one record: the WGL
// rendering contexts it has made, the next handles to give out, and how each
// device context's swaps are paced. A device context belongs to its window
// (X11Window::dc); a rendering context lives from wglCreateContext to
// wglDeleteContext.

#include <GL/glx.h>

#include <cstdint>
#include <map>

#include "platform/glx/swap_schedule.h"

struct RenderingContext {
  GLXContext context = nullptr;
  int pixelFormat = 0;
};

struct GlxState {
  // Keyed by handle value; a handle is a number, never dereferenced.
  std::map<uintptr_t, RenderingContext> contexts;
  uintptr_t nextContext = 0x30000;
  uintptr_t nextDc = 0x20000;

  // Swap pacing (glx_swap_pacing.cpp): the vblank_mode setting, read on the
  // first swap, and a pacer per device context, keyed by handle value and
  // made on its first swap. Handles are never given out twice.
  bool pacingSettingRead = false;
  bool pacingOff = false;
  std::map<uintptr_t, SwapPacer> pacers;
};

extern GlxState glxLayer;

#pragma once

// Everything the EGL side keeps for the run: the display on the Wayland
// connection, its configurations (pixel format n is configuration n - 1),
// and the EGL window surface of each window that has a pixel format.

#include <EGL/egl.h>

#include <cstdint>
#include <map>
#include <vector>

#include "platform/posix_win32_types.h"

// On the native window of the window's Wayland surface, which the Wayland
// window owns and sizes (platform/wayland/wayland_window.h).
struct EglWindowSurface {
  EGLSurface surface = EGL_NO_SURFACE;
  EGLConfig config = nullptr;
  // The swap interval is set at the first swap, with the context current.
  bool intervalSet = false;
  // The frame in progress is drawn with its drawing set aside, nobody
  // seeing it (egl_unseen_frames.h).
  bool drawingUnseen = false;
};

struct EglState {
  EGLDisplay display = EGL_NO_DISPLAY;
  std::vector<EGLConfig> configs;
  // The samples a pixel the windows' configurations are to have
  // (window_core/sample_setting.h); 0 for one.
  int samples = 0;
  // Keyed by window handle value.
  std::map<uintptr_t, EglWindowSurface> windows;
};

extern EglState eglLayer;

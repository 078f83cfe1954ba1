#pragma once

// Everything the GLX backend keeps for the run, in one record: the WGL
// rendering contexts it has made and the next handles to give out. A device
// context belongs to its window (X11Window::dc); a rendering context lives
// from wglCreateContext to wglDeleteContext.

#include <GL/glx.h>

#include <cstdint>
#include <map>

struct RenderingContext {
  GLXContext context = nullptr;
  int pixelFormat = 0;
};

struct GlxState {
  // Keyed by handle value; a handle is a number, never dereferenced.
  std::map<uintptr_t, RenderingContext> contexts;
  uintptr_t nextContext = 0x30000;
  uintptr_t nextDc = 0x20000;
};

extern GlxState glxLayer;

#pragma once

// What an OpenGL window-system interface (GLX, EGL) gives the window core's
// GDI and WGL functions: pixel formats of a window, rendering contexts,
// making one current, swapping, and the driver's functions for the bump
// emulation's look-up. The core keeps the HDC and HGLRC handles and Win32's
// rules about them (a pixel format is set once; a context is made current
// only on a device context of its pixel format); a GL system keeps only the
// driver's objects. Chosen with the window system, at the process entry.

#include "platform/posix_win32_types.h"

struct WindowRecord;

struct GlSystem {
  // For messages: "GLX", "EGL".
  const char* name;
  // The best of the window's pixel formats for the description (1-based,
  // 0 when none fits).
  int (*choosePixelFormat)(WindowRecord& window, const PIXELFORMATDESCRIPTOR& wanted);
  // Readies the window's drawable in that format; the core then records it.
  bool (*setPixelFormat)(WindowRecord& window, int format);
  // Fills *description (when not null) for format and answers how many
  // formats the window has; 0 when the format is out of range.
  int (*describePixelFormat)(WindowRecord& window, int format, PIXELFORMATDESCRIPTOR* description);
  // A compatibility context of the window's pixel format, or null.
  void* (*createContext)(WindowRecord& window);
  // Makes the context current on the window, or (both null) none current.
  bool (*makeCurrent)(WindowRecord* window, void* context);
  void (*deleteContext)(void* context);
  // Shows the back buffer, paced as the window system paces frames.
  bool (*swapBuffers)(WindowRecord& window);
  // The window is going: its drawable goes, and a context current on it
  // stops being current.
  void (*releaseWindow)(WindowRecord& window);
  // The driver's function of that name, through the interface's
  // get-proc-address; and the context current on this thread, or null.
  void* (*procAddress)(const char* name);
  const void* (*currentContext)();
};

void UseGlSystem(const GlSystem* system);
const GlSystem* ActiveGlSystem();

#pragma once

// The driver beneath the layer on Windows: the module every OpenGL function
// comes from, and the rendering context current on this thread as the
// layer's wglMakeCurrent saw it made.

#include "platform/win32.h"

// An export of opengl32.dll (the system's OpenGL, with whatever driver it
// loads), or null: the driver's own function, never the layer's wrapper of
// the same name, which lives in the executable.
void* OpenGlExport(const char* name);

// The context that the last wglMakeCurrent on this thread made current, or
// null; set by the layer's wglMakeCurrent and wglDeleteContext.
HGLRC TrackedCurrentContext();
void TrackCurrentContext(HGLRC context);

// The driver's wglGetProcAddress for the current context, or null where
// opengl32.dll has none; answers from the driver alone.
PROC DriverWglGetProcAddress(LPCSTR name);

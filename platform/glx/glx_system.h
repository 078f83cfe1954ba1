#pragma once

// The GLX GL system of the window core (gl_system.h): the steps of the
// window core's GDI and WGL functions on GLX (glx_pixel_format.cpp,
// glx_context.cpp) and their table.

#include "platform/posix_win32_types.h"
#include "platform/window_core/gl_system.h"
#include "platform/window_core/window_core.h"

int GlxChoosePixelFormat(WindowRecord& window, const PIXELFORMATDESCRIPTOR& wanted);
bool GlxSetPixelFormat(WindowRecord& window, int format);
int GlxDescribePixelFormat(WindowRecord& window, int format, PIXELFORMATDESCRIPTOR* description);
bool GlxSwapBuffers(WindowRecord& window);
void GlxReleaseWindow(WindowRecord& window);
void* GlxCreateContext(WindowRecord& window);
bool GlxMakeCurrent(WindowRecord* window, void* context);
void GlxDeleteContext(void* context);
void* GlxProcAddress(const char* name);
const void* GlxCurrentContext();

const GlSystem* GlxSystem();

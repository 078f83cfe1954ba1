#pragma once

// The OpenGL 1.1 and GLU interface of the system, plus the extension
// enumerants it uses. System code includes only this header for OpenGL.
// On Windows it is the real headers; elsewhere it declares the subset the
// system calls, and the layer provides it on Mesa through GLX.

#if defined(_WIN32)

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
// windows.h first: the OpenGL headers use its calling-convention macros.
// clang-format off
#include <windows.h>
#include <GL/gl.h>
#include <GL/glu.h>
// clang-format on

#else

#include "platform/posix_gl_api.h"

#endif

#include "platform/gl_extension_enums.h"

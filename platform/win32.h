#pragma once

// The Win32, GDI and WGL interface of the system. On Windows these are the
// real headers; elsewhere this declares the subset the system calls, and the
// layer in platform/ implements it on POSIX, Xlib and GLX.

#if defined(_WIN32)

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#else

#include "platform/posix_win32_api.h"
#include "platform/posix_win32_types.h"

#endif

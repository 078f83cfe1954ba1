#pragma once

// How the bump emulation reaches the OpenGL driver beneath it. Each host
// provides these, in the folder of its window-system interface
// (wgl/gl_system_driver_lookup.cpp, win32/wgl_driver_lookup.cpp), as the target
// lumora_platform_driver_lookup; nothing in bump/ knows which host it runs
// on. Kept free of OpenGL and host headers, so that files which include
// platform/gl.h can use it.

// Marks the layer's wrappers of driver functions. They bind the calls made
// inside the executable; on ELF hosts they also stay out of its dynamic
// symbol table, so no library beneath (the driver included) ever resolves a
// name to a wrapper. A Windows executable exports nothing, so there is
// nothing to hide.
#if defined(_WIN32)
#define LUMORA_WRAPPER
#else
#define LUMORA_WRAPPER __attribute__((visibility("hidden")))
#endif

// The driver's own OpenGL 1.1 function of that name, never a wrapper of the
// layer; the same for every context. Null if the driver has none.
void* DriverCoreFunction(const char* name);

// The driver's function of that name beyond OpenGL 1.1, for the context
// current on this thread: only that context may call it. Null if the driver
// has none or no context is current.
void* DriverContextFunction(const char* name);

// The rendering context current on this thread, or null; it identifies the
// per-context state the layer keeps.
const void* CurrentDriverContext();

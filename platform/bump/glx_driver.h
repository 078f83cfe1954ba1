#pragma once

// The layer's link to the OpenGL driver beneath it (Mesa, reached through
// libglvnd's libOpenGL and libGLX). Kept free of GL and GLX headers, so that
// files which include platform/gl.h can use it: the system's declarations and
// the driver's headers name the same functions and cannot meet in one file.

// Marks the layer's wrappers of driver functions: they bind the calls made
// inside the executable and stay out of its dynamic symbol table, so no
// library beneath (the driver included) ever resolves a name to a wrapper.
#define LUMORA_WRAPPER __attribute__((visibility("hidden")))

// The driver's own definition of an OpenGL or GLX function: the next one
// after the layer's in the dynamic linker's search order, so a function the
// layer wraps resolves to the driver's and never to the wrapper; failing
// that, what glXGetProcAddressARB gives. Null only if both fail.
void* DriverSymbol(const char* name);

// The rendering context current on this thread, or null; it identifies the
// per-context state the layer keeps.
const void* CurrentGlxContext();

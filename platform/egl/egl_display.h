#pragma once

// The EGL display of the Wayland connection, ready for desktop OpenGL.

#include <string>

struct wl_display;

// Initializes EGL on the connection's platform display, binds the OpenGL
// API and reads the configurations. False with *reason set to one line when
// EGL or desktop OpenGL through it is missing.
bool EglOpen(wl_display* display, std::string* reason);

// Whether the display's device draws on the processor, as Mesa's
// EGL_MESA_device_software tells of it; a device that cannot be asked is
// taken for hardware, as every driver without Mesa's extensions draws.
bool EglDisplayIsSoftware();

// Ends EGL's use of the display.
void EglClose();

// One line per configuration that can draw desktop OpenGL into a window,
// for the diagnostics: id, colour, alpha, depth, stencil, samples.
std::string EglConfigSummary();

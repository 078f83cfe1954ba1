#pragma once

// The EGL display of the Wayland connection, ready for desktop OpenGL.

#include <string>

struct wl_display;

// Initializes EGL on the connection's platform display, binds the OpenGL
// API and reads the configurations. False with *reason set to one line when
// EGL or desktop OpenGL through it is missing.
bool EglOpen(wl_display* display, std::string* reason);

// Ends EGL's use of the display.
void EglClose();

// One line per configuration that can draw desktop OpenGL into a window,
// for the diagnostics: id, colour, alpha, depth, stencil, samples.
std::string EglConfigSummary();

#pragma once

// The GL system of the window core (gl_system.h) over EGL on the Wayland
// window system: pixel formats from EGL configurations, compatibility
// contexts of desktop OpenGL, and swaps paced by the compositor.

struct GlSystem;

const GlSystem* EglGlSystem();

#pragma once

// The X11 window system of the window core (window_system.h): windows,
// input, cursors, monitors, message boxes and the host window of an
// embedded run, on Xlib. platform/glx/x11_backend.h chooses it with GLX.

struct WindowSystem;

const WindowSystem* X11WindowSystem();

// Chooses the X11 window system alone, for a program that brings its own
// GDI and WGL (the recorded saver) or draws nothing.
void UseX11WindowSystem();

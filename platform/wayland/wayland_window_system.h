#pragma once

// The Wayland window system of the window core (window_system.h).

struct WindowSystem;

const WindowSystem* WaylandWindowSystem();

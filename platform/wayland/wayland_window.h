#pragma once

// The Wayland surfaces of the core's windows: the saver window covering its
// output, ordinary windows as xdg_toplevels; and what the EGL side needs of
// them to draw and to present at the compositor's pace.

#include "platform/posix_win32_types.h"
#include "platform/wayland/wayland_state.h"
#include "platform/window_core/window_system.h"

struct wl_surface;

// The window system's functions of the table (wayland_window_system.cpp).
bool WaylandCreateWindow(WindowRecord& record, const WindowCreation& creation);
void WaylandShowWindow(WindowRecord& record);
void WaylandHideWindow(WindowRecord& record);
void WaylandDestroyWindow(WindowRecord& record);

// Before a box opens over the saver: a saver surface without a frame yet
// shows black behind it, as the saver window always shows behind its box.
void WaylandShowBlackUntilFirstFrame(WaylandWindow& window);

// The window's buffer size in physical pixels, as the last configure gives it.
int WaylandBufferWidth(const WaylandWindow& window);
int WaylandBufferHeight(const WaylandWindow& window);

// Around each swap of the window's surface: first waits (dispatching every
// event meanwhile) until the compositor has asked for the next frame or the
// pacer's bound has run out, or an end signal came; then asks for the
// callback of the frame about to be committed. The swap itself commits.
void WaylandAwaitFrame(WaylandWindow& window);
// In place of the swap of a hidden window, which shows nothing: waits as
// for a hidden surface's frame, dispatching events, so the run does not spin.
void WaylandAwaitHiddenFrame();
void WaylandRequestFrame(WaylandWindow& window);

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

// The screen of GetSystemMetrics: the coin's output in its current mode
// (after a move, the output the coin moved to); 0 while there is none.
int WaylandScreenWidth();
int WaylandScreenHeight();

// Before a box opens over the saver: a saver surface without a frame yet
// shows black behind it, as the saver window always shows behind its box.
void WaylandShowBlackUntilFirstFrame(WaylandWindow& window);

// The window's buffer size in physical pixels, as the last size step left it.
int WaylandBufferWidth(const WaylandWindow& window);
int WaylandBufferHeight(const WaylandWindow& window);

// The size step, the one place a window's buffer changes: acknowledges the
// newest configure and, from its size and the scale of the output the
// surface is on, sets the buffer scale, resizes the native window and, with
// tellSystem, posts WM_SIZE, all before the surface's next commit (its next
// swap). The buffer is always the acknowledged size times that scale.
void WaylandSettleWindowSize(WaylandWindow& window, bool tellSystem);

// Makes the window's surface anew over another output, as X11 moves the
// saver window when its monitor goes: the old role and surface go, the new
// role is given and configured, the GL system makes its drawable on the new
// native window (WaylandUseDrawableRemaker) and WM_SIZE follows where the
// size changed. False when the new surface cannot be had.
bool WaylandMoveWindow(HWND hwnd, uint32_t outputName);

// The GL system's step when a window's native window is made anew (it
// moved): it lets go of its drawable on the old one, which is destroyed
// right after, and makes it again on the window's new native window (none
// where the move failed). False when it has no drawable then.
void WaylandUseDrawableRemaker(bool (*remake)(HWND hwnd));

// The native window of the window's surface for a GL drawable, made at the
// buffer's size on first use; the window owns it.
wl_egl_window* WaylandNativeWindow(WaylandWindow& window);

// Around each swap of the window's surface: first waits (dispatching every
// event meanwhile) until the compositor has asked for the next frame or the
// pacer's bound has run out, or an end signal came; then asks for the
// callback of the frame about to be committed. The swap itself commits.
void WaylandAwaitFrame(WaylandWindow& window);
// In place of the swap of a hidden window, which shows nothing: waits as
// for a hidden surface's frame, dispatching events, so the run does not spin.
void WaylandAwaitHiddenFrame();
void WaylandRequestFrame(WaylandWindow& window);

// After a frame's buffer was committed: the buffer now shown is of the
// window's present scaling.
void WaylandNotePresented(WaylandWindow& window);

// In place of the swap of a frame whose drawing was set aside because
// nobody sees it: commits the surface with its frame callback and one pixel
// of damage and no new buffer, so that the compositor answers as it does
// for a drawn frame (a callback, presented or discarded) and the pacer
// learns when frames are seen again. False, committing nothing, where the
// size step has changed the buffer's size or scale since the last
// presented frame: a new buffer must carry the new size then.
bool WaylandCommitUnseenFrame(WaylandWindow& window);

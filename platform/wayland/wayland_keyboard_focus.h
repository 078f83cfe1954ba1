#pragma once

// Who holds the keyboard beside the full-screen saver.
//
// Another client that takes the keyboard from the saver's surface (a locker
// coming up, a system dialog) ends the run, as a Windows saver closes when
// another application becomes active; Lumora's own box is no other client.
// A saver whose layer surface asked for the keyboard exclusively and is
// shown without ever getting it lies under a client that holds the screen
// (a locker already up): its frames count as unseen and come at the hidden
// pace (frame_pacing.h) until the keyboard comes.
//
// A session lock (ext_session_lock_manager_v1) and an input inhibitor
// (zwlr_input_inhibit_manager_v1) tell a client other than the locker
// nothing but this: the keyboard goes to the locker. The layer never asks
// for either itself, since taking the lock would lock the session and
// holding an inhibitor would make a locker started meanwhile fail.

struct wl_surface;
struct WaylandWindow;

// From the keyboard's listener: the focus came to or left a surface.
void WaylandKeyboardEntered(wl_surface* surface);
void WaylandKeyboardLeft(wl_surface* surface);

// A frame's callback came: the window's pacer learns whether a surface that
// wants the keyboard has it.
void WaylandNoteFrameShown(WaylandWindow& window);

// At each pump: a saver whose keyboard another client took is closed
// (WM_CLOSE), once.
void WaylandEndWhenKeyboardTaken();

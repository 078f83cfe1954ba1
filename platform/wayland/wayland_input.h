#pragma once

// The seat's keyboard and pointer as Win32 input of the layer's windows,
// and the pointer's cursor. Input on a cover counts as input on the saver
// window, at the place it has in the saver window's client coordinates.

#include <cstdint>

struct wl_seat;

// Listens to the seat: its keyboard and pointer come and go with its
// capabilities. In background mode the seat is ignored: the run takes no
// input at all.
void WaylandWatchSeat(wl_seat* seat);

// Sets the pointer's cursor for the surface it is on: none while Win32's
// display counter is below zero, else the arrow. Before the pointer has
// entered any of the layer's surfaces, it only hides the cursor, once, with
// the serial WaylandNoteSerialBeforeEnter kept.
void WaylandApplyCursor();

// A surface of the layer's got the keyboard, or was configured full screen,
// with this serial: the first such serial before the pointer's first enter
// is kept for WaylandApplyCursor, which it calls.
void WaylandNoteSerialBeforeEnter(uint32_t serial);

// Forgets a surface that goes, so that no later event is taken for it.
struct wl_surface;
void WaylandForgetInputSurface(wl_surface* surface);

#pragma once

// The seat's keyboard and pointer as Win32 input of the layer's windows,
// and the pointer's cursor. Input on a cover counts as input on the saver
// window, at the place it has in the saver window's client coordinates.

struct wl_seat;

// Listens to the seat: its keyboard and pointer come and go with its
// capabilities. In background mode the seat is ignored: the run takes no
// input at all.
void WaylandWatchSeat(wl_seat* seat);

// Sets the pointer's cursor for the surface it is on: none while Win32's
// display counter is below zero, else the arrow.
void WaylandApplyCursor();

// Forgets a surface that goes, so that no later event is taken for it.
struct wl_surface;
void WaylandForgetInputSurface(wl_surface* surface);

#pragma once

// Mesa's software rasterizer reads its thread count, LP_NUM_THREADS, when it
// first meets the display, then starts that many threads with a rendering
// context and wakes each of them for every frame. Unset, it takes one per
// processor: on a machine with many, far more than the saver's frames need.
// Before the layer's first GLX request, the layer therefore sets it to what
// the window's pixels need at its monitor's rate (rasterizer_threads.h), and
// works out the samples a pixel those frames can take. A value the user set
// stays; other drivers ignore the setting.

#include <X11/Xlib.h>

// Chooses the thread count for the window the run will draw: the host
// window in an embedded run, else the primary monitor, which the full-screen
// window covers; leaves LP_NUM_THREADS alone where it is set already. Keeps
// the samples a software driver's frames take in x11Layer.softwareSamples.
void X11ChooseRasterizerThreads(Display* display);

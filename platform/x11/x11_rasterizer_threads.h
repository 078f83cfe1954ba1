#pragma once

// Mesa's software rasterizer starts its threads when the driver first meets
// the display, and by default one per processor, each woken for every frame:
// far more processor time than the saver's frames need at most screen sizes,
// and at large ones more than it needs too. Before the layer's first GLX
// request, the layer therefore sets LP_NUM_THREADS, the driver's own
// setting, to what the window's pixels need at its monitor's rate
// (rasterizer_threads.h). A value the user set stays; other drivers ignore
// the setting.

#include <X11/Xlib.h>

// Chooses the thread count for the window the run will draw: the host
// window in an embedded run, else the primary monitor, which the full-screen
// window covers. Does nothing where LP_NUM_THREADS is set already.
void X11ChooseRasterizerThreads(Display* display);

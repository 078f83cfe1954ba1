#pragma once

// X events into the window core's messages (and, for an embedded run, the
// host window's size changes and the end of windows another program
// destroyed).

// Moves every event the X connection has received into the thread's queue:
// keys, buttons, motion, size changes, exposure and window-manager close
// requests of the layer's windows become their messages; the rest is dropped.
void X11PumpEvents();

#pragma once

// The refresh rate of the monitor a window is shown on, from XRandR.

#include <X11/Xlib.h>

#include <cstdint>

#include "platform/x11/x11_state.h"

// `frames` per `seconds`, exact as XRandR gives a mode (its pixel clock over
// the pixels of one frame); frames is 0 when the server does not say, as
// Xvfb does not.
struct X11RefreshRate {
  int64_t frames = 0;
  int64_t seconds = 1;
};

// The current mode's rate of the monitor that shows most of `window`, asked
// of the server each time.
X11RefreshRate X11RefreshRateOf(Display* display, Window window);
// The current mode's rate of the monitor that shows most of `area`, in
// root-window coordinates: the primary monitor's for its own rectangle.
X11RefreshRate X11RefreshRateOfArea(Display* display, const X11Monitor& area);

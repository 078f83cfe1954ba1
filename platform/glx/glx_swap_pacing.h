#pragma once

// SwapBuffers in step with the display, as a Windows driver presents by
// default: where GLX offers a swap interval, the drawable gets interval 1;
// the first swaps are timed to learn whether the driver's swap then waits
// for the display, and where it does not (a software driver, a driver that
// ignores the interval) the layer waits itself at the refresh rate of the
// monitor the window is on (swap_schedule.h). vblank_mode=0 in the
// environment, Mesa's own setting for this, leaves every swap unpaced.

#include <GL/glx.h>

#include <cstdint>

// Swaps `drawable`, the GLX window of X window `window`; `dc` names the
// device context whose pacing this is.
void GlxSwapInStep(Display* display, uintptr_t dc, Window window, GLXWindow drawable);

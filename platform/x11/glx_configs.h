#pragma once

// The GLX framebuffer configurations of the screen, and the visual every
// window of the layer is created with. On X a window's visual is fixed when
// the window is made, long before its pixel format is chosen, so windows get
// the visual of the configuration an OpenGL program most likely wants; the
// pixel-format calls then choose among the configurations of that visual.

#include <GL/glx.h>
#include <X11/Xlib.h>

#include "platform/x11/x11_state.h"

// The visual for new windows: that of the best double-buffered RGBA window
// configuration with a depth buffer (the screen's default visual when it is
// one of the equally good), or the default visual when GLX offers none. Where
// samples are to be taken (window_core/sample_setting.h), the visual of its
// multisampled twin, if the driver offers one.
const X11WindowVisual& X11WindowVisualOf(Display* display);

// Every configuration of the default screen, in GLX's order; pixel format n
// is entry n - 1. Null with a count of 0 when GLX is missing.
GLXFBConfig* GlxConfigs(Display* display, int* count);

// One attribute of a configuration, 0 when it cannot be asked.
int GlxAttribute(Display* display, GLXFBConfig config, int attribute);

#pragma once

// The X11 backend as the process entry chooses it: the window system of
// platform/x11/ with OpenGL through GLX.
void UseX11Backend();

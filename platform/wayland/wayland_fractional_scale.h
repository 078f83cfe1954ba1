#pragma once

// The compositor's ways of drawing a surface at its output's physical
// pixels beyond wl_output.scale: wp_viewporter (a viewport of each surface
// that covers an output, its destination the surface's logical size) and
// wp_fractional_scale_v1 (the scale the compositor prefers for each such
// surface, in 120ths). The scale step (WaylandSettleWindowSize, the covers)
// asks WaylandScalingOfShell how to draw and applies it with
// WaylandApplyScaling before the surface's next commit.

#include <wayland-client.h>

#include <cstdint>

#include "platform/wayland/wayland_state.h"

// Binds the global where it is one of the two protocols; false for any
// other interface.
bool WaylandBindScaleGlobal(wl_registry* registry, uint32_t name, const char* interface,
                            uint32_t version);

// Gives a surface that covers an output its viewport and its fractional
// scale, where the compositor offers them; the shell owns both.
void WaylandWatchSurfaceScale(WaylandShellSurface& shell);

// Destroys the shell's viewport and fractional scale (before its surface).
void WaylandForgetSurfaceScale(WaylandShellSurface& shell);

// How the shell's surface is drawn now: at the configured size (that of
// the role's request for a surface over no output), at the preferred scale
// the compositor sent where there is one, else by the output it shows on,
// the sharpest of those it has entered (before it has entered any, the
// output it was made for).
SurfaceScaling WaylandScalingOfShell(const WaylandShellSurface& shell);

// How a surface of one buffer pixel a surface unit is drawn: at its
// configured size, else at the size its role was asked for.
SurfaceScaling WaylandUnscaled(const WaylandShellSurface& shell);

// Tells the compositor what of `now` differs from `before`, the scaling
// applied last: the buffer scale, the viewport's destination. Both take
// effect with the surface's next commit, together with its new buffer.
void WaylandApplyScaling(WaylandShellSurface& shell, const SurfaceScaling& now,
                         const SurfaceScaling& before);

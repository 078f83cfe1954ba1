#pragma once

// Frames nobody sees are not drawn. Where the compositor shows none of the
// saver's frames (no callbacks come, it reports them discarded, or a
// locker holds the screen above: platform/wayland/frame_pacing.h), the
// pacer already holds the saver to about two frames a second; each of those
// frames would still cost what a shown one does, several times more with
// multisampling, since the system draws every frame in full. So, as a driver
// drops the fragments of pixels a window does not own, the layer sets the
// drawing of an unseen frame aside: the context rasterizes nothing while the
// frame is drawn (rasterizer discard, which also leaves the clears undone),
// the queued commands are flushed rather than swapped (a swap would resolve
// and present a buffer nobody sees), and the surface is committed with no
// new buffer (WaylandCommitUnseenFrame), so that the compositor still says
// when frames are seen again. The first frame judged seen is drawn and
// swapped as ever.

struct EglWindowSurface;

// For the next frame of the drawable, whose context is current: its drawing
// set aside (unseen) or done (not). Contexts below OpenGL 3.0, which have
// no rasterizer discard, always draw.
void EglDrawNextFrame(EglWindowSurface& drawable, bool unseen);

// Whether the frame about to be swapped was drawn with its drawing set
// aside; its commands are flushed then.
bool EglTakeUnseenFrame(EglWindowSurface& drawable);

#pragma once

// Plain black surfaces over every output the coin is not on, so that no
// desktop stays visible while the saver runs (and, in background mode, a
// black wallpaper there). Each is owned by its output's record. They are no
// windows of the system's: input on them counts as the saver window's
// (wayland_input.cpp).

struct WaylandOutput;

// Gives the output a cover in the saver's layer (full screen where there is
// no layer shell), unless it has one or the compositor closed one before.
// Nothing waits: the cover is drawn when its configure comes
// (WaylandRefreshCover).
void WaylandCoverOutput(WaylandOutput& output);

// After events: acknowledges the cover's newest configure and draws it
// again where its size or its scale changed; a cover the compositor closed
// goes, and the output gets none again.
void WaylandRefreshCover(WaylandOutput& output);

// Destroys the output's cover, if it has one.
void WaylandDestroyCover(WaylandOutput& output);

// Takes every cover away.
void WaylandRemoveCovers();

// Moves every cover between the overlay and the top layer, with the saver
// window while a message box shows over them.
void WaylandMoveCoversToLayer(bool overlay);

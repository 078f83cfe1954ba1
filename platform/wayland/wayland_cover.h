#pragma once

// Plain black surfaces over every output the coin is not on, so that no
// desktop stays visible while the saver runs (and, in background mode, a
// black wallpaper there). They are no windows of the system's: input on
// them counts as the saver window's (wayland_input.cpp).

struct WaylandWindow;

// Covers every output but the saver window's, in the saver's layer (or
// full screen where there is no layer shell). Outputs already covered are
// left as they are.
void WaylandCoverOtherOutputs(const WaylandWindow& saver);

// Takes every cover away.
void WaylandRemoveCovers();

// Moves every cover between the overlay and the top layer, with the saver
// window while a message box shows over them.
void WaylandMoveCoversToLayer(bool overlay);

#pragma once

// The compositor's word on the saver's frames (wp_presentation): whether
// each committed frame was presented or discarded unseen, which the
// window's frame pacer takes (frame_pacing.h).

#include <wayland-client.h>

#include <cstdint>

struct WaylandWindow;

// Binds the global offered under `name`.
void WaylandBindPresentation(wl_registry* registry, uint32_t name, uint32_t version);

// Asks for the feedback of the frame the window commits next; nothing
// where the compositor has no wp_presentation.
void WaylandAskPresentation(WaylandWindow& window);

// Forgets the feedback of the window's frames still outstanding (the
// surface goes, or is made anew on another output).
void WaylandDropPresentation(WaylandWindow& window);

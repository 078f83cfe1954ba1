#pragma once

// The compositor's outputs: each one's record, made when its global comes
// and destroyed, with everything it owns, when the global goes.

#include <cstdint>

struct wl_registry;

// Binds the wl_output global `name` and keeps its record; its facts are
// whole at its first done.
void WaylandAddOutput(wl_registry* registry, uint32_t name, uint32_t version);

// The global `name` has gone: if it is an output's, that output's cover,
// its zxdg_output_v1 and its wl_output are destroyed (released where the
// interface can) and its record forgotten. Surfaces on it name it by its
// global name and find it gone.
void WaylandRemoveOutput(uint32_t name);

// Asks xdg-output for every output's name and logical position, once the
// manager is bound (outputs may come before it).
void WaylandWatchXdgOutputs();

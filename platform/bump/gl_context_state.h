#pragma once

// Finding what the layer keeps per rendering context (ContextState, in
// bump_state.h) for the context current on this thread.

#include "platform/bump/bump_state.h"
#include "platform/gl.h"

// The state of the context current on this thread, made on first use; null
// when no context is current.
ContextState* CurrentContextState();

// The unit that glActiveTextureARB last selected, as the driver reports it,
// or null when it lies beyond the tracked units.
BumpUnitState* ActiveUnitState(ContextState& state);

// The context's GL_EXTENSIONS string as the system sees it, or null when the
// driver gives none; and whether it offers GL_ATI_envmap_bumpmap.
const char* AdvertisedExtensions(ContextState& state);
bool BumpAdvertised(ContextState& state);

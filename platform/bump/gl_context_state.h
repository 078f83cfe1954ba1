#pragma once

// Finding what the layer keeps per rendering context (ContextState, in
// bump_state.h) for the context current on this thread.

#include "platform/bump/bump_state.h"
#include "platform/gl.h"

// The state of the context current on this thread, made on first use; null
// when no context is current.
ContextState* CurrentContextState();

// The same, for a call made outside glBegin/glEnd on a context the layer acts
// on: one whose driver does not offer GL_ATI_envmap_bumpmap itself. Works the
// context's offer out if that has not been done; null otherwise, and where
// the driver gives no extensions string.
ContextState* EmulatedContextState();

// Forgets what was kept for `context`, so that a later context at the same
// address starts afresh. The host calls it before the driver destroys the
// context.
void ForgetContextState(const void* context);

// The unit that glActiveTextureARB last selected, as the driver reports it,
// or null when it lies beyond the tracked units.
BumpUnitState* ActiveUnitState(ContextState& state);

// The context's GL_EXTENSIONS string as the system sees it, or null when the
// driver gives none; and whether the layer advertises GL_ATI_envmap_bumpmap
// of its own (never where the driver offers it).
const char* AdvertisedExtensions(ContextState& state);
bool BumpAdvertised(ContextState& state);

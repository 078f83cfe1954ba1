#pragma once

// What the layer keeps per rendering context beyond what the driver stores:
// the bump texture environment of each unit and its rotation matrix (the
// driver has no GL_ATI_envmap_bumpmap, so it keeps neither), the programs
// that emulate it, and the extensions string the context advertises.

#include <string>

#include "platform/gl.h"
#include "platform/bump/gl_bump_program.h"

struct BumpUnitState {
  GLenum envMode = GL_MODULATE;
  GLenum combineRgb = GL_MODULATE;
  GLenum target = GL_TEXTURE0_ARB;
  // Row by row, as glTexBumpParameterfvATI takes it; identity at start.
  GLfloat rotation[4] = {1.0f, 0.0f, 0.0f, 1.0f};
  bool texture2D = false;

  bool InBumpMode() const {
    return texture2D && envMode == GL_COMBINE_ARB && combineRgb == GL_BUMP_ENVMAP_ATI;
  }
};

struct ContextState {
  const void* context = nullptr;
  // Fixed-function texture units, at most kMaxBumpUnits.
  int unitCount = 0;
  BumpUnitState units[kMaxBumpUnits];
  BumpPrograms programs;
  // Between the layer's glBegin and glEnd, and whether glBegin bound a program.
  bool insideBeginEnd = false;
  bool programBound = false;

  // What the context offers, worked out when first needed (the override
  // setting is read then); see gl_advertised_extensions.cpp.
  bool offerKnown = false;
  bool bumpRuns = false;        // the driver can run the emulation
  bool bumpAdvertised = false;  // ... and the override does not hide it
  std::string overrideText;
  const char* driverExtensions = nullptr;
  const char* advertisedExtensions = nullptr;
};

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

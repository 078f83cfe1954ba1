#pragma once

// Everything the bump emulation keeps for the run, in one record, with the
// types it is made of: per rendering context, what the layer keeps beyond
// what the driver stores (the bump texture environment of each unit and its
// rotation matrix, since a driver without GL_ATI_envmap_bumpmap keeps
// neither; the programs that emulate it; the extensions string the context
// advertises; whether its stencil buffer is in use; the driver's functions
// beyond OpenGL 1.1, which belong to the context), and the strings handed
// out. A context's record lives from its first use until the host destroys
// the context (ForgetContextState); the rest lasts the process. The driver's
// OpenGL 1.1 functions, resolved once, stay with their resolver
// (gl_driver.cpp): they are constants of the run, not state.

#include <forward_list>
#include <memory>
#include <string>
#include <vector>

#include "platform/bump/gl_bump_program.h"
#include "platform/gl.h"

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
  // Fixed-function texture units, at most kMaxBumpUnits; asked when the
  // offer is worked out, and only if the layer acts on the context.
  int unitCount = 0;
  BumpUnitState units[kMaxBumpUnits];
  BumpPrograms programs;
  // Between the layer's glBegin and glEnd, and whether glBegin bound a program.
  bool insideBeginEnd = false;
  bool programBound = false;
  // Whether GL_STENCIL_TEST was ever enabled, and the stencil bits of the
  // framebuffer (-1 until asked): see gl_depth_clear.cpp.
  bool stencilTestUsed = false;
  GLint stencilBits = -1;

  // What the context offers, worked out when first needed (the override
  // setting is read then); see gl_advertised_extensions.cpp.
  bool offerKnown = false;
  bool driverHasBump = false;   // the driver offers the extension itself
  bool bumpRuns = false;        // the driver can run the emulation
  bool bumpAdvertised = false;  // ... and the override does not hide it
  // The driver's shader and program functions for this context, resolved
  // while it was current; complete when every one was found.
  GlProgramDriver programDriver = {};
  bool programDriverComplete = false;
  // Whether the host has seen the context's first buffer swap.
  bool swapSeen = false;
  std::string overrideText;
  const char* driverExtensions = nullptr;
  const char* advertisedExtensions = nullptr;
};

struct BumpState {
  // Single-threaded like the system: one list, and the last one found.
  std::vector<std::unique_ptr<ContextState>> contexts;
  ContextState* lastContext = nullptr;
  // Every string handed out stays valid for the rest of the run: the registry
  // keeps the pointer, as it may with a driver's string.
  std::forward_list<std::string> keptStrings;
};

extern BumpState bumpLayer;

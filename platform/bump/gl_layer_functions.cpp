// The layer's functions by name.

#include "platform/bump/gl_layer_functions.h"

#include <cstring>

#include "platform/bump/gl_bump_emulation.h"
#include "platform/bump/gl_context_state.h"
#include "platform/gl.h"

namespace {

// Gives functions of different signatures one pointer type for the table. A caller must cast the
// result back to the function's real type before calling it.
template <typename Function>
GlLayerFunction Any(Function* function) {
  return reinterpret_cast<GlLayerFunction>(function);
}

struct NamedFunction {
  const char* name;
  // True for the extension's own functions, which are handed out only while the extension is
  // advertised; the wrappers do not depend on that.
  bool bumpEntryPoint;
  GlLayerFunction function;
};

const NamedFunction kLayerFunctions[] = {
    {"glTexBumpParameterivATI", true, Any(&glTexBumpParameterivATI)},
    {"glTexBumpParameterfvATI", true, Any(&glTexBumpParameterfvATI)},
    {"glGetTexBumpParameterivATI", true, Any(&glGetTexBumpParameterivATI)},
    {"glGetTexBumpParameterfvATI", true, Any(&glGetTexBumpParameterfvATI)},
    {"glBegin", false, Any(&glBegin)},
    {"glEnd", false, Any(&glEnd)},
    {"glEnable", false, Any(&glEnable)},
    {"glDisable", false, Any(&glDisable)},
    {"glTexEnvi", false, Any(&glTexEnvi)},
    {"glTexEnvf", false, Any(&glTexEnvf)},
    {"glTexImage2D", false, Any(&glTexImage2D)},
    {"glGetTexImage", false, Any(&glGetTexImage)},
    {"glGetString", false, Any(&glGetString)},
    {"glClear", false, Any(&glClear)},
};

}  // namespace

GlLayerFunction LayerFunction(const char* name) {
  if (name == nullptr) return nullptr;
  for (const NamedFunction& entry : kLayerFunctions) {
    if (std::strcmp(entry.name, name) != 0) continue;
    // Looked for by name first, so that a name the layer does not define
    // costs the driver nothing.
    ContextState* state = CurrentContextState();
    if (state == nullptr) return nullptr;
    // Called for what it records in the state, not for the string: driverHasBump, read next, is
    // settled only once the offer is known.
    if (!state->offerKnown) AdvertisedExtensions(*state);
    // Applies to wrappers as well as entry points, so such a context gets nothing from this table.
    if (state->driverHasBump) return nullptr;
    if (entry.bumpEntryPoint && !BumpAdvertised(*state)) return nullptr;
    return entry.function;
  }
  return nullptr;
}

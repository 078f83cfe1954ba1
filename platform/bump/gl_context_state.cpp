// Per-context state of the layer, looked up by the current GLX context.

#include "platform/bump/gl_context_state.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/bump/gl_driver.h"
#include "platform/bump/glx_driver.h"

namespace {

std::unique_ptr<ContextState> NewState(const void* context) {
  std::unique_ptr<ContextState> state(new ContextState());
  state->context = context;
  GLint units = 0;
  Driver().getIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
  state->unitCount = std::max(0, std::min<GLint>(units, kMaxBumpUnits));
  return state;
}

}  // namespace

ContextState* CurrentContextState() {
  const void* context = CurrentGlxContext();
  if (context == nullptr) return nullptr;
  ContextState*& lastState = bumpLayer.lastContext;
  if (lastState != nullptr && lastState->context == context) return lastState;
  std::vector<std::unique_ptr<ContextState>>& states = bumpLayer.contexts;
  auto found =
      std::find_if(states.begin(), states.end(),
                   [&](const std::unique_ptr<ContextState>& s) { return s->context == context; });
  if (found == states.end()) {
    states.push_back(NewState(context));
    found = states.end() - 1;
  }
  lastState = found->get();
  return lastState;
}

namespace {

// Forgets what was kept for `context`, so that a later context at the same
// address starts afresh.
void ForgetContextState(const void* context) {
  std::vector<std::unique_ptr<ContextState>>& states = bumpLayer.contexts;
  if (bumpLayer.lastContext != nullptr && bumpLayer.lastContext->context == context) {
    bumpLayer.lastContext = nullptr;
  }
  states.erase(
      std::remove_if(states.begin(), states.end(),
                     [&](const std::unique_ptr<ContextState>& s) { return s->context == context; }),
      states.end());
}

// This file sees OpenGL through the system's declarations, which cannot meet
// the driver's GLX header, so the display and the context pass as opaque
// pointers: the linker matches the C name alone.
typedef void (*DestroyContextProc)(void* display, void* context);

}  // namespace

// Wraps the driver's function so that the layer learns when a context goes,
// before the driver destroys it.
extern "C" LUMORA_WRAPPER void glXDestroyContext(void* display, void* context) {
  static const DestroyContextProc driverDestroy =
      reinterpret_cast<DestroyContextProc>(DriverSymbol("glXDestroyContext"));
  ForgetContextState(context);
  if (driverDestroy != nullptr) driverDestroy(display, context);
}

BumpUnitState* ActiveUnitState(ContextState& state) {
  GLint active = 0;
  Driver().getIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
  const GLint unit = active - static_cast<GLint>(GL_TEXTURE0_ARB);
  if (unit < 0 || unit >= state.unitCount) return nullptr;
  return &state.units[unit];
}

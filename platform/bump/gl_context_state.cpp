// Per-context state of the layer, looked up by the driver's current context.

#include "platform/bump/gl_context_state.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/bump/gl_driver.h"
#include "platform/bump/gl_driver_lookup.h"

// A new record asks the driver nothing: where the driver offers the
// extension itself, the layer must add no calls of its own to the ones the
// system makes (gl_advertised_extensions.cpp).
ContextState* CurrentContextState() {
  const void* context = CurrentDriverContext();
  if (context == nullptr) return nullptr;
  ContextState*& lastState = bumpLayer.lastContext;
  if (lastState != nullptr && lastState->context == context) return lastState;
  std::vector<std::unique_ptr<ContextState>>& states = bumpLayer.contexts;
  auto found =
      std::find_if(states.begin(), states.end(),
                   [&](const std::unique_ptr<ContextState>& s) { return s->context == context; });
  if (found == states.end()) {
    states.push_back(std::unique_ptr<ContextState>(new ContextState()));
    states.back()->context = context;
    found = states.end() - 1;
  }
  lastState = found->get();
  return lastState;
}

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

BumpUnitState* ActiveUnitState(ContextState& state) {
  GLint active = 0;
  Driver().getIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
  const GLint unit = active - static_cast<GLint>(GL_TEXTURE0_ARB);
  if (unit < 0 || unit >= state.unitCount) return nullptr;
  return &state.units[unit];
}

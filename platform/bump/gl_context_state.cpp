// Per-context state of the layer, looked up by the current GLX context.

#include "platform/bump/gl_context_state.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/bump/gl_driver.h"
#include "platform/bump/glx_driver.h"

namespace {

// Single-threaded like the system: one list, and the last one found.
std::vector<std::unique_ptr<ContextState>>& States() {
  static std::vector<std::unique_ptr<ContextState>> states;
  return states;
}
ContextState* lastState = nullptr;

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
  if (lastState != nullptr && lastState->context == context) return lastState;
  std::vector<std::unique_ptr<ContextState>>& states = States();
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

void ForgetContextState(const void* context) {
  std::vector<std::unique_ptr<ContextState>>& states = States();
  if (lastState != nullptr && lastState->context == context) lastState = nullptr;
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

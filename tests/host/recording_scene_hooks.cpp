#include "tests/host/recording_scene_hooks.h"

#include "host/scene_assembly.h"
#include "platform/gl.h"

namespace {

bool ContextCurrent() {
  return glGetString(GL_VERSION) != nullptr;
}

}  // namespace

void (*onSceneStartUp)(HWND hwnd) = nullptr;

std::vector<SceneHookCall>& SceneHookCalls() {
  static std::vector<SceneHookCall> calls;
  return calls;
}

void SceneStartUp(HWND hwnd, HDC hdc) {
  SceneHookCalls().push_back({SceneHookCall::kStartUp, hwnd, hdc, ContextCurrent()});
  if (onSceneStartUp != nullptr) onSceneStartUp(hwnd);
}

void SceneFrameWork() {
  SceneHookCalls().push_back({SceneHookCall::kFrameWork, nullptr, nullptr, ContextCurrent()});
}

void SceneTeardown() {
  SceneHookCalls().push_back({SceneHookCall::kTeardown, nullptr, nullptr, ContextCurrent()});
}

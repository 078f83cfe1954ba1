/*
 * Keeps the log of host calls that the tests compare and print. The scene's three hooks do no
 * scene work here: they go through NoteHostCall, which adds the handles and the context state to
 * the list behind HostCalls. That list lasts for the whole process, so a test has to clear it to
 * start afresh.
 */
#include "tests/host/recording_scene_hooks.h"

#include "host/scene_assembly.h"
#include "platform/gl.h"

namespace {

// Relies on glGetString returning null while no context is current.
bool ContextCurrent() {
  return glGetString(GL_VERSION) != nullptr;
}

const char* NameOf(HostCall::Kind kind) {
  switch (kind) {
    case HostCall::kSceneStartUp:
      return "SceneStartUp";
    case HostCall::kSceneFrameWork:
      return "SceneFrameWork";
    case HostCall::kSceneTeardown:
      return "SceneTeardown";
    case HostCall::kMakeCurrent:
      return "wglMakeCurrent";
    case HostCall::kDeleteContext:
      return "wglDeleteContext";
    case HostCall::kReleaseDc:
      return "ReleaseDC";
  }
  return "?";
}

}  // namespace

bool operator==(const HostCall& a, const HostCall& b) {
  return a.kind == b.kind && a.hwnd == b.hwnd && a.hdc == b.hdc && a.hglrc == b.hglrc &&
         a.contextCurrent == b.contextCurrent;
}

void PrintTo(const HostCall& call, std::ostream* out) {
  *out << NameOf(call.kind) << "(";
  switch (call.kind) {
    case HostCall::kSceneStartUp:
      *out << "hwnd " << call.hwnd << ", hdc " << call.hdc;
      break;
    case HostCall::kMakeCurrent:
      *out << "hdc " << call.hdc << ", hglrc " << call.hglrc;
      break;
    case HostCall::kDeleteContext:
      *out << "hglrc " << call.hglrc;
      break;
    case HostCall::kReleaseDc:
      *out << "hwnd " << call.hwnd << ", hdc " << call.hdc;
      break;
    // The frame and teardown hooks are passed no handles, so there are none to print.
    default:
      break;
  }
  *out << ")" << (call.contextCurrent ? " with" : " without") << " a current context";
}

void (*onSceneStartUp)(HWND hwnd) = nullptr;

std::vector<HostCall>& HostCalls() {
  static std::vector<HostCall> calls;
  return calls;
}

std::vector<HostCall> SceneHookCalls() {
  std::vector<HostCall> sceneCalls;
  for (const HostCall& call : HostCalls()) {
    // Depends on the order of HostCall::Kind: the three scene hooks come before the layer calls,
    // and a new kind must keep to that.
    if (call.kind <= HostCall::kSceneTeardown) sceneCalls.push_back(call);
  }
  return sceneCalls;
}

void NoteHostCall(HostCall::Kind kind, HWND hwnd, HDC hdc, HGLRC hglrc) {
  HostCalls().push_back({kind, hwnd, hdc, hglrc, ContextCurrent()});
}

void SceneStartUp(HWND hwnd, HDC hdc) {
  NoteHostCall(HostCall::kSceneStartUp, hwnd, hdc, nullptr);
  // Calls the host makes from inside this function are logged after the start-up entry.
  if (onSceneStartUp != nullptr) onSceneStartUp(hwnd);
}

void SceneFrameWork() {
  NoteHostCall(HostCall::kSceneFrameWork, nullptr, nullptr, nullptr);
}

void SceneTeardown() {
  NoteHostCall(HostCall::kSceneTeardown, nullptr, nullptr, nullptr);
}

#pragma once

// Stand-ins for the scene's three hooks, and recording wrappers around the
// layer's wglMakeCurrent, wglDeleteContext and ReleaseDC (recording_layer_calls.cpp,
// reached through the link's --wrap of those names; each then calls the layer).
// Both note every call in one log, in the order the host made them, with the
// handles passed and whether an OpenGL context was current at the moment.

#include <ostream>
#include <vector>

#include "platform/win32.h"

struct HostCall {
  enum Kind {
    kSceneStartUp,
    kSceneFrameWork,
    kSceneTeardown,
    kMakeCurrent,
    kDeleteContext,
    kReleaseDc,
  } kind;
  HWND hwnd = nullptr;
  HDC hdc = nullptr;
  HGLRC hglrc = nullptr;
  bool contextCurrent = false;
};

bool operator==(const HostCall& a, const HostCall& b);
void PrintTo(const HostCall& call, std::ostream* out);

// Every call noted since the log was last cleared, oldest first.
std::vector<HostCall>& HostCalls();
// The calls of the three scene hooks alone, in order.
std::vector<HostCall> SceneHookCalls();
// Notes a call, and whether a context is current now.
void NoteHostCall(HostCall::Kind kind, HWND hwnd, HDC hdc, HGLRC hglrc);

// Run inside the start-up stand-in after it has noted the call.
extern void (*onSceneStartUp)(HWND hwnd);

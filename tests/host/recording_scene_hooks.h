#pragma once

// Stand-ins for the scene's three hooks that note when the host calls them
// and what state it is in at that moment.

#include <vector>

#include "platform/win32.h"

struct SceneHookCall {
  enum Hook { kStartUp, kFrameWork, kTeardown } hook;
  HWND hwnd;
  HDC hdc;
  // Whether an OpenGL context was current at the call.
  bool contextCurrent;
};

std::vector<SceneHookCall>& SceneHookCalls();
// Run inside the start-up stand-in after it has noted the call.
extern void (*onSceneStartUp)(HWND hwnd);

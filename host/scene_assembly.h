#pragma once

#include "platform/win32.h"

// The three pieces of work that join the coin scene to the host.

// Runs once inside WM_CREATE with the context current: extension gate,
// textures, coin, fixed OpenGL state; or the error box and a close request.
void SceneStartUp(HWND hwnd, HDC hdc);
// Runs once per frame between clear and swap: animate, then draw the coin.
void SceneFrameWork();
// Runs once inside WM_DESTROY while the context is still current.
void SceneTeardown();

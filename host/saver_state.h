#pragma once

#include <cstdint>

#include "platform/win32.h"
#include "scene/coin_body.h"

class Texture;

// All run state of the screensaver, in static storage for the whole run.
// The window procedure and the scene start-up write it; the frame loop reads it.
struct SaverState {
  bool renderingEnabled = true;
  bool quitRequested = false;
  int32_t mouseMoveCount = 0;
  HDC hdc = nullptr;
  HGLRC hglrc = nullptr;

  // Scene members; the textures are owned, the coin holds copies of them.
  Texture* texFront = nullptr;
  Texture* texFrontDuDv = nullptr;
  Texture* texBack = nullptr;
  Texture* texBackDuDv = nullptr;
  Texture* texSide = nullptr;
  Texture* texSideDuDv = nullptr;
  Texture* texSphereMap = nullptr;
  CoinBody coin;
};

extern SaverState saverState;

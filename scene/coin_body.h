#pragma once

#include <cstdint>

#include "scene/vec3.h"

class Texture;

// The one object of the scene: a flat disc with two faces and a rim. It is
// plain data: it holds non-owning pointers to the seven textures it is drawn
// with, and copying it copies those pointers.
class CoinBody {
 public:
  CoinBody() = default;
  // Parameter order differs from field order: right before up, radius before
  // segments. The face normal is derived as -(right x up).
  CoinBody(Vec3 center, Vec3 right, Vec3 up, Texture* frontTexture, Texture* frontDuDvTexture,
           Texture* backTexture, Texture* backDuDvTexture, Texture* sideTexture,
           Texture* sideDuDvTexture, Texture* sphereMapTexture, float radius, int segments);

  // Turns the orientation frame by one frame step of a slowly wandering
  // rotation and advances the phase. There is no clock: one call, one step.
  void AnimateCoin();
  // Draws the coin in its two passes into the current OpenGL context.
  void DrawCoin() const;

  Vec3 center;
  Vec3 up;
  Vec3 normal;
  Vec3 right;
  Texture* frontTexture = nullptr;
  Texture* frontDuDvTexture = nullptr;
  Texture* backTexture = nullptr;
  Texture* backDuDvTexture = nullptr;
  Texture* sideTexture = nullptr;
  Texture* sideDuDvTexture = nullptr;
  Texture* sphereMapTexture = nullptr;
  int32_t segments = 0;
  float radius = 0.0f;
  float phase = 0.0f;
};

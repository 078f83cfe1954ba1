#include "scene/coin_body.h"

#include <cmath>

#include "scene/matrix4.h"

CoinBody::CoinBody(Vec3 center, Vec3 right, Vec3 up, Texture* frontTexture,
                   Texture* frontDuDvTexture, Texture* backTexture, Texture* backDuDvTexture,
                   Texture* sideTexture, Texture* sideDuDvTexture, Texture* sphereMapTexture,
                   float radius, int segments)
    : center(center),
      up(up),
      normal(-Cross(right, up)),
      right(right),
      frontTexture(frontTexture),
      frontDuDvTexture(frontDuDvTexture),
      backTexture(backTexture),
      backDuDvTexture(backDuDvTexture),
      sideTexture(sideTexture),
      sideDuDvTexture(sideDuDvTexture),
      sphereMapTexture(sphereMapTexture),
      segments(segments),
      radius(radius),
      phase(0.0f) {}

void CoinBody::AnimateCoin() {
  // The constants are 32-bit floats; the float phase is what makes the axis
  // freeze once the step of 0.02 falls below half the float spacing.
  constexpr float kAxisRateY = 0.76f;
  constexpr float kAxisRateZ = 1.36f;
  constexpr float kTurnPerFrame = 0.015f;
  constexpr float kPhaseStep = 0.02f;

  Matrix4 turn;
  turn.SetIdentity();
  const double p = phase;
  // Left unnormalised on purpose: its length makes the speed of the tumble wander.
  const Vec3 axis{static_cast<float>(std::sin(p) + 1.0),
                  static_cast<float>(std::cos(double(kAxisRateY) * p)),
                  static_cast<float>(std::sin(double(kAxisRateZ) * p))};
  turn.Rotate(axis, kTurnPerFrame);

  right = TransformVector(turn, right);
  up = TransformVector(turn, up);
  normal = TransformVector(turn, normal);
  right.Normalize();
  up.Normalize();
  normal.Normalize();

  phase = phase + kPhaseStep;
}

#include "scene/coin_geometry.h"

#include <cmath>
#include <cstdint>

#include "gl/gl_extensions.h"

namespace {

// The 32-bit float nearest to 6.28318, a little short of a full turn: the
// last outline point stays just before the first instead of meeting it.
constexpr float kOutlineTurn = 6.28318f;
// Each face lies this fraction of the radius from the centre.
constexpr double kHalfThickness = 0.1;

// Cosine and sine of outline angle i, each stored as a 32-bit float.
struct OutlineAngle {
  float c;
  float s;
};

OutlineAngle AngleAt(int64_t i, int32_t segments) {
  const float theta = static_cast<float>(i) * kOutlineTurn / static_cast<float>(segments);
  return OutlineAngle{static_cast<float>(std::cos(double(theta))),
                      static_cast<float>(std::sin(double(theta)))};
}

// The positions of the coin.
Vec3 FrontCentre(const CoinBody& coin) {
  return coin.center + static_cast<float>(kHalfThickness * coin.radius) * coin.normal;
}

Vec3 BackCentre(const CoinBody& coin) {
  return coin.center - static_cast<float>(kHalfThickness * coin.radius) * coin.normal;
}

// Also the rim's front point i.
Vec3 FrontRingPoint(const CoinBody& coin, const OutlineAngle& a) {
  const Vec3 inPlane = a.c * coin.right - a.s * coin.up;
  return coin.center + coin.radius * (inPlane + static_cast<float>(kHalfThickness) * coin.normal);
}

Vec3 BackRingPoint(const CoinBody& coin, const OutlineAngle& a) {
  const Vec3 inPlane = a.c * coin.right + a.s * coin.up;
  return coin.center - coin.radius * (inPlane + static_cast<float>(kHalfThickness) * coin.normal);
}

Vec3 RimBackPoint(const CoinBody& coin, const OutlineAngle& a) {
  const Vec3 inPlane = a.c * coin.right - a.s * coin.up;
  return coin.center + coin.radius * (inPlane - static_cast<float>(kHalfThickness) * coin.normal);
}

Vec3 RimNormal(const CoinBody& coin, const OutlineAngle& a) {
  return a.c * coin.right - a.s * coin.up;
}

void SendVertex(const Vec3& v) {
  const GLfloat xyz[3] = {v.x, v.y, v.z};
  glVertex3fv(xyz);
}

void SendTexCoord(GLenum unit, double s, double t) {
  glExtensions.glMultiTexCoord2fARB(unit, static_cast<GLfloat>(s), static_cast<GLfloat>(t));
}

}  // namespace

void SendCoinNormal(const Vec3& v) {
  const GLfloat xyz[3] = {v.x, v.y, v.z};
  glNormal3fv(xyz);
}

void DrawFaceFan(const CoinBody& coin, CoinFace face, GLenum unit, double disc) {
  glBegin(GL_TRIANGLE_FAN);
  SendTexCoord(unit, 0.5, 0.5);
  SendVertex(face == CoinFace::kFront ? FrontCentre(coin) : BackCentre(coin));
  // 64-bit counter: the loop includes n itself, which must not overflow.
  for (int64_t i = 0; i <= coin.segments; ++i) {
    const OutlineAngle a = AngleAt(i, coin.segments);
    SendTexCoord(unit, (disc * a.c + 1.0) * 0.5, (disc * a.s + 1.0) * 0.5);
    SendVertex(face == CoinFace::kFront ? FrontRingPoint(coin, a) : BackRingPoint(coin, a));
  }
  glEnd();
}

void DrawRimStrip(const CoinBody& coin, GLenum unit, float repeats, bool withNormals) {
  glBegin(GL_TRIANGLE_STRIP);
  for (int64_t i = 0; i <= coin.segments; ++i) {
    const OutlineAngle a = AngleAt(i, coin.segments);
    const float t = repeats * static_cast<float>(i) / static_cast<float>(coin.segments);
    if (withNormals) SendCoinNormal(RimNormal(coin, a));
    SendTexCoord(unit, 0.0, t);
    SendVertex(FrontRingPoint(coin, a));
    SendTexCoord(unit, 1.0, t);
    SendVertex(RimBackPoint(coin, a));
  }
  glEnd();
}

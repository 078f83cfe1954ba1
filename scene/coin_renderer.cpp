// The two-pass coin renderer: environment-mapped bump mapping, then the
// colour images added on top.

#include <cmath>
#include <cstdint>

#include "gl/gl_extensions.h"
#include "platform/gl.h"
#include "scene/coin_body.h"
#include "texture/texture.h"

namespace {

// The 32-bit float nearest to 6.28318, a little short of a full turn: the
// last outline point stays just before the first instead of meeting it.
constexpr float kOutlineTurn = 6.28318f;
// Each face lies this fraction of the radius from the centre.
constexpr double kHalfThickness = 0.1;
// Disc radii of the face images, as fractions of the image's half width.
constexpr double kDuDvDisc = 0.99;
constexpr double kColourDisc = 0.98;
// How often the rim images repeat around the rim.
constexpr float kRimDuDvRepeats = 80.0f;
constexpr float kRimColourRepeats = 10.0f;
// Scales both du/dv components by 0.04.
constexpr GLfloat kBumpRotation[4] = {0.04f, 0.0f, 0.0f, 0.04f};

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

// The positions of the coin. Both passes take every vertex from these, so the
// second pass lands on exactly the depths of the first and passes GL_LEQUAL.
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

void SendNormal(const Vec3& v) {
  const GLfloat xyz[3] = {v.x, v.y, v.z};
  glNormal3fv(xyz);
}

void SendTexCoord(GLenum unit, double s, double t) {
  glExtensions.glMultiTexCoord2fARB(unit, static_cast<GLfloat>(s), static_cast<GLfloat>(t));
}

enum class Face { kFront, kBack };

// One face as a triangle fan: the centre, then ring points 0 to n. `disc` is
// the radius, in half image widths, of the part of the image the face shows.
void DrawFaceFan(const CoinBody& coin, Face face, GLenum unit, double disc) {
  glBegin(GL_TRIANGLE_FAN);
  SendTexCoord(unit, 0.5, 0.5);
  SendVertex(face == Face::kFront ? FrontCentre(coin) : BackCentre(coin));
  // 64-bit counter: the loop includes n itself, which must not overflow.
  for (int64_t i = 0; i <= coin.segments; ++i) {
    const OutlineAngle a = AngleAt(i, coin.segments);
    SendTexCoord(unit, (disc * a.c + 1.0) * 0.5, (disc * a.s + 1.0) * 0.5);
    SendVertex(face == Face::kFront ? FrontRingPoint(coin, a) : BackRingPoint(coin, a));
  }
  glEnd();
}

// The rim as a triangle strip, front edge at s = 0 and back edge at s = 1,
// the image repeating `repeats` times around it. Normals only when asked.
void DrawRimStrip(const CoinBody& coin, GLenum unit, float repeats, bool withNormals) {
  glBegin(GL_TRIANGLE_STRIP);
  for (int64_t i = 0; i <= coin.segments; ++i) {
    const OutlineAngle a = AngleAt(i, coin.segments);
    const float t = repeats * static_cast<float>(i) / static_cast<float>(coin.segments);
    if (withNormals) SendNormal(RimNormal(coin, a));
    SendTexCoord(unit, 0.0, t);
    SendVertex(FrontRingPoint(coin, a));
    SendTexCoord(unit, 1.0, t);
    SendVertex(RimBackPoint(coin, a));
  }
  glEnd();
}

}  // namespace

void CoinBody::DrawCoin() const {
  // With no segments there is no outline to draw (and its angle step would be
  // 0 / 0), so nothing is drawn and no OpenGL state is touched.
  if (segments < 1) return;

  // Pass 1: the sphere map on unit 0, looked up through the du/dv image on
  // unit 2. Unit 0's coordinates come from sphere-map generation.
  SendNormal(normal);
  glExtensions.glActiveTextureARB(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
  sphereMapTexture->Bind();
  glEnable(GL_TEXTURE_GEN_S);
  glEnable(GL_TEXTURE_GEN_T);
  glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
  glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);

  glExtensions.glActiveTextureARB(GL_TEXTURE2_ARB);
  glEnable(GL_TEXTURE_2D);
  frontDuDvTexture->Bind();
  // The bump function is a combine function, not a texture environment mode.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_BUMP_ENVMAP_ATI);
  glTexEnvi(GL_TEXTURE_ENV, GL_BUMP_TARGET_ATI, GL_TEXTURE0_ARB);
  glExtensions.glTexBumpParameterfvATI(GL_BUMP_ROT_MATRIX_ATI, kBumpRotation);
  DrawFaceFan(*this, Face::kFront, GL_TEXTURE2_ARB, kDuDvDisc);

  SendNormal(-normal);
  backDuDvTexture->Bind();
  DrawFaceFan(*this, Face::kBack, GL_TEXTURE2_ARB, kDuDvDisc);

  sideDuDvTexture->Bind();
  glExtensions.glTexBumpParameterfvATI(GL_BUMP_ROT_MATRIX_ATI, kBumpRotation);
  DrawRimStrip(*this, GL_TEXTURE2_ARB, kRimDuDvRepeats, true);

  // Pass 2: the colour images alone on unit 0, added to what pass 1 left.
  glExtensions.glActiveTextureARB(GL_TEXTURE2_ARB);
  glDisable(GL_TEXTURE_2D);
  glExtensions.glActiveTextureARB(GL_TEXTURE1_ARB);
  glDisable(GL_TEXTURE_2D);
  glExtensions.glActiveTextureARB(GL_TEXTURE0_ARB);
  glEnable(GL_TEXTURE_2D);
  frontTexture->Bind();
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  DrawFaceFan(*this, Face::kFront, GL_TEXTURE0_ARB, kColourDisc);

  backTexture->Bind();
  DrawFaceFan(*this, Face::kBack, GL_TEXTURE0_ARB, kColourDisc);

  sideTexture->Bind();
  DrawRimStrip(*this, GL_TEXTURE0_ARB, kRimColourRepeats, false);

  glDisable(GL_BLEND);
}

// The two-pass coin renderer: environment-mapped bump mapping, then the
// colour images added on top.

#include "gl/gl_extensions.h"
#include "platform/gl.h"
#include "scene/coin_body.h"
#include "scene/coin_geometry.h"
#include "texture/texture.h"

namespace {

// Scales both du/dv components by 0.04.
constexpr GLfloat kBumpRotation[4] = {0.04f, 0.0f, 0.0f, 0.04f};

}  // namespace

void CoinBody::DrawCoin() const {
  // With no segments there is no outline to draw (and its angle step would be
  // 0 / 0), so nothing is drawn and no OpenGL state is touched.
  if (segments < 1) return;

  // Pass 1: the sphere map on unit 0, looked up through the du/dv image on
  // unit 2. Unit 0's coordinates come from sphere-map generation.
  SendCoinNormal(normal);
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
  DrawFaceFan(*this, CoinFace::kFront, GL_TEXTURE2_ARB, kDuDvDisc);

  SendCoinNormal(-normal);
  backDuDvTexture->Bind();
  DrawFaceFan(*this, CoinFace::kBack, GL_TEXTURE2_ARB, kDuDvDisc);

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
  DrawFaceFan(*this, CoinFace::kFront, GL_TEXTURE0_ARB, kColourDisc);

  backTexture->Bind();
  DrawFaceFan(*this, CoinFace::kBack, GL_TEXTURE0_ARB, kColourDisc);

  sideTexture->Bind();
  DrawRimStrip(*this, GL_TEXTURE0_ARB, kRimColourRepeats, false);

  glDisable(GL_BLEND);
}

// CPU time per frame in the system's own code: AnimateCoin and DrawCoin's
// vertex generation, against an OpenGL that does nothing. The reference
// replays the same number of calls from precomputed arrays, so the ratio
// shows what computing the positions, normals and coordinates adds to the
// bare cost of handing them over.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "gl/gl_extensions.h"
#include "platform/gl.h"
#include "scene/coin_body.h"
#include "texture/texture.h"

void APIENTRY NoopActiveTexture(GLenum);
void APIENTRY NoopMultiTexCoord2f(GLenum, GLfloat, GLfloat);
void APIENTRY NoopTexBumpParameterfv(GLenum, const GLfloat*);

namespace {

struct Scene {
  std::unique_ptr<Texture> textures[7];
  CoinBody coin;

  Scene() {
    glExtensions.glActiveTextureARB = NoopActiveTexture;
    glExtensions.glMultiTexCoord2fARB = NoopMultiTexCoord2f;
    glExtensions.glTexBumpParameterfvATI = NoopTexBumpParameterfv;
    for (auto& t : textures) t = std::make_unique<Texture>("no-such-file.png");
    coin = CoinBody(Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}, textures[0].get(),
                    textures[1].get(), textures[2].get(), textures[3].get(), textures[4].get(),
                    textures[5].get(), textures[6].get(), 50.0f, 64);
  }
};

void BM_AnimateAndDrawCoin(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    scene.coin.AnimateCoin();
    scene.coin.DrawCoin();
  }
  state.counters["vertices/frame"] = 524;
}
BENCHMARK(BM_AnimateAndDrawCoin);

void BM_DrawCoin(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) scene.coin.DrawCoin();
}
BENCHMARK(BM_DrawCoin);

// Reference: 524 vertices, each with its coordinate, and 67 normals from
// arrays, in six blocks, through the same no-op entry points.
void BM_ReferenceReplayPrecomputedCalls(benchmark::State& state) {
  Scene scene;
  std::vector<GLfloat> positions(524 * 3, 1.0f);
  std::vector<GLfloat> coords(524 * 2, 0.5f);
  const GLenum modes[6] = {GL_TRIANGLE_FAN, GL_TRIANGLE_FAN, GL_TRIANGLE_STRIP,
                           GL_TRIANGLE_FAN, GL_TRIANGLE_FAN, GL_TRIANGLE_STRIP};
  const int verticesPerBlock[6] = {66, 66, 130, 66, 66, 130};
  for (auto _ : state) {
    size_t v = 0;
    for (int b = 0; b < 6; ++b) {
      if (b < 2) glNormal3fv(&positions[0]);
      glBegin(modes[b]);
      for (int k = 0; k < verticesPerBlock[b]; ++k) {
        if (b == 2 && k % 2 == 0) glNormal3fv(&positions[3 * v]);
        glExtensions.glMultiTexCoord2fARB(GL_TEXTURE2_ARB, coords[2 * v], coords[2 * v + 1]);
        glVertex3fv(&positions[3 * v]);
        ++v;
      }
      glEnd();
    }
    benchmark::DoNotOptimize(v);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ReferenceReplayPrecomputedCalls);

}  // namespace

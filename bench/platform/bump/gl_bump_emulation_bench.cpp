// What the bump emulation costs a frame: the coin's two passes (524 vertices
// in all) at 1280 x 1024 under llvmpipe, once as the renderer draws them
// (unit 2 in the bump environment) and once with the renderer's same
// geometry but unit 2 plainly modulating, the same textures bound. The
// reference is measured in the same run, frame for frame, and the ratio is
// reported with the two frame times.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gl/gl_extensions.h"
#include "platform/gl.h"
#include "scene/coin_body.h"
#include "scene/coin_geometry.h"
#include "tests/support/glx_test_context.h"
#include "texture/texture.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr int kSegments = 64;
constexpr float kRadius = 50.0f;

// Procedural images of the coin's sizes: colour images and the sphere map
// as RGB, du/dv images as signed pairs. The texture owns the malloc'd bytes.
std::unique_ptr<Texture> Procedural(uint32_t width, uint32_t height, int32_t channels,
                                    GLenum internalFormat, uint32_t seed, GLenum wrap) {
  std::unique_ptr<Texture> texture(new Texture(""));
  const size_t size = static_cast<size_t>(width) * height * channels;
  texture->pixels = static_cast<uint8_t*>(std::malloc(size));
  if (texture->pixels == nullptr) return texture;
  texture->width = width;
  texture->height = height;
  texture->channels = channels;
  for (uint32_t y = 0; y < height; ++y) {
    for (uint32_t x = 0; x < width; ++x) {
      for (int32_t c = 0; c < channels; ++c) {
        seed = seed * 1664525u + 1013904223u;
        const int smooth = static_cast<int>(96 * std::sin(0.05 * x + 0.07 * y + c));
        texture->pixels[(static_cast<size_t>(y) * width + x) * channels + c] =
            static_cast<uint8_t>((channels == 2 ? smooth : 128 + smooth) + ((seed >> 28) & 7));
      }
    }
  }
  texture->Upload(internalFormat, GL_LINEAR_MIPMAP_LINEAR, wrap, wrap);
  return texture;
}

// One context for the whole run, with the coin's textures and fixed state.
class CoinScene {
 public:
  CoinScene() : context_(kWidth, kHeight) {
    if (!context_.IsCurrent()) {
      std::fprintf(stderr, "no GL context: %s\n", context_.Error());
      return;
    }
    LoadGlExtensions(nullptr);
    if (!glExtensions.multitexture || !glExtensions.envmapBumpmap) {
      std::fprintf(stderr, "GL_ATI_envmap_bumpmap is not offered\n");
      return;
    }
    sphere_ = Procedural(512, 512, 3, GL_RGB8, 1, GL_CLAMP);
    front_ = Procedural(512, 512, 3, GL_RGB8, 2, GL_REPEAT);
    back_ = Procedural(512, 512, 3, GL_RGB8, 3, GL_REPEAT);
    side_ = Procedural(64, 256, 3, GL_RGB8, 4, GL_REPEAT);
    frontDuDv_ = Procedural(512, 512, 2, GL_DU8DV8_ATI, 5, GL_REPEAT);
    backDuDv_ = Procedural(512, 512, 2, GL_DU8DV8_ATI, 6, GL_REPEAT);
    sideDuDv_ = Procedural(32, 64, 2, GL_DU8DV8_ATI, 7, GL_REPEAT);

    glViewport(0, 0, kWidth, kHeight);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(75.0, double(kWidth) / double(kHeight), 1.0, 6000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glScalef(1.0f, 1.0f, -1.0f);
    glTranslatef(0.0f, 0.0f, 100.0f);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_FRONT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);

    // A tumbled pose that shows the front face and part of the rim.
    const float a = 0.7f, b = 0.45f;
    const Vec3 right{std::cos(b), 0.0f, std::sin(b)};
    const Vec3 up{std::sin(a) * std::sin(b), std::cos(a), -std::sin(a) * std::cos(b)};
    coin_ =
        CoinBody(Vec3{0.0f, 0.0f, 0.0f}, right, up, front_.get(), frontDuDv_.get(), back_.get(),
                 backDuDv_.get(), side_.get(), sideDuDv_.get(), sphere_.get(), kRadius, kSegments);
    ready_ = true;
  }

  bool Ready() const { return ready_; }

  // One frame: clear, the two passes (with the bump pass or its
  // fixed-function stand-in), and glFinish so that the rasteriser's work
  // counts.
  void Frame(bool bump) {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (bump) {
      coin_.DrawCoin();
    } else {
      FixedFunctionCoin();
    }
    glFinish();
  }

 private:
  // The renderer's two passes with unit 2 modulating instead of bumping.
  void FixedFunctionCoin() {
    const GlExtensions& e = glExtensions;
    SendCoinNormal(coin_.normal);
    e.glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    sphere_->Bind();
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    e.glActiveTextureARB(GL_TEXTURE2_ARB);
    glEnable(GL_TEXTURE_2D);
    frontDuDv_->Bind();
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    DrawFaceFan(coin_, CoinFace::kFront, GL_TEXTURE2_ARB, kDuDvDisc);
    SendCoinNormal(-coin_.normal);
    backDuDv_->Bind();
    DrawFaceFan(coin_, CoinFace::kBack, GL_TEXTURE2_ARB, kDuDvDisc);
    sideDuDv_->Bind();
    DrawRimStrip(coin_, GL_TEXTURE2_ARB, kRimDuDvRepeats, true);

    e.glActiveTextureARB(GL_TEXTURE2_ARB);
    glDisable(GL_TEXTURE_2D);
    e.glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
    e.glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    front_->Bind();
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    DrawFaceFan(coin_, CoinFace::kFront, GL_TEXTURE0_ARB, kColourDisc);
    back_->Bind();
    DrawFaceFan(coin_, CoinFace::kBack, GL_TEXTURE0_ARB, kColourDisc);
    side_->Bind();
    DrawRimStrip(coin_, GL_TEXTURE0_ARB, kRimColourRepeats, false);
    glDisable(GL_BLEND);
  }

  GlxTestContext context_;
  bool ready_ = false;
  std::unique_ptr<Texture> sphere_, front_, back_, side_, frontDuDv_, backDuDv_, sideDuDv_;
  CoinBody coin_;
};

CoinScene& Scene() {
  static CoinScene scene;
  return scene;
}

double TimedFrame(bool bump) {
  const auto start = std::chrono::steady_clock::now();
  Scene().Frame(bump);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Frames alternate between the two kinds, so both see the same machine; the
// reported time is the bump frame's, the counters give both and their ratio.
void BM_BumpFrameAgainstFixedFunction(benchmark::State& state) {
  if (!Scene().Ready()) {
    state.SkipWithError("no context with GL_ATI_envmap_bumpmap");
    return;
  }
  Scene().Frame(false);
  Scene().Frame(true);
  double fixedTotal = 0.0, bumpTotal = 0.0;
  for (auto _ : state) {
    fixedTotal += TimedFrame(false);
    const double bump = TimedFrame(true);
    bumpTotal += bump;
    state.SetIterationTime(bump);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["fixed_ms"] = 1e3 * fixedTotal / n;
  state.counters["bump_ms"] = 1e3 * bumpTotal / n;
  state.counters["bump_over_fixed"] = bumpTotal / fixedTotal;
}
BENCHMARK(BM_BumpFrameAgainstFixedFunction)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

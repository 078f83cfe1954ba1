// What the bump emulation costs a frame: the coin's two passes (524 vertices
// in all) at 1280 x 1024 under llvmpipe, once with unit 2 in the bump
// environment and once with unit 2 plainly modulating, the same textures
// bound and the same geometry drawn. The reference is measured in the same
// run, frame for frame, and the ratio is reported with the two frame times.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "gl/gl_extensions.h"
#include "platform/gl.h"
#include "tests/support/glx_test_context.h"
#include "texture/mipmap_chain.h"

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 1024;
constexpr int kSegments = 64;
constexpr float kRadius = 50.0f;
constexpr float kTurn = 6.28318f;
const GLfloat kRotation[4] = {0.04f, 0.0f, 0.0f, 0.04f};

struct V3 {
  float x, y, z;
};
V3 operator+(V3 a, V3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(float k, V3 a) {
  return {k * a.x, k * a.y, k * a.z};
}
V3 operator-(V3 a) {
  return {-a.x, -a.y, -a.z};
}

// Procedural images of the coin's sizes: colour images and the sphere map
// as RGB, du/dv images as signed pairs.
std::vector<uint8_t> Image(int width, int height, int channels, uint32_t seed) {
  std::vector<uint8_t> bytes(static_cast<size_t>(width) * height * channels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        seed = seed * 1664525u + 1013904223u;
        const int smooth = static_cast<int>(96 * std::sin(0.05 * x + 0.07 * y + c));
        bytes[(static_cast<size_t>(y) * width + x) * channels + c] =
            static_cast<uint8_t>((channels == 2 ? smooth : 128 + smooth) + ((seed >> 28) & 7));
      }
    }
  }
  return bytes;
}

GLuint Upload(int width, int height, int channels, GLenum internalFormat, uint32_t seed,
              GLenum wrap) {
  const std::vector<uint8_t> bytes = Image(width, height, channels, seed);
  GLuint name = 0;
  glGenTextures(1, &name);
  glBindTexture(GL_TEXTURE_2D, name);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  const GLenum format = channels == 2 ? GL_DUDV_ATI : GL_RGB;
  BuildMipmapChain(bytes.data(), width, height, internalFormat, format, channels);
  return name;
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
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    sphere_ = Upload(512, 512, 3, GL_RGB8, 1, GL_CLAMP);
    front_ = Upload(512, 512, 3, GL_RGB8, 2, GL_REPEAT);
    back_ = Upload(512, 512, 3, GL_RGB8, 3, GL_REPEAT);
    side_ = Upload(64, 256, 3, GL_RGB8, 4, GL_REPEAT);
    frontDuDv_ = Upload(512, 512, 2, GL_DU8DV8_ATI, 5, GL_REPEAT);
    backDuDv_ = Upload(512, 512, 2, GL_DU8DV8_ATI, 6, GL_REPEAT);
    sideDuDv_ = Upload(32, 64, 2, GL_DU8DV8_ATI, 7, GL_REPEAT);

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
    right_ = {std::cos(b), 0.0f, std::sin(b)};
    up_ = {std::sin(a) * std::sin(b), std::cos(a), -std::sin(a) * std::cos(b)};
    normal_ = -V3{right_.y * up_.z - right_.z * up_.y, right_.z * up_.x - right_.x * up_.z,
                  right_.x * up_.y - right_.y * up_.x};
    ready_ = true;
  }

  bool Ready() const { return ready_; }

  // One frame: clear, the bump pass (or its fixed-function stand-in), the
  // additive colour pass, and glFinish so that the rasteriser's work counts.
  void Frame(bool bump) {
    const GlExtensions& e = glExtensions;
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    glNormal3fv(&normal_.x);
    e.glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, sphere_);
    glEnable(GL_TEXTURE_GEN_S);
    glEnable(GL_TEXTURE_GEN_T);
    glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    e.glActiveTextureARB(GL_TEXTURE2_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, frontDuDv_);
    if (bump) {
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
      glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_BUMP_ENVMAP_ATI);
      glTexEnvi(GL_TEXTURE_ENV, GL_BUMP_TARGET_ATI, GL_TEXTURE0_ARB);
      e.glTexBumpParameterfvATI(GL_BUMP_ROT_MATRIX_ATI, kRotation);
    } else {
      glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    }
    Fan(true, GL_TEXTURE2_ARB, 0.99f);
    const V3 backNormal = -normal_;
    glNormal3fv(&backNormal.x);
    glBindTexture(GL_TEXTURE_2D, backDuDv_);
    Fan(false, GL_TEXTURE2_ARB, 0.99f);
    glBindTexture(GL_TEXTURE_2D, sideDuDv_);
    if (bump) e.glTexBumpParameterfvATI(GL_BUMP_ROT_MATRIX_ATI, kRotation);
    Strip(GL_TEXTURE2_ARB, 80.0f, true);

    e.glActiveTextureARB(GL_TEXTURE2_ARB);
    glDisable(GL_TEXTURE_2D);
    e.glActiveTextureARB(GL_TEXTURE1_ARB);
    glDisable(GL_TEXTURE_2D);
    e.glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, front_);
    glDisable(GL_TEXTURE_GEN_S);
    glDisable(GL_TEXTURE_GEN_T);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    Fan(true, GL_TEXTURE0_ARB, 0.98f);
    glBindTexture(GL_TEXTURE_2D, back_);
    Fan(false, GL_TEXTURE0_ARB, 0.98f);
    glBindTexture(GL_TEXTURE_2D, side_);
    Strip(GL_TEXTURE0_ARB, 10.0f, false);
    glDisable(GL_BLEND);
    glFinish();
  }

 private:
  void Angle(int i, float* c, float* s) const {
    const float theta = static_cast<float>(i) * kTurn / kSegments;
    *c = std::cos(theta);
    *s = std::sin(theta);
  }

  void Fan(bool front, GLenum unit, float disc) {
    const float sign = front ? 1.0f : -1.0f;
    glBegin(GL_TRIANGLE_FAN);
    glExtensions.glMultiTexCoord2fARB(unit, 0.5f, 0.5f);
    const V3 centre = (sign * 0.1f * kRadius) * normal_;
    glVertex3fv(&centre.x);
    for (int i = 0; i <= kSegments; ++i) {
      float c, s;
      Angle(i, &c, &s);
      glExtensions.glMultiTexCoord2fARB(unit, (disc * c + 1) * 0.5f, (disc * s + 1) * 0.5f);
      const V3 p = front ? kRadius * (c * right_ - s * up_ + 0.1f * normal_)
                         : -(kRadius * (c * right_ + s * up_ + 0.1f * normal_));
      glVertex3fv(&p.x);
    }
    glEnd();
  }

  void Strip(GLenum unit, float repeats, bool normals) {
    glBegin(GL_TRIANGLE_STRIP);
    for (int i = 0; i <= kSegments; ++i) {
      float c, s;
      Angle(i, &c, &s);
      const V3 inPlane = c * right_ - s * up_;
      if (normals) glNormal3fv(&inPlane.x);
      const float t = repeats * i / kSegments;
      const V3 frontPoint = kRadius * (inPlane + 0.1f * normal_);
      const V3 backPoint = kRadius * (inPlane - 0.1f * normal_);
      glExtensions.glMultiTexCoord2fARB(unit, 0.0f, t);
      glVertex3fv(&frontPoint.x);
      glExtensions.glMultiTexCoord2fARB(unit, 1.0f, t);
      glVertex3fv(&backPoint.x);
    }
    glEnd();
  }

  GlxTestContext context_;
  bool ready_ = false;
  GLuint sphere_ = 0, front_ = 0, back_ = 0, side_ = 0;
  GLuint frontDuDv_ = 0, backDuDv_ = 0, sideDuDv_ = 0;
  V3 right_{}, up_{}, normal_{};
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

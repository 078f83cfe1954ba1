// GL_ATI_envmap_bumpmap as the platform layer emulates it, on real Mesa under
// Xvfb: the pixels of bump-mapped quads against the extension's arithmetic
// computed here, the du/dv storage, the texture environment and queries, the
// depth of a second pass, and the override setting that hides extensions.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "gl/gl_extensions.h"
#include "platform/gl.h"
#include "platform/win32.h"
#include "tests/support/glx_test_context.h"

namespace {

constexpr int kSize = 128;
constexpr int kDuDvSize = 16;
constexpr int kTargetSize = 32;
constexpr GLenum kRg = 0x8227;
constexpr GLenum kRg8Snorm = 0x8F95;
constexpr GLenum kCurrentProgram = 0x8B8D;
constexpr GLenum kInvalidEnum = 0x0500;

struct Rgba {
  double r, g, b, a;
};

// du/dv bytes as two's complement pairs, with both extremes and zero among
// them; rows run from t = 0 upwards, as OpenGL stores them.
std::vector<int8_t> DuDvBytes() {
  std::vector<int8_t> bytes(kDuDvSize * kDuDvSize * 2);
  uint32_t seed = 12345;
  for (int8_t& b : bytes) {
    seed = seed * 1103515245u + 12345u;
    b = static_cast<int8_t>(static_cast<int>((seed >> 16) & 0xFF) - 128);
  }
  bytes[0] = -128;
  bytes[1] = 127;
  bytes[2] = 0;
  bytes[3] = -127;
  return bytes;
}

double DuDvValue(int8_t byte) {
  return std::max(byte / 127.0, -1.0);
}

// A smooth, periodic target: neighbouring texels differ by at most about 20
// of 255, so filtering differences stay far below one step (see kTolerance).
std::vector<uint8_t> TargetBytes() {
  std::vector<uint8_t> bytes(kTargetSize * kTargetSize * 4);
  const double turn = 2.0 * M_PI / kTargetSize;
  for (int y = 0; y < kTargetSize; ++y) {
    for (int x = 0; x < kTargetSize; ++x) {
      uint8_t* p = &bytes[(y * kTargetSize + x) * 4];
      p[0] = static_cast<uint8_t>(std::lround(128 + 100 * std::sin(turn * x)));
      p[1] = static_cast<uint8_t>(std::lround(128 + 100 * std::cos(turn * y)));
      p[2] = static_cast<uint8_t>(std::lround(60 + 40 * std::sin(turn * (x + y))));
      p[3] = 255;
    }
  }
  return bytes;
}

// GL_LINEAR with GL_REPEAT, as OpenGL defines it.
Rgba SampleTarget(const std::vector<uint8_t>& texels, double s, double t) {
  const double u = s * kTargetSize - 0.5;
  const double v = t * kTargetSize - 0.5;
  const double u0 = std::floor(u);
  const double v0 = std::floor(v);
  const double a = u - u0;
  const double b = v - v0;
  auto wrap = [](double i) {
    const int n = static_cast<int>(std::fmod(i, kTargetSize));
    return n < 0 ? n + kTargetSize : n;
  };
  const int x0 = wrap(u0), x1 = wrap(u0 + 1), y0 = wrap(v0), y1 = wrap(v0 + 1);
  double out[4];
  for (int c = 0; c < 4; ++c) {
    auto at = [&](int x, int y) { return texels[(y * kTargetSize + x) * 4 + c] / 255.0; };
    out[c] = (1 - a) * (1 - b) * at(x0, y0) + a * (1 - b) * at(x1, y0) + (1 - a) * b * at(x0, y1) +
             a * b * at(x1, y1);
  }
  return Rgba{out[0], out[1], out[2], out[3]};
}

// The quad: a triangle fan over the whole viewport under glOrtho(-1, 1, -1,
// 1, 1, 3), in the plane z = -2 of eye space.
const GLfloat kCorners[4][3] = {{-1, -1, -2}, {1, -1, -2}, {1, 1, -2}, {-1, 1, -2}};
const GLfloat kDuDvCoords[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
const GLfloat kTargetCoords[4][2] = {{0.1f, 0.2f}, {0.9f, 0.2f}, {0.9f, 1.0f}, {0.1f, 1.0f}};
const GLfloat kNormals[4][3] = {{-0.3f, -0.2f, 0.9327379f},
                                {0.4f, -0.1f, 0.9110434f},
                                {0.2f, 0.35f, 0.9151503f},
                                {-0.25f, 0.3f, 0.9205976f}};

// Sphere-map coordinates of a vertex, by the fixed-function formula.
void SphereMap(const GLfloat position[3], const GLfloat normal[3], double st[2]) {
  const double length =
      std::sqrt(position[0] * position[0] + position[1] * position[1] + position[2] * position[2]);
  const double u[3] = {position[0] / length, position[1] / length, position[2] / length};
  const double nu = normal[0] * u[0] + normal[1] * u[1] + normal[2] * u[2];
  const double r[3] = {u[0] - 2 * normal[0] * nu, u[1] - 2 * normal[1] * nu,
                       u[2] - 2 * normal[2] * nu};
  const double m = 2 * std::sqrt(r[0] * r[0] + r[1] * r[1] + (r[2] + 1) * (r[2] + 1));
  st[0] = r[0] / m + 0.5;
  st[1] = r[1] / m + 0.5;
}

// Unit 0's coordinates at a pixel centre: affine over the quad when given,
// per fan triangle when generated (each triangle interpolates its own three
// vertices; both agree on the shared diagonal).
void TargetCoordsAt(bool sphereMap, double x, double y, double st[2]) {
  const double fx = (x + 1) / 2, fy = (y + 1) / 2;
  if (!sphereMap) {
    st[0] = 0.1 + 0.8 * fx;
    st[1] = 0.2 + 0.8 * fy;
    return;
  }
  double vertex[4][2];
  for (int i = 0; i < 4; ++i) SphereMap(kCorners[i], kNormals[i], vertex[i]);
  const int second = y <= x ? 1 : 2;  // fan triangles (0, 1, 2) and (0, 2, 3)
  const int a = 0, b = second, c = second + 1;
  const double ax = kCorners[a][0], ay = kCorners[a][1];
  const double bx = kCorners[b][0], by = kCorners[b][1];
  const double cx = kCorners[c][0], cy = kCorners[c][1];
  const double area = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
  const double wb = ((x - ax) * (cy - ay) - (cx - ax) * (y - ay)) / area;
  const double wc = ((bx - ax) * (y - ay) - (x - ax) * (by - ay)) / area;
  const double wa = 1 - wb - wc;
  for (int k = 0; k < 2; ++k) st[k] = wa * vertex[a][k] + wb * vertex[b][k] + wc * vertex[c][k];
}

// One step of rounding on each side, and one more for filtering: Mesa's
// llvmpipe filters 8-bit textures with 8-bit weights and snaps coordinates to
// 1/256 of a texel, which moves a sample by at most 2 * 20 / 256 of a step
// on this target; float interpolation of the coordinates adds far less.
constexpr int kTolerance = 2;

struct BumpCase {
  const char* name;
  bool sphereMap;
  GLfloat rotation[4];
  GLfloat colour[4];
};

void PrintTo(const BumpCase& c, std::ostream* out) {
  *out << c.name;
}

class BumpEmulationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    glExtensions = GlExtensions();
    context_.reset(new GlxTestContext(kSize, kSize));
    ASSERT_TRUE(context_->IsCurrent()) << context_->Error();
    LoadGlExtensions(nullptr);
    ASSERT_TRUE(glExtensions.multitexture);
    ASSERT_TRUE(glExtensions.envmapBumpmap)
        << reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(glExtensions.glTexBumpParameterfvATI, nullptr);
    glViewport(0, 0, kSize, kSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-1, 1, -1, 1, 1, 3);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  void TearDown() override { context_.reset(); }

  GLuint UploadDuDv(const std::vector<int8_t>& bytes) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DU8DV8_ATI, kDuDvSize, kDuDvSize, 0, GL_DUDV_ATI,
                 GL_UNSIGNED_BYTE, bytes.data());
    return name;
  }

  GLuint UploadRgba(const uint8_t* bytes, int size) {
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes);
    return name;
  }

  // Units as the coin's first pass sets them: the target on unit 0, with or
  // without sphere-map generation, the du/dv image on unit 2 in the bump
  // environment aimed at unit 0.
  void SetUpBumpUnits(GLuint target, GLuint duDv, bool sphereMap, const GLfloat rotation[4]) {
    const GlExtensions& e = glExtensions;
    e.glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, target);
    if (sphereMap) {
      glEnable(GL_TEXTURE_GEN_S);
      glEnable(GL_TEXTURE_GEN_T);
      glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
      glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
    } else {
      glDisable(GL_TEXTURE_GEN_S);
      glDisable(GL_TEXTURE_GEN_T);
    }
    e.glActiveTextureARB(GL_TEXTURE2_ARB);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, duDv);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_BUMP_ENVMAP_ATI);
    glTexEnvi(GL_TEXTURE_ENV, GL_BUMP_TARGET_ATI, GL_TEXTURE0_ARB);
    e.glTexBumpParameterfvATI(GL_BUMP_ROT_MATRIX_ATI, rotation);
  }

  void DrawQuad() {
    const GlExtensions& e = glExtensions;
    glBegin(GL_TRIANGLE_FAN);
    for (int i = 0; i < 4; ++i) {
      glNormal3fv(kNormals[i]);
      e.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, kTargetCoords[i][0], kTargetCoords[i][1]);
      e.glMultiTexCoord2fARB(GL_TEXTURE2_ARB, kDuDvCoords[i][0], kDuDvCoords[i][1]);
      glVertex3fv(kCorners[i]);
    }
    glEnd();
  }

  std::vector<uint8_t> ReadPixels() {
    std::vector<uint8_t> pixels(kSize * kSize * 4);
    glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
  }

  std::unique_ptr<GlxTestContext> context_;
};

// Pixels whose colour differs from the extension's arithmetic by more than
// the tolerance, with `rotation` as the matrix the reference applies.
int CountMismatches(const std::vector<uint8_t>& pixels, const BumpCase& c,
                    const GLfloat rotation[4], int* worst) {
  const std::vector<int8_t> duDv = DuDvBytes();
  const std::vector<uint8_t> target = TargetBytes();
  int mismatches = 0;
  *worst = 0;
  for (int j = 0; j < kSize; ++j) {
    for (int i = 0; i < kSize; ++i) {
      const double x = (i + 0.5) / kSize * 2 - 1, y = (j + 0.5) / kSize * 2 - 1;
      // GL_NEAREST on unit 2: the du/dv texel under the pixel centre, which
      // never lies on a texel border (eight pixels to a texel).
      const int texel = ((j * kDuDvSize / kSize) * kDuDvSize + i * kDuDvSize / kSize) * 2;
      const double du = DuDvValue(duDv[texel]), dv = DuDvValue(duDv[texel + 1]);
      double st[2];
      TargetCoordsAt(c.sphereMap, x, y, st);
      const Rgba sample = SampleTarget(target, st[0] + rotation[0] * du + rotation[1] * dv,
                                       st[1] + rotation[2] * du + rotation[3] * dv);
      const double expected[4] = {sample.r * c.colour[0], sample.g * c.colour[1],
                                  sample.b * c.colour[2], sample.a * c.colour[3]};
      const uint8_t* got = &pixels[(j * kSize + i) * 4];
      int error = 0;
      for (int k = 0; k < 4; ++k) {
        error =
            std::max(error, std::abs(got[k] - static_cast<int>(std::lround(expected[k] * 255))));
      }
      *worst = std::max(*worst, error);
      if (error > kTolerance) ++mismatches;
    }
  }
  return mismatches;
}

class BumpPixelsTest : public BumpEmulationTest, public ::testing::WithParamInterface<BumpCase> {};

TEST_P(BumpPixelsTest, MatchTheExtensionsArithmetic) {
  const BumpCase& c = GetParam();
  const std::vector<uint8_t> targetBytes = TargetBytes();
  const GLuint target = UploadRgba(targetBytes.data(), kTargetSize);
  const GLuint duDv = UploadDuDv(DuDvBytes());
  SetUpBumpUnits(target, duDv, c.sphereMap, c.rotation);
  glColor4f(c.colour[0], c.colour[1], c.colour[2], c.colour[3]);
  DrawQuad();
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // The program is the draw's alone.
  GLint program = -1;
  glGetIntegerv(kCurrentProgram, &program);
  EXPECT_EQ(program, 0);

  const std::vector<uint8_t> pixels = ReadPixels();
  int worst = 0;
  EXPECT_EQ(CountMismatches(pixels, c, c.rotation, &worst), 0) << "worst error " << worst;

  // The test tells the matrix from its transpose.
  const GLfloat transposed[4] = {c.rotation[0], c.rotation[2], c.rotation[1], c.rotation[3]};
  if (transposed[1] != transposed[2]) {
    EXPECT_GT(CountMismatches(pixels, c, transposed, &worst), kSize * kSize / 4);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BumpPixelsTest,
    ::testing::Values(BumpCase{"CoinMatrix", false, {0.04f, 0, 0, 0.04f}, {1, 1, 1, 1}},
                      BumpCase{"CoinMatrixSphereMap", true, {0.04f, 0, 0, 0.04f}, {1, 1, 1, 1}},
                      BumpCase{"NonDiagonal", false, {0.03f, 0.2f, -0.15f, 0.05f}, {1, 1, 1, 1}},
                      BumpCase{"NonDiagonalSphereMapTinted",
                               true,
                               {-0.1f, 0.12f, 0.18f, 0.02f},
                               {1.0f, 0.75f, 0.5f, 0.6f}}),
    [](const ::testing::TestParamInfo<BumpCase>& info) { return std::string(info.param.name); });

TEST_F(BumpEmulationTest, OutOfBumpModeTheUnitsAreFixedFunctionAgain) {
  const std::vector<uint8_t> targetBytes = TargetBytes();
  const GLuint target = UploadRgba(targetBytes.data(), kTargetSize);
  const GLuint duDv = UploadDuDv(DuDvBytes());
  const GLfloat rotation[4] = {0.03f, 0.2f, -0.15f, 0.05f};
  SetUpBumpUnits(target, duDv, false, rotation);
  // The mode leaves combine and comes back, keeping the bump function; then
  // unit 2 is disabled, which leaves the plain target on unit 0.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
  glDisable(GL_TEXTURE_2D);
  glColor4f(1, 1, 1, 1);
  DrawQuad();
  const BumpCase plain{"Plain", false, {0, 0, 0, 0}, {1, 1, 1, 1}};
  int worst = 0;
  EXPECT_EQ(CountMismatches(ReadPixels(), plain, plain.rotation, &worst), 0) << worst;

  // Enabled again, the unit bumps again.
  glEnable(GL_TEXTURE_2D);
  DrawQuad();
  const BumpCase bumped{"Bumped", false, {0.03f, 0.2f, -0.15f, 0.05f}, {1, 1, 1, 1}};
  EXPECT_EQ(CountMismatches(ReadPixels(), bumped, bumped.rotation, &worst), 0) << worst;
}

TEST_F(BumpEmulationTest, DuDvImagesAreStoredSignedFromTheSameBytes) {
  const std::vector<int8_t> bytes = DuDvBytes();
  UploadDuDv(bytes);
  ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  GLint internalFormat = 0;
  glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_INTERNAL_FORMAT, &internalFormat);
  EXPECT_EQ(internalFormat, static_cast<GLint>(kRg8Snorm));

  std::vector<GLfloat> values(bytes.size());
  glGetTexImage(GL_TEXTURE_2D, 0, kRg, GL_FLOAT, values.data());
  for (size_t i = 0; i < bytes.size(); ++i) {
    ASSERT_NEAR(values[i], DuDvValue(bytes[i]), 1e-6)
        << "component " << i << " byte " << int(bytes[i]);
  }
  EXPECT_FLOAT_EQ(values[0], -1.0f);  // -128 clamps to -1
  EXPECT_FLOAT_EQ(values[1], 1.0f);

  // Read back in the extension's own format, the bytes come back signed.
  std::vector<int8_t> again(bytes.size(), 99);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_DUDV_ATI, GL_UNSIGNED_BYTE, again.data());
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  for (size_t i = 4; i < bytes.size(); ++i) ASSERT_EQ(again[i], bytes[i]) << i;
}

TEST_F(BumpEmulationTest, EnvironmentAndQueriesFollowTheExtension) {
  const GlExtensions& e = glExtensions;
  GLint units = 0;
  glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
  units = std::min(units, 8);

  GLint value[8] = {};
  e.glGetTexBumpParameterivATI(GL_BUMP_ROT_MATRIX_SIZE_ATI, value);
  EXPECT_EQ(value[0], 4);
  e.glGetTexBumpParameterivATI(GL_BUMP_NUM_TEX_UNITS_ATI, value);
  EXPECT_EQ(value[0], units);
  GLfloat listed[8] = {};
  e.glGetTexBumpParameterfvATI(GL_BUMP_TEX_UNITS_ATI, listed);
  for (int i = 0; i < units; ++i) EXPECT_EQ(listed[i], float(GL_TEXTURE0_ARB + i)) << i;
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // The matrix belongs to the active unit; it starts as the identity.
  const GLfloat rotation[4] = {0.5f, -0.25f, 0.125f, -1.0f};
  e.glActiveTextureARB(GL_TEXTURE2_ARB);
  e.glTexBumpParameterfvATI(GL_BUMP_ROT_MATRIX_ATI, rotation);
  GLfloat got[4] = {};
  e.glGetTexBumpParameterfvATI(GL_BUMP_ROT_MATRIX_ATI, got);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(got[i], rotation[i]);
  e.glGetTexBumpParameterivATI(GL_BUMP_ROT_MATRIX_ATI, value);
  EXPECT_EQ(value[0], 1073741824);
  EXPECT_EQ(value[3], -2147483647);
  e.glActiveTextureARB(GL_TEXTURE1_ARB);
  e.glGetTexBumpParameterfvATI(GL_BUMP_ROT_MATRIX_ATI, got);
  EXPECT_EQ(got[0], 1.0f);
  EXPECT_EQ(got[1], 0.0f);
  EXPECT_EQ(got[3], 1.0f);
  const GLint halfAndQuarter[4] = {1073741824, 0, 0, -536870912};
  e.glTexBumpParameterivATI(GL_BUMP_ROT_MATRIX_ATI, halfAndQuarter);
  e.glGetTexBumpParameterfvATI(GL_BUMP_ROT_MATRIX_ATI, got);
  EXPECT_FLOAT_EQ(got[0], 0.5f);
  EXPECT_FLOAT_EQ(got[3], -0.25f);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

  // A driver with the extension takes its enumerants, and refuses others.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB);
  glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_BUMP_ENVMAP_ATI);
  glTexEnvi(GL_TEXTURE_ENV, GL_BUMP_TARGET_ATI, GL_TEXTURE0_ARB + units - 1);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  glTexEnvi(GL_TEXTURE_ENV, GL_BUMP_TARGET_ATI, GL_TEXTURE0_ARB + units);
  EXPECT_EQ(glGetError(), kInvalidEnum);
  e.glGetTexBumpParameterivATI(GL_BUMP_ENVMAP_ATI, value);
  EXPECT_EQ(glGetError(), kInvalidEnum);
  e.glTexBumpParameterfvATI(GL_BUMP_ROT_MATRIX_SIZE_ATI, rotation);
  EXPECT_EQ(glGetError(), kInvalidEnum);
}

TEST_F(BumpEmulationTest, EntryPointsAreNullForWhatIsNotOffered) {
  EXPECT_NE(wglGetProcAddress("glTexBumpParameterfvATI"), nullptr);
  EXPECT_NE(wglGetProcAddress("glActiveTextureARB"), nullptr);
  EXPECT_NE(wglGetProcAddress("glTexImage3D"), nullptr);
  EXPECT_EQ(wglGetProcAddress("glPNTrianglesfATIX"), nullptr);
  EXPECT_EQ(wglGetProcAddress("wglCreatePbufferARB"), nullptr);
  EXPECT_EQ(wglGetProcAddress("glNoSuchFunctionEXT"), nullptr);
  EXPECT_EQ(wglGetProcAddress(nullptr), nullptr);
  // The wrapped functions come back as the wrappers themselves.
  EXPECT_EQ(reinterpret_cast<void (*)()>(wglGetProcAddress("glBegin")),
            reinterpret_cast<void (*)()>(&glBegin));

  const char* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  const std::string list = std::string(" ") + extensions + " ";
  EXPECT_EQ(list.find(" GL_ATI_envmap_bumpmap "), list.rfind(" GL_ATI_envmap_bumpmap "));
  EXPECT_EQ(list.find("  "), std::string::npos);
}

// Vertices of a disc tilted away from the viewer, as a fan of 64 segments.
std::vector<std::array<GLfloat, 3>> TiltedDisc() {
  std::vector<std::array<GLfloat, 3>> points;
  const double centre[3] = {0.1, -0.05, -4.0};
  const double right[3] = {0.9, 0.0, 0.43589};
  const double up[3] = {0.2, 0.8, -0.565685};
  points.push_back({float(centre[0]), float(centre[1]), float(centre[2])});
  for (int i = 0; i <= 64; ++i) {
    const double a = i * 2 * M_PI / 64, c = std::cos(a), s = std::sin(a);
    points.push_back({float(centre[0] + 1.5 * (c * right[0] + s * up[0])),
                      float(centre[1] + 1.5 * (c * right[1] + s * up[1])),
                      float(centre[2] + 1.5 * (c * right[2] + s * up[2]))});
  }
  return points;
}

TEST_F(BumpEmulationTest, AnAdditiveSecondPassPassesLequalWhereverTheFirstDrew) {
  const GlExtensions& e = glExtensions;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glFrustum(-0.6, 0.6, -0.6, 0.6, 1, 10);
  glMatrixMode(GL_MODELVIEW);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  const std::vector<uint8_t> targetBytes = TargetBytes();
  const GLuint target = UploadRgba(targetBytes.data(), kTargetSize);
  const GLuint duDv = UploadDuDv(DuDvBytes());
  const uint8_t blue[4] = {0, 0, 128, 255};
  const GLuint colour = UploadRgba(blue, 1);
  const GLfloat rotation[4] = {0.04f, 0, 0, 0.04f};
  const std::vector<std::array<GLfloat, 3>> disc = TiltedDisc();
  const GLfloat normal[3] = {-0.3f, 0.5f, 0.812404f};

  // Pass 1 through the emulation, sphere-mapped like the coin.
  SetUpBumpUnits(target, duDv, true, rotation);
  glColor4f(1, 1, 1, 1);
  glNormal3fv(normal);
  glBegin(GL_TRIANGLE_FAN);
  for (size_t i = 0; i < disc.size(); ++i) {
    e.glMultiTexCoord2fARB(GL_TEXTURE2_ARB, float(i % 7) / 7, float(i % 5) / 5);
    glVertex3fv(disc[i].data());
  }
  glEnd();
  const std::vector<uint8_t> first = ReadPixels();

  // Pass 2 fixed-function, adding 128 to blue, as the coin's colour pass.
  e.glActiveTextureARB(GL_TEXTURE2_ARB);
  glDisable(GL_TEXTURE_2D);
  e.glActiveTextureARB(GL_TEXTURE0_ARB);
  glBindTexture(GL_TEXTURE_2D, colour);
  glDisable(GL_TEXTURE_GEN_S);
  glDisable(GL_TEXTURE_GEN_T);
  glEnable(GL_BLEND);
  glBlendFunc(GL_ONE, GL_ONE);
  glBegin(GL_TRIANGLE_FAN);
  for (const auto& point : disc) {
    e.glMultiTexCoord2fARB(GL_TEXTURE0_ARB, 0.5f, 0.5f);
    glVertex3fv(point.data());
  }
  glEnd();
  glDisable(GL_BLEND);
  const std::vector<uint8_t> second = ReadPixels();

  int drawn = 0, missed = 0, strayed = 0;
  for (size_t p = 0; p < first.size(); p += 4) {
    const bool covered = first[p] != 0 || first[p + 1] != 0 || first[p + 2] != 0;
    if (covered) {
      ++drawn;
      if (second[p + 2] != first[p + 2] + 128 || second[p] != first[p]) ++missed;
    } else if (second[p + 2] != 0) {
      ++strayed;
    }
  }
  EXPECT_GT(drawn, kSize * kSize / 4);
  EXPECT_EQ(missed, 0) << "of " << drawn;
  EXPECT_EQ(strayed, 0);
}

// Without the fixture: the setting has to be in place before the context's
// extensions are first asked for.
TEST(ExtensionOverrideTest, HiddenExtensionsAreAbsentForTheRegistry) {
  const struct {
    const char* setting;
    bool bump;
    bool combine;
  } cases[] = {
      {"", true, true},
      {"-GL_ATI_envmap_bumpmap", false, true},
      {"-GL_ATI_envmap_bumpmap -GL_EXT_texture_env_combine", false, true},
      {"-GL_EXT_texture_env_combine\t-GL_ARB_texture_env_combine +GL_ATIX_pn_triangles", true,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting);
    setenv("LUMORA_EXTENSION_OVERRIDE", c.setting, 1);
    glExtensions = GlExtensions();
    {
      GlxTestContext context(16, 16);
      ASSERT_TRUE(context.IsCurrent()) << context.Error();
      LoadGlExtensions(nullptr);
      EXPECT_EQ(glExtensions.envmapBumpmap, c.bump);
      EXPECT_EQ(glExtensions.textureEnvCombine, c.combine);
      EXPECT_TRUE(glExtensions.multitexture);
      EXPECT_FALSE(glExtensions.pnTriangles);
      EXPECT_EQ(glExtensions.glTexBumpParameterfvATI != nullptr, c.bump);
      EXPECT_EQ(wglGetProcAddress("glTexBumpParameterfvATI") != nullptr, c.bump);
      if (!c.bump) {
        // Hidden, the extension's formats are refused as by a driver without it.
        const uint8_t texel[2] = {0, 0};
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DU8DV8_ATI, 1, 1, 0, GL_DUDV_ATI, GL_UNSIGNED_BYTE,
                     texel);
        EXPECT_NE(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
      }
    }
  }
  unsetenv("LUMORA_EXTENSION_OVERRIDE");
}

}  // namespace

// DrawCoin against the recording OpenGL: the two passes' state calls in their
// order, the geometry of the three pieces and the state left behind.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "gl/gl_extensions.h"
#include "platform/gl.h"
#include "scene/coin_body.h"
#include "tests/support/recording_gl.h"
#include "texture/texture.h"

namespace {

using recording_gl::Call;

constexpr double kPi = 3.14159265358979323846;

// One glBegin...glEnd block as it reached OpenGL.
struct Block {
  GLenum mode = 0;
  std::vector<std::vector<double>> vertices;
  std::vector<std::vector<double>> normals;    // inside the block
  std::vector<std::vector<double>> texCoords;  // unit, s, t
};

struct Recording {
  std::vector<Call> stateCalls;  // every call outside the blocks, a block as "glBegin"
  std::vector<Block> blocks;
};

Recording Split(const std::vector<Call>& calls) {
  Recording r;
  Block* open = nullptr;
  for (const Call& call : calls) {
    if (call.name == "glBegin") {
      r.blocks.emplace_back();
      open = &r.blocks.back();
      open->mode = static_cast<GLenum>(call.args.at(0));
      r.stateCalls.push_back(call);
    } else if (call.name == "glEnd") {
      open = nullptr;
    } else if (open == nullptr) {
      r.stateCalls.push_back(call);
    } else if (call.name == "glVertex3fv") {
      open->vertices.push_back(call.args);
    } else if (call.name == "glNormal3fv") {
      open->normals.push_back(call.args);
    } else if (call.name == "glMultiTexCoord2fARB") {
      open->texCoords.push_back(call.args);
    } else {
      ADD_FAILURE() << "unexpected call inside glBegin/glEnd: " << recording_gl::Describe(call);
    }
  }
  return r;
}

Call C(const char* name, std::vector<double> args) {
  Call call;
  call.name = name;
  call.args = std::move(args);
  return call;
}

// Seven empty textures with recognisable names; the renderer only binds them.
class CoinRendererTest : public ::testing::Test {
 protected:
  enum { kFront, kFrontDuDv, kBack, kBackDuDv, kSide, kSideDuDv, kSphereMap, kCount };
  static constexpr GLuint kNameBase = 101;

  void SetUp() override {
    recording_gl::Reset();
    glExtensions = GlExtensions{};
    LoadGlExtensions(nullptr);
    ASSERT_NE(glExtensions.glActiveTextureARB, nullptr);
    ASSERT_NE(glExtensions.glMultiTexCoord2fARB, nullptr);
    ASSERT_NE(glExtensions.glTexBumpParameterfvATI, nullptr);
    for (int i = 0; i < kCount; ++i) {
      textures_[i] = std::make_unique<Texture>("no-such-file.png");
      textures_[i]->glName = kNameBase + i;
    }
    recording_gl::Reset();
  }

  void TearDown() override {
    for (auto& t : textures_) t.reset();
    glExtensions = GlExtensions{};
    recording_gl::Reset();
  }

  CoinBody StartCoin(int segments = 64) const {
    return CoinBody(Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}, textures_[kFront].get(),
                    textures_[kFrontDuDv].get(), textures_[kBack].get(), textures_[kBackDuDv].get(),
                    textures_[kSide].get(), textures_[kSideDuDv].get(), textures_[kSphereMap].get(),
                    50.0f, segments);
  }

  static double Name(int which) { return kNameBase + which; }

  std::unique_ptr<Texture> textures_[kCount];
};

TEST_F(CoinRendererTest, StateCallsOfBothPassesInOrder) {
  StartCoin().DrawCoin();
  const Recording r = Split(recording_gl::Calls());

  const double rot[] = {0.04f, 0.0f, 0.0f, 0.04f};
  const std::vector<Call> expected = {
      // Pass 1: sphere map on unit 0 with generated coordinates.
      C("glNormal3fv", {0, 0, -1}),
      C("glActiveTextureARB", {GL_TEXTURE0_ARB}),
      C("glEnable", {GL_TEXTURE_2D}),
      C("glBindTexture", {GL_TEXTURE_2D, Name(kSphereMap)}),
      C("glEnable", {GL_TEXTURE_GEN_S}),
      C("glEnable", {GL_TEXTURE_GEN_T}),
      C("glTexGeni", {GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP}),
      C("glTexGeni", {GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP}),
      // du/dv on unit 2, bump function under the combine mode.
      C("glActiveTextureARB", {GL_TEXTURE2_ARB}),
      C("glEnable", {GL_TEXTURE_2D}),
      C("glBindTexture", {GL_TEXTURE_2D, Name(kFrontDuDv)}),
      C("glTexEnvi", {GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE_ARB}),
      C("glTexEnvi", {GL_TEXTURE_ENV, GL_COMBINE_RGB_ARB, GL_BUMP_ENVMAP_ATI}),
      C("glTexEnvi", {GL_TEXTURE_ENV, GL_BUMP_TARGET_ATI, GL_TEXTURE0_ARB}),
      C("glTexBumpParameterfvATI", {GL_BUMP_ROT_MATRIX_ATI, rot[0], rot[1], rot[2], rot[3]}),
      C("glBegin", {GL_TRIANGLE_FAN}),
      C("glNormal3fv", {0, 0, 1}),
      C("glBindTexture", {GL_TEXTURE_2D, Name(kBackDuDv)}),
      C("glBegin", {GL_TRIANGLE_FAN}),
      C("glBindTexture", {GL_TEXTURE_2D, Name(kSideDuDv)}),
      C("glTexBumpParameterfvATI", {GL_BUMP_ROT_MATRIX_ATI, rot[0], rot[1], rot[2], rot[3]}),
      C("glBegin", {GL_TRIANGLE_STRIP}),
      // Pass 2: units 2 and 1 off, colour on unit 0, added.
      C("glActiveTextureARB", {GL_TEXTURE2_ARB}),
      C("glDisable", {GL_TEXTURE_2D}),
      C("glActiveTextureARB", {GL_TEXTURE1_ARB}),
      C("glDisable", {GL_TEXTURE_2D}),
      C("glActiveTextureARB", {GL_TEXTURE0_ARB}),
      C("glEnable", {GL_TEXTURE_2D}),
      C("glBindTexture", {GL_TEXTURE_2D, Name(kFront)}),
      C("glDisable", {GL_TEXTURE_GEN_S}),
      C("glDisable", {GL_TEXTURE_GEN_T}),
      C("glEnable", {GL_BLEND}),
      C("glBlendFunc", {GL_ONE, GL_ONE}),
      C("glBegin", {GL_TRIANGLE_FAN}),
      C("glBindTexture", {GL_TEXTURE_2D, Name(kBack)}),
      C("glBegin", {GL_TRIANGLE_FAN}),
      C("glBindTexture", {GL_TEXTURE_2D, Name(kSide)}),
      C("glBegin", {GL_TRIANGLE_STRIP}),
      C("glDisable", {GL_BLEND}),
  };
  EXPECT_EQ(r.stateCalls, expected);
}

TEST_F(CoinRendererTest, VertexCountsAtSixtyFourSegments) {
  StartCoin().DrawCoin();
  const Recording r = Split(recording_gl::Calls());
  ASSERT_EQ(r.blocks.size(), 6u);
  const size_t expected[] = {66, 66, 130, 66, 66, 130};
  size_t total = 0;
  for (size_t b = 0; b < 6; ++b) {
    EXPECT_EQ(r.blocks[b].vertices.size(), expected[b]) << "block " << b;
    total += r.blocks[b].vertices.size();
  }
  EXPECT_EQ(total, 524u);
  EXPECT_EQ(recording_gl::CountOf("glVertex3fv"), 524u);
}

// Pass 2 must land on exactly the depths of pass 1, in any pose.
TEST_F(CoinRendererTest, SecondPassRepeatsFirstPassPositionsExactly) {
  CoinBody coin = StartCoin();
  for (int pose = 0; pose < 3; ++pose) {
    for (int step = 0; step < 137; ++step) coin.AnimateCoin();
    recording_gl::Reset();
    coin.DrawCoin();
    const Recording r = Split(recording_gl::Calls());
    ASSERT_EQ(r.blocks.size(), 6u);
    for (size_t b = 0; b < 3; ++b) {
      EXPECT_EQ(r.blocks[b].mode, r.blocks[b + 3].mode);
      EXPECT_EQ(r.blocks[b].vertices, r.blocks[b + 3].vertices)
          << "pose " << pose << " piece " << b;
    }
    // The rim's front edge is the front ring, by the same formula.
    for (size_t i = 0; i < 65; ++i) {
      EXPECT_EQ(r.blocks[2].vertices[2 * i], r.blocks[0].vertices[1 + i]) << i;
    }
  }
}

// Positions, normals and coordinates at the start pose, from the geometry
// itself: front at z = -5, back at z = +5, the outline at radius 50.
TEST_F(CoinRendererTest, StartPoseGeometry) {
  StartCoin().DrawCoin();
  const Recording r = Split(recording_gl::Calls());
  ASSERT_EQ(r.blocks.size(), 6u);
  const Block& front = r.blocks[0];
  const Block& back = r.blocks[1];
  const Block& rim = r.blocks[2];
  const double tol = 1e-4;

  EXPECT_EQ(front.vertices[0], (std::vector<double>{0, 0, -5}));
  EXPECT_EQ(back.vertices[0], (std::vector<double>{0, 0, 5}));
  EXPECT_EQ(front.texCoords[0], (std::vector<double>{GL_TEXTURE2_ARB, 0.5, 0.5}));
  EXPECT_EQ(r.blocks[3].texCoords[0], (std::vector<double>{GL_TEXTURE0_ARB, 0.5, 0.5}));

  for (int i = 0; i <= 64; ++i) {
    const double theta = double(float(i) * 6.28318f / 64.0f);
    const double c = std::cos(theta), s = std::sin(theta);
    SCOPED_TRACE("i = " + std::to_string(i));
    const auto& f = front.vertices[1 + i];
    EXPECT_NEAR(f[0], 50 * c, tol);
    EXPECT_NEAR(f[1], -50 * s, tol);
    EXPECT_NEAR(f[2], -5, tol);
    const auto& b = back.vertices[1 + i];
    EXPECT_NEAR(b[0], -50 * c, tol);
    EXPECT_NEAR(b[1], -50 * s, tol);
    EXPECT_NEAR(b[2], 5, tol);
    // Rim: front point, back point; its normal before them, unnormalised.
    EXPECT_NEAR(rim.vertices[2 * i][2], -5, tol);
    EXPECT_NEAR(rim.vertices[2 * i + 1][0], 50 * c, tol);
    EXPECT_NEAR(rim.vertices[2 * i + 1][1], -50 * s, tol);
    EXPECT_NEAR(rim.vertices[2 * i + 1][2], 5, tol);
    EXPECT_NEAR(rim.normals[i][0], c, 1e-6);
    EXPECT_NEAR(rim.normals[i][1], -s, 1e-6);
    EXPECT_EQ(rim.normals[i][2], 0.0);

    // Faces show a disc of radius 0.495 of the du/dv image, 0.49 of the colour one.
    const auto& tf = front.texCoords[1 + i];
    EXPECT_EQ(tf[0], GL_TEXTURE2_ARB);
    EXPECT_NEAR(tf[1], (0.99 * c + 1) * 0.5, 1e-6);
    EXPECT_NEAR(tf[2], (0.99 * s + 1) * 0.5, 1e-6);
    const auto& tc = r.blocks[3].texCoords[1 + i];
    EXPECT_EQ(tc[0], GL_TEXTURE0_ARB);
    EXPECT_NEAR(tc[1], (0.98 * c + 1) * 0.5, 1e-6);
    EXPECT_NEAR(tc[2], (0.98 * s + 1) * 0.5, 1e-6);
    // Back face: same coordinates for a ring running the other way.
    EXPECT_EQ(back.texCoords[1 + i], tf);
  }
  EXPECT_EQ(rim.normals.size(), 65u);
  EXPECT_TRUE(r.blocks[3].normals.empty());
  EXPECT_TRUE(r.blocks[4].normals.empty());
  EXPECT_TRUE(r.blocks[5].normals.empty());
}

TEST_F(CoinRendererTest, RimNormalZeroIsRightAndRimPointZeroOnTheFrontEdge) {
  CoinBody coin = StartCoin();
  for (int step = 0; step < 250; ++step) coin.AnimateCoin();
  coin.DrawCoin();
  const Recording r = Split(recording_gl::Calls());
  const Block& rim = r.blocks.at(2);
  EXPECT_EQ(rim.normals.at(0), (std::vector<double>{coin.right.x, coin.right.y, coin.right.z}));
  const double r50 = coin.radius;
  const double expected[3] = {coin.center.x + r50 * coin.right.x + 0.1 * r50 * coin.normal.x,
                              coin.center.y + r50 * coin.right.y + 0.1 * r50 * coin.normal.y,
                              coin.center.z + r50 * coin.right.z + 0.1 * r50 * coin.normal.z};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(rim.vertices.at(0)[k], expected[k], 1e-5);
}

// The outline stops at 6.28318, a little short of a full turn.
TEST_F(CoinRendererTest, LastRingPointFallsShortOfTheFirst) {
  StartCoin().DrawCoin();
  const Recording r = Split(recording_gl::Calls());
  const auto& first = r.blocks.at(0).vertices.at(1);
  const auto& last = r.blocks.at(0).vertices.at(65);
  const double gap = std::hypot(last[0] - first[0], last[1] - first[1], last[2] - first[2]);
  const double expectedGap = 50.0 * (2 * kPi - double(6.28318f));
  EXPECT_NEAR(gap, expectedGap, 0.2 * expectedGap);
  EXPECT_GT(gap, 1e-4);
  EXPECT_LT(gap, 1e-3);
  EXPECT_GT(last[1], 0.0);  // front ring runs at -theta: just short of the turn is above y = 0
}

TEST_F(CoinRendererTest, RimCoordinatesRepeatEightyAndTenTimes) {
  StartCoin().DrawCoin();
  const Recording r = Split(recording_gl::Calls());
  struct Case {
    size_t block;
    GLenum unit;
    double repeats;
  };
  for (const Case& k : {Case{2, GL_TEXTURE2_ARB, 80.0}, Case{5, GL_TEXTURE0_ARB, 10.0}}) {
    const auto& tc = r.blocks.at(k.block).texCoords;
    ASSERT_EQ(tc.size(), 130u);
    for (size_t i = 0; i <= 64; ++i) {
      EXPECT_EQ(tc[2 * i], (std::vector<double>{double(k.unit), 0.0, tc[2 * i][2]}));
      EXPECT_EQ(tc[2 * i + 1], (std::vector<double>{double(k.unit), 1.0, tc[2 * i][2]}));
      EXPECT_NEAR(tc[2 * i][2], k.repeats * double(i) / 64.0, 1e-5);
    }
    EXPECT_EQ(tc[128][2], k.repeats);
  }
}

double Dot(const double* a, const double* b) {
  return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// The right-hand normal of every triangle of the pieces points away from the
// coin's centre, in any pose.
TEST_F(CoinRendererTest, EveryTriangleWindsCounterClockwiseFromOutside) {
  CoinBody coin = StartCoin();
  for (int step = 0; step < 400; ++step) coin.AnimateCoin();
  coin.DrawCoin();
  const Recording r = Split(recording_gl::Calls());
  const double centre[3] = {coin.center.x, coin.center.y, coin.center.z};
  for (size_t b = 0; b < 3; ++b) {
    const Block& block = r.blocks.at(b);
    const auto& v = block.vertices;
    for (size_t k = 0; k + 2 < v.size(); ++k) {
      const std::vector<double>*p0, *p1, *p2;
      if (block.mode == GL_TRIANGLE_FAN) {
        p0 = &v[0], p1 = &v[k + 1], p2 = &v[k + 2];
      } else {
        // Odd strip triangles are taken with their first two vertices swapped.
        p0 = &v[k + (k & 1)], p1 = &v[k + 1 - (k & 1)], p2 = &v[k + 2];
      }
      double e1[3], e2[3], n[3], out[3];
      for (int a = 0; a < 3; ++a) {
        e1[a] = (*p1)[a] - (*p0)[a];
        e2[a] = (*p2)[a] - (*p0)[a];
        out[a] = ((*p0)[a] + (*p1)[a] + (*p2)[a]) / 3 - centre[a];
      }
      n[0] = e1[1] * e2[2] - e1[2] * e2[1];
      n[1] = e1[2] * e2[0] - e1[0] * e2[2];
      n[2] = e1[0] * e2[1] - e1[1] * e2[0];
      EXPECT_GT(Dot(n, out), 0.0) << "piece " << b << " triangle " << k;
    }
  }
}

// Through the fixed modelview (z mirrored, 100 units away) and a perspective
// divide: the front face is 95 units away and reaches the window clockwise,
// so glCullFace(GL_FRONT) keeps it; the back face is 105 away, anticlockwise.
TEST_F(CoinRendererTest, AtTheStartPoseTheFrontFaceIsClockwiseOnScreen) {
  StartCoin().DrawCoin();
  const Recording r = Split(recording_gl::Calls());
  struct Case {
    size_t block;
    double distance;
    bool clockwise;
  };
  for (const Case& k : {Case{0, 95.0, true}, Case{1, 105.0, false}}) {
    const auto& v = r.blocks.at(k.block).vertices;
    auto window = [](const std::vector<double>& p, double* x, double* y) {
      const double eyeZ = -(p[2] + 100.0);
      *x = p[0] / -eyeZ;
      *y = p[1] / -eyeZ;
      return -eyeZ;
    };
    for (size_t i = 1; i + 1 < v.size(); ++i) {
      double x0, y0, x1, y1, x2, y2;
      EXPECT_NEAR(window(v[0], &x0, &y0), k.distance, 1e-4);
      window(v[i], &x1, &y1);
      window(v[i + 1], &x2, &y2);
      const double area = (x1 - x0) * (y2 - y0) - (x2 - x0) * (y1 - y0);
      EXPECT_EQ(area < 0, k.clockwise) << "block " << k.block << " triangle " << i;
    }
  }
}

TEST_F(CoinRendererTest, StateOnReturn) {
  StartCoin().DrawCoin();
  GLint active = 0;
  glGetIntegerv(GL_ACTIVE_TEXTURE_ARB, &active);
  EXPECT_EQ(active, GL_TEXTURE0_ARB);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_S));
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_GEN_T));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  for (GLenum unit : {GL_TEXTURE1_ARB, GL_TEXTURE2_ARB}) {
    glExtensions.glActiveTextureARB(unit);
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D)) << unit;
  }

  // Last binding on unit 0 is the rim's colour image, on unit 2 its du/dv image;
  // the last normal is the last rim normal, and nothing resets it.
  GLenum unit = GL_TEXTURE0_ARB;
  double bound[3] = {0, 0, 0};
  std::vector<double> lastNormal;
  for (const Call& call : recording_gl::Calls()) {
    if (call.name == "glActiveTextureARB") unit = static_cast<GLenum>(call.args[0]);
    if (call.name == "glBindTexture") bound[unit - GL_TEXTURE0_ARB] = call.args[1];
    if (call.name == "glNormal3fv") lastNormal = call.args;
  }
  EXPECT_EQ(bound[0], Name(kSide));
  EXPECT_EQ(bound[2], Name(kSideDuDv));
  const double c = std::cos(double(6.28318f)), s = std::sin(double(6.28318f));
  ASSERT_EQ(lastNormal.size(), 3u);
  EXPECT_NEAR(lastNormal[0], c, 1e-6);
  EXPECT_NEAR(lastNormal[1], -s, 1e-6);
}

// With no segments there is no outline: nothing is drawn and no state is
// touched. One segment draws a degenerate coin without dividing by zero.
TEST_F(CoinRendererTest, SegmentCountsAtTheEdge) {
  for (int segments : {0, -1, -64}) {
    recording_gl::Reset();
    StartCoin(segments).DrawCoin();
    EXPECT_TRUE(recording_gl::Calls().empty()) << segments;
  }

  recording_gl::Reset();
  StartCoin(1).DrawCoin();
  const Recording r = Split(recording_gl::Calls());
  ASSERT_EQ(r.blocks.size(), 6u);
  const size_t expected[] = {3, 3, 4, 3, 3, 4};
  for (size_t b = 0; b < 6; ++b) {
    EXPECT_EQ(r.blocks[b].vertices.size(), expected[b]);
    for (const auto& v : r.blocks[b].vertices) {
      for (double x : v) EXPECT_TRUE(std::isfinite(x));
    }
  }
  EXPECT_EQ(r.blocks[2].texCoords.back()[2], 80.0);
}

}  // namespace

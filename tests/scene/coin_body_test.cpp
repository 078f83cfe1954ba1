#include "scene/coin_body.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Distinct dummy addresses: the coin only stores its texture pointers.
Texture* Fake(int i) {
  return reinterpret_cast<Texture*>(static_cast<uintptr_t>(0x1000 * i));
}

CoinBody StartCoin() {
  return CoinBody(Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}, Fake(1), Fake(2), Fake(3), Fake(4),
                  Fake(5), Fake(6), Fake(7), 50.0f, 64);
}

double Length(const Vec3& v) {
  return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
}

TEST(CoinBodyTest, ConstructorTakesArgumentsInItsOwnOrder) {
  const CoinBody coin(Vec3{1, 2, 3}, Vec3{0, 1, 0}, Vec3{0, 0, 1}, Fake(1), Fake(2), Fake(3),
                      Fake(4), Fake(5), Fake(6), Fake(7), 12.5f, 9);
  EXPECT_EQ(coin.center.x, 1.0f);
  EXPECT_EQ(coin.center.z, 3.0f);
  EXPECT_EQ(coin.right.y, 1.0f);  // second argument is right
  EXPECT_EQ(coin.up.z, 1.0f);     // third argument is up
  // normal = -(right x up) = -((0,1,0) x (0,0,1)) = (-1, 0, 0)
  EXPECT_EQ(coin.normal.x, -1.0f);
  EXPECT_EQ(coin.normal.y, 0.0f);
  EXPECT_EQ(coin.normal.z, 0.0f);
  EXPECT_EQ(coin.frontTexture, Fake(1));
  EXPECT_EQ(coin.frontDuDvTexture, Fake(2));
  EXPECT_EQ(coin.backTexture, Fake(3));
  EXPECT_EQ(coin.backDuDvTexture, Fake(4));
  EXPECT_EQ(coin.sideTexture, Fake(5));
  EXPECT_EQ(coin.sideDuDvTexture, Fake(6));
  EXPECT_EQ(coin.sphereMapTexture, Fake(7));
  EXPECT_EQ(coin.radius, 12.5f);  // radius comes before segments
  EXPECT_EQ(coin.segments, 9);
  EXPECT_EQ(coin.phase, 0.0f);
}

TEST(CoinBodyTest, StartPoseFacesTheViewer) {
  const CoinBody coin = StartCoin();
  EXPECT_EQ(coin.normal.x, 0.0f);
  EXPECT_EQ(coin.normal.y, 0.0f);
  EXPECT_EQ(coin.normal.z, -1.0f);
  EXPECT_EQ(coin.phase, 0.0f);
}

TEST(CoinBodyTest, DefaultCoinIsZero) {
  const CoinBody coin;
  EXPECT_EQ(coin.frontTexture, nullptr);
  EXPECT_EQ(coin.segments, 0);
  EXPECT_EQ(coin.radius, 0.0f);
  EXPECT_EQ(coin.normal.z, 0.0f);
}

// The first step turns about (1, 1, 0), length sqrt 2, by 0.015: about 0.021
// radians. With the axis normalised, right.z would be about -0.011 instead.
TEST(CoinBodyTest, FirstStepUsesTheUnnormalisedAxis) {
  CoinBody coin = StartCoin();
  coin.AnimateCoin();
  EXPECT_NEAR(coin.right.x, 1.000f, 5e-4f);
  EXPECT_NEAR(coin.right.y, 0.000f, 5e-4f);
  EXPECT_NEAR(coin.right.z, -0.015f, 1e-4f);
  EXPECT_NEAR(coin.up.x, 0.000f, 5e-4f);
  EXPECT_NEAR(coin.up.y, 1.000f, 5e-4f);
  EXPECT_NEAR(coin.up.z, 0.015f, 1e-4f);
  EXPECT_NEAR(coin.normal.x, -0.015f, 1e-4f);
  EXPECT_NEAR(coin.normal.y, 0.015f, 1e-4f);
  EXPECT_NEAR(coin.normal.z, -1.000f, 5e-4f);
  EXPECT_NEAR(Length(coin.right), 1.0, 1e-6);
  EXPECT_NEAR(Length(coin.up), 1.0, 1e-6);
  EXPECT_NEAR(Length(coin.normal), 1.0, 1e-6);
  EXPECT_EQ(coin.phase, 0.02f);
  // The normal is perpendicular to the axis, so it turns by the whole angle.
  EXPECT_NEAR(std::acos(-double(coin.normal.z)), 0.015 * std::sqrt(2.0), 1e-4);
}

TEST(CoinBodyTest, ManyStepsKeepUnitFrameAndFixedCentre) {
  CoinBody coin = StartCoin();
  for (int i = 0; i < 600; ++i) coin.AnimateCoin();
  // Frame rate decides speed: 600 frames advance the phase by about 12.
  EXPECT_NEAR(coin.phase, 12.0f, 1e-3f);
  EXPECT_EQ(coin.center.x, 0.0f);
  EXPECT_EQ(coin.center.y, 0.0f);
  EXPECT_EQ(coin.center.z, 0.0f);
  EXPECT_NEAR(Length(coin.right), 1.0, 1e-6);
  EXPECT_NEAR(Length(coin.up), 1.0, 1e-6);
  EXPECT_NEAR(Length(coin.normal), 1.0, 1e-6);
  EXPECT_EQ(coin.radius, 50.0f);
  EXPECT_EQ(coin.segments, 64);
  EXPECT_EQ(coin.sphereMapTexture, Fake(7));
}

// The tumble modelled from its description alone, in double: the axis
// (sin p + 1, cos(0.76 p), sin(1.36 p)) with the constants and the stored
// axis as 32-bit floats, the matrix c I + t a a^T + s [a]x applied to each
// vector as c v + t a (a . v) + s (a x v), each vector renormalised, and the
// phase grown by a float addition of 0.02.
struct ModelFrame {
  double right[3] = {1, 0, 0};
  double up[3] = {0, 1, 0};
  double normal[3] = {0, 0, -1};
  float phase = 0.0f;

  void Step() {
    const double p = phase;
    const double a[3] = {float(std::sin(p) + 1.0), float(std::cos(double(0.76f) * p)),
                         float(std::sin(double(1.36f) * p))};
    const double angle = 0.015f;
    const double c = std::cos(angle), s = std::sin(angle), t = 1.0 - c;
    for (double* v : {right, up, normal}) {
      const double dot = a[0] * v[0] + a[1] * v[1] + a[2] * v[2];
      const double cross[3] = {a[1] * v[2] - a[2] * v[1], a[2] * v[0] - a[0] * v[2],
                               a[0] * v[1] - a[1] * v[0]};
      double turned[3];
      for (int i = 0; i < 3; ++i) turned[i] = c * v[i] + t * a[i] * dot + s * cross[i];
      const double length =
          std::sqrt(turned[0] * turned[0] + turned[1] * turned[1] + turned[2] * turned[2]);
      for (int i = 0; i < 3; ++i) v[i] = turned[i] / length;
    }
    phase = phase + 0.02f;
  }
};

double Distance(const Vec3& v, const double (&model)[3]) {
  const double d[3] = {v.x - model[0], v.y - model[1], v.z - model[2]};
  return std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
}

// The whole frame follows the model over a long run, not only its first step
// and its invariants. Float rounding keeps each vector within 3e-6 of the
// model after 10000 steps; cos(p) in place of cos(0.76 p) puts them 0.1 to
// 0.24 away after 100 steps and more than 1 after 10000, a turn of 0.016 in
// place of 0.015 0.15 after 100, and 1.37 for 1.36 still 0.004 after 100.
TEST(CoinBodyTest, TumbleFollowsItsModelOverALongRun) {
  constexpr double kTolerance = 1e-4;
  CoinBody coin = StartCoin();
  ModelFrame model;
  int done = 0;
  for (int checkpoint : {1, 2, 3, 100, 10000}) {
    for (; done < checkpoint; ++done) {
      coin.AnimateCoin();
      model.Step();
    }
    SCOPED_TRACE(testing::Message() << "after " << checkpoint << " steps");
    EXPECT_EQ(coin.phase, model.phase);
    EXPECT_LT(Distance(coin.right, model.right), kTolerance);
    EXPECT_LT(Distance(coin.up, model.up), kTolerance);
    EXPECT_LT(Distance(coin.normal, model.normal), kTolerance);
    EXPECT_EQ(coin.center.x, 0.0f);
    EXPECT_EQ(coin.center.y, 0.0f);
    EXPECT_EQ(coin.center.z, 0.0f);
  }
}

// The phase is a 32-bit float that is never wrapped: from 2^19 on, 0.02 is
// below half the float spacing (0.0625) and the phase stops growing.
TEST(CoinBodyTest, PhaseStopsGrowingAt524288) {
  struct Case {
    float start;
    bool grows;
  };
  const Case cases[] = {{262144.0f, true}, {524287.9f, true}, {524288.0f, false}, {1e7f, false}};
  for (const Case& c : cases) {
    CoinBody coin = StartCoin();
    coin.phase = c.start;
    coin.AnimateCoin();
    EXPECT_EQ(coin.phase != c.start, c.grows) << c.start;
  }
  // Once frozen the axis stops wandering, but the coin keeps turning.
  CoinBody coin = StartCoin();
  coin.phase = 524288.0f;
  const Vec3 before = coin.right;
  coin.AnimateCoin();
  EXPECT_NE(coin.right.x, before.x);
}

}  // namespace

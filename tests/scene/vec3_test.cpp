#include "scene/vec3.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void ExpectVec(const Vec3& v, float x, float y, float z, float tolerance = 0.0f) {
  EXPECT_NEAR(v.x, x, tolerance);
  EXPECT_NEAR(v.y, y, tolerance);
  EXPECT_NEAR(v.z, z, tolerance);
}

TEST(Vec3Test, ArithmeticOperators) {
  const Vec3 a{1.0f, 2.0f, 3.0f};
  const Vec3 b{-4.0f, 0.5f, 8.0f};
  ExpectVec(a + b, -3.0f, 2.5f, 11.0f);
  ExpectVec(a - b, 5.0f, 1.5f, -5.0f);
  ExpectVec(-a, -1.0f, -2.0f, -3.0f);
  ExpectVec(2.0f * a, 2.0f, 4.0f, 6.0f);
  ExpectVec(a * 2.0f, 2.0f, 4.0f, 6.0f);
}

TEST(Vec3Test, OperandMayAlsoReceiveTheResult) {
  Vec3 a{1.0f, 2.0f, 3.0f};
  a = a + a;
  ExpectVec(a, 2.0f, 4.0f, 6.0f);
  a = Cross(a, a);
  ExpectVec(a, 0.0f, 0.0f, 0.0f);
}

// The sum is formed in double and rounded once, so it cannot lose the small
// term the way a float chain (1e8 + 1) - 1e8 would.
TEST(Vec3Test, ComputesInDoubleAndRoundsOnce) {
  const Vec3 big{16777216.0f, 0.0f, 0.0f};  // 2^24: float spacing is 2 here
  const Vec3 one{1.0f, 0.0f, 0.0f};
  const Vec3 sum = big + one;
  EXPECT_EQ(sum.x, static_cast<float>(16777217.0));
}

TEST(Vec3Test, CrossIsRightHanded) {
  struct Case {
    Vec3 a, b, expected;
  };
  const Case cases[] = {
      {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},   {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},   {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
      {{2, 3, 4}, {5, 6, 7}, {-3, 6, -3}},
  };
  for (const Case& c : cases) {
    const Vec3 r = Cross(c.a, c.b);
    ExpectVec(r, c.expected.x, c.expected.y, c.expected.z);
  }
}

TEST(Vec3Test, NormalizeScalesToUnitLength) {
  Vec3 v{3.0f, 0.0f, 4.0f};
  v.Normalize();
  ExpectVec(v, 0.6f, 0.0f, 0.8f, 1e-7f);

  Vec3 w{-1e-20f, 2e-20f, 2e-20f};  // squares underflow in float, not in double
  w.Normalize();
  ExpectVec(w, -1.0f / 3, 2.0f / 3, 2.0f / 3, 1e-6f);
}

TEST(Vec3Test, NormalizeOfZeroStaysZero) {
  Vec3 v{0.0f, 0.0f, 0.0f};
  v.Normalize();
  ExpectVec(v, 0.0f, 0.0f, 0.0f);
  EXPECT_FALSE(std::isnan(v.x));
}

}  // namespace

#include "scene/vec3.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene/matrix4.h"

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

// With p = 1 + 2^-12, p * p = 1 + 2^-11 + 2^-24 lies halfway between two
// floats, and a float product rounds it (to even) to 1 + 2^-11; p * p - p then
// comes out as 2^-12. Formed in double, p * p - p is exactly 2^-12 + 2^-24,
// itself a float, which the one rounding at the end keeps. A sum or difference
// of two floats alone cannot tell the two apart: both round it once.
TEST(Vec3Test, ComputesInDoubleAndRoundsOnce) {
  const float p = 0x1.001p0f;
  const float kept = 0x1.001p-12f;  // float arithmetic gives 0x1p-12
  {
    SCOPED_TRACE("Cross");
    // (p * p - 1 * p, p * 1 - p * p, p * 1 - p * 1)
    ExpectVec(Cross(Vec3{p, p, p}, Vec3{1, 1, p}), kept, -kept, 0);
  }

  // The rows of the 3x3 block are (p, -1, 0), (0, p, -1) and (-1, 0, p), so
  // each row times (p, p, p) is p * p - p.
  const float block[3][3] = {{p, -1, 0}, {0, p, -1}, {-1, 0, p}};
  Matrix4 rows;
  rows.SetIdentity();
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 3; ++c) rows.m[4 * c + r] = block[r][c];
  }
  {
    SCOPED_TRACE("TransformVector");
    ExpectVec(TransformVector(rows, Vec3{p, p, p}), kept, kept, kept);
  }

  // Columns 0 to 2 of the right factor are (p, p, p, 0), so the same sums
  // fill the product's 3x3 block; column 3 of both is (0, 0, 0, 1).
  Matrix4 columns;
  columns.SetIdentity();
  for (int c = 0; c < 3; ++c) {
    for (int r = 0; r < 3; ++r) columns.m[4 * c + r] = p;
  }
  Matrix4 product = rows;
  product.Multiply(columns);
  const float expected[16] = {kept, kept, kept, 0, kept, kept, kept, 0,
                              kept, kept, kept, 0, 0,    0,    0,    1};
  for (int i = 0; i < 16; ++i) EXPECT_EQ(product.m[i], expected[i]) << "Multiply, element " << i;

  {
    SCOPED_TRACE("Normalize");
    // Length 15: 12 times the double 1/15, rounded once, is the float nearest
    // 0.8; times the float 1/15 it comes out one float higher.
    Vec3 v{0, 9, 12};
    v.Normalize();
    ExpectVec(v, 0, 0.6f, 0.8f);
  }

  // A quarter turn about x keeps x: element 0 is (1 - c) + c, which is 1 in
  // double. In float, 1 - c (c = cos of the float pi/2, about -4.4e-8) rounds
  // to 1, and 1 + c then rounds to 1 - 2^-24.
  Matrix4 turn;
  turn.SetIdentity();
  turn.Rotate(Vec3{1, 0, 0}, 3.14159265358979f / 2);
  EXPECT_EQ(turn.m[0], 1.0f) << "Rotate";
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

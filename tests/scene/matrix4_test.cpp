#include "scene/matrix4.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;

double Length(const Vec3& v) {
  return std::sqrt(double(v.x) * v.x + double(v.y) * v.y + double(v.z) * v.z);
}

Matrix4 Identity() {
  Matrix4 m;
  m.SetIdentity();
  return m;
}

TEST(Matrix4Test, SetIdentityOverwritesEverything) {
  Matrix4 m;
  for (float& e : m.m) e = 7.0f;
  m.SetIdentity();
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(m.m[i], (i == 0 || i == 5 || i == 10 || i == 15) ? 1.0f : 0.0f) << i;
}

TEST(Matrix4Test, RotateAboutZByQuarterTurn) {
  Matrix4 m = Identity();
  m.Rotate(Vec3{0, 0, 1}, kPi / 2);
  const Vec3 r = TransformVector(m, Vec3{1, 0, 0});
  EXPECT_NEAR(r.x, 0.0f, 1e-6f);
  EXPECT_NEAR(r.y, 1.0f, 1e-6f);
  EXPECT_NEAR(r.z, 0.0f, 1e-6f);
}

// The axis is not normalised: length 2 turns twice as far and stretches.
TEST(Matrix4Test, RotateUsesTheAxisAsGiven) {
  const float angle = 0.01f;
  Matrix4 m = Identity();
  m.Rotate(Vec3{0, 0, 2}, angle);
  const Vec3 r = TransformVector(m, Vec3{1, 0, 0});
  EXPECT_NEAR(std::atan2(r.y, r.x), 2.0 * angle, 1e-5);
  EXPECT_GT(Length(r), 1.0);
  // A zero axis leaves cos(angle) times the identity.
  Matrix4 z = Identity();
  z.Rotate(Vec3{0, 0, 0}, 0.5f);
  const Vec3 q = TransformVector(z, Vec3{1, 2, 3});
  EXPECT_NEAR(q.x, std::cos(0.5), 1e-6);
  EXPECT_NEAR(q.y, 2 * std::cos(0.5), 1e-6);
  EXPECT_NEAR(q.z, 3 * std::cos(0.5), 1e-6);
}

// Starting from A, Rotate gives A x R: a vector is turned by R first, then by A.
TEST(Matrix4Test, RotateMultipliesOnTheRight) {
  Matrix4 a = Identity();
  a.Rotate(Vec3{1, 0, 0}, kPi / 2);  // A: y -> z
  Matrix4 ar = a;
  ar.Rotate(Vec3{0, 0, 1}, kPi / 2);  // R: x -> y
  // R first (x -> y), then A (y -> z): x ends on z. The other order keeps x on y.
  const Vec3 r = TransformVector(ar, Vec3{1, 0, 0});
  EXPECT_NEAR(r.x, 0.0f, 1e-6f);
  EXPECT_NEAR(r.y, 0.0f, 1e-6f);
  EXPECT_NEAR(r.z, 1.0f, 1e-6f);
}

TEST(Matrix4Test, MultiplyRowTimesColumn) {
  Matrix4 a, b;
  for (int i = 0; i < 16; ++i) {
    a.m[i] = float(i + 1);
    b.m[i] = float((i * 7) % 11) - 5.0f;
  }
  Matrix4 product = a;
  product.Multiply(b);
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      double sum = 0;
      for (int k = 0; k < 4; ++k) sum += double(a.m[4 * k + r]) * b.m[4 * c + k];
      EXPECT_EQ(product.m[4 * c + r], float(sum)) << "row " << r << " column " << c;
    }
  }
}

TEST(Matrix4Test, MultiplyByItselfGivesTheSquare) {
  Matrix4 a;
  for (int i = 0; i < 16; ++i) a.m[i] = float((i * 5) % 7) - 3.0f;
  Matrix4 expected = a;
  const Matrix4 copy = a;
  expected.Multiply(copy);
  a.Multiply(a);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(a.m[i], expected.m[i]) << i;
}

TEST(Matrix4Test, TransformVectorIgnoresTranslationAndBottomRow) {
  Matrix4 m = Identity();
  m.m[12] = 10.0f;
  m.m[13] = -20.0f;
  m.m[14] = 30.0f;
  m.m[3] = m.m[7] = m.m[11] = 5.0f;
  m.m[15] = 9.0f;
  const Vec3 r = TransformVector(m, Vec3{1.5f, -2.5f, 3.5f});
  EXPECT_EQ(r.x, 1.5f);
  EXPECT_EQ(r.y, -2.5f);
  EXPECT_EQ(r.z, 3.5f);
}

TEST(Matrix4Test, TransformVectorUsesColumns) {
  Matrix4 m = Identity();
  m.m[4] = 2.0f;  // row 0, column 1: x gains 2y
  const Vec3 r = TransformVector(m, Vec3{1, 1, 0});
  EXPECT_EQ(r.x, 3.0f);
  EXPECT_EQ(r.y, 1.0f);
}

}  // namespace

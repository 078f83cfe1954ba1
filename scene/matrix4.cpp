/*
 * Composes rotations in column-major 4x4 matrices and applies them to directions. Rotate builds a
 * rotation matrix and hands it to Multiply, which puts it on the right, so the newest rotation
 * acts on a vector first. Sums are formed in double and rounded once per stored element.
 */
#include "scene/matrix4.h"

#include <cmath>

void Matrix4::SetIdentity() {
  // The diagonal sits at indices 0, 5, 10 and 15, the multiples of five.
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0f : 0.0f;
}

void Matrix4::Multiply(const Matrix4& b) {
  float product[16];
  for (int c = 0; c < 4; ++c) {
    for (int r = 0; r < 4; ++r) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += double(m[4 * k + r]) * b.m[4 * c + k];
      product[4 * c + r] = static_cast<float>(sum);
    }
  }
  for (int i = 0; i < 16; ++i) m[i] = product[i];
}

void Matrix4::Rotate(const Vec3& axis, float angle) {
  const double c = std::cos(double(angle));
  const double s = std::sin(double(angle));
  const double t = 1.0 - c;
  const double x = axis.x, y = axis.y, z = axis.z;
  // Each group of four is one column. With axis (2, 0, 0) the second column is (0, c, 2s), longer
  // than 1, which is the stretch an overlong axis causes.
  const double columns[16] = {
      t * x * x + c,
      t * x * y + s * z,
      t * x * z - s * y,
      0.0,  //
      t * x * y - s * z,
      t * y * y + c,
      t * y * z + s * x,
      0.0,  //
      t * x * z + s * y,
      t * y * z - s * x,
      t * z * z + c,
      0.0,  //
      0.0,
      0.0,
      0.0,
      1.0,
  };
  Matrix4 rotation;
  for (int i = 0; i < 16; ++i) rotation.m[i] = static_cast<float>(columns[i]);
  Multiply(rotation);
}

Vec3 TransformVector(const Matrix4& m, const Vec3& v) {
  const float* e = m.m;
  return Vec3{
      static_cast<float>(double(e[0]) * v.x + double(e[4]) * v.y + double(e[8]) * v.z),
      static_cast<float>(double(e[1]) * v.x + double(e[5]) * v.y + double(e[9]) * v.z),
      static_cast<float>(double(e[2]) * v.x + double(e[6]) * v.y + double(e[10]) * v.z),
  };
}

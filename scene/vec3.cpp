/*
 * Does the componentwise arithmetic, cross product and normalising of small float vectors. The
 * binary operators and Cross end in FromDoubles or in each other, so a chained expression rounds
 * to float after every operator, not just once at its end.
 */
#include "scene/vec3.h"

#include <cmath>

namespace {

Vec3 FromDoubles(double x, double y, double z) {
  return Vec3{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
}

}  // namespace

void Vec3::Normalize() {
  // Squaring in double keeps tiny vectors alive: 1e-30f squared would underflow to zero as a
  // float.
  const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
  if (length == 0.0) return;
  const double reciprocal = 1.0 / length;
  x = static_cast<float>(x * reciprocal);
  y = static_cast<float>(y * reciprocal);
  z = static_cast<float>(z * reciprocal);
}

Vec3 operator+(const Vec3& a, const Vec3& b) {
  return FromDoubles(double(a.x) + b.x, double(a.y) + b.y, double(a.z) + b.z);
}

Vec3 operator-(const Vec3& a, const Vec3& b) {
  return FromDoubles(double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z);
}

Vec3 operator-(const Vec3& a) {
  return Vec3{-a.x, -a.y, -a.z};
}

Vec3 operator*(float s, const Vec3& a) {
  return FromDoubles(double(s) * a.x, double(s) * a.y, double(s) * a.z);
}

Vec3 operator*(const Vec3& a, float s) {
  return s * a;
}

Vec3 Cross(const Vec3& a, const Vec3& b) {
  // For a = (1, 0, 0) and b = (0, 1, 0) only the last component survives, giving (0, 0, 1).
  return FromDoubles(double(a.y) * b.z - double(a.z) * b.y, double(a.z) * b.x - double(a.x) * b.z,
                     double(a.x) * b.y - double(a.y) * b.x);
}

#pragma once

// A direction or position in the coin's object space. Every operation computes
// in double precision and stores its result as 32-bit floats.
struct Vec3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  // Scales the vector to unit length in place. A zero vector stays zero rather
  // than turning into NaNs: no caller passes one, and zeros are harmless.
  void Normalize();
};

Vec3 operator+(const Vec3& a, const Vec3& b);
Vec3 operator-(const Vec3& a, const Vec3& b);
Vec3 operator-(const Vec3& a);
Vec3 operator*(float s, const Vec3& a);
Vec3 operator*(const Vec3& a, float s);

// The right-handed cross product a x b.
Vec3 Cross(const Vec3& a, const Vec3& b);

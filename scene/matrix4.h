#pragma once

#include "scene/vec3.h"

// A 4x4 matrix of 32-bit floats in column-major order: element 4c + r is row r,
// column c. It only ever turns vectors on the processor; it is never handed to
// OpenGL.
struct Matrix4 {
  float m[16] = {};

  void SetIdentity();
  // this = this x b. The product is formed in a temporary, so b may be *this.
  void Multiply(const Matrix4& b);
  // this = this x R(axis, angle). The axis is used exactly as given, without
  // normalising it, so a longer axis turns further and stretches slightly.
  void Rotate(const Vec3& axis, float angle);
};

// The upper-left 3x3 block of m times v: v is a direction, translation ignored.
Vec3 TransformVector(const Matrix4& m, const Vec3& v);

#pragma once

// The fragment programs that stand in for the fixed-function texture stages
// while a texture unit is in the bump environment. Vertex processing stays
// fixed-function, so texture-coordinate generation still feeds every unit
// and positions (hence depths) come out exactly as in a fixed-function pass.
//
// For bump unit b with target unit t, a fragment gets
//   (du, dv) = the du/dv texture of unit b at unit b's coordinates
//   s' = s + m0 * du + m1 * dv,   t' = t + m2 * du + m3 * dv
//   colour = primary colour * the texture of unit t at (s', t')
// where (s, t) are unit t's coordinates and m0..m3 the rotation matrix of
// unit b, in the order glTexBumpParameterfvATI takes it (row by row). As with
// fixed-function sampling, both lookups divide by the q coordinate, the
// offset being added before the divide. Only the target unit's GL_MODULATE
// with the primary colour is reproduced: the bump unit passes the colour on,
// and other units' environments do not take part.

#include "platform/bump/gl_driver.h"
#include "platform/gl.h"

// The most texture units the layer tracks.
constexpr int kMaxBumpUnits = 8;

// Programs of one context, one per (bump unit, target unit) pair, built on
// first use and kept until the context goes (which deletes them with it).
class BumpPrograms {
 public:
  // Each takes the context's own table of the driver's functions, complete.
  // Builds the program for units 1 and 0, to learn whether the driver
  // compiles and links it at all.
  bool Probe(const GlProgramDriver& gl);
  // Makes the program for the pair current with the given rotation matrix.
  // False, with nothing changed, if the pair's program cannot be built.
  bool Use(const GlProgramDriver& gl, int bumpUnit, int targetUnit, const GLfloat rotation[4]);

 private:
  struct Entry {
    bool tried = false;
    GLuint program = 0;
    GLint rotationLocation = -1;
    bool samplersSet = false;
    bool rotationSet = false;
    GLfloat rotation[4] = {};
  };
  Entry* Built(const GlProgramDriver& gl, int bumpUnit, int targetUnit);

  Entry entries_[kMaxBumpUnits][kMaxBumpUnits];
};

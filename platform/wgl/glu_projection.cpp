// GLU's perspective projection, on the layer's OpenGL.

#include <cmath>

#include "platform/gl.h"

// Multiplies the current matrix by the perspective projection with vertical
// field of view fovy (degrees), aspect = width / height and the two clip
// planes. Degenerate arguments (zero aspect, equal planes, a field of view
// of 0 or 180 degrees) leave the matrix unchanged, as GLU does.
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  const double halfAngle = fovy * 0.5 * M_PI / 180.0;
  const double sine = std::sin(halfAngle);
  const double depth = zFar - zNear;
  if (depth == 0.0 || sine == 0.0 || aspect == 0.0 || !std::isfinite(aspect)) return;
  const double cotangent = std::cos(halfAngle) / sine;
  const double m[16] = {
      cotangent / aspect,
      0.0,
      0.0,
      0.0,  //
      0.0,
      cotangent,
      0.0,
      0.0,  //
      0.0,
      0.0,
      -(zFar + zNear) / depth,
      -1.0,  //
      0.0,
      0.0,
      -2.0 * zNear * zFar / depth,
      0.0,
  };
  glMultMatrixd(m);
}

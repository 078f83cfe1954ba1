// OpenGL for the benchmark: the mipmap chain's one call, doing nothing, so a
// run times the filter rather than a driver's copy of each level.

#include "platform/gl.h"

extern "C" void glTexImage2D(GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum,
                             const GLvoid*) {}

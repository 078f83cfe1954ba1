#pragma once

// The driver's own versions of the OpenGL functions the layer wraps, and the
// shader and query functions beyond OpenGL 1.1 that the bump emulation uses.
// The layer calls the driver only through this table.

#include "platform/gl.h"

// Enumerants beyond the system's subset, with OpenGL's values.
constexpr GLenum kGlRg = 0x8227;
constexpr GLenum kGlRg8Snorm = 0x8F95;
constexpr GLenum kGlFragmentShader = 0x8B30;
constexpr GLenum kGlCompileStatus = 0x8B81;
constexpr GLenum kGlLinkStatus = 0x8B82;
constexpr GLenum kGlShadingLanguageVersion = 0x8B8C;
constexpr GLenum kGlShort = 0x1402;
constexpr GLenum kGlUnsignedShort = 0x1403;
constexpr GLenum kGlInt = 0x1404;
constexpr GLenum kGlUnsignedInt = 0x1405;
constexpr GLbitfield kGlStencilBufferBit = 0x00000400;
constexpr GLenum kGlStencilTest = 0x0B90;
constexpr GLenum kGlStencilBits = 0x0D57;

struct GlDriver {
  // Wrapped by the layer.
  void (*begin)(GLenum mode);
  void (*end)(void);
  void (*enable)(GLenum cap);
  void (*disable)(GLenum cap);
  void (*texEnvi)(GLenum target, GLenum pname, GLint param);
  void (*texEnvf)(GLenum target, GLenum pname, GLfloat param);
  void (*texImage2D)(GLenum target, GLint level, GLint internalformat, GLsizei width,
                     GLsizei height, GLint border, GLenum format, GLenum type,
                     const GLvoid* pixels);
  void (*getTexImage)(GLenum target, GLint level, GLenum format, GLenum type, GLvoid* pixels);
  const GLubyte* (*getString)(GLenum name);
  void (*clear)(GLbitfield mask);

  // Used, not wrapped.
  void (*getIntegerv)(GLenum pname, GLint* params);
  void (*getTexEnviv)(GLenum target, GLenum pname, GLint* params);
  GLuint (*createShader)(GLenum type);
  void (*shaderSource)(GLuint shader, GLsizei count, const char* const* string,
                       const GLint* length);
  void (*compileShader)(GLuint shader);
  void (*getShaderiv)(GLuint shader, GLenum pname, GLint* params);
  void (*deleteShader)(GLuint shader);
  GLuint (*createProgram)(void);
  void (*attachShader)(GLuint program, GLuint shader);
  void (*linkProgram)(GLuint program);
  void (*getProgramiv)(GLuint program, GLenum pname, GLint* params);
  void (*deleteProgram)(GLuint program);
  void (*useProgram)(GLuint program);
  GLint (*getUniformLocation)(GLuint program, const char* name);
  void (*uniform1i)(GLint location, GLint v0);
  void (*uniform4fv)(GLint location, GLsizei count, const GLfloat* value);
};

// Resolved on first use; every member is non-null when Complete() is true.
const GlDriver& Driver();
bool DriverComplete();

// Whether the current context's GL_VERSION is at least major.minor.
bool DriverVersionAtLeast(int major, int minor);

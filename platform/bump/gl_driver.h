#pragma once

// The driver's own versions of the OpenGL functions the layer wraps, and the
// shader and query functions beyond OpenGL 1.1 that the bump emulation uses.
// The layer calls the driver only through these tables, which the host's
// look-up fills (gl_driver_lookup.h).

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

// Calling conventions: OpenGL's own (APIENTRY, __stdcall on 32-bit Windows,
// nothing elsewhere), as the driver defines its functions.

// The driver's OpenGL 1.1 functions the layer needs: the same for every
// context, resolved once.
struct GlDriver {
  // Wrapped by the layer.
  void(APIENTRY* begin)(GLenum mode);
  void(APIENTRY* end)(void);
  void(APIENTRY* enable)(GLenum cap);
  void(APIENTRY* disable)(GLenum cap);
  void(APIENTRY* texEnvi)(GLenum target, GLenum pname, GLint param);
  void(APIENTRY* texEnvf)(GLenum target, GLenum pname, GLfloat param);
  void(APIENTRY* texImage2D)(GLenum target, GLint level, GLint internalformat, GLsizei width,
                             GLsizei height, GLint border, GLenum format, GLenum type,
                             const GLvoid* pixels);
  void(APIENTRY* getTexImage)(GLenum target, GLint level, GLenum format, GLenum type,
                              GLvoid* pixels);
  const GLubyte*(APIENTRY* getString)(GLenum name);
  void(APIENTRY* clear)(GLbitfield mask);

  // Used, not wrapped.
  void(APIENTRY* getIntegerv)(GLenum pname, GLint* params);
  void(APIENTRY* getTexEnviv)(GLenum target, GLenum pname, GLint* params);
};

// The shader and program functions beyond OpenGL 1.1 that the emulation
// uses. A driver may hand these out per context (Windows does, per pixel
// format on some drivers), so each context resolves its own table while it
// is current and keeps it in its state (bump_state.h).
struct GlProgramDriver {
  GLuint(APIENTRY* createShader)(GLenum type);
  void(APIENTRY* shaderSource)(GLuint shader, GLsizei count, const char* const* string,
                               const GLint* length);
  void(APIENTRY* compileShader)(GLuint shader);
  void(APIENTRY* getShaderiv)(GLuint shader, GLenum pname, GLint* params);
  void(APIENTRY* deleteShader)(GLuint shader);
  GLuint(APIENTRY* createProgram)(void);
  void(APIENTRY* attachShader)(GLuint program, GLuint shader);
  void(APIENTRY* linkProgram)(GLuint program);
  void(APIENTRY* getProgramiv)(GLuint program, GLenum pname, GLint* params);
  void(APIENTRY* deleteProgram)(GLuint program);
  void(APIENTRY* useProgram)(GLuint program);
  GLint(APIENTRY* getUniformLocation)(GLuint program, const char* name);
  void(APIENTRY* uniform1i)(GLint location, GLint v0);
  void(APIENTRY* uniform4fv)(GLint location, GLsizei count, const GLfloat* value);
};

// Resolved on first use; every member is non-null when DriverComplete() is
// true.
const GlDriver& Driver();
bool DriverComplete();

// Fills `table` for the current context; true when every member is non-null.
bool ResolveProgramDriver(GlProgramDriver& table);

// Whether the current context's GL_VERSION is at least major.minor.
bool DriverVersionAtLeast(int major, int minor);

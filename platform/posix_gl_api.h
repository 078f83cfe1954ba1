/*
 * Gives callers the types, constants and prototypes they need to call OpenGL and GLU, with no code
 * of its own. The functions have C linkage, so the linker matches them by name alone: a wrong
 * parameter type here would still link and then pass bad arguments. The calls work on state held
 * by the current context, so their order matters; matrix calls, for example, act on the stack that
 * glMatrixMode chose last.
 */
#pragma once

// OpenGL 1.1 and GLU subset for hosts other than Windows. The types and values
// are OpenGL's own; the functions resolve to Mesa's through the layer, or to
// the recording double in tests that link it instead.

#ifndef APIENTRY
#define APIENTRY
#endif

typedef unsigned int GLenum;
typedef unsigned char GLboolean;
typedef unsigned int GLbitfield;
typedef void GLvoid;
// The sign is spelled out because plain char is unsigned on some hosts.
typedef signed char GLbyte;
typedef short GLshort;
typedef int GLint;
typedef int GLsizei;
typedef unsigned char GLubyte;
typedef unsigned short GLushort;
typedef unsigned int GLuint;
typedef float GLfloat;
// The clamped types are ordinary floating point; the name says how OpenGL treats the value, and
// the compiler enforces no range.
typedef float GLclampf;
typedef double GLdouble;
typedef double GLclampd;

// Values repeat across groups, here 0 and 1, so a number can be read back as a name only when the
// parameter it belongs to is known.
#define GL_FALSE 0
#define GL_TRUE 1
#define GL_NO_ERROR 0
#define GL_ZERO 0
#define GL_ONE 1

// The buffer bits are separate flags for glClear: both together are 0x4100.
#define GL_DEPTH_BUFFER_BIT 0x00000100
#define GL_COLOR_BUFFER_BIT 0x00004000

#define GL_TRIANGLES 0x0004
#define GL_TRIANGLE_STRIP 0x0005
#define GL_TRIANGLE_FAN 0x0006
#define GL_QUADS 0x0007

#define GL_LESS 0x0201
#define GL_LEQUAL 0x0203
#define GL_ALWAYS 0x0207

#define GL_FRONT 0x0404
#define GL_BACK 0x0405
#define GL_CW 0x0900
#define GL_CCW 0x0901

#define GL_CULL_FACE 0x0B44
#define GL_DEPTH_TEST 0x0B71
#define GL_MATRIX_MODE 0x0BA0
#define GL_VIEWPORT 0x0BA2
#define GL_MODELVIEW_MATRIX 0x0BA6
#define GL_PROJECTION_MATRIX 0x0BA7
#define GL_BLEND 0x0BE2
#define GL_TEXTURE_GEN_S 0x0C60
#define GL_TEXTURE_GEN_T 0x0C61
// Rows in client memory start at multiples of this alignment, 4 by default: a row of 3 GL_RGB byte
// pixels takes 9 bytes and is padded to 12. Tightly packed rows need 1.
#define GL_UNPACK_ALIGNMENT 0x0CF5
#define GL_PACK_ALIGNMENT 0x0D05
#define GL_MAX_TEXTURE_SIZE 0x0D33
#define GL_TEXTURE_2D 0x0DE1

#define GL_TEXTURE_WIDTH 0x1000
#define GL_TEXTURE_HEIGHT 0x1001
#define GL_TEXTURE_INTERNAL_FORMAT 0x1003

#define GL_BYTE 0x1400
#define GL_UNSIGNED_BYTE 0x1401
#define GL_FLOAT 0x1406

#define GL_MODELVIEW 0x1700
#define GL_PROJECTION 0x1701
#define GL_TEXTURE 0x1702

#define GL_DEPTH_COMPONENT 0x1902
#define GL_RED 0x1903
#define GL_GREEN 0x1904
#define GL_BLUE 0x1905
#define GL_ALPHA 0x1906
#define GL_RGB 0x1907
#define GL_RGBA 0x1908
#define GL_LUMINANCE 0x1909

#define GL_REPLACE 0x1E01
#define GL_VENDOR 0x1F00
#define GL_RENDERER 0x1F01
#define GL_VERSION 0x1F02
#define GL_EXTENSIONS 0x1F03

#define GL_S 0x2000
#define GL_T 0x2001
#define GL_MODULATE 0x2100
#define GL_DECAL 0x2101
#define GL_TEXTURE_ENV_MODE 0x2200
#define GL_TEXTURE_ENV_COLOR 0x2201
#define GL_TEXTURE_ENV 0x2300
#define GL_EYE_LINEAR 0x2400
#define GL_OBJECT_LINEAR 0x2401
#define GL_SPHERE_MAP 0x2402
#define GL_TEXTURE_GEN_MODE 0x2500

#define GL_NEAREST 0x2600
#define GL_LINEAR 0x2601
// The first word picks the filter within a mipmap level, the last how levels are combined. These
// four suit GL_TEXTURE_MIN_FILTER alone; magnification takes GL_NEAREST or GL_LINEAR.
#define GL_NEAREST_MIPMAP_NEAREST 0x2700
#define GL_LINEAR_MIPMAP_NEAREST 0x2701
#define GL_NEAREST_MIPMAP_LINEAR 0x2702
#define GL_LINEAR_MIPMAP_LINEAR 0x2703
#define GL_TEXTURE_MAG_FILTER 0x2800
#define GL_TEXTURE_MIN_FILTER 0x2801
#define GL_TEXTURE_WRAP_S 0x2802
#define GL_TEXTURE_WRAP_T 0x2803
#define GL_CLAMP 0x2900
#define GL_REPEAT 0x2901

#define GL_RGB8 0x8051
#define GL_RGBA8 0x8058

extern "C" {

// What the system calls.
void glBegin(GLenum mode);
void glBindTexture(GLenum target, GLuint texture);
void glBlendFunc(GLenum sfactor, GLenum dfactor);
void glClear(GLbitfield mask);
void glCullFace(GLenum mode);
void glDeleteTextures(GLsizei n, const GLuint* textures);
void glDepthFunc(GLenum func);
void glDisable(GLenum cap);
void glEnable(GLenum cap);
void glEnd(void);
void glGenTextures(GLsizei n, GLuint* textures);
// The string belongs to OpenGL and must not be freed; without a current context there is none to
// return.
const GLubyte* glGetString(GLenum name);
void glLoadIdentity(void);
void glMatrixMode(GLenum mode);
void glNormal3fv(const GLfloat* v);
void glPixelStorei(GLenum pname, GLint param);
void glScalef(GLfloat x, GLfloat y, GLfloat z);
void glTexEnvi(GLenum target, GLenum pname, GLint param);
void glTexGeni(GLenum coord, GLenum pname, GLint param);
// Null pixels reserve the image with undefined contents. Otherwise the rows are read at
// GL_UNPACK_ALIGNMENT, so that has to be set first.
void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels);
void glTexParameteri(GLenum target, GLenum pname, GLint param);
void glTranslatef(GLfloat x, GLfloat y, GLfloat z);
void glVertex3fv(const GLfloat* v);
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height);
// fovy is in degrees, and zNear must be above zero. The result multiplies the current matrix, so
// glLoadIdentity usually comes before it.
void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar);

// Further OpenGL 1.1 the layer and the tests use.
void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha);
void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha);
void glDepthMask(GLboolean flag);
void glFinish(void);
void glFlush(void);
void glFrontFace(GLenum mode);
void glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
               GLdouble zFar);
// Reading an error also clears it, so a check after a call can report an error left by an earlier
// one.
GLenum glGetError(void);
void glGetDoublev(GLenum pname, GLdouble* params);
void glGetFloatv(GLenum pname, GLfloat* params);
void glGetIntegerv(GLenum pname, GLint* params);
// No buffer size is passed: pixels must have room for the whole level, whose width and height
// glGetTexLevelParameteriv tells.
void glGetTexImage(GLenum target, GLint level, GLenum format, GLenum type, GLvoid* pixels);
void glGetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* params);
GLboolean glIsEnabled(GLenum cap);
// The 16 values run column by column, so a translation sits in m[12] to m[14].
void glLoadMatrixd(const GLdouble* m);
void glMultMatrixd(const GLdouble* m);
void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
             GLdouble zFar);
void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  GLvoid* pixels);
void glTexCoord2f(GLfloat s, GLfloat t);
void glTexEnvf(GLenum target, GLenum pname, GLfloat param);
void glVertex3f(GLfloat x, GLfloat y, GLfloat z);
}

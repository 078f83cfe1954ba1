/*
 * Declares one shared table of what the driver offers: a flag for an extension, plus typed
 * pointers for the functions that must be looked up at run time. SceneStartUp has LoadGlExtensions
 * fill it right after the context is made current, then tests multitexture, textureEnvCombine and
 * envmapBumpmap and closes the saver if one of them is false. The order matters because both the
 * extension strings and the addresses belong to a current context. Code that calls through a
 * pointer should first check the flag or the pointer itself.
 */
#pragma once

#include "platform/gl.h"
#include "platform/win32.h"

// Entry-point types of the extensions the registry records, with the
// signatures their extension texts give.
struct HPBUFFERARB__;
// A pointer to a struct that is only declared, so the handle can be passed around but not
// dereferenced, and the compiler rejects an HDC given in its place.
typedef HPBUFFERARB__* HPBUFFERARB;

// WINAPI and APIENTRY are part of each type: on 32-bit Windows a pointer called with another
// convention would unbalance the stack.
typedef const char*(WINAPI* LumoraWglGetExtensionsStringArbProc)(HDC hdc);
// The argument is an enum, not a bare index: the second unit is GL_TEXTURE1_ARB, not 1.
typedef void(APIENTRY* LumoraGlActiveTextureArbProc)(GLenum texture);
typedef void(APIENTRY* LumoraGlMultiTexCoord2fArbProc)(GLenum target, GLfloat s, GLfloat t);
// Reads two floats from v, with no length to check them against.
typedef void(APIENTRY* LumoraGlMultiTexCoord2fvArbProc)(GLenum target, const GLfloat* v);
typedef void(APIENTRY* LumoraGlMultiTexCoord3fArbProc)(GLenum target, GLfloat s, GLfloat t,
                                                       GLfloat r);
// Reads three floats from v, so an array meant for the 2fv form is too short.
typedef void(APIENTRY* LumoraGlMultiTexCoord3fvArbProc)(GLenum target, const GLfloat* v);
typedef void(APIENTRY* LumoraGlPnTrianglesfAtixProc)(GLenum pname, GLfloat param);
typedef void(APIENTRY* LumoraGlPnTrianglesiAtixProc)(GLenum pname, GLint param);
// How many values are read depends on pname: the rotation matrix takes four, in row pairs of a 2x2
// matrix.
typedef void(APIENTRY* LumoraGlTexBumpParameterivAtiProc)(GLenum pname, const GLint* param);
typedef void(APIENTRY* LumoraGlTexBumpParameterfvAtiProc)(GLenum pname, const GLfloat* param);
// The caller must provide room for as many values as pname yields, since no buffer size is passed.
typedef void(APIENTRY* LumoraGlGetTexBumpParameterivAtiProc)(GLenum pname, GLint* param);
typedef void(APIENTRY* LumoraGlGetTexBumpParameterfvAtiProc)(GLenum pname, GLfloat* param);
// Arrays in the locked range must not change until the matching unlock, because the driver may
// reuse vertices it has already transformed.
typedef void(APIENTRY* LumoraGlLockArraysExtProc)(GLint first, GLsizei count);
typedef void(APIENTRY* LumoraGlUnlockArraysExtProc)(void);
// The core function takes internalformat as a GLint; both are 32 bits wide, which lets this one
// type serve either name.
typedef void(APIENTRY* LumoraGlTexImage3DExtProc)(GLenum target, GLint level, GLenum internalformat,
                                                  GLsizei width, GLsizei height, GLsizei depth,
                                                  GLint border, GLenum format, GLenum type,
                                                  const GLvoid* pixels);
// An interval of 0 swaps without waiting, 1 waits for one vertical retrace.
typedef BOOL(WINAPI* LumoraWglSwapIntervalExtProc)(int interval);
typedef void(APIENTRY* LumoraGlCompressedTexImage1DArbProc)(GLenum target, GLint level,
                                                            GLenum internalformat, GLsizei width,
                                                            GLint border, GLsizei imageSize,
                                                            const GLvoid* data);
// imageSize is in bytes and must match the format and dimensions exactly: a 64x64 DXT1 level has
// 16 x 16 blocks of 8 bytes, so 2048.
typedef void(APIENTRY* LumoraGlCompressedTexImage2DArbProc)(GLenum target, GLint level,
                                                            GLenum internalformat, GLsizei width,
                                                            GLsizei height, GLint border,
                                                            GLsizei imageSize, const GLvoid* data);
typedef void(APIENTRY* LumoraGlCompressedTexImage3DArbProc)(GLenum target, GLint level,
                                                            GLenum internalformat, GLsizei width,
                                                            GLsizei height, GLsizei depth,
                                                            GLint border, GLsizei imageSize,
                                                            const GLvoid* data);
typedef void(APIENTRY* LumoraGlCompressedTexSubImage1DArbProc)(GLenum target, GLint level,
                                                               GLint xoffset, GLsizei width,
                                                               GLenum format, GLsizei imageSize,
                                                               const GLvoid* data);
// For S3TC data the offsets must fall on 4x4 block boundaries, since a block cannot be replaced in
// part.
typedef void(APIENTRY* LumoraGlCompressedTexSubImage2DArbProc)(GLenum target, GLint level,
                                                               GLint xoffset, GLint yoffset,
                                                               GLsizei width, GLsizei height,
                                                               GLenum format, GLsizei imageSize,
                                                               const GLvoid* data);
typedef void(APIENTRY* LumoraGlCompressedTexSubImage3DArbProc)(
    GLenum target, GLint level, GLint xoffset, GLint yoffset, GLint zoffset, GLsizei width,
    GLsizei height, GLsizei depth, GLenum format, GLsizei imageSize, const GLvoid* data);
// Writes the whole compressed level without being told the size of img, so the level's compressed
// size has to be queried first.
typedef void(APIENTRY* LumoraGlGetCompressedTexImageArbProc)(GLenum target, GLint level,
                                                             GLvoid* img);
// piAttribList holds attribute and value pairs ended by a 0; without the terminator the driver
// would read on past the array.
typedef HPBUFFERARB(WINAPI* LumoraWglCreatePbufferArbProc)(HDC hDC, int iPixelFormat, int iWidth,
                                                           int iHeight, const int* piAttribList);
typedef HDC(WINAPI* LumoraWglGetPbufferDcArbProc)(HPBUFFERARB hPbuffer);
// Gives back a DC obtained from the pbuffer; this comes before the pbuffer is destroyed, and
// ReleaseDC does not replace it.
typedef int(WINAPI* LumoraWglReleasePbufferDcArbProc)(HPBUFFERARB hPbuffer, HDC hDC);
typedef BOOL(WINAPI* LumoraWglDestroyPbufferArbProc)(HPBUFFERARB hPbuffer);
typedef BOOL(WINAPI* LumoraWglQueryPbufferArbProc)(HPBUFFERARB hPbuffer, int iAttribute,
                                                   int* piValue);

// Which OpenGL and WGL extensions the driver offers, and their entry points.
// Filled once by LoadGlExtensions while the context is current, then only read.
struct GlExtensions {
  // False and null are the starting values, so a read before loading sees nothing on offer.
  bool wglExtensionsString = false;
  bool multitexture = false;
  bool textureCubeMap = false;
  // The start-up error text accepts either the ARB or the EXT form of this extension.
  bool textureEnvCombine = false;
  bool textureCompressionS3tc = false;
  bool textureEdgeClamp = false;
  bool textureMirrorOnce = false;
  bool textureFilterAnisotropic = false;
  bool textureEnvDot3 = false;
  bool textureEnvRoute = false;
  bool textureEnvCombine3 = false;
  bool textureEnvCombine4 = false;
  bool textureEnvCrossbar = false;
  bool pnTriangles = false;
  // Required at start-up: the coin's DUDV textures are uploaded as GL_DU8DV8_ATI, a format this
  // extension brings.
  bool envmapBumpmap = false;
  bool compiledVertexArray = false;
  // Test this flag rather than glTexImage3D to learn whether the extension is present, as the
  // pointer may hold the core function.
  bool texture3D = false;
  bool swapControl = false;
  bool textureCompression = false;
  bool pbuffer = false;

  LumoraWglGetExtensionsStringArbProc wglGetExtensionsStringARB = nullptr;
  LumoraGlActiveTextureArbProc glActiveTextureARB = nullptr;
  LumoraGlMultiTexCoord2fArbProc glMultiTexCoord2fARB = nullptr;
  LumoraGlMultiTexCoord2fvArbProc glMultiTexCoord2fvARB = nullptr;
  LumoraGlMultiTexCoord3fArbProc glMultiTexCoord3fARB = nullptr;
  LumoraGlMultiTexCoord3fvArbProc glMultiTexCoord3fvARB = nullptr;
  LumoraGlPnTrianglesfAtixProc glPNTrianglesfATIX = nullptr;
  LumoraGlPnTrianglesiAtixProc glPNTrianglesiATIX = nullptr;
  LumoraGlTexBumpParameterivAtiProc glTexBumpParameterivATI = nullptr;
  LumoraGlTexBumpParameterfvAtiProc glTexBumpParameterfvATI = nullptr;
  LumoraGlGetTexBumpParameterivAtiProc glGetTexBumpParameterivATI = nullptr;
  LumoraGlGetTexBumpParameterfvAtiProc glGetTexBumpParameterfvATI = nullptr;
  LumoraGlLockArraysExtProc glLockArraysEXT = nullptr;
  LumoraGlUnlockArraysExtProc glUnlockArraysEXT = nullptr;
  // Fetched as "glTexImage3DEXT", or as the core "glTexImage3D" without the extension.
  LumoraGlTexImage3DExtProc glTexImage3D = nullptr;
  LumoraWglSwapIntervalExtProc wglSwapIntervalEXT = nullptr;
  LumoraGlCompressedTexImage1DArbProc glCompressedTexImage1DARB = nullptr;
  LumoraGlCompressedTexImage2DArbProc glCompressedTexImage2DARB = nullptr;
  LumoraGlCompressedTexImage3DArbProc glCompressedTexImage3DARB = nullptr;
  LumoraGlCompressedTexSubImage1DArbProc glCompressedTexSubImage1DARB = nullptr;
  LumoraGlCompressedTexSubImage2DArbProc glCompressedTexSubImage2DARB = nullptr;
  LumoraGlCompressedTexSubImage3DArbProc glCompressedTexSubImage3DARB = nullptr;
  LumoraGlGetCompressedTexImageArbProc glGetCompressedTexImageARB = nullptr;
  LumoraWglCreatePbufferArbProc wglCreatePbufferARB = nullptr;
  LumoraWglGetPbufferDcArbProc wglGetPbufferDCARB = nullptr;
  LumoraWglReleasePbufferDcArbProc wglReleasePbufferDCARB = nullptr;
  LumoraWglDestroyPbufferArbProc wglDestroyPbufferARB = nullptr;
  LumoraWglQueryPbufferArbProc wglQueryPbufferARB = nullptr;

  // Fetched from the driver on first use and kept; the driver owns them.
  const char* glExtensionsCache = nullptr;
  const char* wglExtensionsCache = nullptr;
};

// Only a declaration: all users share the single instance defined in one source file.
extern GlExtensions glExtensions;

// Whether `name` is a whole space-separated token of the GL_EXTENSIONS string.
bool HasGlExtension(const char* name);
// The same for the WGL extensions string of `hdc`, or for GL_EXTENSIONS when
// the WGL string cannot be asked for.
bool HasWglExtension(HDC hdc, const char* name);
// Fills glExtensions: one flag per extension of interest, entry points of those present.
void LoadGlExtensions(HDC hdc);

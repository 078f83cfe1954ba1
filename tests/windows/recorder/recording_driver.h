#pragma once

// A recording OpenGL driver: the OpenGL 1.1 functions, WGL and gluPerspective
// the saver calls, each written to the call log (call_log.h) with its
// arguments and answered as a driver would. Built for Windows as
// opengl32.dll, where Wine loads it in place of its own, and natively in
// place of the layer's OpenGL, so that both builds of the saver are recorded
// by the same code in the same text.
//
// What it answers:
// - GL_EXTENSIONS lists exactly GL_ARB_multitexture,
//   GL_ARB_texture_env_combine and GL_ATI_envmap_bumpmap;
// - wglGetProcAddress hands out recording entry points of those extensions
//   (glActiveTextureARB, glMultiTexCoord{2,3}f[v]ARB,
//   gl[Get]TexBumpParameter{i,f}vATI) and null for any other name;
// - glGenTextures gives 1, 2, 3... in order; glGetIntegerv knows the pack
//   and unpack alignment (4 until set), GL_MAX_TEXTURE_SIZE (2048) and
//   GL_MAX_TEXTURE_UNITS_ARB (4), and answers 0 for anything else;
// - pixel formats: one format, 1, double-buffered RGBA with 32 colour and
//   24 depth bits; every context call succeeds;
// - the swap returns one display refresh (1/60 s) after the previous one.
// Image data is logged as the bytes OpenGL reads under the current unpack
// alignment, as a size and a digest.

#include "platform/gl.h"
#include "platform/win32.h"

// The pixel-format and swap entry points of the driver. GDI's
// ChoosePixelFormat, DescribePixelFormat, GetPixelFormat, SetPixelFormat and
// SwapBuffers hand their work to these (recording_gdi_route.cpp does the
// same natively), so they are logged under these names on both hosts.
extern "C" {
int WINAPI wglChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* descriptor);
int WINAPI wglDescribePixelFormat(HDC hdc, int format, UINT bytes,
                                  PIXELFORMATDESCRIPTOR* descriptor);
int WINAPI wglGetPixelFormat(HDC hdc);
BOOL WINAPI wglSetPixelFormat(HDC hdc, int format, const PIXELFORMATDESCRIPTOR* descriptor);
BOOL WINAPI wglSwapBuffers(HDC hdc);
}

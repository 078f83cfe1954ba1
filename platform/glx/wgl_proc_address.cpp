// wglGetProcAddress on the Linux host. Like Windows, it answers null for a
// name it does not know to be present: the driver's get-proc-address would
// hand out a pointer for any name at all, so each name is looked up here with
// the extension (or OpenGL version) that provides it, and answered only when
// the current context offers that extension in the string the system sees.

#include <cstring>

#include "platform/bump/gl_bump_emulation.h"
#include "platform/bump/gl_driver.h"
#include "platform/bump/gl_extension_override.h"
#include "platform/bump/glx_driver.h"
#include "platform/gl.h"
#include "platform/win32.h"

namespace {

typedef void (*AnyFunction)();

template <typename Function>
AnyFunction Any(Function* function) {
  return reinterpret_cast<AnyFunction>(function);
}

// The layer's own functions. Those without an extension are the OpenGL 1.1
// functions it wraps, handed out too so that no call can pass the wrapper by.
struct LayerEntryPoint {
  const char* name;
  const char* extension;
  AnyFunction function;
};

const LayerEntryPoint kLayerEntryPoints[] = {
    {"glTexBumpParameterivATI", "GL_ATI_envmap_bumpmap", Any(&glTexBumpParameterivATI)},
    {"glTexBumpParameterfvATI", "GL_ATI_envmap_bumpmap", Any(&glTexBumpParameterfvATI)},
    {"glGetTexBumpParameterivATI", "GL_ATI_envmap_bumpmap", Any(&glGetTexBumpParameterivATI)},
    {"glGetTexBumpParameterfvATI", "GL_ATI_envmap_bumpmap", Any(&glGetTexBumpParameterfvATI)},
    {"glBegin", nullptr, Any(&glBegin)},
    {"glEnd", nullptr, Any(&glEnd)},
    {"glEnable", nullptr, Any(&glEnable)},
    {"glDisable", nullptr, Any(&glDisable)},
    {"glTexEnvi", nullptr, Any(&glTexEnvi)},
    {"glTexEnvf", nullptr, Any(&glTexEnvf)},
    {"glTexImage2D", nullptr, Any(&glTexImage2D)},
    {"glGetTexImage", nullptr, Any(&glGetTexImage)},
    {"glGetString", nullptr, Any(&glGetString)},
};

// The driver's functions the system may ask for, with what provides each:
// an extension, or (extension null) the core version that has it.
struct DriverEntryPoint {
  const char* name;
  const char* extension;
  int coreMajor;
  int coreMinor;
};

const DriverEntryPoint kDriverEntryPoints[] = {
    {"glActiveTextureARB", "GL_ARB_multitexture", 0, 0},
    {"glClientActiveTextureARB", "GL_ARB_multitexture", 0, 0},
    {"glMultiTexCoord2fARB", "GL_ARB_multitexture", 0, 0},
    {"glMultiTexCoord2fvARB", "GL_ARB_multitexture", 0, 0},
    {"glMultiTexCoord3fARB", "GL_ARB_multitexture", 0, 0},
    {"glMultiTexCoord3fvARB", "GL_ARB_multitexture", 0, 0},
    {"glPNTrianglesfATIX", "GL_ATIX_pn_triangles", 0, 0},
    {"glPNTrianglesiATIX", "GL_ATIX_pn_triangles", 0, 0},
    {"glLockArraysEXT", "GL_EXT_compiled_vertex_array", 0, 0},
    {"glUnlockArraysEXT", "GL_EXT_compiled_vertex_array", 0, 0},
    {"glTexImage3DEXT", "GL_EXT_texture3D", 0, 0},
    {"glTexImage3D", nullptr, 1, 2},
    {"glCompressedTexImage1DARB", "GL_ARB_texture_compression", 0, 0},
    {"glCompressedTexImage2DARB", "GL_ARB_texture_compression", 0, 0},
    {"glCompressedTexImage3DARB", "GL_ARB_texture_compression", 0, 0},
    {"glCompressedTexSubImage1DARB", "GL_ARB_texture_compression", 0, 0},
    {"glCompressedTexSubImage2DARB", "GL_ARB_texture_compression", 0, 0},
    {"glCompressedTexSubImage3DARB", "GL_ARB_texture_compression", 0, 0},
    {"glGetCompressedTexImageARB", "GL_ARB_texture_compression", 0, 0},
};

bool Offered(const char* extension) {
  return HasExtensionToken(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), extension);
}

PROC AsProc(AnyFunction function) {
  return reinterpret_cast<PROC>(function);
}

}  // namespace

// Needs a current context, as on Windows; without one every answer is null.
PROC wglGetProcAddress(LPCSTR lpszProc) {
  if (lpszProc == nullptr || CurrentGlxContext() == nullptr) return nullptr;
  for (const LayerEntryPoint& entry : kLayerEntryPoints) {
    if (std::strcmp(entry.name, lpszProc) != 0) continue;
    if (entry.extension != nullptr && !Offered(entry.extension)) return nullptr;
    return AsProc(entry.function);
  }
  for (const DriverEntryPoint& entry : kDriverEntryPoints) {
    if (std::strcmp(entry.name, lpszProc) != 0) continue;
    const bool present = entry.extension != nullptr
                             ? Offered(entry.extension)
                             : DriverVersionAtLeast(entry.coreMajor, entry.coreMinor);
    return present ? AsProc(reinterpret_cast<AnyFunction>(DriverSymbol(lpszProc))) : nullptr;
  }
  return nullptr;
}

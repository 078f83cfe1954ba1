// wglGetProcAddress on the Linux host, under any GL system. Like Windows, it
// answers null for a name it does not know to be present: the driver's get-proc-address would
// hand out a pointer for any name at all, so each name is looked up here with
// the extension (or OpenGL version) that provides it, and answered only when
// the current context offers that extension in the string the system sees.

#include <cstring>

#include "platform/bump/gl_driver.h"
#include "platform/bump/gl_driver_lookup.h"
#include "platform/bump/gl_extension_override.h"
#include "platform/bump/gl_layer_functions.h"
#include "platform/gl.h"
#include "platform/win32.h"

namespace {

// The driver's functions the system may ask for, with what provides each:
// an extension, or (extension null) the core version that has it.
struct DriverEntryPoint {
  const char* name;
  const char* extension;
  int coreMajor;
  int coreMinor;
};

const DriverEntryPoint kDriverEntryPoints[] = {
    // A driver's own, where it offers the extension (the layer answers
    // these where it emulates it).
    {"glTexBumpParameterivATI", "GL_ATI_envmap_bumpmap", 0, 0},
    {"glTexBumpParameterfvATI", "GL_ATI_envmap_bumpmap", 0, 0},
    {"glGetTexBumpParameterivATI", "GL_ATI_envmap_bumpmap", 0, 0},
    {"glGetTexBumpParameterfvATI", "GL_ATI_envmap_bumpmap", 0, 0},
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

PROC AsProc(GlLayerFunction function) {
  return reinterpret_cast<PROC>(function);
}

}  // namespace

// Needs a current context, as on Windows; without one every answer is null.
PROC wglGetProcAddress(LPCSTR lpszProc) {
  if (lpszProc == nullptr || CurrentDriverContext() == nullptr) return nullptr;
  if (GlLayerFunction function = LayerFunction(lpszProc)) return AsProc(function);
  for (const DriverEntryPoint& entry : kDriverEntryPoints) {
    if (std::strcmp(entry.name, lpszProc) != 0) continue;
    const bool present = entry.extension != nullptr
                             ? Offered(entry.extension)
                             : DriverVersionAtLeast(entry.coreMajor, entry.coreMinor);
    return present ? AsProc(reinterpret_cast<GlLayerFunction>(DriverContextFunction(lpszProc)))
                   : nullptr;
  }
  return nullptr;
}

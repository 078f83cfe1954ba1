// The extension registry: one flag per extension of interest, the entry
// points of those present, and the two extensions strings it searches.

#include "gl/gl_extensions.h"

#include <cstring>

GlExtensions glExtensions;

namespace {

// Extension names are single tokens; anything else is never offered.
bool IsExtensionName(const char* name) {
  return name != nullptr && name[0] != '\0' && std::strchr(name, ' ') == nullptr;
}

// Whether `name` stands in `list` as a whole space-separated token. One scan
// in place: each occurrence is checked for a space or the string's start
// before it and a space or the string's end after it. A rejected occurrence
// cannot overlap a valid one, since a valid one starts after a space and a
// name holds none, so the search resumes past its end.
bool HasToken(const char* list, const char* name) {
  // No string at all (no current context, or a driver that gives none) is
  // read as offering nothing.
  if (list == nullptr) return false;
  const size_t length = std::strlen(name);
  for (const char* found = std::strstr(list, name); found != nullptr;
       found = std::strstr(found + length, name)) {
    const bool startsToken = found == list || found[-1] == ' ';
    const char next = found[length];
    if (startsToken && (next == ' ' || next == '\0')) return true;
  }
  return false;
}

// Stores the driver's answer for `name` in `member`, null included. The cast
// goes through the generic function pointer type, which matches every other.
template <typename Proc>
void FetchEntryPoint(Proc& member, const char* name) {
  member = reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(wglGetProcAddress(name)));
}

}  // namespace

bool HasGlExtension(const char* name) {
  if (!IsExtensionName(name)) return false;
  if (glExtensions.glExtensionsCache == nullptr) {
    // A driver that gives no string is asked again on the next query; the
    // answer meanwhile is false.
    glExtensions.glExtensionsCache = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
  }
  return HasToken(glExtensions.glExtensionsCache, name);
}

bool HasWglExtension(HDC hdc, const char* name) {
  if (!glExtensions.wglExtensionsString) return HasGlExtension(name);
  if (!IsExtensionName(name)) return false;
  if (glExtensions.wglExtensionsCache == nullptr && glExtensions.wglGetExtensionsStringARB) {
    glExtensions.wglExtensionsCache = glExtensions.wglGetExtensionsStringARB(hdc);
  }
  // A WGL string that cannot be had (the driver gave no entry point for it,
  // or the call gave no string) leaves the GL_EXTENSIONS string to search,
  // as when WGL_EXT_extensions_string is absent.
  if (glExtensions.wglExtensionsCache == nullptr) return HasGlExtension(name);
  return HasToken(glExtensions.wglExtensionsCache, name);
}

void LoadGlExtensions(HDC hdc) {
  GlExtensions& e = glExtensions;

  e.wglExtensionsString = HasGlExtension("WGL_EXT_extensions_string");
  if (e.wglExtensionsString) {
    FetchEntryPoint(e.wglGetExtensionsStringARB, "wglGetExtensionsStringARB");
  }

  e.multitexture = HasGlExtension("GL_ARB_multitexture");
  if (e.multitexture) {
    FetchEntryPoint(e.glActiveTextureARB, "glActiveTextureARB");
    FetchEntryPoint(e.glMultiTexCoord2fARB, "glMultiTexCoord2fARB");
    FetchEntryPoint(e.glMultiTexCoord2fvARB, "glMultiTexCoord2fvARB");
    FetchEntryPoint(e.glMultiTexCoord3fARB, "glMultiTexCoord3fARB");
    FetchEntryPoint(e.glMultiTexCoord3fvARB, "glMultiTexCoord3fvARB");
  }

  e.textureCubeMap = HasGlExtension("GL_ARB_texture_cube_map");
  // The ARB name is asked for only when the EXT one is absent.
  e.textureEnvCombine =
      HasGlExtension("GL_EXT_texture_env_combine") || HasGlExtension("GL_ARB_texture_env_combine");
  e.textureCompressionS3tc = HasGlExtension("GL_EXT_texture_compression_s3tc");
  e.textureEdgeClamp = HasGlExtension("GL_EXT_texture_edge_clamp");
  e.textureMirrorOnce = HasGlExtension("GL_ATI_texture_mirror_once");
  e.textureFilterAnisotropic = HasGlExtension("GL_EXT_texture_filter_anisotropic");
  e.textureEnvDot3 = HasGlExtension("GL_ARB_texture_env_dot3");
  e.textureEnvRoute = HasGlExtension("GL_ATIX_texture_env_route");
  e.textureEnvCombine3 = HasGlExtension("GL_ATIX_texture_env_combine3");
  e.textureEnvCombine4 = HasGlExtension("GL_NV_texture_env_combine4");
  e.textureEnvCrossbar = HasGlExtension("GL_ARB_texture_env_crossbar");

  e.pnTriangles = HasGlExtension("GL_ATIX_pn_triangles");
  if (e.pnTriangles) {
    FetchEntryPoint(e.glPNTrianglesfATIX, "glPNTrianglesfATIX");
    FetchEntryPoint(e.glPNTrianglesiATIX, "glPNTrianglesiATIX");
  }

  e.envmapBumpmap = HasGlExtension("GL_ATI_envmap_bumpmap");
  if (e.envmapBumpmap) {
    FetchEntryPoint(e.glTexBumpParameterivATI, "glTexBumpParameterivATI");
    FetchEntryPoint(e.glTexBumpParameterfvATI, "glTexBumpParameterfvATI");
    FetchEntryPoint(e.glGetTexBumpParameterivATI, "glGetTexBumpParameterivATI");
    FetchEntryPoint(e.glGetTexBumpParameterfvATI, "glGetTexBumpParameterfvATI");
  }

  e.compiledVertexArray = HasGlExtension("GL_EXT_compiled_vertex_array");
  if (e.compiledVertexArray) {
    FetchEntryPoint(e.glLockArraysEXT, "glLockArraysEXT");
    FetchEntryPoint(e.glUnlockArraysEXT, "glUnlockArraysEXT");
  }

  // Without the extension the core entry point may still be there; the flag
  // then says whether it is.
  e.texture3D = HasGlExtension("GL_EXT_texture3D");
  if (e.texture3D) {
    FetchEntryPoint(e.glTexImage3D, "glTexImage3DEXT");
  } else {
    FetchEntryPoint(e.glTexImage3D, "glTexImage3D");
    e.texture3D = e.glTexImage3D != nullptr;
  }

  // Looked for in the GL_EXTENSIONS string, where drivers list it.
  e.swapControl = HasGlExtension("WGL_EXT_swap_control");
  if (e.swapControl) FetchEntryPoint(e.wglSwapIntervalEXT, "wglSwapIntervalEXT");

  e.textureCompression = HasGlExtension("GL_ARB_texture_compression");
  if (e.textureCompression) {
    FetchEntryPoint(e.glCompressedTexImage1DARB, "glCompressedTexImage1DARB");
    FetchEntryPoint(e.glCompressedTexImage2DARB, "glCompressedTexImage2DARB");
    FetchEntryPoint(e.glCompressedTexImage3DARB, "glCompressedTexImage3DARB");
    FetchEntryPoint(e.glCompressedTexSubImage1DARB, "glCompressedTexSubImage1DARB");
    FetchEntryPoint(e.glCompressedTexSubImage2DARB, "glCompressedTexSubImage2DARB");
    FetchEntryPoint(e.glCompressedTexSubImage3DARB, "glCompressedTexSubImage3DARB");
    FetchEntryPoint(e.glGetCompressedTexImageARB, "glGetCompressedTexImageARB");
  }

  // The only name looked for in the WGL string; needs row 1's flag and pointer.
  e.pbuffer = HasWglExtension(hdc, "WGL_ARB_pbuffer");
  if (e.pbuffer) {
    FetchEntryPoint(e.wglCreatePbufferARB, "wglCreatePbufferARB");
    FetchEntryPoint(e.wglGetPbufferDCARB, "wglGetPbufferDCARB");
    FetchEntryPoint(e.wglReleasePbufferDCARB, "wglReleasePbufferDCARB");
    FetchEntryPoint(e.wglDestroyPbufferARB, "wglDestroyPbufferARB");
    FetchEntryPoint(e.wglQueryPbufferARB, "wglQueryPbufferARB");
  }
}

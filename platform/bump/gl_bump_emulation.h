#pragma once

// GL_ATI_envmap_bumpmap on a driver that lacks it (Mesa; most drivers of
// today, on Windows too), for both hosts.
//
// How it reaches the system. The system calls OpenGL 1.1 by name
// (platform/gl.h). This layer defines, in the executable itself, the few of
// those functions it must watch: glBegin, glEnd, glEnable, glDisable,
// glTexEnvi, glTexEnvf, glTexImage2D, glGetTexImage, glGetString and
// glClear. The static linker binds the system's calls to these definitions;
// every other OpenGL function goes straight to the driver. Each wrapper
// calls the driver's own function, which the host's look-up finds
// (gl_driver_lookup.h: on Linux the next definition after the executable's,
// on Windows opengl32.dll's export). On Linux the wrappers are hidden
// symbols (LUMORA_WRAPPER): they never enter the executable's dynamic symbol
// table, so the driver and the libraries beneath it only ever resolve these
// names to their own functions. The extension's four entry points below,
// and the wrappers, reach the system through each host's wglGetProcAddress
// (gl_layer_functions.h). The host also tells the layer when a context goes
// (ForgetContextState).
//
// A driver that offers the extension itself keeps it: in its contexts every
// wrapper passes the call on unchanged, and the layer asks the driver
// nothing of its own (gl_advertised_extensions.cpp).
//
// What the wrappers do:
// - glGetString(GL_EXTENSIONS) adds GL_ATI_envmap_bumpmap when the context
//   can run the emulation (GLSL fragment shaders, a signed RG format, and the
//   extension's own prerequisites), and drops the names that
//   LUMORA_EXTENSION_OVERRIDE hides (gl_extension_override.h). Everything
//   below acts only while the extension is advertised; hidden, the driver
//   answers the extension's enumerants as any driver without it would.
// - glTexImage2D stores du/dv images (internal format GL_DU8DV8_ATI or
//   GL_DUDV_ATI) as GL_RG8_SNORM; data in the GL_DUDV_ATI format are read as
//   signed (GL_UNSIGNED_BYTE as GL_BYTE, and so on for the wider types), from
//   the same bytes, each component byte / 127 with -128 clamped to -1.
//   glGetTexImage answers GL_DUDV_ATI requests the same way round.
// - glTexEnvi / glTexEnvf keep, per texture unit, the combine function
//   GL_BUMP_ENVMAP_ATI (which the driver would reject) and GL_BUMP_TARGET_ATI,
//   and follow GL_TEXTURE_ENV_MODE and GL_COMBINE_RGB_ARB as the driver took
//   them; glEnable / glDisable follow GL_TEXTURE_2D per unit.
// - glBegin, while some unit has GL_TEXTURE_2D enabled, GL_COMBINE_ARB as its
//   mode and GL_BUMP_ENVMAP_ATI as its combine function, binds the fragment
//   program of gl_bump_program.h for that unit and its target; glEnd unbinds
//   it. Vertex processing stays fixed-function throughout.
// The active texture unit is asked of the driver, so glActiveTextureARB
// stays the driver's own. The system binds no programs of its own; one bound
// by other code would be replaced during bump draws.

#include "platform/gl.h"

extern "C" {

// The rotation matrix of the active texture unit: four values, row by row.
// The integer forms map [-2^31 + 1, 2^31 - 1] onto [-1, 1], like other
// normalised OpenGL state.
void APIENTRY glTexBumpParameterivATI(GLenum pname, const GLint* param);
void APIENTRY glTexBumpParameterfvATI(GLenum pname, const GLfloat* param);
// GL_BUMP_ROT_MATRIX_ATI (four values), GL_BUMP_ROT_MATRIX_SIZE_ATI (4),
// GL_BUMP_NUM_TEX_UNITS_ATI (every fixed-function unit can bump) and
// GL_BUMP_TEX_UNITS_ATI (that many GL_TEXTUREi_ARB values).
void APIENTRY glGetTexBumpParameterivATI(GLenum pname, GLint* param);
void APIENTRY glGetTexBumpParameterfvATI(GLenum pname, GLfloat* param);
}

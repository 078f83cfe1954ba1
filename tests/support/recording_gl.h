#pragma once

// A recording OpenGL for tests where the order of OpenGL calls is the
// behaviour under test. Linking the library `lumora_recording_gl` in place of
// libGL gives every function of platform/posix_gl_api.h, gluPerspective and
// wglGetProcAddress; each call is appended to one log as its name and its
// arguments, and does nothing else beyond the little state listed below.
//
// How arguments are recorded, in the order of the C signature:
// - numbers (enums, ints, floats, doubles) as their values;
// - pointers to vectors or matrices (glVertex3fv, glMultMatrixd,
//   glTexBumpParameterfvATI...) as the values they point to;
// - glGenTextures / glDeleteTextures as the count, then the names;
// - queries (glGet*) as their selector only;
// - glTexImage2D as target, level, internal format, width, height, border,
//   format, type; the pixel pointer goes to `address` and the bytes that
//   OpenGL would read from it, row by row under the current unpack
//   alignment, go to `bytes` (empty for a null pointer or an unknown format);
// - wglGetProcAddress as the asked name in `text`.
//
// State kept so that answers look like a driver's:
// - glGenTextures hands out 1, 2, 3... in order;
// - glPixelStorei / glGetIntegerv keep GL_UNPACK_ALIGNMENT and
//   GL_PACK_ALIGNMENT (4 at start); glGetIntegerv also answers
//   GL_MAX_TEXTURE_SIZE (2048), GL_MAX_TEXTURE_UNITS_ARB (4),
//   GL_ACTIVE_TEXTURE_ARB, GL_MATRIX_MODE, GL_VIEWPORT as last set, and
//   anything given to SetInteger; other selectors answer 0;
// - glEnable / glDisable / glIsEnabled, per texture unit for the caps that are;
// - glGetString(GL_EXTENSIONS) answers the string of SetExtensionsString;
// - the bump rotation matrix of each unit, for glGetTexBumpParameter*ATI;
// - wglGetProcAddress answers recording glActiveTextureARB,
//   glMultiTexCoord2fARB, glMultiTexCoord2fvARB, glTexBumpParameterfvATI,
//   glTexBumpParameterivATI, glGetTexBumpParameterfvATI and
//   glGetTexBumpParameterivATI, and null for any other name.
// Matrix queries (glGetFloatv, glGetDoublev) write 16 zeros and GL_VIEWPORT
// through them 4 values; glReadPixels and glGetTexImage leave their output alone.
//
// Single-threaded, like the system; Reset() between tests.

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/gl.h"
#include "platform/win32.h"

namespace recording_gl {

struct Call {
  Call() = default;
  Call(std::string callName, std::vector<double> callArgs)
      : name(std::move(callName)), args(std::move(callArgs)) {}

  std::string name;
  std::vector<double> args;
  std::string text;            // wglGetProcAddress: the name asked for
  std::vector<uint8_t> bytes;  // glTexImage2D: the image as OpenGL reads it
  uintptr_t address = 0;       // glTexImage2D: the pixel pointer passed
};

// Same name, arguments, text and bytes; `address` is not compared.
bool operator==(const Call& a, const Call& b);
inline bool operator!=(const Call& a, const Call& b) {
  return !(a == b);
}
// "glTexParameteri(3553, 10241, 9987)", with "[n bytes]" for images.
std::string Describe(const Call& call);
// Lets GoogleTest print calls in failure messages.
void PrintTo(const Call& call, std::ostream* out);

// Forgets every call and returns all state to its start values.
void Reset();

// Every call since the last Reset, oldest first.
const std::vector<Call>& Calls();
// The calls with any of the given names, in their order.
std::vector<Call> CallsNamed(std::initializer_list<std::string_view> names);
// The names of all calls, in order.
std::vector<std::string> Names();
// How many calls had this name.
size_t CountOf(std::string_view name);

// What glGetString(GL_EXTENSIONS) answers; null makes it answer null. At
// start: "GL_ARB_multitexture GL_ARB_texture_env_combine GL_ATI_envmap_bumpmap".
void SetExtensionsString(const char* extensions);
// What glGetIntegerv answers for `pname` (one value).
void SetInteger(GLenum pname, GLint value);
// Makes wglGetProcAddress answer null for this name until Reset.
void HideEntryPoint(const char* name);

// wglGetProcAddress(name) cast to the entry point's own type F, for tests
// that call an extension function directly. Recorded like any other ask.
template <typename F>
F EntryPoint(const char* name) {
  return reinterpret_cast<F>(reinterpret_cast<void (*)()>(wglGetProcAddress(name)));
}

}  // namespace recording_gl

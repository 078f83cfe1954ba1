/*
 * Implements the OpenGL calls, gluPerspective and wglGetProcAddress for tests without drawing
 * anything: each call is appended, in order, to one list with its arguments as doubles. The
 * extension functions are reached through wglGetProcAddress, which looks them up in a table.
 * Beside the list, one shared state keeps what earlier calls set, such as the active unit, enabled
 * caps, viewport and alignments, so that queries can answer from it. A test calls Reset, adjusts
 * the answers if it needs to, runs the code and then reads the list. The state has no lock, so
 * calls must come from one thread at a time.
 */
#include "tests/support/recording_gl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <utility>

#include "platform/win32.h"

namespace recording_gl {
namespace {

constexpr const char* kDefaultExtensions =
    "GL_ARB_multitexture GL_ARB_texture_env_combine GL_ATI_envmap_bumpmap";
// Both GL_MAX_TEXTURE_UNITS_ARB and the bump-map queries answer from this number, so they agree
// until a test overrides the former with SetInteger.
constexpr GLuint kTextureUnits = 4;

// The initialisers and the constructor together define the default state. Reset assigns a fresh
// State, so a new field needs its starting value here.
struct State {
  std::vector<Call> calls;
  // Starts at 1 because name 0 is OpenGL's default texture, which glGenTextures does not hand out.
  GLuint nextTextureName = 1;
  // Single-valued answers by selector; one that is not in the map reads as 0.
  std::map<GLenum, GLint> integers;
  std::set<std::pair<GLuint, GLenum>> enabled;  // (unit or 0, cap)
  GLenum activeTexture = GL_TEXTURE0_ARB;
  GLenum matrixMode = GL_MODELVIEW;
  GLint viewport[4] = {0, 0, 0, 0};
  // The key is the GL_TEXTUREn_ARB value, not the index n. A unit without an entry has the
  // identity rotation.
  std::map<GLenum, std::vector<float>> bumpRotation;  // by texture unit
  std::string extensions = kDefaultExtensions;
  // Tells a null extension string apart from an empty one, which std::string alone cannot.
  bool extensionsNull = false;
  std::set<std::string> hiddenEntryPoints;

  State() { ResetIntegers(); }
  void ResetIntegers() {
    integers.clear();
    // 4 is OpenGL's own initial value for both alignments, so code that uploads tightly packed
    // rows has to change it here as it would on a real context.
    integers[GL_UNPACK_ALIGNMENT] = 4;
    integers[GL_PACK_ALIGNMENT] = 4;
    integers[GL_MAX_TEXTURE_SIZE] = 2048;
    integers[GL_MAX_TEXTURE_UNITS_ARB] = static_cast<GLint>(kTextureUnits);
  }
};

State& S() {
  // Built on first use, so a call made during another file's static initialisation still finds a
  // constructed state.
  static State state;
  return state;
}

// The reference is good only until the next Record or Reset, as the vector may move its elements.
// Callers therefore finish filling in the call before recording another.
Call& Record(const char* name, std::initializer_list<double> args = {}) {
  S().calls.emplace_back(name, std::vector<double>(args));
  return S().calls.back();
}

// Widening a float to double is exact, so an expected value must be the float too: 0.1f is
// recorded as about 0.10000000149, which does not equal 0.1.
void Append(Call& call, const float* v, int count) {
  for (int i = 0; i < count; ++i) call.args.push_back(v[i]);
}
void Append(Call& call, const double* v, int count) {
  for (int i = 0; i < count; ++i) call.args.push_back(v[i]);
}
void Append(Call& call, const GLint* v, int count) {
  for (int i = 0; i < count; ++i) call.args.push_back(v[i]);
}

// Texture-unit caps are kept per unit, the others once.
std::pair<GLuint, GLenum> CapKey(GLenum cap) {
  // The unit is the one active at the time of the call. After glEnable(GL_TEXTURE_2D) with
  // GL_TEXTURE1_ARB active, the key is {GL_TEXTURE1_ARB, GL_TEXTURE_2D}, and glIsEnabled says no
  // once GL_TEXTURE0_ARB is active, unless that unit was enabled as well.
  const bool perUnit = cap == GL_TEXTURE_2D || cap == GL_TEXTURE_GEN_S || cap == GL_TEXTURE_GEN_T;
  return {perUnit ? S().activeTexture : 0u, cap};
}

// Bytes per pixel of client data, or 0 where the double does not know the pair.
size_t PixelBytes(GLenum format, GLenum type) {
  size_t components = 0;
  switch (format) {
    case GL_RED:
    case GL_GREEN:
    case GL_BLUE:
    case GL_ALPHA:
    case GL_LUMINANCE:
    case GL_DEPTH_COMPONENT:
      components = 1;
      break;
    case GL_DUDV_ATI:
      components = 2;
      break;
    case GL_RGB:
      components = 3;
      break;
    case GL_RGBA:
      components = 4;
      break;
    default:
      // With 0, UnpackImage copies nothing rather than reading a client buffer whose size it
      // cannot tell.
      return 0;
  }
  switch (type) {
    case GL_UNSIGNED_BYTE:
    case GL_BYTE:
      return components;
    case GL_FLOAT:
      return components * 4;
    default:
      return 0;
  }
}

// Reads the image as OpenGL unpacks it: each row starts at a multiple of the
// unpack alignment, so a packed buffer with short rows reads wrongly (and, at
// its end, outside itself) unless the alignment has been set to match.
std::vector<uint8_t> UnpackImage(GLsizei width, GLsizei height, GLenum format, GLenum type,
                                 const void* pixels) {
  const size_t pixelBytes = PixelBytes(format, type);
  // A null pointer is legal in glTexImage2D, which then only reserves storage, so it gives an
  // empty image.
  if (pixels == nullptr || pixelBytes == 0 || width <= 0 || height <= 0) return {};
  // At least 1, since SetInteger and glPixelStorei store a value unchecked and a 0 would divide by
  // zero below.
  const size_t alignment = static_cast<size_t>(std::max(1, S().integers[GL_UNPACK_ALIGNMENT]));
  const size_t rowBytes = static_cast<size_t>(width) * pixelBytes;
  // Rounds the row up to the alignment. Three GL_RGB pixels of unsigned bytes take 9 bytes, and
  // with alignment 4 the stride is (9 + 3) / 4 * 4 = 12.
  const size_t stride = (rowBytes + alignment - 1) / alignment * alignment;
  const auto* source = static_cast<const uint8_t*>(pixels);
  std::vector<uint8_t> bytes(rowBytes * static_cast<size_t>(height));
  for (size_t row = 0; row < static_cast<size_t>(height); ++row) {
    // Rows are stored without their padding, so the recorded bytes do not depend on the alignment
    // or on what the padding held.
    std::memcpy(bytes.data() + row * rowBytes, source + row * stride, rowBytes);
  }
  return bytes;
}

void APIENTRY RecordActiveTexture(GLenum texture) {
  // Integers need the explicit double(), because a braced list rejects the narrowing conversion;
  // floats widen and can go in as they are.
  Record("glActiveTextureARB", {double(texture)});
  S().activeTexture = texture;
}

void APIENTRY RecordMultiTexCoord2f(GLenum target, GLfloat s, GLfloat t) {
  Record("glMultiTexCoord2fARB", {double(target), s, t});
}

void APIENTRY RecordMultiTexCoord2fv(GLenum target, const GLfloat* v) {
  Append(Record("glMultiTexCoord2fvARB", {double(target)}), v, 2);
}

// The rotation matrix is the one settable parameter; for any other name only
// the name is recorded, since its size is unknown.
void APIENTRY RecordTexBumpParameterfv(GLenum pname, const GLfloat* param) {
  Call& call = Record("glTexBumpParameterfvATI", {double(pname)});
  if (pname != GL_BUMP_ROT_MATRIX_ATI) return;
  Append(call, param, 4);
  // Belongs to the unit active now, so glActiveTextureARB must come before this call.
  S().bumpRotation[S().activeTexture].assign(param, param + 4);
}

void APIENTRY RecordTexBumpParameteriv(GLenum pname, const GLint* param) {
  Call& call = Record("glTexBumpParameterivATI", {double(pname)});
  if (pname != GL_BUMP_ROT_MATRIX_ATI) return;
  Append(call, param, 4);
  // Kept as the plain values given; tests read back only what they set.
  std::vector<float>& m = S().bumpRotation[S().activeTexture];
  m.assign(4, 0.0f);
  for (int i = 0; i < 4; ++i) m[i] = static_cast<float>(param[i]);
}

std::vector<float> BumpRotation() {
  auto it = S().bumpRotation.find(S().activeTexture);
  if (it != S().bumpRotation.end()) return it->second;
  // The 2x2 identity, for a unit whose rotation has not been set.
  return {1.0f, 0.0f, 0.0f, 1.0f};
}

// Answers the four queries of the extension with this double's own state:
// every unit can be a bump unit.
template <typename T>
void AnswerBumpQuery(GLenum pname, T* param) {
  // The caller's array must hold 4 values for the matrix and kTextureUnits for the unit list. An
  // unknown selector leaves it untouched. Read as GLint, a rotation loses its fraction: 0.5
  // becomes 0.
  switch (pname) {
    case GL_BUMP_ROT_MATRIX_ATI: {
      const std::vector<float> m = BumpRotation();
      for (int i = 0; i < 4; ++i) param[i] = static_cast<T>(m[i]);
      break;
    }
    case GL_BUMP_ROT_MATRIX_SIZE_ATI:
      param[0] = static_cast<T>(4);
      break;
    case GL_BUMP_NUM_TEX_UNITS_ATI:
      param[0] = static_cast<T>(kTextureUnits);
      break;
    case GL_BUMP_TEX_UNITS_ATI:
      for (GLuint i = 0; i < kTextureUnits; ++i) param[i] = static_cast<T>(GL_TEXTURE0_ARB + i);
      break;
    default:
      break;
  }
}

void APIENTRY RecordGetTexBumpParameterfv(GLenum pname, GLfloat* param) {
  Record("glGetTexBumpParameterfvATI", {double(pname)});
  AnswerBumpQuery(pname, param);
}

void APIENTRY RecordGetTexBumpParameteriv(GLenum pname, GLint* param) {
  Record("glGetTexBumpParameterivATI", {double(pname)});
  AnswerBumpQuery(pname, param);
}

struct NamedEntryPoint {
  const char* name;
  PROC address;
};

// Through void(*)(), the generic function pointer type, so the cast says
// plainly that the signature is restored by whoever calls the result.
template <typename F>
PROC AsProc(F function) {
  return reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(function));
}

// wglGetProcAddress finds only the functions listed here, by exact name. Each name also matches
// the one its function records, so lookups and calls can be compared.
const NamedEntryPoint kEntryPoints[] = {
    {"glActiveTextureARB", AsProc(&RecordActiveTexture)},
    {"glMultiTexCoord2fARB", AsProc(&RecordMultiTexCoord2f)},
    {"glMultiTexCoord2fvARB", AsProc(&RecordMultiTexCoord2fv)},
    {"glTexBumpParameterfvATI", AsProc(&RecordTexBumpParameterfv)},
    {"glTexBumpParameterivATI", AsProc(&RecordTexBumpParameteriv)},
    {"glGetTexBumpParameterfvATI", AsProc(&RecordGetTexBumpParameterfv)},
    {"glGetTexBumpParameterivATI", AsProc(&RecordGetTexBumpParameteriv)},
};

// Number of values a glGet* writes for the selectors the double answers.
int QuerySize(GLenum pname) {
  // A selector counted as 1 is answered by IntegerValue; the larger ones are filled in by the
  // glGet functions themselves.
  switch (pname) {
    case GL_MODELVIEW_MATRIX:
    case GL_PROJECTION_MATRIX:
      return 16;
    case GL_VIEWPORT:
      return 4;
    default:
      return 1;
  }
}

GLint IntegerValue(GLenum pname) {
  // These two follow the calls made, so SetInteger has no effect on them.
  switch (pname) {
    case GL_ACTIVE_TEXTURE_ARB:
      return static_cast<GLint>(S().activeTexture);
    case GL_MATRIX_MODE:
      return static_cast<GLint>(S().matrixMode);
    default: {
      auto it = S().integers.find(pname);
      return it == S().integers.end() ? 0 : it->second;
    }
  }
}

std::string FormatNumber(double value) {
  char text[32];
  // Nine significant digits are enough to tell any two different floats apart in a message.
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

}  // namespace

bool operator==(const Call& a, const Call& b) {
  // The pixel address is not compared, so uploads of equal images from different buffers are equal
  // calls. Arguments must match exactly, without a tolerance.
  return a.name == b.name && a.args == b.args && a.text == b.text && a.bytes == b.bytes;
}

// Gives, for example, glViewport(0, 0, 64, 64) or wglGetProcAddress("glActiveTextureARB"); image
// data appears only as its size.
std::string Describe(const Call& call) {
  std::string out = call.name + "(";
  for (size_t i = 0; i < call.args.size(); ++i) {
    if (i > 0) out += ", ";
    out += FormatNumber(call.args[i]);
  }
  if (!call.text.empty()) out += "\"" + call.text + "\"";
  out += ")";
  if (!call.bytes.empty()) out += " [" + std::to_string(call.bytes.size()) + " bytes]";
  return out;
}

// GoogleTest finds this by its name and argument type and uses it to show a Call in a failure
// message.
void PrintTo(const Call& call, std::ostream* out) {
  *out << Describe(call);
}

void Reset() {
  // Drops the test's own settings along with the calls: hidden entry points, the extension string
  // and integers return to their defaults, and texture names start at 1 again.
  S() = State();
}

const std::vector<Call>& Calls() {
  // The live list, not a copy: it grows with later calls and is emptied by Reset.
  return S().calls;
}

// The result keeps the order in which the calls were made, whatever the order of the names, and
// its copies outlive a Reset.
std::vector<Call> CallsNamed(std::initializer_list<std::string_view> names) {
  std::vector<Call> out;
  for (const Call& call : S().calls) {
    if (std::find(names.begin(), names.end(), call.name) != names.end()) out.push_back(call);
  }
  return out;
}

std::vector<std::string> Names() {
  std::vector<std::string> out;
  for (const Call& call : S().calls) out.push_back(call.name);
  return out;
}

size_t CountOf(std::string_view name) {
  return static_cast<size_t>(std::count_if(S().calls.begin(), S().calls.end(),
                                           [&](const Call& call) { return call.name == name; }));
}

void SetExtensionsString(const char* extensions) {
  S().extensionsNull = extensions == nullptr;
  // A std::string must not be assigned a null pointer, so null is kept in the flag and the text
  // becomes empty.
  S().extensions = extensions == nullptr ? "" : extensions;
}

void SetInteger(GLenum pname, GLint value) {
  // Setting GL_UNPACK_ALIGNMENT here also changes how glTexImage2D reads its rows, and a later
  // glPixelStorei replaces it.
  S().integers[pname] = value;
}

void HideEntryPoint(const char* name) {
  S().hiddenEntryPoints.insert(name);
}

}  // namespace recording_gl

using recording_gl::Append;
using recording_gl::Call;
using recording_gl::CapKey;
using recording_gl::Record;
using recording_gl::S;

PROC wglGetProcAddress(LPCSTR lpszProc) {
  // Recorded before the lookup, so failed requests appear in the list too; a null name is recorded
  // as empty text.
  Record("wglGetProcAddress").text = lpszProc == nullptr ? "" : lpszProc;
  // Null is tested first because the set lookup builds a std::string from the name. Hidden names
  // are turned away before the table is searched.
  if (lpszProc == nullptr || S().hiddenEntryPoints.count(lpszProc) != 0) return nullptr;
  for (const recording_gl::NamedEntryPoint& entry : recording_gl::kEntryPoints) {
    if (std::strcmp(entry.name, lpszProc) == 0) return entry.address;
  }
  return nullptr;
}

extern "C" {

void glBegin(GLenum mode) {
  Record("glBegin", {double(mode)});
}

void glBindTexture(GLenum target, GLuint texture) {
  Record("glBindTexture", {double(target), double(texture)});
}

void glBlendFunc(GLenum sfactor, GLenum dfactor) {
  Record("glBlendFunc", {double(sfactor), double(dfactor)});
}

void glClear(GLbitfield mask) {
  Record("glClear", {double(mask)});
}

void glCullFace(GLenum mode) {
  Record("glCullFace", {double(mode)});
}

void glDeleteTextures(GLsizei n, const GLuint* textures) {
  Call& call = Record("glDeleteTextures", {double(n)});
  // The names follow the count: deleting 5 and 6 records (2, 5, 6). Deleted names are not handed
  // out again before a Reset.
  for (GLsizei i = 0; i < n; ++i) call.args.push_back(textures[i]);
}

void glDepthFunc(GLenum func) {
  Record("glDepthFunc", {double(func)});
}

void glDisable(GLenum cap) {
  Record("glDisable", {double(cap)});
  S().enabled.erase(CapKey(cap));
}

void glEnable(GLenum cap) {
  Record("glEnable", {double(cap)});
  // A set, so enabling a cap twice still takes just one glDisable to undo, as in OpenGL.
  S().enabled.insert(CapKey(cap));
}

void glEnd(void) {
  Record("glEnd");
}

void glGenTextures(GLsizei n, GLuint* textures) {
  Call& call = Record("glGenTextures", {double(n)});
  for (GLsizei i = 0; i < n; ++i) {
    // The first call after Reset with n = 2 writes names 1 and 2 and records (2, 1, 2).
    textures[i] = S().nextTextureName++;
    call.args.push_back(textures[i]);
  }
}

const GLubyte* glGetString(GLenum name) {
  Record("glGetString", {double(name)});
  const char* text = nullptr;
  switch (name) {
    case GL_EXTENSIONS:
      // Points into the stored string, so the result is good only until SetExtensionsString or
      // Reset.
      text = S().extensionsNull ? nullptr : S().extensions.c_str();
      break;
    case GL_VENDOR:
      text = "Lumora";
      break;
    case GL_RENDERER:
      text = "Lumora recording OpenGL";
      break;
    case GL_VERSION:
      text = "1.1";
      break;
    default:
      break;
  }
  return reinterpret_cast<const GLubyte*>(text);
}

void glLoadIdentity(void) {
  Record("glLoadIdentity");
}

void glMatrixMode(GLenum mode) {
  Record("glMatrixMode", {double(mode)});
  S().matrixMode = mode;
}

void glNormal3fv(const GLfloat* v) {
  Append(Record("glNormal3fv"), v, 3);
}

void glPixelStorei(GLenum pname, GLint param) {
  Record("glPixelStorei", {double(pname), double(param)});
  // Other parameters are recorded but not kept, so a query for them does not see the value.
  if (pname == GL_UNPACK_ALIGNMENT || pname == GL_PACK_ALIGNMENT) S().integers[pname] = param;
}

void glScalef(GLfloat x, GLfloat y, GLfloat z) {
  Record("glScalef", {x, y, z});
}

void glTexEnvi(GLenum target, GLenum pname, GLint param) {
  Record("glTexEnvi", {double(target), double(pname), double(param)});
}

void glTexGeni(GLenum coord, GLenum pname, GLint param) {
  Record("glTexGeni", {double(coord), double(pname), double(param)});
}

void glTexImage2D(GLenum target, GLint level, GLint internalformat, GLsizei width, GLsizei height,
                  GLint border, GLenum format, GLenum type, const GLvoid* pixels) {
  Call& call =
      Record("glTexImage2D", {double(target), double(level), double(internalformat), double(width),
                              double(height), double(border), double(format), double(type)});
  // The address shows which buffer was passed; the bytes are copied now, so the list stays right
  // if the caller later changes or frees it.
  call.address = reinterpret_cast<uintptr_t>(pixels);
  call.bytes = recording_gl::UnpackImage(width, height, format, type, pixels);
}

void glTexParameteri(GLenum target, GLenum pname, GLint param) {
  Record("glTexParameteri", {double(target), double(pname), double(param)});
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  Record("glTranslatef", {x, y, z});
}

void glVertex3fv(const GLfloat* v) {
  Append(Record("glVertex3fv"), v, 3);
}

void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  Record("glViewport", {double(x), double(y), double(width), double(height)});
  const GLint viewport[4] = {x, y, width, height};
  // Kept for the glGet functions, which return it for GL_VIEWPORT.
  std::copy(viewport, viewport + 4, S().viewport);
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
  Record("gluPerspective", {fovy, aspect, zNear, zFar});
}

void glClearColor(GLclampf red, GLclampf green, GLclampf blue, GLclampf alpha) {
  Record("glClearColor", {red, green, blue, alpha});
}

void glColor4f(GLfloat red, GLfloat green, GLfloat blue, GLfloat alpha) {
  Record("glColor4f", {red, green, blue, alpha});
}

void glDepthMask(GLboolean flag) {
  Record("glDepthMask", {double(flag)});
}

void glFinish(void) {
  Record("glFinish");
}

void glFlush(void) {
  Record("glFlush");
}

void glFrontFace(GLenum mode) {
  Record("glFrontFace", {double(mode)});
}

void glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
               GLdouble zFar) {
  Record("glFrustum", {left, right, bottom, top, zNear, zFar});
}

GLenum glGetError(void) {
  Record("glGetError");
  // A loop that reads errors until none is left ends at its first call.
  return GL_NO_ERROR;
}

void glGetDoublev(GLenum pname, GLdouble* params) {
  Record("glGetDoublev", {double(pname)});
  const int count = recording_gl::QuerySize(pname);
  for (int i = 0; i < count; ++i) {
    // The matrix calls are only recorded and no current matrix is worked out, so a matrix query
    // gives sixteen zeros.
    params[i] = pname == GL_VIEWPORT ? S().viewport[i] : 0.0;
  }
  // Replaces the 0 the loop has just written, so it must come after it.
  if (count == 1) params[0] = recording_gl::IntegerValue(pname);
}

void glGetFloatv(GLenum pname, GLfloat* params) {
  Record("glGetFloatv", {double(pname)});
  const int count = recording_gl::QuerySize(pname);
  for (int i = 0; i < count; ++i) {
    params[i] = pname == GL_VIEWPORT ? static_cast<GLfloat>(S().viewport[i]) : 0.0f;
  }
  if (count == 1) params[0] = static_cast<GLfloat>(recording_gl::IntegerValue(pname));
}

void glGetIntegerv(GLenum pname, GLint* params) {
  Record("glGetIntegerv", {double(pname)});
  const int count = recording_gl::QuerySize(pname);
  for (int i = 0; i < count; ++i) params[i] = pname == GL_VIEWPORT ? S().viewport[i] : 0;
  if (count == 1) params[0] = recording_gl::IntegerValue(pname);
}

void glGetTexImage(GLenum target, GLint level, GLenum format, GLenum type, GLvoid*) {
  // The caller's buffer is not written, so it keeps what it held before.
  Record("glGetTexImage", {double(target), double(level), double(format), double(type)});
}

void glGetTexLevelParameteriv(GLenum target, GLint level, GLenum pname, GLint* params) {
  Record("glGetTexLevelParameteriv", {double(target), double(level), double(pname)});
  // The answer is 0 for every selector, the size of an uploaded level included.
  params[0] = 0;
}

GLboolean glIsEnabled(GLenum cap) {
  Record("glIsEnabled", {double(cap)});
  // A cap reads as disabled until glEnable has been called for it.
  return S().enabled.count(CapKey(cap)) != 0 ? GL_TRUE : GL_FALSE;
}

void glLoadMatrixd(const GLdouble* m) {
  // Sixteen values are read from the pointer and recorded in memory order, which OpenGL takes as
  // column by column.
  Append(Record("glLoadMatrixd"), m, 16);
}

void glMultMatrixd(const GLdouble* m) {
  Append(Record("glMultMatrixd"), m, 16);
}

void glOrtho(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear,
             GLdouble zFar) {
  Record("glOrtho", {left, right, bottom, top, zNear, zFar});
}

void glReadPixels(GLint x, GLint y, GLsizei width, GLsizei height, GLenum format, GLenum type,
                  GLvoid*) {
  // Records the request only; as in glGetTexImage, the buffer stays as it was.
  Record("glReadPixels",
         {double(x), double(y), double(width), double(height), double(format), double(type)});
}

void glTexCoord2f(GLfloat s, GLfloat t) {
  Record("glTexCoord2f", {s, t});
}

void glTexEnvf(GLenum target, GLenum pname, GLfloat param) {
  Record("glTexEnvf", {double(target), double(pname), param});
}

void glVertex3f(GLfloat x, GLfloat y, GLfloat z) {
  Record("glVertex3f", {x, y, z});
}

}  // extern "C"

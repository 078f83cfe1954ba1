// The recording driver's entry points (see recording_driver.h).

#include "tests/windows/recorder/recording_driver.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/windows/recorder/call_log.h"
#include "tests/windows/recorder/call_log_host.h"

// Windows finds the driver's functions by their exported names.
#if defined(_WIN32)
#define DRIVER_EXPORT __declspec(dllexport)
#else
#define DRIVER_EXPORT
#endif

using call_log::CallLine;

namespace {

// Of the three, GL_ARB_texture_env_combine adds only enumerants, so it has no rows in
// kEntryPoints. An extension with functions needs its rows there as well as its name here.
constexpr const char kExtensions[] =
    "GL_ARB_multitexture GL_ARB_texture_env_combine GL_ATI_envmap_bumpmap";
constexpr int kPixelFormat = 1;
constexpr int kPixelFormatCount = 1;
constexpr GLint kMaxTextureSize = 2048;
constexpr GLint kTextureUnits = 4;
constexpr int kMaxContexts = 16;

// The little state the driver keeps, one set for the whole process whatever context or device
// context is named. It holds just what later answers or the reading of images depend on; other
// calls are logged and forgotten.
struct DriverState {
  // Starts at 1 because OpenGL reserves name 0 for the default texture.
  GLuint nextTextureName = 1;
  GLint unpackAlignment = 4;
  GLint packAlignment = 4;
  // Stays 0, which WGL callers read as no format set, until wglSetPixelFormat stores one.
  int pixelFormat = 0;
  int contextsMade = 0;
  // Context handles are the addresses of these.
  char contexts[kMaxContexts] = {};
};

DriverState driver;

void Log(const CallLine& line) {
  call_log::Append(line);
}

// Bytes per pixel of client data, or 0 for a pair the driver does not read.
size_t PixelBytes(GLenum format, GLenum type) {
  // Both accepted types take one byte per component, so the component count is also the byte
  // count: GL_RGB with GL_UNSIGNED_BYTE gives 3, while GL_RGB with GL_FLOAT gives 0. Supporting a
  // wider type means multiplying by its size here.
  size_t components = 0;
  switch (format) {
    case GL_LUMINANCE:
    case GL_ALPHA:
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
      return 0;
  }
  return type == GL_UNSIGNED_BYTE || type == GL_BYTE ? components : 0;
}

// The image as OpenGL reads it: each row starts at a multiple of the unpack
// alignment, so a packed buffer with short rows reads differently unless the
// alignment has been set to match.
std::vector<uint8_t> ReadImage(GLsizei width, GLsizei height, GLenum format, GLenum type,
                               const void* pixels) {
  const size_t pixelBytes = PixelBytes(format, type);
  // An empty image or an unknown pair gives no bytes, and the source is not touched.
  if (pixelBytes == 0 || width <= 0 || height <= 0) return {};
  // An alignment of zero or less would break the division below, so it counts as 1.
  const size_t alignment = driver.unpackAlignment > 0 ? size_t(driver.unpackAlignment) : 1;
  const size_t rowBytes = size_t(width) * pixelBytes;
  // Rounds the row up to the alignment: 7 RGB pixels take 21 bytes, and at alignment 4 the next
  // row starts at 24.
  const size_t stride = (rowBytes + alignment - 1) / alignment * alignment;
  const auto* source = static_cast<const uint8_t*>(pixels);
  std::vector<uint8_t> bytes(rowBytes * size_t(height));
  for (size_t row = 0; row < size_t(height); ++row) {
    // Copies only the pixels of each row. The padding may hold leftovers that differ between runs
    // and must not reach the digest, and after the last row it need not exist at all.
    std::memcpy(bytes.data() + row * rowBytes, source + row * stride, rowBytes);
  }
  return bytes;
}

void LogDescriptor(CallLine& line, const PIXELFORMATDESCRIPTOR* d) {
  // A missing descriptor is logged as p0, which keeps it apart from a descriptor full of zeros.
  if (d == nullptr) {
    line.Pointer(nullptr);
    return;
  }
  // The fields in the order the structure declares them, each as a number, so the text does not
  // depend on the structure's layout in memory. The 64-bit type keeps the unsigned flags and masks
  // from turning negative. Changing the order or number of entries changes the recorded text.
  const int64_t fields[] = {
      d->nSize,           d->nVersion,       d->dwFlags,         d->iPixelType,  d->cColorBits,
      d->cRedBits,        d->cRedShift,      d->cGreenBits,      d->cGreenShift, d->cBlueBits,
      d->cBlueShift,      d->cAlphaBits,     d->cAlphaShift,     d->cAccumBits,  d->cAccumRedBits,
      d->cAccumGreenBits, d->cAccumBlueBits, d->cAccumAlphaBits, d->cDepthBits,  d->cStencilBits,
      d->cAuxBuffers,     d->iLayerType,     d->bReserved,       d->dwLayerMask, d->dwVisibleMask,
      d->dwDamageMask,
  };
  line.Record(fields, sizeof fields / sizeof fields[0]);
}

void APIENTRY ActiveTexture(GLenum texture) {
  // The selected unit is not kept; which unit a later texture call applies to follows from the
  // order of the lines.
  Log(CallLine("glActiveTextureARB").Int(texture));
}

void APIENTRY MultiTexCoord2f(GLenum target, GLfloat s, GLfloat t) {
  Log(CallLine("glMultiTexCoord2fARB").Int(target).Float(s).Float(t));
}

void APIENTRY MultiTexCoord2fv(GLenum target, const GLfloat* v) {
  // The vector forms log the values, not the pointer, since an address says nothing about what is
  // drawn. The caller must supply as many floats as the function's name says.
  Log(CallLine("glMultiTexCoord2fvARB").Int(target).Float(v[0]).Float(v[1]));
}

void APIENTRY MultiTexCoord3f(GLenum target, GLfloat s, GLfloat t, GLfloat r) {
  Log(CallLine("glMultiTexCoord3fARB").Int(target).Float(s).Float(t).Float(r));
}

void APIENTRY MultiTexCoord3fv(GLenum target, const GLfloat* v) {
  Log(CallLine("glMultiTexCoord3fvARB").Int(target).Float(v[0]).Float(v[1]).Float(v[2]));
}

// Only the rotation matrix is settable; its four values are logged.
void APIENTRY TexBumpParameteriv(GLenum pname, const GLint* param) {
  CallLine line("glTexBumpParameterivATI");
  line.Int(pname);
  // The number of values behind param is known only for this selector; for others, reading four
  // could run past the caller's array.
  if (pname == GL_BUMP_ROT_MATRIX_ATI) {
    for (int i = 0; i < 4; ++i) line.Int(param[i]);
  }
  Log(line);
}

void APIENTRY TexBumpParameterfv(GLenum pname, const GLfloat* param) {
  CallLine line("glTexBumpParameterfvATI");
  line.Int(pname);
  if (pname == GL_BUMP_ROT_MATRIX_ATI) {
    for (int i = 0; i < 4; ++i) line.Float(param[i]);
  }
  Log(line);
}

// Queries are logged by their selector; what they write back is the
// driver's own and not part of the saver's behaviour.
void APIENTRY GetTexBumpParameteriv(GLenum pname, GLint*) {
  Log(CallLine("glGetTexBumpParameterivATI").Int(pname));
}

void APIENTRY GetTexBumpParameterfv(GLenum pname, GLfloat*) {
  Log(CallLine("glGetTexBumpParameterfvATI").Int(pname));
}

// Through void(*)(), the generic function pointer type: whoever calls the
// result restores the entry point's own type.
template <typename F>
PROC AsProc(F function) {
  return reinterpret_cast<PROC>(reinterpret_cast<void (*)()>(function));
}

struct NamedEntryPoint {
  const char* name;
  PROC address;
};

// Searched by wglGetProcAddress. Each name is also the one its function writes to the log, so the
// two have to be changed together.
const NamedEntryPoint kEntryPoints[] = {
    {"glActiveTextureARB", AsProc(&ActiveTexture)},
    {"glMultiTexCoord2fARB", AsProc(&MultiTexCoord2f)},
    {"glMultiTexCoord2fvARB", AsProc(&MultiTexCoord2fv)},
    {"glMultiTexCoord3fARB", AsProc(&MultiTexCoord3f)},
    {"glMultiTexCoord3fvARB", AsProc(&MultiTexCoord3fv)},
    {"glTexBumpParameterivATI", AsProc(&TexBumpParameteriv)},
    {"glTexBumpParameterfvATI", AsProc(&TexBumpParameterfv)},
    {"glGetTexBumpParameterivATI", AsProc(&GetTexBumpParameteriv)},
    {"glGetTexBumpParameterfvATI", AsProc(&GetTexBumpParameterfv)},
};

// Supplies the answers of glGetIntegerv. The alignments come from the state that glPixelStorei
// sets, the limits are fixed, and an unlisted selector gives 0.
GLint IntegerValue(GLenum pname) {
  switch (pname) {
    case GL_UNPACK_ALIGNMENT:
      return driver.unpackAlignment;
    case GL_PACK_ALIGNMENT:
      return driver.packAlignment;
    case GL_MAX_TEXTURE_SIZE:
      return kMaxTextureSize;
    case GL_MAX_TEXTURE_UNITS_ARB:
      return kTextureUnits;
    default:
      return 0;
  }
}

}  // namespace

// Pixel formats and the swap, as GDI hands them over.

DRIVER_EXPORT int WINAPI wglChoosePixelFormat(HDC hdc, const PIXELFORMATDESCRIPTOR* descriptor) {
  CallLine line("wglChoosePixelFormat");
  line.Handle(hdc);
  LogDescriptor(line, descriptor);
  // The request does not influence the choice, but its fields stand in the log before the answer,
  // so a change in what the saver asks for still shows.
  Log(line.Answer().Int(kPixelFormat));
  return kPixelFormat;
}

DRIVER_EXPORT int WINAPI wglDescribePixelFormat(HDC hdc, int format, UINT bytes,
                                                PIXELFORMATDESCRIPTOR* descriptor) {
  // The answer is the number of formats, whatever format was asked about, so a caller can pass a
  // null descriptor just to learn the count.
  Log(CallLine("wglDescribePixelFormat")
          .Handle(hdc)
          .Int(format)
          .Int(bytes)
          .Pointer(descriptor)
          .Answer()
          .Int(kPixelFormatCount));
  // The descriptor is filled only for the one existing format and only when the caller's buffer
  // holds the whole structure; otherwise it is left as it was.
  if (descriptor != nullptr && format == kPixelFormat && bytes >= sizeof(PIXELFORMATDESCRIPTOR)) {
    // Starts from zeros, so what is not set below, such as the accumulation and stencil bits,
    // reports as absent.
    PIXELFORMATDESCRIPTOR d = {};
    d.nSize = sizeof d;
    d.nVersion = 1;
    d.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    d.iPixelType = PFD_TYPE_RGBA;
    d.cColorBits = 32;
    d.cRedBits = d.cGreenBits = d.cBlueBits = d.cAlphaBits = 8;
    // The shifts place alpha in the top byte, then red, green and blue: alpha 0x44, red 0x11,
    // green 0x22 and blue 0x33 make the pixel 0x44112233.
    d.cRedShift = 16;
    d.cGreenShift = 8;
    d.cBlueShift = 0;
    d.cAlphaShift = 24;
    d.cDepthBits = 24;
    d.iLayerType = PFD_MAIN_PLANE;
    *descriptor = d;
  }
  return kPixelFormatCount;
}

DRIVER_EXPORT int WINAPI wglGetPixelFormat(HDC hdc) {
  Log(CallLine("wglGetPixelFormat").Handle(hdc).Answer().Int(driver.pixelFormat));
  return driver.pixelFormat;
}

DRIVER_EXPORT BOOL WINAPI wglSetPixelFormat(HDC hdc, int format,
                                            const PIXELFORMATDESCRIPTOR* descriptor) {
  CallLine line("wglSetPixelFormat");
  line.Handle(hdc).Int(format);
  LogDescriptor(line, descriptor);
  Log(line.Answer().Int(TRUE));
  // Stored as given, and reported by wglGetPixelFormat from then on.
  driver.pixelFormat = format;
  return TRUE;
}

DRIVER_EXPORT BOOL WINAPI wglSwapBuffers(HDC hdc) {
  // The order matters: the swap's line has to be appended before EndFrame so that it closes its
  // own frame, and the wait comes last so that the frame is already written or dropped during the
  // pause.
  Log(CallLine("wglSwapBuffers").Handle(hdc).Answer().Int(TRUE));
  call_log::EndFrame();
  call_log_host::WaitForRefresh();
  return TRUE;
}

// Contexts and entry points.

DRIVER_EXPORT HGLRC WINAPI wglCreateContext(HDC hdc) {
  HGLRC context = nullptr;
  // Each context takes the address of the next unused element, which is unique and not null. The
  // count never goes down, so a seventeenth creation in one process answers null.
  if (driver.contextsMade < kMaxContexts) {
    context = reinterpret_cast<HGLRC>(&driver.contexts[driver.contextsMade++]);
  }
  Log(CallLine("wglCreateContext").Handle(hdc).Answer().Handle(context));
  return context;
}

DRIVER_EXPORT BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC context) {
  // Which context is current is not tracked, so releasing one with a null context is logged as h0
  // and succeeds in the same way.
  Log(CallLine("wglMakeCurrent").Handle(hdc).Handle(context).Answer().Int(TRUE));
  return TRUE;
}

DRIVER_EXPORT BOOL WINAPI wglDeleteContext(HGLRC context) {
  // The handle is not given out again, so in one log a handle value stands for a single context.
  Log(CallLine("wglDeleteContext").Handle(context).Answer().Int(TRUE));
  return TRUE;
}

DRIVER_EXPORT PROC WINAPI wglGetProcAddress(LPCSTR name) {
  PROC address = nullptr;
  for (const NamedEntryPoint& entry : kEntryPoints) {
    // The null test keeps strcmp from reading a null name; such a request finds nothing and
    // answers null.
    if (name != nullptr && std::strcmp(entry.name, name) == 0) address = entry.address;
  }
  // The address itself varies with where the code is loaded, so the answer records only whether
  // there was one: =p1 or =p0.
  Log(CallLine("wglGetProcAddress")
          .Text(name)
          .Answer()
          .Pointer(reinterpret_cast<const void*>(address)));
  return address;
}

// OpenGL 1.1.

DRIVER_EXPORT void APIENTRY glBegin(GLenum mode) {
  // Enumerants appear as their decimal values: GL_TRIANGLES gives "glBegin i4".
  Log(CallLine("glBegin").Int(mode));
}

DRIVER_EXPORT void APIENTRY glBindTexture(GLenum target, GLuint texture) {
  // Texture names can be compared between recordings because glGenTextures numbers them in order
  // of request.
  Log(CallLine("glBindTexture").Int(target).Int(texture));
}

DRIVER_EXPORT void APIENTRY glBlendFunc(GLenum sfactor, GLenum dfactor) {
  Log(CallLine("glBlendFunc").Int(sfactor).Int(dfactor));
}

DRIVER_EXPORT void APIENTRY glClear(GLbitfield mask) {
  // The mask is logged as one number: the colour and depth bits together, 0x4000 and 0x100, give
  // i16640.
  Log(CallLine("glClear").Int(mask));
}

DRIVER_EXPORT void APIENTRY glCullFace(GLenum mode) {
  Log(CallLine("glCullFace").Int(mode));
}

DRIVER_EXPORT void APIENTRY glDeleteTextures(GLsizei n, const GLuint* textures) {
  CallLine line("glDeleteTextures");
  line.Int(n);
  // A count of zero or less reads no names. Deleted names are not reused, as nextTextureName only
  // moves forward.
  for (GLsizei i = 0; i < n; ++i) line.Int(textures[i]);
  Log(line);
}

DRIVER_EXPORT void APIENTRY glDepthFunc(GLenum func) {
  Log(CallLine("glDepthFunc").Int(func));
}

DRIVER_EXPORT void APIENTRY glDisable(GLenum cap) {
  Log(CallLine("glDisable").Int(cap));
}

DRIVER_EXPORT void APIENTRY glEnable(GLenum cap) {
  Log(CallLine("glEnable").Int(cap));
}

DRIVER_EXPORT void APIENTRY glEnd(void) {
  Log(CallLine("glEnd"));
}

DRIVER_EXPORT void APIENTRY glGenTextures(GLsizei n, GLuint* textures) {
  CallLine line("glGenTextures");
  // Answer comes before the loop so that each name carries the answer mark: a first call for two
  // textures logs "glGenTextures i2 =i1 =i2", and the next call starts at 3.
  line.Int(n).Answer();
  for (GLsizei i = 0; i < n; ++i) {
    textures[i] = driver.nextTextureName++;
    line.Int(textures[i]);
  }
  Log(line);
}

DRIVER_EXPORT void APIENTRY glGetIntegerv(GLenum pname, GLint* params) {
  // Stored first, as the line below logs the value from the caller's own variable.
  params[0] = IntegerValue(pname);
  Log(CallLine("glGetIntegerv").Int(pname).Answer().Int(params[0]));
}

DRIVER_EXPORT const GLubyte* APIENTRY glGetString(GLenum name) {
  // Points to constants that last as long as the driver does, so the caller may keep the returned
  // string.
  const char* text = nullptr;
  switch (name) {
    case GL_VENDOR:
      text = "Lumora";
      break;
    case GL_RENDERER:
      text = "Lumora recording driver";
      break;
    case GL_VERSION:
      text = "1.1.0";
      break;
    case GL_EXTENSIONS:
      text = kExtensions;
      break;
    default:
      break;
  }
  CallLine line("glGetString");
  line.Int(name).Answer();
  // Text would write a null string just like an empty one, so an unknown selector is logged as =p0
  // instead.
  if (text != nullptr) {
    line.Text(text);
  } else {
    line.Pointer(nullptr);
  }
  Log(line);
  return reinterpret_cast<const GLubyte*>(text);
}

DRIVER_EXPORT void APIENTRY glLoadIdentity(void) {
  Log(CallLine("glLoadIdentity"));
}

DRIVER_EXPORT void APIENTRY glMatrixMode(GLenum mode) {
  // No matrices are kept or multiplied. The mode and the operations after it are logged as called,
  // and their effect lies in the order of the lines.
  Log(CallLine("glMatrixMode").Int(mode));
}

DRIVER_EXPORT void APIENTRY glNormal3fv(const GLfloat* v) {
  Log(CallLine("glNormal3fv").Float(v[0]).Float(v[1]).Float(v[2]));
}

DRIVER_EXPORT void APIENTRY glPixelStorei(GLenum pname, GLint param) {
  Log(CallLine("glPixelStorei").Int(pname).Int(param));
  // ReadImage uses this value for each later glTexImage2D, so the call has to arrive before the
  // upload it is meant for. The pack alignment only feeds glGetIntegerv.
  if (pname == GL_UNPACK_ALIGNMENT) driver.unpackAlignment = param;
  if (pname == GL_PACK_ALIGNMENT) driver.packAlignment = param;
}

DRIVER_EXPORT void APIENTRY glScalef(GLfloat x, GLfloat y, GLfloat z) {
  Log(CallLine("glScalef").Float(x).Float(y).Float(z));
}

DRIVER_EXPORT void APIENTRY glTexEnvi(GLenum target, GLenum pname, GLint param) {
  Log(CallLine("glTexEnvi").Int(target).Int(pname).Int(param));
}

DRIVER_EXPORT void APIENTRY glTexGeni(GLenum coord, GLenum pname, GLint param) {
  Log(CallLine("glTexGeni").Int(coord).Int(pname).Int(param));
}

DRIVER_EXPORT void APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat,
                                         GLsizei width, GLsizei height, GLint border, GLenum format,
                                         GLenum type, const GLvoid* pixels) {
  CallLine line("glTexImage2D");
  line.Int(target).Int(level).Int(internalformat).Int(width).Int(height).Int(border);
  line.Int(format).Int(type);
  // Null pixels, with which OpenGL reserves a texture without filling it, give p0. Data in a
  // layout whose size PixelBytes does not know gives p1 and is not read.
  if (pixels == nullptr || PixelBytes(format, type) == 0) {
    line.Pointer(pixels);
  } else {
    // The logged size counts pixels without row padding: a 7 by 3 RGB image gives b63 at any
    // alignment, while the digest depends on where the alignment says the rows start.
    const std::vector<uint8_t> bytes = ReadImage(width, height, format, type, pixels);
    line.Bytes(bytes.data(), bytes.size());
  }
  Log(line);
}

DRIVER_EXPORT void APIENTRY glTexParameteri(GLenum target, GLenum pname, GLint param) {
  Log(CallLine("glTexParameteri").Int(target).Int(pname).Int(param));
}

DRIVER_EXPORT void APIENTRY glTranslatef(GLfloat x, GLfloat y, GLfloat z) {
  Log(CallLine("glTranslatef").Float(x).Float(y).Float(z));
}

DRIVER_EXPORT void APIENTRY glVertex3fv(const GLfloat* v) {
  // Logged by value at the time of the call, so the caller may reuse one array for every vertex.
  Log(CallLine("glVertex3fv").Float(v[0]).Float(v[1]).Float(v[2]));
}

DRIVER_EXPORT void APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
  Log(CallLine("glViewport").Int(x).Int(y).Int(width).Int(height));
}

// GLU, logged like the rest: on Windows glu32.dll forwards it here, so that
// it stands in the one log in the order it was called.
DRIVER_EXPORT void APIENTRY gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear,
                                           GLdouble zFar) {
  // The four arguments are logged as passed, as doubles, and are not turned into a matrix or into
  // further OpenGL calls.
  Log(CallLine("gluPerspective").Double(fovy).Double(aspect).Double(zNear).Double(zFar));
}

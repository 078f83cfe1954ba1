// A library a test preloads into the real saver (LD_PRELOAD) to learn the
// configuration its window was given: it stands in front of GLX's
// glXCreateWindow and EGL's eglCreateWindowSurface, passes each call on to
// the real function unchanged, and appends one line to the file named by
// LUMORA_SAMPLES_PROBE: "glx samples N" or "egl samples N", the samples a
// pixel of the configuration the window's drawable was made with (0 for
// one). The driver's functions are looked up at the call, so the library
// links no OpenGL of its own.

#include <EGL/egl.h>
#include <GL/glx.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>

namespace {

void Note(const char* api, int samples) {
  const char* path = std::getenv("LUMORA_SAMPLES_PROBE");
  if (path == nullptr) return;
  if (FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, "%s samples %d\n", api, samples);
    std::fclose(file);
  }
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

template <typename Function>
Function Any(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_DEFAULT, name));
}

}  // namespace

extern "C" __attribute__((visibility("default"))) GLXWindow glXCreateWindow(Display* display,
                                                                            GLXFBConfig config,
                                                                            Window window,
                                                                            const int* attributes) {
  using Create = GLXWindow (*)(Display*, GLXFBConfig, Window, const int*);
  using Attribute = int (*)(Display*, GLXFBConfig, int, int*);
  static const Create create = Next<Create>("glXCreateWindow");
  if (create == nullptr) return None;
  const GLXWindow made = create(display, config, window, attributes);
  const Attribute attribute = Any<Attribute>("glXGetFBConfigAttrib");
  int buffers = 0;
  int samples = 0;
  if (attribute != nullptr) {
    attribute(display, config, GLX_SAMPLE_BUFFERS, &buffers);
    attribute(display, config, GLX_SAMPLES, &samples);
  }
  Note("glx", buffers > 0 ? samples : 0);
  return made;
}

extern "C" __attribute__((visibility("default"))) EGLSurface eglCreateWindowSurface(
    EGLDisplay display, EGLConfig config, EGLNativeWindowType window, const EGLint* attributes) {
  using Create = EGLSurface (*)(EGLDisplay, EGLConfig, EGLNativeWindowType, const EGLint*);
  using Attribute = EGLBoolean (*)(EGLDisplay, EGLConfig, EGLint, EGLint*);
  static const Create create = Next<Create>("eglCreateWindowSurface");
  if (create == nullptr) return EGL_NO_SURFACE;
  const EGLSurface made = create(display, config, window, attributes);
  const Attribute attribute = Any<Attribute>("eglGetConfigAttrib");
  EGLint samples = 0;
  if (attribute != nullptr) attribute(display, config, EGL_SAMPLES, &samples);
  Note("egl", samples);
  return made;
}

// A library a test preloads into the real saver (LD_PRELOAD) to learn the
// configuration its window was given and to hold the saver still after each
// frame. It stands in front of GLX's and EGL's window-surface and swap
// functions, passes each call on to the driver's own unchanged, and appends
// a line to the file named by LUMORA_PROBE_LOG:
//   "glx samples N" / "egl samples N"   a window's drawable was made with a
//                                        configuration of N samples a pixel
//                                        (0 for one)
//   "swap N"                             frame N was handed to the display
// With LUMORA_PROBE_PAUSE=N (or FIRST-LAST), the saver stops itself
// (SIGSTOP) after each of its frames 1 to N (FIRST to LAST), once the frame
// has reached the display server, until the test continues it (SIGCONT):
// each of those frames stays on the screen for as long as the test looks at
// it. Other frames come as they would. The driver's functions are looked up at the call, so
// the library links no OpenGL of its own.

#include <EGL/egl.h>
#include <GL/glx.h>
#include <dlfcn.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>

namespace {

long swaps = 0;

void Note(const char* format, long value) {
  const char* path = std::getenv("LUMORA_PROBE_LOG");
  if (path == nullptr) return;
  if (FILE* file = std::fopen(path, "a")) {
    std::fprintf(file, format, value);
    std::fputc('\n', file);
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

// Whether frame `frame` is one of those LUMORA_PROBE_PAUSE names.
bool Held(long frame) {
  const char* pause = std::getenv("LUMORA_PROBE_PAUSE");
  if (pause == nullptr) return false;
  char* end = nullptr;
  long first = 1;
  long last = std::strtol(pause, &end, 10);
  if (*end == '-') {
    first = last;
    last = std::strtol(end + 1, nullptr, 10);
  }
  return frame >= first && frame <= last;
}

void FrameShown() {
  Note("swap %ld", ++swaps);
  if (Held(swaps)) raise(SIGSTOP);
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
  Note("glx samples %ld", buffers > 0 ? samples : 0);
  return made;
}

extern "C" __attribute__((visibility("default"))) void glXSwapBuffers(Display* display,
                                                                      GLXDrawable drawable) {
  using Swap = void (*)(Display*, GLXDrawable);
  using Synchronize = int (*)(Display*, Bool);
  static const Swap swap = Next<Swap>("glXSwapBuffers");
  if (swap == nullptr) return;
  swap(display, drawable);
  // The software driver puts the picture with Xlib, maybe still unsent.
  if (const Synchronize synchronize = Any<Synchronize>("XSync")) synchronize(display, False);
  FrameShown();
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
  Note("egl samples %ld", samples);
  return made;
}

// EGL's swap on Wayland commits the buffer and flushes the connection itself.
extern "C" __attribute__((visibility("default"))) EGLBoolean eglSwapBuffers(EGLDisplay display,
                                                                            EGLSurface surface) {
  using Swap = EGLBoolean (*)(EGLDisplay, EGLSurface);
  static const Swap swap = Next<Swap>("eglSwapBuffers");
  if (swap == nullptr) return EGL_FALSE;
  const EGLBoolean swapped = swap(display, surface);
  FrameShown();
  return swapped;
}

// Pixel formats, contexts and swaps over EGL. A window's drawable is a
// wl_egl_window on its Wayland surface with an EGL window surface of the
// pixel format's configuration.
//
// Pacing: EGL's own swap interval is set to 0, because Mesa's interval 1
// waits for a frame callback of its own with no bound, which a hidden
// surface never gets: the run would hang there, deaf to input and end
// signals. The layer instead asks for a frame callback with each frame and,
// before the next swap, waits for it while dispatching every event, with
// the bound of platform/wayland/frame_pacing.h.

#include "platform/egl/egl_gl_system.h"

#include <cstring>
#include <vector>

#include "platform/egl/egl_config_description.h"
#include "platform/egl/egl_state.h"
#include "platform/egl/egl_unseen_frames.h"
#include "platform/wayland/wayland_window.h"
#include "platform/window_core/gl_system.h"
#include "platform/window_core/window_core.h"

namespace {

EGLint Attribute(EGLConfig config, EGLint name) {
  EGLint value = 0;
  eglGetConfigAttrib(eglLayer.display, config, name, &value);
  return value;
}

EglConfigFacts FactsOf(EGLConfig config) {
  EglConfigFacts facts;
  facts.red = Attribute(config, EGL_RED_SIZE);
  facts.green = Attribute(config, EGL_GREEN_SIZE);
  facts.blue = Attribute(config, EGL_BLUE_SIZE);
  facts.alpha = Attribute(config, EGL_ALPHA_SIZE);
  facts.depth = Attribute(config, EGL_DEPTH_SIZE);
  facts.stencil = Attribute(config, EGL_STENCIL_SIZE);
  facts.samples = Attribute(config, EGL_SAMPLES);
  facts.window = (Attribute(config, EGL_SURFACE_TYPE) & EGL_WINDOW_BIT) != 0;
  facts.openGl = (Attribute(config, EGL_RENDERABLE_TYPE) & EGL_OPENGL_BIT) != 0 &&
                 Attribute(config, EGL_COLOR_BUFFER_TYPE) == EGL_RGB_BUFFER;
  return facts;
}

int FormatCount() {
  return static_cast<int>(eglLayer.configs.size());
}

EglWindowSurface* SurfaceOf(const WindowRecord& window) {
  const auto found = eglLayer.windows.find(reinterpret_cast<uintptr_t>(window.hwnd));
  return found != eglLayer.windows.end() ? &found->second : nullptr;
}

int ChoosePixelFormat(WindowRecord&, const PIXELFORMATDESCRIPTOR& wanted) {
  std::vector<EglConfigFacts> facts;
  for (EGLConfig config : eglLayer.configs) facts.push_back(FactsOf(config));
  return ChooseEglConfig(facts, wanted, eglLayer.samples) + 1;
}

bool SetPixelFormat(WindowRecord& window, int format) {
  if (format < 1 || format > FormatCount() || SurfaceOf(window) != nullptr) return false;
  const EGLConfig config = eglLayer.configs[static_cast<size_t>(format - 1)];
  const EglConfigFacts facts = FactsOf(config);
  WaylandWindow* wayland = WaylandFindWindow(window.hwnd);
  if (!facts.window || !facts.openGl || wayland == nullptr) return false;
  wl_egl_window* native = WaylandNativeWindow(*wayland);
  if (native == nullptr) return false;
  EglWindowSurface drawable;
  drawable.surface = eglCreateWindowSurface(eglLayer.display, config,
                                            reinterpret_cast<EGLNativeWindowType>(native), nullptr);
  if (drawable.surface == EGL_NO_SURFACE) return false;
  drawable.config = config;
  eglLayer.windows[reinterpret_cast<uintptr_t>(window.hwnd)] = drawable;
  return true;
}

// The window moved to another output on a new surface: the drawable is made
// again on its new native window with the same configuration, and the
// context current on the old one is made current on the new one, so the
// system's context, its textures and its state go on untouched.
bool RemakeDrawable(HWND hwnd) {
  const auto found = eglLayer.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  if (found == eglLayer.windows.end()) return false;
  EglWindowSurface& drawable = found->second;
  const EGLContext context = eglGetCurrentContext();
  const bool wasCurrent =
      context != EGL_NO_CONTEXT && eglGetCurrentSurface(EGL_DRAW) == drawable.surface;
  if (wasCurrent) eglMakeCurrent(eglLayer.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  eglDestroySurface(eglLayer.display, drawable.surface);
  drawable.surface = EGL_NO_SURFACE;
  drawable.intervalSet = false;
  WaylandWindow* wayland = WaylandFindWindow(hwnd);
  wl_egl_window* native = wayland != nullptr ? wayland->nativeWindow : nullptr;
  if (native != nullptr) {
    drawable.surface = eglCreateWindowSurface(
        eglLayer.display, drawable.config, reinterpret_cast<EGLNativeWindowType>(native), nullptr);
  }
  if (drawable.surface == EGL_NO_SURFACE) {
    eglLayer.windows.erase(found);
    return false;
  }
  if (wasCurrent) eglMakeCurrent(eglLayer.display, drawable.surface, drawable.surface, context);
  return true;
}

int DescribePixelFormat(WindowRecord&, int format, PIXELFORMATDESCRIPTOR* description) {
  if (format < 1 || format > FormatCount()) return 0;
  if (description != nullptr) {
    *description = DescribeEglConfig(FactsOf(eglLayer.configs[static_cast<size_t>(format - 1)]));
  }
  return FormatCount();
}

// With no attributes, EGL makes the context the way GLX's old entry point
// does: a compatibility context of the newest version the driver offers.
void* CreateContext(WindowRecord& window) {
  const EglWindowSurface* drawable = SurfaceOf(window);
  if (drawable == nullptr) return nullptr;
  eglBindAPI(EGL_OPENGL_API);
  const EGLContext context =
      eglCreateContext(eglLayer.display, drawable->config, EGL_NO_CONTEXT, nullptr);
  return context != EGL_NO_CONTEXT ? context : nullptr;
}

bool MakeCurrent(WindowRecord* window, void* context) {
  if (window == nullptr || context == nullptr) {
    return eglMakeCurrent(eglLayer.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT) ==
           EGL_TRUE;
  }
  const EglWindowSurface* drawable = SurfaceOf(*window);
  if (drawable == nullptr) return false;
  return eglMakeCurrent(eglLayer.display, drawable->surface, drawable->surface,
                        static_cast<EGLContext>(context)) == EGL_TRUE;
}

void DeleteContext(void* context) {
  if (context == nullptr) return;
  if (eglGetCurrentContext() == context) {
    eglMakeCurrent(eglLayer.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  // The layer's eglDestroyContext, which tells the bump emulation first.
  eglDestroyContext(eglLayer.display, static_cast<EGLContext>(context));
}

bool SwapBuffers(WindowRecord& window) {
  const HWND hwnd = window.hwnd;
  EglWindowSurface* drawable = SurfaceOf(window);
  WaylandWindow* wayland = WaylandFindWindow(hwnd);
  if (drawable == nullptr || wayland == nullptr) return false;
  // A frame of a hidden window goes nowhere: committing it would map the
  // surface again, so it is not swapped at all, only paced.
  if (!window.visible) {
    WaylandAwaitHiddenFrame();
    return true;
  }
  if (!drawable->intervalSet && eglGetCurrentSurface(EGL_DRAW) == drawable->surface) {
    eglSwapInterval(eglLayer.display, 0);
    drawable->intervalSet = true;
  }
  WaylandAwaitFrame(*wayland);
  // Events dispatched meanwhile may have destroyed the window.
  wayland = WaylandFindWindow(hwnd);
  const auto found = eglLayer.windows.find(reinterpret_cast<uintptr_t>(hwnd));
  if (wayland == nullptr || found == eglLayer.windows.end()) return false;
  drawable = &found->second;
  WaylandRequestFrame(*wayland);
  bool swapped = true;
  // A frame nobody sees was drawn with its drawing set aside: the buffer
  // shown stays, committed again (egl_unseen_frames.h).
  if (!EglTakeUnseenFrame(*drawable) || !WaylandCommitUnseenFrame(*wayland)) {
    // The native window already has the size of the configure the surface
    // acknowledged last (WaylandSettleWindowSize, before this frame was
    // drawn), so this commit's buffer is that size.
    swapped = eglSwapBuffers(eglLayer.display, drawable->surface) == EGL_TRUE;
    if (swapped) WaylandNotePresented(*wayland);
  }
  if (eglGetCurrentSurface(EGL_DRAW) == drawable->surface) {
    EglDrawNextFrame(*drawable, wayland->pacer.Hidden());
  }
  return swapped;
}

void ReleaseWindow(WindowRecord& window) {
  const auto found = eglLayer.windows.find(reinterpret_cast<uintptr_t>(window.hwnd));
  if (found == eglLayer.windows.end()) return;
  EglWindowSurface& drawable = found->second;
  if (eglGetCurrentSurface(EGL_DRAW) == drawable.surface) {
    eglMakeCurrent(eglLayer.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  }
  eglDestroySurface(eglLayer.display, drawable.surface);
  eglLayer.windows.erase(found);
}

void* ProcAddress(const char* name) {
  return reinterpret_cast<void*>(eglGetProcAddress(name));
}

const void* CurrentContext() {
  const EGLContext context = eglGetCurrentContext();
  return context != EGL_NO_CONTEXT ? context : nullptr;
}

const GlSystem kEglGlSystem = {
    .name = "EGL",
    .choosePixelFormat = ChoosePixelFormat,
    .setPixelFormat = SetPixelFormat,
    .describePixelFormat = DescribePixelFormat,
    .createContext = CreateContext,
    .makeCurrent = MakeCurrent,
    .deleteContext = DeleteContext,
    .swapBuffers = SwapBuffers,
    .releaseWindow = ReleaseWindow,
    .procAddress = ProcAddress,
    .currentContext = CurrentContext,
};

}  // namespace

const GlSystem* EglGlSystem() {
  WaylandUseDrawableRemaker(RemakeDrawable);
  return &kEglGlSystem;
}

// wglMakeCurrent, wglDeleteContext and SwapBuffers on Windows, wrapped so
// that the bump emulation knows the current context and when a context
// goes, and so that a context's first swap can ask the driver to present in
// step with the display. Each forwards to the system's own function once.

#include "platform/bump/gl_context_state.h"
#include "platform/bump/gl_driver_lookup.h"
#include "platform/bump/gl_extension_override.h"
#include "platform/win32.h"
#include "platform/win32/wgl_driver.h"

namespace {

typedef BOOL(WINAPI* MakeCurrentProc)(HDC hdc, HGLRC context);
typedef BOOL(WINAPI* DeleteContextProc)(HGLRC context);
typedef BOOL(WINAPI* SwapBuffersProc)(HDC hdc);
typedef BOOL(WINAPI* SwapIntervalProc)(int interval);

// gdi32.dll's SwapBuffers, which calls the driver's wglSwapBuffers.
SwapBuffersProc GdiSwapBuffers() {
  static const SwapBuffersProc swap = reinterpret_cast<SwapBuffersProc>(
      reinterpret_cast<void (*)()>(GetProcAddress(LoadLibraryA("gdi32.dll"), "SwapBuffers")));
  return swap;
}

// Interval 1 where the driver offers WGL_EXT_swap_control, as the Linux layer
// does with GLX. Drivers may list it in GL_EXTENSIONS (Wine's does): the
// string the layer has already seen for the context tells, so a driver that
// does not list it, the recording driver of the checks among them, is asked
// nothing at all. One that names it only in its WGL extensions string keeps
// its own default.
void AskForIntervalOne(const ContextState& state) {
  if (!HasExtensionToken(state.driverExtensions, "WGL_EXT_swap_control")) return;
  const SwapIntervalProc setInterval =
      reinterpret_cast<SwapIntervalProc>(DriverContextFunction("wglSwapIntervalEXT"));
  if (setInterval != nullptr) setInterval(1);
}

}  // namespace

// Windows leaves no context current when the call fails.
extern "C" BOOL WINAPI wglMakeCurrent(HDC hdc, HGLRC context) {
  static const MakeCurrentProc driverMakeCurrent =
      reinterpret_cast<MakeCurrentProc>(OpenGlExport("wglMakeCurrent"));
  const BOOL made = driverMakeCurrent != nullptr ? driverMakeCurrent(hdc, context) : FALSE;
  TrackCurrentContext(made ? context : nullptr);
  return made;
}

// A context current on this thread stops being current before it goes.
extern "C" BOOL WINAPI wglDeleteContext(HGLRC context) {
  static const DeleteContextProc driverDeleteContext =
      reinterpret_cast<DeleteContextProc>(OpenGlExport("wglDeleteContext"));
  ForgetContextState(context);
  if (TrackedCurrentContext() == context) TrackCurrentContext(nullptr);
  return driverDeleteContext != nullptr ? driverDeleteContext(context) : FALSE;
}

extern "C" BOOL WINAPI SwapBuffers(HDC hdc) {
  ContextState* state = CurrentContextState();
  if (state != nullptr && !state->swapSeen) {
    state->swapSeen = true;
    AskForIntervalOne(*state);
  }
  const SwapBuffersProc swap = GdiSwapBuffers();
  return swap != nullptr ? swap(hdc) : FALSE;
}

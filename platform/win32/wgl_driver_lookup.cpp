// The bump emulation's look-up of the driver on Windows: OpenGL 1.1 functions
// are exports of opengl32.dll, the same for every context; newer ones come
// from the driver's wglGetProcAddress, which may answer differently for each
// context (for each pixel format, on some drivers), so the emulation asks
// while the context is current and keeps the answers in its state.

#include <cstdint>

#include "platform/bump/gl_driver_lookup.h"
#include "platform/win32/wgl_driver.h"

namespace {

typedef PROC(WINAPI* GetProcAddressProc)(LPCSTR name);

HMODULE OpenGlModule() {
  // The executable imports opengl32.dll, so it is loaded before any of this
  // runs; LoadLibraryA finds it and keeps it for the process.
  static const HMODULE module = LoadLibraryA("opengl32.dll");
  return module;
}

// The current context, per thread as on Windows: the system is single
// threaded, but a context current on one thread is not on another.
thread_local HGLRC currentContext = nullptr;

}  // namespace

void* OpenGlExport(const char* name) {
  const HMODULE module = OpenGlModule();
  if (module == nullptr) return nullptr;
  return reinterpret_cast<void*>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

HGLRC TrackedCurrentContext() {
  return currentContext;
}

void TrackCurrentContext(HGLRC context) {
  currentContext = context;
}

PROC DriverWglGetProcAddress(LPCSTR name) {
  static const GetProcAddressProc driverGetProcAddress =
      reinterpret_cast<GetProcAddressProc>(OpenGlExport("wglGetProcAddress"));
  return driverGetProcAddress != nullptr ? driverGetProcAddress(name) : nullptr;
}

void* DriverCoreFunction(const char* name) {
  return OpenGlExport(name);
}

// Some drivers answer 1, 2, 3 or -1 for a name they do not have.
void* DriverContextFunction(const char* name) {
  if (currentContext == nullptr) return nullptr;
  const PROC function = DriverWglGetProcAddress(name);
  const intptr_t value = reinterpret_cast<intptr_t>(function);
  if (value >= -1 && value <= 3) return nullptr;
  return reinterpret_cast<void*>(reinterpret_cast<void (*)()>(function));
}

const void* CurrentDriverContext() {
  return currentContext;
}

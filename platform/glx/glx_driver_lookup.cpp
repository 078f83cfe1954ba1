// The driver beneath the bump emulation on the Linux host (Mesa, reached
// through libglvnd's libOpenGL and libGLX): its own function definitions and
// the current GLX context.

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

#include "platform/bump/gl_driver_lookup.h"

// The next definition after the layer's in the dynamic linker's search
// order, so a function the layer wraps resolves to the driver's and never to
// the wrapper; failing that, what glXGetProcAddressARB gives.
void* DriverCoreFunction(const char* name) {
  if (void* symbol = dlsym(RTLD_NEXT, name)) return symbol;
  return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

// GLX hands out one function for every context, so the same look-up serves;
// only a current context may call what it gives.
void* DriverContextFunction(const char* name) {
  if (glXGetCurrentContext() == nullptr) return nullptr;
  return DriverCoreFunction(name);
}

const void* CurrentDriverContext() {
  return glXGetCurrentContext();
}

// The driver beneath the bump emulation on the Linux host (Mesa, reached
// through libglvnd), whichever GL system the run has chosen: its own
// function definitions, its get-proc-address and its current context.

#include <dlfcn.h>

#include "platform/bump/gl_driver_lookup.h"
#include "platform/window_core/gl_system.h"

// The next definition after the layer's in the dynamic linker's search
// order, so a function the layer wraps resolves to the driver's and never to
// the wrapper; failing that, what the GL system's get-proc-address gives.
void* DriverCoreFunction(const char* name) {
  if (void* symbol = dlsym(RTLD_NEXT, name)) return symbol;
  const GlSystem* gl = ActiveGlSystem();
  return gl != nullptr ? gl->procAddress(name) : nullptr;
}

// GLX and EGL hand out one function for every context, so the same look-up
// serves; only a current context may call what it gives.
void* DriverContextFunction(const char* name) {
  if (CurrentDriverContext() == nullptr) return nullptr;
  return DriverCoreFunction(name);
}

const void* CurrentDriverContext() {
  const GlSystem* gl = ActiveGlSystem();
  return gl != nullptr ? gl->currentContext() : nullptr;
}

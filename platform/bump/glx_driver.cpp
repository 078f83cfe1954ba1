// The driver beneath the layer: its own function definitions and the current
// context.

#include "platform/bump/glx_driver.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

void* DriverSymbol(const char* name) {
  if (void* symbol = dlsym(RTLD_NEXT, name)) return symbol;
  return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

const void* CurrentGlxContext() {
  return glXGetCurrentContext();
}

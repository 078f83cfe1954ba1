// The driver beneath the layer: its own function definitions, the current
// context, and the context destruction that the layer watches.

#include "platform/bump/glx_driver.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <dlfcn.h>

namespace {

typedef void (*DestroyContextProc)(Display*, GLXContext);

}  // namespace

void* DriverSymbol(const char* name) {
  if (void* symbol = dlsym(RTLD_NEXT, name)) return symbol;
  return reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

const void* CurrentGlxContext() {
  return glXGetCurrentContext();
}

// Wraps the driver's function so that the layer learns when a context goes.
extern "C" LUMORA_WRAPPER void glXDestroyContext(Display* display, GLXContext context) {
  static const DestroyContextProc driverDestroy =
      reinterpret_cast<DestroyContextProc>(DriverSymbol("glXDestroyContext"));
  ForgetContextState(context);
  if (driverDestroy != nullptr) driverDestroy(display, context);
}

// glXDestroyContext, wrapped so that the bump emulation learns when a context
// goes, before the driver destroys it.
//
// This file sees OpenGL through the system's declarations, which cannot meet
// the driver's GLX header, so the display and the context pass as opaque
// pointers: the linker matches the C name alone.

#include "platform/bump/gl_context_state.h"
#include "platform/bump/gl_driver_lookup.h"

namespace {

typedef void (*DestroyContextProc)(void* display, void* context);

}  // namespace

extern "C" LUMORA_WRAPPER void glXDestroyContext(void* display, void* context) {
  static const DestroyContextProc driverDestroy =
      reinterpret_cast<DestroyContextProc>(DriverCoreFunction("glXDestroyContext"));
  ForgetContextState(context);
  if (driverDestroy != nullptr) driverDestroy(display, context);
}

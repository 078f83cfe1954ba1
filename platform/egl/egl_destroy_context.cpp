// eglDestroyContext, wrapped so that the bump emulation learns when a
// context goes, before the driver destroys it.
//
// The display and the context pass as opaque pointers, so that this file
// needs no EGL header beside the layer's: the linker matches the C name
// alone.

#include <dlfcn.h>

#include "platform/bump/gl_context_state.h"
#include "platform/bump/gl_driver_lookup.h"

namespace {

typedef unsigned int (*DestroyContextProc)(void* display, void* context);

}  // namespace

extern "C" LUMORA_WRAPPER unsigned int eglDestroyContext(void* display, void* context) {
  // The next definition after the layer's: EGL's own.
  static const DestroyContextProc driverDestroy =
      reinterpret_cast<DestroyContextProc>(dlsym(RTLD_NEXT, "eglDestroyContext"));
  ForgetContextState(context);
  return driverDestroy != nullptr ? driverDestroy(display, context) : 0;
}

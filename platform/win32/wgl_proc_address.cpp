// wglGetProcAddress on Windows: the layer's own functions where it acts on
// the context (gl_layer_functions.h), the driver's answer for every other
// name, and for every name where the driver offers GL_ATI_envmap_bumpmap
// itself.

#include "platform/bump/gl_driver_lookup.h"
#include "platform/bump/gl_layer_functions.h"
#include "platform/win32.h"
#include "platform/win32/wgl_driver.h"

extern "C" PROC WINAPI wglGetProcAddress(LPCSTR name) {
  if (CurrentDriverContext() != nullptr) {
    if (GlLayerFunction function = LayerFunction(name)) return reinterpret_cast<PROC>(function);
  }
  return DriverWglGetProcAddress(name);
}

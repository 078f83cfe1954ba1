// Depth clears that a software driver can do as a plain fill.
//
// Where depth and stencil share one buffer (24 and 8 bits of each pixel, as
// in the configuration of a Mesa screen's default visual), clearing depth
// alone has the driver read and rewrite every pixel to keep its stencil
// bits; clearing both is a fill, half the memory traffic and done by the
// fastest loop the driver has. Stencil values take part in drawing only
// through the stencil test, so while a context has never enabled it, a depth
// clear takes the stencil buffer along (to the context's own stencil clear
// value) and nothing drawn changes. Once the test is enabled, clears go to
// the driver as they are given, as they are on a driver that offers
// GL_ATI_envmap_bumpmap itself, where the layer stays out.

#include "platform/bump/gl_context_state.h"
#include "platform/bump/gl_driver.h"
#include "platform/bump/gl_driver_lookup.h"

extern "C" LUMORA_WRAPPER void APIENTRY glClear(GLbitfield mask) {
  const bool depthAlone = (mask & GL_DEPTH_BUFFER_BIT) != 0 && (mask & kGlStencilBufferBit) == 0;
  ContextState* state = depthAlone ? EmulatedContextState() : nullptr;
  if (state != nullptr && !state->stencilTestUsed) {
    if (state->stencilBits < 0) {
      GLint bits = 0;
      Driver().getIntegerv(kGlStencilBits, &bits);
      state->stencilBits = bits;
    }
    if (state->stencilBits > 0) mask |= kGlStencilBufferBit;
  }
  Driver().clear(mask);
}

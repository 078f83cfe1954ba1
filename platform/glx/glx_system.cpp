// The GLX backend's table for the window core.

#include "platform/glx/glx_system.h"

namespace {

const GlSystem kGlxSystem = {
    "GLX",
    GlxChoosePixelFormat,
    GlxSetPixelFormat,
    GlxDescribePixelFormat,
    GlxCreateContext,
    GlxMakeCurrent,
    GlxDeleteContext,
    GlxSwapBuffers,
    GlxReleaseWindow,
    GlxProcAddress,
    GlxCurrentContext,
};

}  // namespace

const GlSystem* GlxSystem() {
  return &kGlxSystem;
}

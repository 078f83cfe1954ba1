// The GLX backend's table for the window core.

#include "platform/glx/glx_system.h"

namespace {

// Fills the window core's GL steps with their GLX functions; UseX11Backend passes the table to
// UseGlSystem.
const GlSystem kGlxSystem = {
    .name = "GLX",
    .choosePixelFormat = GlxChoosePixelFormat,
    .setPixelFormat = GlxSetPixelFormat,
    .describePixelFormat = GlxDescribePixelFormat,
    .createContext = GlxCreateContext,
    .makeCurrent = GlxMakeCurrent,
    .deleteContext = GlxDeleteContext,
    .swapBuffers = GlxSwapBuffers,
    .releaseWindow = GlxReleaseWindow,
    .procAddress = GlxProcAddress,
    .currentContext = GlxCurrentContext,
};

}  // namespace

// The table has static storage, so the pointer stays valid for the whole run and is not the
// caller's to free.
const GlSystem* GlxSystem() {
  return &kGlxSystem;
}

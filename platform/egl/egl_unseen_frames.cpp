// Unseen frames, drawn with their rasterization set aside.

#include "platform/egl/egl_unseen_frames.h"

#include <cstdlib>

#include "platform/bump/gl_driver.h"
#include "platform/egl/egl_state.h"
#include "platform/gl.h"

namespace {

constexpr GLenum kGlRasterizerDiscard = 0x8C89;

// OpenGL 3.0 brought rasterizer discard; the version string begins with
// "major.minor" in every profile.
bool CanDiscard() {
  const GLubyte* version = Driver().getString(GL_VERSION);
  return version != nullptr && std::atoi(reinterpret_cast<const char*>(version)) >= 3;
}

}  // namespace

void EglDrawNextFrame(EglWindowSurface& drawable, bool unseen) {
  if (unseen == drawable.drawingUnseen || !DriverComplete()) return;
  if (unseen) {
    if (!CanDiscard()) return;
    Driver().enable(kGlRasterizerDiscard);
  } else {
    Driver().disable(kGlRasterizerDiscard);
  }
  drawable.drawingUnseen = unseen;
}

bool EglTakeUnseenFrame(EglWindowSurface& drawable) {
  if (!drawable.drawingUnseen) return false;
  // Nothing was rasterized; the flush lets the driver drop what it queued.
  glFlush();
  return true;
}

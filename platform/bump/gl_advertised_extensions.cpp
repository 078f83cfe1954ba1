// glGetString(GL_EXTENSIONS) as the system sees it: the driver's list, plus
// GL_ATI_envmap_bumpmap where the layer can emulate it, less what the
// override setting hides.

#include <cstdlib>
#include <forward_list>
#include <string>

#include "platform/bump/gl_context_state.h"
#include "platform/bump/gl_driver.h"
#include "platform/bump/gl_extension_override.h"
#include "platform/bump/glx_driver.h"
#include "platform/gl.h"

namespace {

const char kBumpExtension[] = "GL_ATI_envmap_bumpmap";

// The emulation needs what the extension itself requires (multitexture and
// texture_env_combine), GLSL fragment shaders, and a signed two-channel
// texture format to hold du/dv images; and the driver must build the
// program. Asked once per context, outside glBegin/glEnd.
bool EmulationRuns(ContextState& state, const char* driverExtensions) {
  if (!DriverComplete() || state.unitCount < 2) return false;
  if (!HasExtensionToken(driverExtensions, "GL_ARB_multitexture")) return false;
  if (!HasExtensionToken(driverExtensions, "GL_EXT_texture_env_combine") &&
      !HasExtensionToken(driverExtensions, "GL_ARB_texture_env_combine")) {
    return false;
  }
  if (!DriverVersionAtLeast(2, 0) || Driver().getString(kGlShadingLanguageVersion) == nullptr) {
    return false;
  }
  const bool signedRg =
      DriverVersionAtLeast(3, 1) || (HasExtensionToken(driverExtensions, "GL_EXT_texture_snorm") &&
                                     HasExtensionToken(driverExtensions, "GL_ARB_texture_rg"));
  return signedRg && state.programs.Probe();
}

void Rebuild(ContextState& state, const char* driverExtensions) {
  bumpLayer.keptStrings.push_front(BuildAdvertisedExtensions(
      driverExtensions, state.overrideText.c_str(), state.bumpRuns ? kBumpExtension : nullptr));
  state.driverExtensions = driverExtensions;
  state.advertisedExtensions = bumpLayer.keptStrings.front().c_str();
  state.bumpAdvertised = HasExtensionToken(state.advertisedExtensions, kBumpExtension);
}

// Brings the context's offer up to date with the driver's string: worked out
// once, and the string rebuilt only if the driver hands out another one.
// False when the driver gives no string.
bool UpdateOffer(ContextState& state) {
  const char* driverExtensions = reinterpret_cast<const char*>(Driver().getString(GL_EXTENSIONS));
  if (driverExtensions == nullptr) return false;
  if (!state.offerKnown) {
    const char* text = std::getenv(kExtensionOverrideVariable);
    state.overrideText = text == nullptr ? "" : text;
    state.bumpRuns = EmulationRuns(state, driverExtensions);
    state.offerKnown = true;
    Rebuild(state, driverExtensions);
  } else if (driverExtensions != state.driverExtensions) {
    Rebuild(state, driverExtensions);
  }
  return true;
}

}  // namespace

const char* AdvertisedExtensions(ContextState& state) {
  return UpdateOffer(state) ? state.advertisedExtensions : nullptr;
}

bool BumpAdvertised(ContextState& state) {
  return UpdateOffer(state) && state.bumpAdvertised;
}

extern "C" LUMORA_WRAPPER const GLubyte* glGetString(GLenum name) {
  if (name != GL_EXTENSIONS) return Driver().getString(name);
  ContextState* state = CurrentContextState();
  if (state == nullptr || state->insideBeginEnd) return Driver().getString(name);
  return reinterpret_cast<const GLubyte*>(AdvertisedExtensions(*state));
}

// glGetString(GL_EXTENSIONS) as the system sees it: the driver's list, plus
// GL_ATI_envmap_bumpmap where the layer can emulate it, less what the
// override setting hides.
//
// A driver that offers the extension itself keeps it: the layer then stays
// out of the context altogether, and asks the driver nothing beyond the
// calls the system makes. Its offer is worked out from the string the
// system's own glGetString(GL_EXTENSIONS) fetches, which the system asks for
// before any call the layer would act on, and the system gets that very
// string back unless the override hides something in it.

#include <cstdlib>
#include <forward_list>
#include <string>

#include "platform/bump/gl_context_state.h"
#include "platform/bump/gl_driver.h"
#include "platform/bump/gl_driver_lookup.h"
#include "platform/bump/gl_extension_override.h"
#include "platform/gl.h"

namespace {

const char kBumpExtension[] = "GL_ATI_envmap_bumpmap";

// The emulation needs what the extension itself requires (multitexture and
// texture_env_combine), GLSL fragment shaders, and a signed two-channel
// texture format to hold du/dv images; and the driver must build the
// program. Asked once per context, outside glBegin/glEnd.
bool EmulationRuns(ContextState& state, const char* driverExtensions) {
  if (!DriverComplete() || !state.programDriverComplete || state.unitCount < 2) return false;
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
  return signedRg && state.programs.Probe(state.programDriver);
}

void Rebuild(ContextState& state, const char* driverExtensions) {
  state.driverExtensions = driverExtensions;
  if (state.driverHasBump && state.overrideText.empty()) {
    state.advertisedExtensions = driverExtensions;
    state.bumpAdvertised = false;
    return;
  }
  bumpLayer.keptStrings.push_front(BuildAdvertisedExtensions(
      driverExtensions, state.overrideText.c_str(), state.bumpRuns ? kBumpExtension : nullptr));
  state.advertisedExtensions = bumpLayer.keptStrings.front().c_str();
  state.bumpAdvertised =
      !state.driverHasBump && HasExtensionToken(state.advertisedExtensions, kBumpExtension);
}

// What the emulation needs of the context, asked while it is current.
void LearnDriver(ContextState& state) {
  GLint units = 0;
  Driver().getIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
  state.unitCount = units < 0 ? 0 : (units > kMaxBumpUnits ? kMaxBumpUnits : units);
  state.programDriverComplete = ResolveProgramDriver(state.programDriver);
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
    state.driverHasBump = HasExtensionToken(driverExtensions, kBumpExtension);
    if (!state.driverHasBump) {
      LearnDriver(state);
      state.bumpRuns = EmulationRuns(state, driverExtensions);
    }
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

// Asks for the offer, so it belongs with it; the registry of contexts below
// knows nothing of offers.
ContextState* EmulatedContextState() {
  ContextState* state = CurrentContextState();
  if (state == nullptr || state->insideBeginEnd) return nullptr;
  if (!state->offerKnown && AdvertisedExtensions(*state) == nullptr) return nullptr;
  return state->driverHasBump ? nullptr : state;
}

extern "C" LUMORA_WRAPPER const GLubyte* APIENTRY glGetString(GLenum name) {
  if (name != GL_EXTENSIONS) return Driver().getString(name);
  ContextState* state = CurrentContextState();
  if (state == nullptr || state->insideBeginEnd) return Driver().getString(name);
  return reinterpret_cast<const GLubyte*>(AdvertisedExtensions(*state));
}

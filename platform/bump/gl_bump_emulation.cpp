// The wrapped OpenGL functions and the entry points of GL_ATI_envmap_bumpmap;
// see gl_bump_emulation.h for how they fit together.

#include "platform/bump/gl_bump_emulation.h"

#include <cmath>
#include <cstring>

#include "platform/bump/gl_context_state.h"
#include "platform/bump/gl_driver.h"
#include "platform/bump/gl_driver_lookup.h"

namespace {

// The largest 32-bit signed integer, so 1.0 pairs with 2147483647 and -1.0 with -2147483647. It is
// a double because a float cannot hold this value exactly.
constexpr double kIntScale = 2147483647.0;

// The driver records GL_INVALID_ENUM for an unknown name, as it would for the
// extension's own unknown enumerants.
void RaiseInvalidEnum() {
  Driver().getString(0);
}

bool IsDuDvInternalFormat(GLint internalformat) {
  return internalformat == GL_DU8DV8_ATI || internalformat == GL_DUDV_ATI;
}

// du/dv data are signed whatever type they come in.
GLenum SignedType(GLenum type) {
  switch (type) {
    case GL_UNSIGNED_BYTE:
      return GL_BYTE;
    case kGlUnsignedShort:
      return kGlShort;
    case kGlUnsignedInt:
      return kGlInt;
    // Types that are already signed, and floating-point ones, pass through unchanged.
    default:
      return type;
  }
}

// Mirrors the driver's switch for the active unit, which InBumpMode reads at the next glBegin.
// Between glBegin and glEnd EmulatedContextState gives null, so a call made there leaves the
// record alone.
void TrackTexture2D(GLenum cap, bool enabled) {
  if (cap != GL_TEXTURE_2D) return;
  ContextState* state = EmulatedContextState();
  if (state == nullptr) return;
  if (BumpUnitState* unit = ActiveUnitState(*state)) unit->texture2D = enabled;
}

// Shared by glTexEnvi and glTexEnvf; `forward` makes the driver's call.
template <typename Forward>
void TexEnv(GLenum target, GLenum pname, GLint value, Forward forward) {
  // Handles a call in two stages: bump values the driver would not know are recorded and end here,
  // while everything else is forwarded and, for the two watched modes, recorded from the driver's
  // own answer. Unwatched names skip the state lookup and cost only the forward.
  const bool watched =
      target == GL_TEXTURE_ENV &&
      (pname == GL_TEXTURE_ENV_MODE || pname == GL_COMBINE_RGB_ARB || pname == GL_BUMP_TARGET_ATI);
  ContextState* state = watched ? EmulatedContextState() : nullptr;
  BumpUnitState* unit = state != nullptr ? ActiveUnitState(*state) : nullptr;
  if (unit != nullptr && BumpAdvertised(*state)) {
    if (pname == GL_COMBINE_RGB_ARB && value == GL_BUMP_ENVMAP_ATI) {
      // The driver never hears of this value and keeps its previous combine mode; only the record
      // says that the unit is in bump mode.
      unit->combineRgb = GL_BUMP_ENVMAP_ATI;
      return;
    }
    // Any tracked unit may be a target; other values go on to the driver,
    // which rejects them with GL_INVALID_ENUM.
    const GLint first = static_cast<GLint>(GL_TEXTURE0_ARB);
    // With a unitCount of 4, GL_TEXTURE0_ARB to GL_TEXTURE0_ARB + 3 are taken. glBegin relies on
    // this range when it turns the target into an index.
    if (pname == GL_BUMP_TARGET_ATI && value >= first && value < first + state->unitCount) {
      unit->target = static_cast<GLenum>(value);
      return;
    }
  }
  forward();
  if (unit == nullptr || pname == GL_BUMP_TARGET_ATI) return;
  // The driver's value after the call tells whether it took the new one.
  GLint now = 0;
  Driver().getTexEnviv(GL_TEXTURE_ENV, pname, &now);
  // A refused value leaves the record as it was. An accepted ordinary combine value replaces
  // GL_BUMP_ENVMAP_ATI in the record, which is how a unit leaves bump mode.
  if (now != value) return;
  if (pname == GL_TEXTURE_ENV_MODE) {
    unit->envMode = static_cast<GLenum>(value);
  } else {
    unit->combineRgb = static_cast<GLenum>(value);
  }
}

GLint NormalisedToInt(GLfloat value) {
  // Clamping comes before scaling so that the rounded result fits in 32 bits: 2.0 gives 2147483647
  // instead of overflowing, and 0.5 gives 1073741824.
  const double clamped = std::fmax(-1.0, std::fmin(1.0, static_cast<double>(value)));
  return static_cast<GLint>(std::lround(clamped * kIntScale));
}

GLfloat IntToNormalised(GLint value) {
  // The lowest integer, -2147483648, divides to slightly less than -1, hence the lower bound.
  return static_cast<GLfloat>(std::fmax(-1.0, static_cast<double>(value) / kIntScale));
}

// How many values a query gives, written to `values` as integers, or 0 for an
// unknown name; for the rotation matrix, `rotation` points at the active
// unit's four floats instead.
int QueryBumpParameter(ContextState& state, GLenum pname, GLint* values, const GLfloat** rotation) {
  switch (pname) {
    case GL_BUMP_ROT_MATRIX_ATI: {
      BumpUnitState* unit = ActiveUnitState(state);
      if (unit == nullptr) return 0;
      *rotation = unit->rotation;
      return 4;
    }
    case GL_BUMP_ROT_MATRIX_SIZE_ATI:
      values[0] = 4;
      return 1;
    case GL_BUMP_NUM_TEX_UNITS_ATI:
      values[0] = state.unitCount;
      return 1;
    case GL_BUMP_TEX_UNITS_ATI:
      // LearnDriver caps unitCount at kMaxBumpUnits, the size of the callers' arrays, so this loop
      // stays inside them.
      for (int i = 0; i < state.unitCount; ++i) {
        values[i] = static_cast<GLint>(GL_TEXTURE0_ARB) + i;
      }
      return state.unitCount;
    default:
      RaiseInvalidEnum();
      return 0;
  }
}

void SetRotation(const GLfloat rotation[4]) {
  ContextState* state = EmulatedContextState();
  if (state == nullptr) return;
  if (BumpUnitState* unit = ActiveUnitState(*state)) {
    // Only the record changes; the matrix reaches a program when the next glBegin passes it to
    // Use.
    std::memcpy(unit->rotation, rotation, sizeof unit->rotation);
  }
}

}  // namespace

extern "C" {

LUMORA_WRAPPER void APIENTRY glBegin(GLenum mode) {
  // Must run before the driver's glBegin, since working out the offer queries the driver. A nested
  // glBegin gets null here, so it binds nothing and goes straight on to the driver.
  ContextState* state = EmulatedContextState();
  if (state != nullptr) {
    state->insideBeginEnd = true;
    // The first unit in bump mode drives the draw; programs cannot change
    // inside glBegin/glEnd, so it is bound before the driver's glBegin.
    for (int i = 0; i < state->unitCount; ++i) {
      const BumpUnitState& unit = state->units[i];
      if (!unit.InBumpMode()) continue;
      // Unit 0 aimed at GL_TEXTURE1_ARB gives i = 0 and target = 1.
      const int target = static_cast<int>(unit.target - GL_TEXTURE0_ARB);
      state->programBound = state->programs.Use(state->programDriver, i, target, unit.rotation);
      break;
    }
  }
  Driver().begin(mode);
}

LUMORA_WRAPPER void APIENTRY glEnd(void) {
  Driver().end();
  // EmulatedContextState would give null here because insideBeginEnd is still set, so the plain
  // lookup is used and the flag itself shows that the layer took part. The driver's glEnd goes
  // first because the program cannot be changed before it.
  ContextState* state = CurrentContextState();
  if (state == nullptr || !state->insideBeginEnd) return;
  state->insideBeginEnd = false;
  if (state->programBound) {
    state->programDriver.useProgram(0);
    state->programBound = false;
  }
}

LUMORA_WRAPPER void APIENTRY glEnable(GLenum cap) {
  Driver().enable(cap);
  TrackTexture2D(cap, true);
  if (cap == kGlStencilTest) {
    // Stays set for the context's life: glDisable does not clear it.
    if (ContextState* state = EmulatedContextState()) state->stencilTestUsed = true;
  }
}

LUMORA_WRAPPER void APIENTRY glDisable(GLenum cap) {
  Driver().disable(cap);
  TrackTexture2D(cap, false);
}

LUMORA_WRAPPER void APIENTRY glTexEnvi(GLenum target, GLenum pname, GLint param) {
  TexEnv(target, pname, param, [&] { Driver().texEnvi(target, pname, param); });
}

LUMORA_WRAPPER void APIENTRY glTexEnvf(GLenum target, GLenum pname, GLfloat param) {
  // The integer copy serves the comparisons and the record; the driver still receives the caller's
  // float.
  TexEnv(target, pname, static_cast<GLint>(param), [&] { Driver().texEnvf(target, pname, param); });
}

LUMORA_WRAPPER void APIENTRY glTexImage2D(GLenum target, GLint level, GLint internalformat,
                                          GLsizei width, GLsizei height, GLint border,
                                          GLenum format, GLenum type, const GLvoid* pixels) {
  const bool duDv = IsDuDvInternalFormat(internalformat) || format == GL_DUDV_ATI;
  ContextState* state = duDv ? EmulatedContextState() : nullptr;
  if (state != nullptr && BumpAdvertised(*state)) {
    // Either argument alone may name du/dv, so each is translated separately. With GL_DUDV_ATI,
    // GL_UNSIGNED_BYTE becomes GL_BYTE, and a byte of 0xFF is read as -1, not 255.
    if (IsDuDvInternalFormat(internalformat)) internalformat = static_cast<GLint>(kGlRg8Snorm);
    if (format == GL_DUDV_ATI) {
      format = kGlRg;
      type = SignedType(type);
    }
  }
  Driver().texImage2D(target, level, internalformat, width, height, border, format, type, pixels);
}

LUMORA_WRAPPER void APIENTRY glGetTexImage(GLenum target, GLint level, GLenum format, GLenum type,
                                           GLvoid* pixels) {
  ContextState* state = format == GL_DUDV_ATI ? EmulatedContextState() : nullptr;
  if (state != nullptr && BumpAdvertised(*state)) {
    // Matches the translation in glTexImage2D, so du/dv data come back with their signs.
    format = kGlRg;
    type = SignedType(type);
  }
  Driver().getTexImage(target, level, format, type, pixels);
}

// A null parameter pointer is ignored, where a driver would read through it.
LUMORA_WRAPPER void APIENTRY glTexBumpParameterivATI(GLenum pname, const GLint* param) {
  if (param == nullptr) return;
  if (pname != GL_BUMP_ROT_MATRIX_ATI) {
    RaiseInvalidEnum();
    return;
  }
  const GLfloat rotation[4] = {IntToNormalised(param[0]), IntToNormalised(param[1]),
                               IntToNormalised(param[2]), IntToNormalised(param[3])};
  SetRotation(rotation);
}

LUMORA_WRAPPER void APIENTRY glTexBumpParameterfvATI(GLenum pname, const GLfloat* param) {
  if (param == nullptr) return;
  if (pname != GL_BUMP_ROT_MATRIX_ATI) {
    RaiseInvalidEnum();
    return;
  }
  SetRotation(param);
}

LUMORA_WRAPPER void APIENTRY glGetTexBumpParameterivATI(GLenum pname, GLint* param) {
  ContextState* state = EmulatedContextState();
  if (state == nullptr || param == nullptr) return;
  GLint values[kMaxBumpUnits] = {};
  const GLfloat* rotation = nullptr;
  const int count = QueryBumpParameter(*state, pname, values, &rotation);
  for (int i = 0; i < count; ++i) {
    // Only matrix elements are scaled to the integer range; counts and unit names are returned as
    // they are. A count of 0 leaves the caller's memory untouched.
    param[i] = rotation != nullptr ? NormalisedToInt(rotation[i]) : values[i];
  }
}

LUMORA_WRAPPER void APIENTRY glGetTexBumpParameterfvATI(GLenum pname, GLfloat* param) {
  ContextState* state = EmulatedContextState();
  if (state == nullptr || param == nullptr) return;
  GLint values[kMaxBumpUnits] = {};
  const GLfloat* rotation = nullptr;
  const int count = QueryBumpParameter(*state, pname, values, &rotation);
  for (int i = 0; i < count; ++i) {
    param[i] = rotation != nullptr ? rotation[i] : static_cast<GLfloat>(values[i]);
  }
}
}

// Output choice, modes, covers and the scale arithmetic of surfaces.

#include "platform/wayland/output_choice.h"

#include <cmath>
#include <cstdint>

// Where two outputs share a name, the first one wins.
int ChooseOutput(const std::vector<OutputFacts>& outputs, const std::string& name) {
  if (name.empty()) return outputs.empty() ? -1 : 0;
  for (size_t i = 0; i < outputs.size(); ++i) {
    if (outputs[i].name == name) return static_cast<int>(i);
  }
  return -1;
}

void NoteOutputMode(OutputFacts& facts, uint32_t flags, int width, int height,
                    int refreshMilliHertz) {
  if ((flags & kOutputModeCurrent) == 0) return;
  facts.modeWidth = width;
  facts.modeHeight = height;
  facts.refreshMilliHertz = refreshMilliHertz;
}

bool WantsCover(const CoverQuestion& output) {
  return output.described && !output.showsCoin && !output.coveredAlready;
}

std::string OutputNames(const std::vector<OutputFacts>& outputs) {
  std::string names;
  for (const OutputFacts& output : outputs) {
    if (!names.empty()) names += ", ";
    names += output.name.empty() ? "(unnamed)" : output.name;
  }
  return names;
}

int UsableScale(int scale) {
  return scale < 1 ? 1 : scale;
}

int BufferSide(int surfaceSide, int scale) {
  // A negative side gives an empty buffer, not a negative size.
  return surfaceSide < 0 ? 0 : surfaceSide * UsableScale(scale);
}

// A size set by the compositor wins over the mode. Otherwise a mode side of 2559 at scale 2 gives
// (2559 + 1) / 2 = 1280, and an unknown mode gives 0.
int SurfaceSideFrom(int configured, int modeSide, int scale) {
  if (configured > 0) return configured;
  const int usable = UsableScale(scale);
  // Rounded up, so that a mode that is no multiple of the scale is covered.
  return modeSide > 0 ? (modeSide + usable - 1) / usable : 0;
}

int ClientCoordinate(double surfaceLocal, int fromOrigin, int toOrigin, int bufferSide,
                     int surfaceSide) {
  const double logical = surfaceLocal + fromOrigin - toOrigin;
  if (bufferSide <= 0 || surfaceSide <= 0) return static_cast<int>(std::floor(logical));
  return static_cast<int>(std::floor(logical * bufferSide / surfaceSide));
}

double RefreshHertz(const OutputFacts& output) {
  return output.refreshMilliHertz > 0 ? output.refreshMilliHertz / 1000.0 : 0;
}

SurfaceScale IntegerScale(int factor) {
  return SurfaceScale{UsableScale(factor) * SurfaceScale::kUnit};
}

int BufferSideAt(int logicalSide, SurfaceScale scale) {
  if (logicalSide <= 0 || scale.per120 <= 0) return 0;
  const int64_t scaled = static_cast<int64_t>(logicalSide) * scale.per120;
  return static_cast<int>((scaled + SurfaceScale::kUnit / 2) / SurfaceScale::kUnit);
}

int IntegerBufferScale(SurfaceScale scale) {
  if (scale.per120 < SurfaceScale::kUnit || scale.per120 % SurfaceScale::kUnit != 0) return 1;
  return scale.per120 / SurfaceScale::kUnit;
}

namespace {

// The mode's sides as the logical space lays them out.
int ModeAcross(const OutputFacts& output) {
  return output.quarterTurned ? output.modeHeight : output.modeWidth;
}

int ModeDown(const OutputFacts& output) {
  return output.quarterTurned ? output.modeWidth : output.modeHeight;
}

// side * numerator / denominator, rounded half away from zero, as
// BufferSideAt rounds (never below 0).
int ScaledSide(int side, int numerator, int denominator) {
  if (side <= 0 || numerator <= 0 || denominator <= 0) return 0;
  const int64_t scaled = static_cast<int64_t>(side) * numerator;
  return static_cast<int>((2 * scaled + denominator) / (2 * static_cast<int64_t>(denominator)));
}

// A configured side, else the output's logical side at the scale: rounded
// up, so that the surface covers the whole mode.
int LogicalSideAt(int configured, int logical, int modeSide, SurfaceScale scale) {
  if (configured > 0) return configured;
  if (logical > 0) return logical;
  if (modeSide <= 0 || scale.per120 <= 0) return 0;
  const int64_t units = static_cast<int64_t>(modeSide) * SurfaceScale::kUnit;
  return static_cast<int>((units + scale.per120 - 1) / scale.per120);
}

}  // namespace

bool HasFractionalScale(const OutputFacts& output) {
  const int64_t mode = ModeAcross(output);
  const int64_t logical = output.logicalWidth;
  if (mode <= 0 || logical <= 0 || output.logicalHeight <= 0 || ModeDown(output) <= 0) return false;
  const int64_t whole = UsableScale(output.scale);
  if (whole == 1) return logical > mode;
  return logical * whole > mode && logical * (whole - 1) < mode;
}

int OutputScalePer120(const OutputFacts& output) {
  if (!HasFractionalScale(output)) return IntegerScale(output.scale).per120;
  return ScaledSide(SurfaceScale::kUnit, ModeAcross(output), output.logicalWidth);
}

// Decided here: wp_fractional_scale_v1's scale, where the compositor sends
// one, is followed at every scale, whole ones too, as that protocol asks
// (buffer scale 1, the viewport). Without it the viewporter serves only
// fractional scales: at a whole one the integer buffer scale is exact, and
// every compositor draws it pixel for pixel.
SurfaceScaling ScaleSurface(int configuredWidth, int configuredHeight, const OutputFacts& output,
                            const ScaleOffer& offer) {
  SurfaceScaling scaling;
  if (offer.viewporter && offer.preferred.per120 > 0) {
    scaling.path = ScalePath::kFractional;
    scaling.surfaceWidth =
        LogicalSideAt(configuredWidth, output.logicalWidth, ModeAcross(output), offer.preferred);
    scaling.surfaceHeight =
        LogicalSideAt(configuredHeight, output.logicalHeight, ModeDown(output), offer.preferred);
    scaling.bufferWidth = BufferSideAt(scaling.surfaceWidth, offer.preferred);
    scaling.bufferHeight = BufferSideAt(scaling.surfaceHeight, offer.preferred);
    scaling.viewport = true;
  } else if (offer.viewporter && HasFractionalScale(output)) {
    scaling.path = ScalePath::kViewport;
    scaling.surfaceWidth = configuredWidth > 0 ? configuredWidth : output.logicalWidth;
    scaling.surfaceHeight = configuredHeight > 0 ? configuredHeight : output.logicalHeight;
    scaling.bufferWidth = ScaledSide(scaling.surfaceWidth, ModeAcross(output), output.logicalWidth);
    scaling.bufferHeight =
        ScaledSide(scaling.surfaceHeight, ModeDown(output), output.logicalHeight);
    scaling.viewport = true;
  } else {
    const int whole = UsableScale(output.scale);
    scaling.path = ScalePath::kInteger;
    scaling.surfaceWidth = SurfaceSideFrom(configuredWidth, ModeAcross(output), whole);
    scaling.surfaceHeight = SurfaceSideFrom(configuredHeight, ModeDown(output), whole);
    scaling.bufferWidth = BufferSide(scaling.surfaceWidth, whole);
    scaling.bufferHeight = BufferSide(scaling.surfaceHeight, whole);
    scaling.bufferScale = whole;
  }
  return scaling;
}

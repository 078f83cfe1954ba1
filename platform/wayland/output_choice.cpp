// Output choice, modes, covers and the scale arithmetic of surfaces.

#include "platform/wayland/output_choice.h"

#include <cmath>
#include <cstdint>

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
  return surfaceSide < 0 ? 0 : surfaceSide * UsableScale(scale);
}

int SurfaceSideFrom(int configured, int modeSide, int scale) {
  if (configured > 0) return configured;
  const int usable = UsableScale(scale);
  // Rounded up, so that a mode that is no multiple of the scale is covered.
  return modeSide > 0 ? (modeSide + usable - 1) / usable : 0;
}

int ClientCoordinate(double surfaceLocal, int fromOrigin, int toOrigin, int toScale) {
  const double logical = surfaceLocal + fromOrigin - toOrigin;
  return static_cast<int>(std::floor(logical * UsableScale(toScale)));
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

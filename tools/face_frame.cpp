#include "tools/face_frame.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;

// The border: a wall rising from the field to a flat band, its outer edge
// rounded off where the face meets the rim.
constexpr double kBorderFoot = 0.872;
constexpr double kBorderTop = 0.905;
constexpr double kBorderHeight = 0.05;
constexpr double kEdgeRoundStart = 0.965;
constexpr double kEdgeRoundDrop = 0.014;

constexpr int kBeadCount = 90;
constexpr double kBeadRingRadius = 0.838;
constexpr double kBeadRadius = 0.0145;
constexpr double kBeadHeight = 0.024;

double BorderHeight(double radius) {
  const double wall = kBorderHeight * SmoothStep(kBorderFoot, kBorderTop, radius);
  // Past the face's edge (only the image corners) the band simply goes on.
  const double t = Clamp((radius - kEdgeRoundStart) / (1.0 - kEdgeRoundStart), 0.0, 1.0);
  return wall - kEdgeRoundDrop * t * t;
}

double BeadHeight(Point2 p, double radius) {
  if (std::fabs(radius - kBeadRingRadius) > kBeadRadius) return 0.0;
  const double step = 2.0 * kPi / kBeadCount;
  // Beads sit half a step off the vertical so that none is cut by the axis
  // of symmetry of either design.
  const double angle = std::atan2(p.y, p.x) - 0.5 * step;
  const double nearest = step * std::round(angle / step) + 0.5 * step;
  const Point2 centre{kBeadRingRadius * std::cos(nearest), kBeadRingRadius * std::sin(nearest)};
  const double q = Length(p - centre) / kBeadRadius;
  if (q >= 1.0) return 0.0;
  return kBeadHeight * std::pow(1.0 - q * q, 0.6);
}

}  // namespace

double RoundedStroke(double distance, double halfWidth) {
  const double e = Clamp(-distance / halfWidth, 0.0, 1.0);
  return std::sqrt(e * (2.0 - e));
}

double FaceFrameHeight(Point2 facePoint) {
  const double radius = Length(facePoint);
  return std::max(BorderHeight(radius), BeadHeight(facePoint, radius));
}

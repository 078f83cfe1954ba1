// The front face: a large faceted star in a sunburst, inside a fine ring,
// with a circle of small stars pointing outwards around it.

#include <algorithm>
#include <cmath>

#include "tools/coin_art.h"
#include "tools/face_frame.h"
#include "tools/face_painter.h"
#include "tools/shape_2d.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The centre star, one tip straight up.
constexpr Star kCentreStar{5, 0.47, 0.19, 0.5 * kPi};
constexpr double kCentreStarBase = 0.012;
constexpr double kCentreStarRise = 0.085;

// Fine raised ring around the sunburst.
constexpr double kInnerRingRadius = 0.565;
constexpr double kInnerRingHalfWidth = 0.007;
constexpr double kInnerRingHeight = 0.018;

// Sunburst: shallow radial ripples between the centre star and the ring,
// fading in from the star's notches.
constexpr int kRayCount = 72;
constexpr double kRayHeight = 0.006;
constexpr double kRaysFrom = 0.16;

// The circle of small stars.
constexpr int kSmallStarCount = 12;
constexpr double kSmallStarRingRadius = 0.70;
constexpr double kSmallStarOuter = 0.072;
constexpr double kSmallStarInner = 0.030;
constexpr double kSmallStarBase = 0.008;
constexpr double kSmallStarRise = 0.036;

// A faceted star with a low vertical step at its outline; `wall` is the
// width over which the step is smoothed.
double RaisedStar(const Star& star, Point2 p, double base, double rise) {
  const double wall = 0.0035;
  if (Dot(p, p) > (star.outerRadius + wall) * (star.outerRadius + wall)) return 0.0;
  const StarSample sample = SampleStar(star, p);
  if (sample.distance > wall) return 0.0;
  return SmoothStep(wall, -wall, sample.distance) * (base + rise * sample.facet);
}

double SunburstHeight(Point2 p, double radius) {
  if (radius < kRaysFrom || radius > kInnerRingRadius) return 0.0;
  const double angle = std::atan2(p.y, p.x);
  const double fade = SmoothStep(kRaysFrom, kRaysFrom + 0.08, radius) *
                      SmoothStep(kInnerRingRadius, kInnerRingRadius - 0.03, radius);
  return kRayHeight * fade * 0.5 * (1.0 + std::cos(kRayCount * angle));
}

double SmallStarHeight(Point2 p, double radius) {
  if (std::fabs(radius - kSmallStarRingRadius) > kSmallStarOuter) return 0.0;
  const double angle = std::atan2(p.y, p.x);
  const double step = 2.0 * kPi / kSmallStarCount;
  // One star sits straight above the centre star's top tip.
  const double offset = 0.5 * kPi;
  const double nearest = step * std::round((angle - offset) / step) + offset;
  const Point2 centre{kSmallStarRingRadius * std::cos(nearest),
                      kSmallStarRingRadius * std::sin(nearest)};
  const Star star{5, kSmallStarOuter, kSmallStarInner, nearest};
  return RaisedStar(star, p - centre, kSmallStarBase, kSmallStarRise);
}

double FrontRelief(Point2 p) {
  const double radius = Length(p);
  double height = FaceFrameHeight(p);
  if (radius < kFaceDesignRadius) {
    height = std::max(height, RaisedStar(kCentreStar, p, kCentreStarBase, kCentreStarRise));
    height = std::max(height, SunburstHeight(p, radius));
    const double ring = std::fabs(radius - kInnerRingRadius) - kInnerRingHalfWidth;
    height = std::max(height, kInnerRingHeight * RoundedStroke(ring, kInnerRingHalfWidth));
    height = std::max(height, SmallStarHeight(p, radius));
  }
  return height;
}

}  // namespace

CoinArt PaintFrontFace() {
  return PaintFace(FrontRelief);
}

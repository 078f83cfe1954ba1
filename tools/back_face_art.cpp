// The back face: the numeral 10 inside an open laurel wreath, tied at the
// bottom, with a small star in the gap at the top.

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/coin_art.h"
#include "tools/face_frame.h"
#include "tools/face_painter.h"
#include "tools/shape_2d.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// The numeral, drawn as strokes with a rounded cross-section.
constexpr double kNumeralHeight = 0.052;
constexpr double kStrokeHalfWidth = 0.046;
constexpr double kFootHalfWidth = 0.030;
constexpr double kNumeralBevel = 0.022;
constexpr double kNumeralTop = 0.245;
constexpr double kNumeralBottom = -0.245;
constexpr double kOneX = -0.165;
constexpr Point2 kZeroCentre{0.125, 0.0};
constexpr double kZeroSemiX = 0.125;
constexpr double kZeroSemiY = 0.245;

// The wreath: two branches along a circle, each from the knot at the bottom
// up one side, ending short of the top.
constexpr double kWreathRadius = 0.655;
constexpr double kBranchStart = -0.5 * kPi - 0.16;  // the left branch, near the knot
constexpr double kBranchSweep = 0.80 * kPi;         // clockwise, up the left side
constexpr int kLeafPairs = 12;
constexpr double kStemHalfWidth = 0.010;
constexpr double kStemHeight = 0.016;
constexpr double kLeafHalfLength = 0.074;
constexpr double kLeafHalfWidth = 0.028;
constexpr double kLeafOffset = 0.052;
constexpr double kLeafSplay = 0.50;  // radians between leaf and stem
constexpr double kLeafHeight = 0.040;

constexpr double kKnotRadius = 0.026;
constexpr double kKnotHeight = 0.032;

constexpr Star kTopStar{5, 0.062, 0.026, 0.5 * kPi};

double NumeralHeight(Point2 p) {
  if (std::fabs(p.x) > 0.36 || std::fabs(p.y) > 0.30) return 0.0;
  const double stem = SegmentDistance(p, {kOneX, kNumeralBottom}, {kOneX, kNumeralTop});
  const double flag =
      SegmentDistance(p, {kOneX, kNumeralTop}, {kOneX - 0.105, kNumeralTop - 0.085});
  const double foot =
      SegmentDistance(p, {kOneX - 0.085, kNumeralBottom}, {kOneX + 0.085, kNumeralBottom});
  const double zero = std::fabs(EllipseDistance(p, kZeroCentre, kZeroSemiX, kZeroSemiY));
  // One outline for all strokes, so that they join without creases.
  const double outline = std::min(std::min(stem, flag) - kStrokeHalfWidth,
                                  std::min(foot - kFootHalfWidth, zero - kStrokeHalfWidth));
  if (outline >= 0.0) return 0.0;
  // Struck lettering: a steep bevel up to a nearly flat, slightly crowned top.
  const double bevel = SmoothStep(0.0, kNumeralBevel, -outline);
  const double crown = Clamp(-outline / kStrokeHalfWidth, 0.0, 1.0);
  return kNumeralHeight * (0.8 * bevel + 0.2 * crown);
}

// A leaf folded along its midrib: two facets meeting in a ridge, lowest at
// the outline. `local` has the leaf's axis along x, tip towards +x.
double LeafHeight(Point2 local, double size) {
  const double halfLength = kLeafHalfLength * size;
  const double halfWidth = kLeafHalfWidth * size;
  if (std::fabs(local.x) >= halfLength || std::fabs(local.y) >= halfWidth) return 0.0;
  const double radius = (halfLength * halfLength + halfWidth * halfWidth) / (2.0 * halfWidth);
  const double edge = std::sqrt(radius * radius - local.x * local.x) - (radius - halfWidth);
  if (edge <= 0.0) return 0.0;
  const double across = std::fabs(local.y) / edge;
  if (across >= 1.0) return 0.0;
  // Soft shoulder at the outline so the leaf does not end in a cliff.
  const double shoulder = SmoothStep(1.0, 0.8, across);
  return kLeafHeight * size * shoulder * (0.35 + 0.65 * (1.0 - across));
}

struct Leaf {
  Point2 centre;
  Point2 axis;  // unit, from stem to tip
  double size;  // scale of the leaf, shrinking towards the branch's tip
};

// The leaves of the left branch, pair k at 2k (inner leaf) and 2k + 1 (outer).
const std::vector<Leaf>& BranchLeaves() {
  static const std::vector<Leaf> leaves = [] {
    std::vector<Leaf> placed;
    const double pairStep = 1.0 / kLeafPairs;
    for (int k = 0; k < kLeafPairs; ++k) {
      const double leafAlong = (k + 0.5) * pairStep;
      const double size = 1.0 - 0.35 * leafAlong;
      const double angle = kBranchStart - leafAlong * kBranchSweep;
      const Point2 onStem{kWreathRadius * std::cos(angle), kWreathRadius * std::sin(angle)};
      // The stem's direction towards the tip.
      const Point2 tangent{std::sin(angle), -std::cos(angle)};
      for (int side = -1; side <= 1; side += 2) {
        // Inner and outer leaves alternate a little along the stem.
        const double shift = side * 0.22 * pairStep * kBranchSweep * kWreathRadius;
        const Point2 axis = Rotated(tangent, side * kLeafSplay);
        const Point2 base = onStem + shift * tangent;
        placed.push_back({base + (kLeafOffset * size) * axis, axis, size});
      }
    }
    return placed;
  }();
  return leaves;
}

// One branch, on the left side; the right one is its mirror image.
double BranchHeight(Point2 p) {
  const double radius = Length(p);
  if (std::fabs(radius - kWreathRadius) > 0.11) return 0.0;
  // Position along the branch, 0 at the knot and 1 at the tip, running
  // clockwise (towards decreasing angle) from the bottom up the left side.
  double angle = std::atan2(p.y, p.x);
  double along = (kBranchStart - angle) / kBranchSweep;
  if (along < -0.2) along += 2.0 * kPi / kBranchSweep;
  if (along < -0.1 || along > 1.1) return 0.0;

  double height = 0.0;
  // The stem thins towards the tip.
  if (along >= 0.0 && along <= 1.0) {
    const double stemWidth = kStemHalfWidth * (1.0 - 0.5 * along);
    height = kStemHeight * RoundedStroke(std::fabs(radius - kWreathRadius) - stemWidth, stemWidth);
  }
  const int nearest = static_cast<int>(std::floor(along * kLeafPairs));
  const std::vector<Leaf>& leaves = BranchLeaves();
  for (int k = std::max(0, nearest - 1); k <= std::min(kLeafPairs - 1, nearest + 1); ++k) {
    for (int side = 0; side < 2; ++side) {
      const Leaf& leaf = leaves[static_cast<size_t>(2 * k + side)];
      const Point2 d = p - leaf.centre;
      height = std::max(height, LeafHeight({Dot(d, leaf.axis), Cross(leaf.axis, d)}, leaf.size));
    }
  }
  return height;
}

double KnotHeight(Point2 p) {
  const Point2 knot{0.0, -kWreathRadius};
  if (Length(p - knot) > 0.12) return 0.0;
  double height = kKnotHeight * RoundedStroke(CircleDistance(p, knot, kKnotRadius), kKnotRadius);
  // Two short ribbon ends hanging from the knot.
  for (int side = -1; side <= 1; side += 2) {
    const Point2 axis = Rotated({0.0, -1.0}, side * 0.45);
    const Point2 centre = knot + 0.055 * axis;
    const Point2 d = p - centre;
    const Point2 local{Dot(d, axis), Cross(axis, d)};
    const double ribbon = LensDistance(local, 0.045, 0.014);
    height = std::max(height, 0.7 * kKnotHeight * RoundedStroke(ribbon, 0.014));
  }
  return height;
}

double TopStarHeight(Point2 p) {
  const Point2 local = p - Point2{0.0, kWreathRadius};
  const double wall = 0.0035;
  if (Length(local) > kTopStar.outerRadius + wall) return 0.0;
  const StarSample star = SampleStar(kTopStar, local);
  if (star.distance > wall) return 0.0;
  return SmoothStep(wall, -wall, star.distance) * (0.008 + 0.036 * star.facet);
}

double BackRelief(Point2 p) {
  double height = FaceFrameHeight(p);
  if (Length(p) < kFaceDesignRadius) {
    height = std::max(height, NumeralHeight(p));
    height = std::max(height, BranchHeight(p));
    height = std::max(height, BranchHeight({-p.x, p.y}));
    height = std::max(height, KnotHeight(p));
    height = std::max(height, TopStarHeight(p));
  }
  return height;
}

}  // namespace

CoinArt PaintBackFace() {
  return PaintFace(BackRelief);
}

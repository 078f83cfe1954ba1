// The rim: milled with rounded reeds running across it from face to face,
// its two edges rounded off where they meet the faces.

#include <cmath>

#include "tools/coin_art.h"
#include "tools/height_field.h"
#include "tools/shape_2d.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

// In face units (the coin's radius is 1): the rim is 0.2 thick and 2 pi
// around; each du/dv repeat covers 1/80 of the way round.
constexpr double kRimThickness = 0.2;
constexpr double kDuDvRepeatLength = 2.0 * kPi / kRimDuDvRepeats;

// Reeds per repeat of the du/dv image: 160 around the coin.
constexpr int kReedsPerDuDvRepeat = 2;
constexpr double kReedDepth = 0.0075;
// The rounded edges: how far they reach across the rim (as a fraction of the
// thickness) and how far they fall.
constexpr double kEdgeReach = 0.16;
constexpr double kEdgeDrop = 0.010;

constexpr int kDuDvSupersampling = 4;
constexpr int kColourSupersampling = 2;

constexpr double kCrestColour[3] = {0.330, 0.248, 0.102};
constexpr double kGrooveColour[3] = {0.150, 0.108, 0.043};
constexpr double kEdgeDarkening = 0.25;

// 1 on the crest of a reed, 0 in the grooves between, a half circle across;
// `phase` counts reeds.
double ReedProfile(double phase) {
  const double u = 2.0 * (phase - std::floor(phase)) - 1.0;
  return std::sqrt(std::max(0.0, 1.0 - u * u));
}

// 1 where an edge is rounded furthest, at the two edges, 0 on the band
// between; `across` runs from 0 at the front edge to 1 at the back edge.
double EdgeRounding(double across) {
  const double fromEdge = std::min(across, 1.0 - across);
  const double t = Clamp(1.0 - fromEdge / kEdgeReach, 0.0, 1.0);
  return t * t;
}

double RimHeight(double across, double reedPhase) {
  // The reeds flatten out into the rounded edges.
  const double edge = EdgeRounding(across);
  return kReedDepth * ReedProfile(reedPhase) * (1.0 - 0.6 * edge) - kEdgeDrop * edge;
}

RgbImage PaintRimDuDv() {
  const int w = kRimDuDvWidth * kDuDvSupersampling;
  const int h = kRimDuDvHeight * kDuDvSupersampling;
  HeightField field(w, h, kRimThickness / w, kDuDvRepeatLength / h);
  for (int j = 0; j < h; ++j) {
    const double reedPhase = kReedsPerDuDvRepeat * (j + 0.5) / h;
    for (int i = 0; i < w; ++i) {
      field.At(i, j) = static_cast<float>(RimHeight((i + 0.5) / w, reedPhase));
    }
  }
  // The image repeats around the rim, and its two edges meet across the
  // wrap too, so slopes wrap both ways.
  return EncodeDuDv(field, kDuDvSupersampling, EdgeMode::kWrap);
}

RgbImage PaintRimColour() {
  // One colour repeat spans this many du/dv repeats, so the reeds of the
  // colour image fall exactly on those of the du/dv image.
  constexpr int kDuDvRepeatsPerColour = kRimDuDvRepeats / kRimColourRepeats;
  static_assert(kRimDuDvRepeats % kRimColourRepeats == 0, "the two rim images must line up");
  const double reeds = kReedsPerDuDvRepeat * kDuDvRepeatsPerColour;
  RgbImage image(kRimColourWidth, kRimColourHeight);
  const int fineW = kRimColourWidth * kColourSupersampling;
  const int fineH = kRimColourHeight * kColourSupersampling;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      double rgb[3] = {0.0, 0.0, 0.0};
      for (int j = 0; j < kColourSupersampling; ++j) {
        for (int i = 0; i < kColourSupersampling; ++i) {
          const double across = (x * kColourSupersampling + i + 0.5) / fineW;
          const double phase = reeds * (y * kColourSupersampling + j + 0.5) / fineH;
          const double crest = ReedProfile(phase);
          const double shade = 1.0 - kEdgeDarkening * EdgeRounding(across);
          for (int c = 0; c < 3; ++c) {
            rgb[c] += Mix(kGrooveColour[c], kCrestColour[c], std::sqrt(crest)) * shade;
          }
        }
      }
      uint8_t* pixel = image.At(x, y);
      const double samples = kColourSupersampling * kColourSupersampling;
      for (int c = 0; c < 3; ++c) {
        pixel[c] = static_cast<uint8_t>(std::lround(Clamp(rgb[c] / samples, 0.0, 1.0) * 255.0));
      }
    }
  }
  return image;
}

}  // namespace

CoinArt PaintRim() {
  CoinArt art;
  art.colour = PaintRimColour();
  art.duDv = PaintRimDuDv();
  return art;
}

#include "tools/face_painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "tools/height_field.h"

namespace {

// Both images are painted this many times finer and filtered down.
constexpr int kSupersampling = 2;

// Gold at display brightness, kept low because the coin's colour is added on
// top of the reflected studio and should tint it, not wash it out.
constexpr double kFieldColour[3] = {0.245, 0.178, 0.072};
constexpr double kReliefColour[3] = {0.335, 0.252, 0.105};
// Heights at which a surface counts as field and as fully raised.
constexpr double kFieldLevel = 0.003;
constexpr double kRaisedLevel = 0.022;
// Recesses: how far around a point the neighbourhood reaches, in face
// units, and how strongly a point lower than its neighbourhood darkens.
constexpr double kRecessReach = 0.022;
constexpr double kRecessDepth = 0.018;
constexpr double kRecessDarkening = 0.55;
// Tops of the relief that stand above their neighbourhood catch a little wear.
constexpr double kWearBrightening = 0.18;

// A face point for the centre of fine sample (i, j) of an image that shows
// the face disc at `discRadius` of its width.
Point2 FacePoint(int i, int j, int fineSize, double discRadius) {
  const double u = (i + 0.5) / fineSize - 0.5;
  const double v = 0.5 - (j + 0.5) / fineSize;
  return {u / discRadius, v / discRadius};
}

HeightField SampleRelief(FaceHeight relief, double discRadius) {
  const int fineSize = kFaceImageSize * kSupersampling;
  const double spacing = 1.0 / (fineSize * discRadius);
  HeightField field(fineSize, fineSize, spacing, spacing);
  for (int j = 0; j < fineSize; ++j) {
    for (int i = 0; i < fineSize; ++i) {
      field.At(i, j) = static_cast<float>(relief(FacePoint(i, j, fineSize, discRadius)));
    }
  }
  return field;
}

// Mean height over the square of half size `reach` samples around each
// sample, clamped at the edges, from a summed-area table.
std::vector<double> NeighbourhoodMean(const HeightField& field, int reach) {
  const int w = field.width;
  const int h = field.height;
  std::vector<double> sums(static_cast<size_t>(w + 1) * (h + 1), 0.0);
  auto sum = [&](int x, int y) -> double& { return sums[static_cast<size_t>(y) * (w + 1) + x]; };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      sum(x + 1, y + 1) = field.At(x, y) + sum(x, y + 1) + sum(x + 1, y) - sum(x, y);
    }
  }
  std::vector<double> mean(static_cast<size_t>(w) * h);
  for (int y = 0; y < h; ++y) {
    const int y0 = std::max(0, y - reach);
    const int y1 = std::min(h, y + reach + 1);
    for (int x = 0; x < w; ++x) {
      const int x0 = std::max(0, x - reach);
      const int x1 = std::min(w, x + reach + 1);
      const double total = sum(x1, y1) - sum(x0, y1) - sum(x1, y0) + sum(x0, y0);
      mean[static_cast<size_t>(y) * w + x] = total / ((x1 - x0) * (y1 - y0));
    }
  }
  return mean;
}

RgbImage PaintColour(const HeightField& field) {
  const int reach = static_cast<int>(std::lround(kRecessReach / field.spacingX));
  const std::vector<double> mean = NeighbourhoodMean(field, reach);
  RgbImage image(kFaceImageSize, kFaceImageSize);
  const double samples = kSupersampling * kSupersampling;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      double rgb[3] = {0.0, 0.0, 0.0};
      for (int j = 0; j < kSupersampling; ++j) {
        for (int i = 0; i < kSupersampling; ++i) {
          const int fx = x * kSupersampling + i;
          const int fy = y * kSupersampling + j;
          const double height = field.At(fx, fy);
          const double around = mean[static_cast<size_t>(fy) * field.width + fx];
          const double raised = SmoothStep(kFieldLevel, kRaisedLevel, height);
          const double recess = Clamp((around - height) / kRecessDepth, 0.0, 1.0);
          const double wear = Clamp((height - around) / kRecessDepth, 0.0, 1.0);
          const double shade = (1.0 - kRecessDarkening * recess) * (1.0 + kWearBrightening * wear);
          for (int c = 0; c < 3; ++c) {
            rgb[c] += Mix(kFieldColour[c], kReliefColour[c], raised) * shade;
          }
        }
      }
      uint8_t* pixel = image.At(x, y);
      for (int c = 0; c < 3; ++c) {
        pixel[c] = static_cast<uint8_t>(std::lround(Clamp(rgb[c] / samples, 0.0, 1.0) * 255.0));
      }
    }
  }
  return image;
}

}  // namespace

CoinArt PaintFace(FaceHeight relief) {
  CoinArt art;
  art.colour = PaintColour(SampleRelief(relief, kColourDiscRadius));
  art.duDv = EncodeDuDv(SampleRelief(relief, kDuDvDiscRadius), kSupersampling, EdgeMode::kClamp);
  return art;
}

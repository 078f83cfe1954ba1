// The environment the coin reflects: a photographic studio with a gradient
// sky, a dark floor meeting it at a horizon, a large warm key light above
// left, a cool fill on the right, an overhead box and two strip lights
// behind the coin, painted as a mirror ball would show it.

#include <algorithm>
#include <cmath>

#include "tools/coin_art.h"
#include "tools/shape_2d.h"

namespace {

// Directions in the viewer's frame: x right, y up, z back towards the viewer.
struct Direction {
  double x, y, z;
};

Direction Normalized(Direction d) {
  const double length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  return {d.x / length, d.y / length, d.z / length};
}

double Dot(Direction a, Direction b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}

Direction CrossProduct(Direction a, Direction b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

struct Colour {
  double r, g, b;
};

Colour MixColour(Colour a, Colour b, double t) {
  return {Mix(a.r, b.r, t), Mix(a.g, b.g, t), Mix(a.b, b.b, t)};
}

// A flat rectangular light facing the coin, seen in the direction `centre`,
// its half sizes measured on the plane one unit away.
struct LightBox {
  Direction centre;
  double halfWidth;
  double halfHeight;
  double softness;  // width of its blurred outline, same units
  Colour colour;
};

const LightBox kLights[] = {
    // Key: large and warm, above and to the left behind the viewer, just
    // outside what the face shows when it looks straight at the viewer.
    {{-0.40, 0.37, 0.84}, 0.26, 0.19, 0.05, {1.40, 1.32, 1.18}},
    // A broad, faint bounce card right behind the viewer, so that the face
    // seen straight on is not one flat grey.
    {{0.10, 0.28, 0.95}, 0.30, 0.22, 0.22, {0.58, 0.58, 0.57}},
    // Fill: tall, dimmer and cool, to the right.
    {{0.80, 0.10, 0.58}, 0.16, 0.48, 0.08, {0.62, 0.68, 0.78}},
    // Overhead box.
    {{0.05, 1.00, 0.05}, 0.55, 0.30, 0.10, {0.85, 0.84, 0.80}},
    // Two narrow strips behind the coin that outline its rim.
    {{-0.72, 0.18, -0.66}, 0.05, 0.55, 0.03, {1.20, 1.18, 1.12}},
    {{0.66, 0.30, -0.70}, 0.07, 0.45, 0.04, {0.95, 0.97, 1.00}},
    // A small low kicker at the front right, just above the floor.
    {{0.42, -0.02, 0.90}, 0.12, 0.05, 0.03, {0.90, 0.86, 0.80}},
};

constexpr size_t kLightCount = sizeof(kLights) / sizeof(kLights[0]);

const Colour kHorizonSky{0.42, 0.43, 0.46};
const Colour kZenithSky{0.12, 0.13, 0.16};
const Colour kHorizonFloor{0.085, 0.078, 0.070};
const Colour kNadirFloor{0.025, 0.023, 0.022};

// A light box's plane: its centre direction and the horizontal and vertical
// directions across it.
struct LightFrame {
  Direction centre;
  Direction across;
  Direction along;
};

LightFrame FrameOf(const LightBox& light) {
  const Direction centre = Normalized(light.centre);
  // The overhead box, whose centre is nearly vertical, takes the viewer's x
  // as its horizontal.
  const Direction worldUp{0.0, 1.0, 0.0};
  Direction across = CrossProduct(worldUp, centre);
  if (Dot(across, across) < 1e-6) across = {1.0, 0.0, 0.0};
  across = Normalized(across);
  return {centre, across, CrossProduct(centre, across)};
}

// How much of the light box covers direction d, 0 to 1, brightest in its
// middle like a diffuser.
double LightCoverage(const LightBox& light, const LightFrame& frame, Direction d) {
  const double facing = Dot(d, frame.centre);
  if (facing <= 0.0) return 0.0;
  const double u = Dot(d, frame.across) / facing;
  const double v = Dot(d, frame.along) / facing;
  const double corner = 0.04;
  const Point2 q{std::fabs(u) - light.halfWidth + corner, std::fabs(v) - light.halfHeight + corner};
  if (q.x > light.softness + corner || q.y > light.softness + corner) return 0.0;
  const double outside = Length({std::max(q.x, 0.0), std::max(q.y, 0.0)});
  const double distance = outside + std::min(std::max(q.x, q.y), 0.0) - corner;
  const double edge = SmoothStep(light.softness, -light.softness, distance);
  const double hot =
      1.0 - 0.25 * std::min(1.0, (u * u) / (light.halfWidth * light.halfWidth) +
                                     (v * v) / (light.halfHeight * light.halfHeight));
  return edge * hot;
}

// The horizon lies a little below the viewer's eye level, as where a studio
// floor meets its back wall, so a face seen straight on shows more sky than
// floor.
constexpr double kHorizon = -0.12;

// The coin is gold: everything it reflects comes back warmed, and only the
// lights brighter than white clip to a pale yellow core.
const Colour kGoldReflectance{1.0, 0.84, 0.60};

Colour Studio(Direction d, const LightFrame* frames) {
  const double elevation = d.y - kHorizon;
  const Colour sky = MixColour(kHorizonSky, kZenithSky, std::sqrt(Clamp(elevation, 0.0, 1.0)));
  const Colour floor =
      MixColour(kHorizonFloor, kNadirFloor, std::sqrt(Clamp(-elevation, 0.0, 1.0)));
  Colour c = MixColour(floor, sky, SmoothStep(-0.012, 0.012, elevation));
  // A faint glow along the horizon line.
  const double glow = 0.10 * std::exp(-(elevation * elevation) / 0.0008);
  c = {c.r + glow, c.g + glow, c.b + glow};
  for (size_t i = 0; i < kLightCount; ++i) {
    const LightBox& light = kLights[i];
    const double coverage = LightCoverage(light, frames[i], d);
    if (coverage > 0.0) c = MixColour(c, light.colour, coverage);
  }
  return {c.r * kGoldReflectance.r, c.g * kGoldReflectance.g, c.b * kGoldReflectance.b};
}

// The direction that a mirror ball reflects towards the viewer at ball
// coordinates (x, y), each -1..1; outside the ball, the ball's outline.
Direction BallReflection(double x, double y) {
  double rr = x * x + y * y;
  if (rr > 1.0) {
    const double scale = 1.0 / std::sqrt(rr);
    x *= scale;
    y *= scale;
    rr = 1.0;
  }
  const double nz = std::sqrt(std::max(0.0, 1.0 - rr));
  return {2.0 * nz * x, 2.0 * nz * y, 2.0 * nz * nz - 1.0};
}

constexpr int kSupersampling = 2;

}  // namespace

RgbImage PaintSphereMap() {
  RgbImage image(kSphereMapSize, kSphereMapSize);
  LightFrame frames[kLightCount];
  for (size_t i = 0; i < kLightCount; ++i) frames[i] = FrameOf(kLights[i]);
  const int fine = kSphereMapSize * kSupersampling;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      Colour sum{0.0, 0.0, 0.0};
      for (int j = 0; j < kSupersampling; ++j) {
        for (int i = 0; i < kSupersampling; ++i) {
          const double s = (x * kSupersampling + i + 0.5) / fine;
          // Sphere-map generation gives upward reflections the larger t, and
          // the first row of a texture lies at t = 0: so this picture keeps
          // the floor in its first rows and the sky in its last.
          const double t = (y * kSupersampling + j + 0.5) / fine;
          const Colour c = Studio(BallReflection(2.0 * s - 1.0, 2.0 * t - 1.0), frames);
          // Clipped before filtering, so the outlines of lights brighter than
          // white stay as smooth as the rest.
          sum = {sum.r + std::min(1.0, c.r), sum.g + std::min(1.0, c.g),
                 sum.b + std::min(1.0, c.b)};
        }
      }
      const double samples = kSupersampling * kSupersampling;
      uint8_t* pixel = image.At(x, y);
      pixel[0] = static_cast<uint8_t>(std::lround(sum.r / samples * 255.0));
      pixel[1] = static_cast<uint8_t>(std::lround(sum.g / samples * 255.0));
      pixel[2] = static_cast<uint8_t>(std::lround(sum.b / samples * 255.0));
    }
  }
  return image;
}

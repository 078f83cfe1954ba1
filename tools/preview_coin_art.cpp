// Renders the coin on the processor in a few poses, the way the saver's two
// passes combine the seven images, and writes the poses side by side as one
// PNG: the sphere map looked up through sphere-map coordinates of the flat
// surface, offset by 0.04 times the du/dv sample, plus the colour image.
// Textures are filtered trilinearly from box-filtered mipmaps, the du/dv
// levels averaged as signed values unless --unsigned-dudv-mipmaps asks for
// plain byte averages.
//
// usage: preview_coin_art OUTPUT.png [--unsigned-dudv-mipmaps] [--tile WxH] [--pose N]

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "tools/coin_art.h"
#include "tools/png_writer.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

struct V3 {
  double x, y, z;
};

V3 operator+(V3 a, V3 b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
V3 operator-(V3 a, V3 b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
V3 operator*(double s, V3 a) {
  return {s * a.x, s * a.y, s * a.z};
}
double Dot(V3 a, V3 b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
// The vector must not be zero: the division would turn its components into NaN.
V3 Unit(V3 a) {
  return (1.0 / std::sqrt(Dot(a, a))) * a;
}

// Rodrigues' rotation of v about the unit axis k.
V3 Rotate(V3 v, V3 k, double angle) {
  const double c = std::cos(angle);
  const double s = std::sin(angle);
  const V3 cross{k.y * v.z - k.z * v.y, k.z * v.x - k.x * v.z, k.x * v.y - k.y * v.x};
  // A positive angle turns counterclockwise when the axis points at the viewer: a quarter turn
  // about y takes +x to -z.
  return c * v + s * cross + ((1.0 - c) * Dot(k, v)) * k;
}

// One texture as a stack of mip levels of floats: three channels for colour
// images, two (du, dv in -1..1) for bump images.
struct MipTexture {
  int channels = 0;
  // Sizes share their index with `levels`: entry 0 is the full image and the last is 1 x 1.
  std::vector<int> widths, heights;
  std::vector<std::vector<float>> levels;
};

// Halves the image step by step, carrying two copies of the current level: decoded floats and raw
// byte values. The raw copy is rounded to whole bytes at each level, and its decoded values
// replace the float averages when unsigned averaging is asked for on a du/dv image.
MipTexture BuildMips(const RgbImage& image, bool duDv, bool unsignedAverages) {
  MipTexture t;
  t.channels = duDv ? 2 : 3;
  std::vector<float> level(static_cast<size_t>(image.width) * image.height * t.channels);
  // Unsigned averaging is kept in raw byte values and decoded at the end.
  std::vector<float> raw = level;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const uint8_t* p = image.At(x, y);
      for (int c = 0; c < t.channels; ++c) {
        const size_t i = (static_cast<size_t>(y) * image.width + x) * t.channels + c;
        raw[i] = p[c];
        // Byte 128 reads as -128, which would decode to slightly below -1, hence the lower limit.
        level[i] = duDv ? std::max(-1.0f, static_cast<int8_t>(p[c]) / 127.0f) : p[c] / 255.0f;
      }
    }
  }
  int w = image.width;
  int h = image.height;
  t.widths.push_back(w);
  t.heights.push_back(h);
  t.levels.push_back(level);
  // A side that has reached 1 stays there while the other shrinks: 8 x 2 goes to 4 x 1, 2 x 1 and
  // 1 x 1.
  while (w > 1 || h > 1) {
    const int nw = std::max(1, w / 2);
    const int nh = std::max(1, h / 2);
    std::vector<float> next(static_cast<size_t>(nw) * nh * t.channels);
    std::vector<float> nextRaw(next.size());
    for (int y = 0; y < nh; ++y) {
      for (int x = 0; x < nw; ++x) {
        // The limit matters once a side is 1 texel long: both indices are then 0 and the texel
        // counts twice, keeping the weights at a full 1.
        const int x0 = 2 * x, x1 = std::min(w - 1, 2 * x + 1);
        const int y0 = 2 * y, y1 = std::min(h - 1, 2 * y + 1);
        for (int c = 0; c < t.channels; ++c) {
          auto at = [&](const std::vector<float>& v, int xx, int yy) {
            return v[(static_cast<size_t>(yy) * w + xx) * t.channels + c];
          };
          const size_t i = (static_cast<size_t>(y) * nw + x) * t.channels + c;
          next[i] = 0.25f *
                    (at(level, x0, y0) + at(level, x1, y0) + at(level, x0, y1) + at(level, x1, y1));
          const int sum = static_cast<int>(at(raw, x0, y0) + at(raw, x1, y0) + at(raw, x0, y1) +
                                           at(raw, x1, y1));
          // Adding 2 before the shift rounds to the nearest byte. For du/dv bytes 1, 1, 255, 255,
          // which mean +1 and -1 twice each, the sum 512 gives 128 and decodes to -1, while the
          // signed average is 0.
          nextRaw[i] = static_cast<float>((sum + 2) >> 2);
          if (duDv && unsignedAverages) {
            next[i] =
                std::max(-1.0f, static_cast<int8_t>(static_cast<uint8_t>(nextRaw[i])) / 127.0f);
          }
        }
      }
    }
    // The sizes describe both copies, since `at` computes its index with w, so all four move to
    // the new level together.
    level = next;
    raw = nextRaw;
    w = nw;
    h = nh;
    t.widths.push_back(w);
    t.heights.push_back(h);
    t.levels.push_back(level);
  }
  return t;
}

// Repeating maps -1 to n - 1; otherwise an index outside the image takes the nearest edge texel.
int WrapIndex(int i, int n, bool repeat) {
  return repeat ? ((i % n) + n) % n : std::min(n - 1, std::max(0, i));
}

void SampleLevel(const MipTexture& t, int level, double s, double tt, bool repeat, float* out) {
  const int w = t.widths[level];
  const int h = t.heights[level];
  // Texel centres lie at half positions, hence the 0.5. With w = 4, s = 0.5 gives 1.5, halfway
  // between texels 1 and 2; s = 0 gives -0.5, which blends in texel -1 through WrapIndex.
  const double fx = s * w - 0.5;
  const double fy = tt * h - 0.5;
  const int x0 = static_cast<int>(std::floor(fx));
  const int y0 = static_cast<int>(std::floor(fy));
  const double ax = fx - x0;
  const double ay = fy - y0;
  const std::vector<float>& v = t.levels[level];
  for (int c = 0; c < t.channels; ++c) {
    auto at = [&](int x, int y) {
      return v[(static_cast<size_t>(WrapIndex(y, h, repeat)) * w + WrapIndex(x, w, repeat)) *
                   t.channels +
               c];
    };
    const double top = at(x0, y0) * (1 - ax) + at(x0 + 1, y0) * ax;
    const double bottom = at(x0, y0 + 1) * (1 - ax) + at(x0 + 1, y0 + 1) * ax;
    out[c] = static_cast<float>(top * (1 - ay) + bottom * ay);
  }
}

// Trilinear lookup; `footprint` is the pixel's extent in level-0 texels.
void Sample(const MipTexture& t, double s, double tt, double footprint, bool repeat, float* out) {
  // A footprint of 4 texels gives level 2, and one of 6 gives about 2.58, a blend of levels 2 and
  // 3. Footprints up to 1 use level 0, and the tiny minimum keeps a zero footprint out of the
  // logarithm.
  const double lod = std::max(0.0, std::log2(std::max(footprint, 1e-9)));
  const int last = static_cast<int>(t.levels.size()) - 1;
  const int l0 = std::min(last, static_cast<int>(std::floor(lod)));
  // Past the smallest level, l0 and l1 are the same, so the blend returns that level whatever the
  // weight.
  const int l1 = std::min(last, l0 + 1);
  const double f = std::min(1.0, lod - l0);
  float a[3] = {0, 0, 0};
  float b[3] = {0, 0, 0};
  SampleLevel(t, l0, s, tt, repeat, a);
  SampleLevel(t, l1, s, tt, repeat, b);
  for (int c = 0; c < t.channels; ++c) out[c] = static_cast<float>(a[c] * (1 - f) + b[c] * f);
}

struct Textures {
  MipTexture front, frontDuDv, back, backDuDv, side, sideDuDv, sphere;
};

// The coin's own axes in eye space, with `normal` pointing out of the front face. They must stay
// unit length and perpendicular, because plain dot products with them serve as coordinates on the
// coin.
struct Pose {
  V3 right, up, normal;
};

// The coin in the saver's eye space: centre 100 units ahead, radius 50,
// faces 5 units either side of the centre.
constexpr double kDistance = 100.0;
constexpr double kRadius = 50.0;
constexpr double kHalfThickness = 5.0;

// kNone means a miss in a Hit, but no restriction when passed to Intersect as `only`.
enum class Piece { kNone, kFront, kBack, kRim };

struct Hit {
  Piece piece = Piece::kNone;
  // Starts farther away than the coin can be, so the first real hit replaces it.
  double t = 1e30;
  V3 point{0, 0, 0};  // relative to the coin's centre
};

// Finds where a ray from the eye at the origin meets the coin. Without a restriction the nearest
// piece wins, within its true outline. With `only` set, that piece's plane or cylinder is extended
// past its edges, so a neighbouring ray that just leaves the piece can still yield coordinates for
// the footprint.
Hit Intersect(const Pose& pose, V3 dir, Piece only) {
  const V3 centre{0, 0, -kDistance};
  Hit best;
  for (int side = -1; side <= 1; side += 2) {
    const Piece piece = side > 0 ? Piece::kFront : Piece::kBack;
    if (only != Piece::kNone && only != piece) continue;
    const V3 n = static_cast<double>(side) * pose.normal;
    const double facing = Dot(dir, n);
    if (facing >= 0.0) continue;  // turned away: culled
    const V3 onPlane = centre + kHalfThickness * n;
    // For an unturned coin and a ray straight ahead, the front plane lies at z = -95 and this
    // gives -95 / -1 = 95.
    const double t = Dot(onPlane, n) / facing;
    const V3 q = t * dir - centre;
    const double a = Dot(q, pose.right);
    const double b = Dot(q, pose.up);
    if (only == Piece::kNone && a * a + b * b > kRadius * kRadius) continue;
    if (t > 0 && t < best.t) best = {piece, t, q};
  }
  if (only == Piece::kNone || only == Piece::kRim) {
    const V3 n = pose.normal;
    // Dropping the parts along the axis reduces the cylinder to a circle, leaving a quadratic in
    // t.
    const V3 d = dir - Dot(dir, n) * n;
    const V3 c = centre - Dot(centre, n) * n;
    const double qa = Dot(d, d);
    const double qb = -2.0 * Dot(d, c);
    const double qc = Dot(c, c) - kRadius * kRadius;
    const double disc = qb * qb - 4 * qa * qc;
    // A qa near zero means the ray runs along the axis and cannot cross the side wall; it would
    // also divide by almost zero below.
    if (disc >= 0 && qa > 1e-12) {
      // The smaller root is where the ray enters the cylinder; the larger is on the far wall, seen
      // from inside.
      const double t = (-qb - std::sqrt(disc)) / (2 * qa);
      const V3 q = t * dir - centre;
      const double h = Dot(q, n);
      if (t > 0 && t < best.t && (only == Piece::kRim || std::fabs(h) <= kHalfThickness)) {
        best = {Piece::kRim, t, q};
      }
    }
  }
  return best;
}

struct Coords {
  double s, t;       // colour image
  double ds, dt;     // du/dv image
  V3 surfaceNormal;  // for sphere-map generation
};

// Maps a hit to positions in the piece's two images and gives the flat surface's outward normal.
// On the faces, b is subtracted because t runs down the picture; the two images use different
// scales, so a = 1 lands at s = 0.99 in colour and 0.995 in du/dv.
Coords TextureCoords(const Pose& pose, const Hit& hit) {
  const double a = Dot(hit.point, pose.right) / kRadius;
  const double b = Dot(hit.point, pose.up) / kRadius;
  Coords c{};
  switch (hit.piece) {
    case Piece::kFront:
      c = {0.5 + 0.49 * a, 0.5 - 0.49 * b, 0.5 + 0.495 * a, 0.5 - 0.495 * b, pose.normal};
      break;
    case Piece::kBack:
      // From behind, pose.right points to the viewer's left, so a is negated to keep the back
      // picture from appearing mirrored.
      c = {0.5 - 0.49 * a, 0.5 - 0.49 * b, 0.5 - 0.495 * a, 0.5 - 0.495 * b, -1.0 * pose.normal};
      break;
    case Piece::kRim: {
      // Rim point i lies at c(i) * right - s(i) * up, t running with i.
      double angle = std::atan2(-b, a);
      // atan2 returns values down to -pi; the shift makes `around` run from 0 to 1 in one turn. A
      // point at -up has angle pi / 2 and so 0.25.
      if (angle < 0) angle += 2 * kPi;
      const double around = angle / (2 * kPi);
      // Runs from 0 at the front edge, height +5, to 1 at the back edge, height -5, the same
      // direction as in the painted rim.
      const double across = (kHalfThickness - Dot(hit.point, pose.normal)) / (2 * kHalfThickness);
      // The repeat counts push t past 1, so these coordinates need the repeating lookup.
      c = {across, kRimColourRepeats * around, across, kRimDuDvRepeats * around,
           Unit(a * pose.right + b * pose.up)};
      break;
    }
    case Piece::kNone:
      break;
  }
  return c;
}

// The eye looks along -z with a vertical opening of 75 degrees. Pixel rows run down while y runs
// up, hence the reversed sign; the middle of the picture gives the direction (0, 0, -1).
V3 RayThrough(double px, double py, int width, int height) {
  const double half = std::tan(37.5 * kPi / 180.0);
  const double aspect = static_cast<double>(width) / height;
  const double x = (2.0 * px / width - 1.0) * half * aspect;
  const double y = (1.0 - 2.0 * py / height) * half;
  return Unit({x, y, -1.0});
}

// Extent of one screen pixel in texels of a w x h image, from the texture
// coordinates of neighbouring pixels on the same piece.
double Footprint(const Coords& c, const Coords& cx, const Coords& cy, bool duDv, int w, int h) {
  const double s0 = duDv ? c.ds : c.s, t0 = duDv ? c.dt : c.t;
  const double sx = (duDv ? cx.ds : cx.s) - s0, tx = (duDv ? cx.dt : cx.t) - t0;
  const double sy = (duDv ? cy.ds : cy.s) - s0, ty = (duDv ? cy.dt : cy.t) - t0;
  // Around the rim the coordinate wraps at the seam; a jump there is not a footprint.
  auto fold = [](double v) { return std::fabs(v) > 0.5 ? 0.0 : v; };
  const double fx = std::hypot(fold(sx) * w, fold(tx) * h);
  const double fy = std::hypot(fold(sy) * w, fold(ty) * h);
  // Taking the larger extent picks one level for both directions, so a surface seen at a slant is
  // blurred rather than left to alias. A step of 0.01 across 512 texels counts as 5.12.
  return std::max(fx, fy);
}

// Colours one screen point: find the piece, derive its coordinates and footprints, bend the
// reflection lookup with the du/dv sample, then add the paint. A miss stays black.
void Shade(const Textures& tex, const Pose& pose, double px, double py, int width, int height,
           float* rgb) {
  const V3 dir = RayThrough(px, py, width, height);
  const Hit hit = Intersect(pose, dir, Piece::kNone);
  rgb[0] = rgb[1] = rgb[2] = 0.0f;
  if (hit.piece == Piece::kNone) return;
  const Coords c = TextureCoords(pose, hit);
  // The neighbouring rays are held to the piece that was hit; differences between coordinates of
  // two different pieces would mean nothing as a footprint.
  const Coords cx =
      TextureCoords(pose, Intersect(pose, RayThrough(px + 1, py, width, height), hit.piece));
  const Coords cy =
      TextureCoords(pose, Intersect(pose, RayThrough(px, py + 1, width, height), hit.piece));

  const MipTexture* colour = &tex.front;
  const MipTexture* duDv = &tex.frontDuDv;
  if (hit.piece == Piece::kBack) {
    colour = &tex.back;
    duDv = &tex.backDuDv;
  } else if (hit.piece == Piece::kRim) {
    colour = &tex.side;
    duDv = &tex.sideDuDv;
  }
  // Sphere-map generation: the eye vector reflected about the normal.
  const V3 u = dir;
  const V3 n = c.surfaceNormal;
  const V3 r = u - (2.0 * Dot(n, u)) * n;
  // Dividing by m brings r.x and r.y into -0.5..0.5. A surface facing the eye squarely has r = (0,
  // 0, 1) and m = 4, which hits the centre of the sphere map.
  const double m = 2.0 * std::sqrt(r.x * r.x + r.y * r.y + (r.z + 1.0) * (r.z + 1.0));
  float offset[2] = {0, 0};
  Sample(*duDv, c.ds, c.dt, Footprint(c, cx, cy, true, duDv->widths[0], duDv->heights[0]), true,
         offset);
  const double s = r.x / m + 0.5 + 0.04 * offset[0];
  const double t = r.y / m + 0.5 + 0.04 * offset[1];
  float env[3];
  // The offset can push the lookup past the picture's border, where clamping avoids picking up the
  // opposite side. This lookup uses the full-size level whatever the footprint.
  SampleLevel(tex.sphere, 0, s, t, false, env);
  float paint[3];
  Sample(*colour, c.s, c.t, Footprint(c, cx, cy, false, colour->widths[0], colour->heights[0]),
         true, paint);
  // The cap keeps the averaged samples within 0..1, which the byte conversion in main relies on.
  for (int k = 0; k < 3; ++k) rgb[k] = std::min(1.0f, env[k] + paint[k]);
}

// Turning all three axes by the same rotation keeps them perpendicular. The axis may have any
// length but zero, as it is normalised first.
Pose Turned(V3 axis, double degrees) {
  const V3 k = Unit(axis);
  const double a = degrees * kPi / 180.0;
  return {Rotate({1, 0, 0}, k, a), Rotate({0, 1, 0}, k, a), Rotate({0, 0, 1}, k, a)};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT.png [--unsigned-dudv-mipmaps] [--tile WxH] [--pose N]\n",
                 argv[0]);
    return 2;
  }
  bool unsignedAverages = false;
  int tileW = 480;
  int tileH = 360;
  // Negative means the whole sheet; otherwise the index of the one pose to draw, counted from 0.
  int only = -1;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--unsigned-dudv-mipmaps") == 0) {
      // An option given last without its value fails the i + 1 test below and ends up reported as
      // unknown.
      unsignedAverages = true;
    } else if (std::strcmp(argv[i], "--tile") == 0 && i + 1 < argc) {
      if (std::sscanf(argv[++i], "%dx%d", &tileW, &tileH) != 2 || tileW < 16 || tileH < 16) {
        std::fprintf(stderr, "bad tile size\n");
        return 2;
      }
    } else if (std::strcmp(argv[i], "--pose") == 0 && i + 1 < argc) {
      only = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "unknown option %s\n", argv[i]);
      return 2;
    }
  }
  const CoinArt front = PaintFrontFace();
  const CoinArt back = PaintBackFace();
  const CoinArt rim = PaintRim();
  Textures tex;
  tex.front = BuildMips(front.colour, false, false);
  tex.frontDuDv = BuildMips(front.duDv, true, unsignedAverages);
  tex.back = BuildMips(back.colour, false, false);
  tex.backDuDv = BuildMips(back.duDv, true, unsignedAverages);
  tex.side = BuildMips(rim.colour, false, false);
  tex.sideDuDv = BuildMips(rim.duDv, true, unsignedAverages);
  tex.sphere = BuildMips(PaintSphereMap(), false, false);

  const Pose poses[] = {
      Turned({1, 0, 0}, 0),    Turned({1, 1, 0}, 22),    Turned({0, 1, 0}, 48),
      Turned({1, 0.3, 0}, 72), Turned({-1, 1, 0}, 35),   Turned({0, 1, 0}, 86),
      Turned({0, 1, 0}, 180),  Turned({1, 0.4, 0}, 155), Turned({0.2, 1, 0}, 215),
  };
  const int poseCount = static_cast<int>(sizeof(poses) / sizeof(poses[0]));
  if (only >= poseCount) {
    std::fprintf(stderr, "there are %d poses\n", poseCount);
    return 2;
  }
  const int count = only >= 0 ? 1 : poseCount;
  const int columns = only >= 0 ? 1 : 3;
  // Rounds up so that a partly filled row still gets its space: 9 poses in 3 columns give 11 / 3 =
  // 3 rows.
  const int rows = (count + columns - 1) / columns;
  RgbImage sheet(tileW * columns, tileH * rows);
  const int grid = 2;  // samples per pixel in each direction
  for (int p = 0; p < count; ++p) {
    const int ox = (p % columns) * tileW;
    const int oy = (p / columns) * tileH;
    for (int y = 0; y < tileH; ++y) {
      for (int x = 0; x < tileW; ++x) {
        float sum[3] = {0, 0, 0};
        for (int j = 0; j < grid; ++j) {
          for (int i = 0; i < grid; ++i) {
            float rgb[3];
            // The samples sit at 0.25 and 0.75 of the pixel in each direction. Coordinates are
            // relative to the tile, so each pose has its own centred view; ox and oy come in when
            // the pixel is stored.
            Shade(tex, poses[only >= 0 ? only : p], x + (i + 0.5) / grid, y + (j + 0.5) / grid,
                  tileW, tileH, rgb);
            for (int k = 0; k < 3; ++k) sum[k] += rgb[k];
          }
        }
        uint8_t* out = sheet.At(ox + x, oy + y);
        for (int k = 0; k < 3; ++k) {
          out[k] = static_cast<uint8_t>(std::lround(sum[k] / (grid * grid) * 255.0));
        }
      }
    }
  }
  if (!WritePngRgb(argv[1], sheet)) {
    std::fprintf(stderr, "cannot write %s\n", argv[1]);
    return 1;
  }
  return 0;
}

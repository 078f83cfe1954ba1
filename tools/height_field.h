#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/rgb_image.h"

// Heights on a grid, rows top first. `spacingX` and `spacingY` are the
// distances between neighbouring samples in the units of the heights, so the
// slope between two samples is their difference over the spacing.
struct HeightField {
  int width = 0;
  int height = 0;
  double spacingX = 1.0;
  double spacingY = 1.0;
  std::vector<float> values;

  HeightField() = default;
  HeightField(int w, int h, double dx, double dy)
      : width(w), height(h), spacingX(dx), spacingY(dy), values(static_cast<size_t>(w) * h, 0.f) {}

  float& At(int x, int y) { return values[static_cast<size_t>(y) * width + x]; }
  float At(int x, int y) const { return values[static_cast<size_t>(y) * width + x]; }
};

// How samples beyond the grid's edges are found when taking slopes.
enum class EdgeMode { kClamp, kWrap };

// The du/dv image of a height field that was sampled `factor` times finer
// than the result in both directions (width and height divisible by it).
// Each pixel holds the sideways components of the surface's unit normal,
// averaged over its factor x factor block, times 127: du is the component
// towards the right of the picture and dv the component towards its top,
// both as two's complement bytes in red and green; blue is 0. Averaging the
// normals, not the heights, keeps steep walls from aliasing. A flat surface
// gives exactly 0; no slope, however steep, goes past +-127.
RgbImage EncodeDuDv(const HeightField& field, int factor, EdgeMode edges);

// The signed byte that a du/dv value in [-1, 1] is stored as, rounded to the
// nearest of -127..127.
uint8_t DuDvByte(double value);

/*
 * Turns a grid of heights into a smaller picture of surface normals. Each output pixel covers a
 * block of fine samples; every sample's slopes come from its neighbours, become a unit normal, and
 * the normals' sideways parts are averaged and packed as signed bytes. The edge mode decides which
 * sample stands in for one beyond the grid.
 */
#include "tools/height_field.h"

#include <algorithm>
#include <cmath>

namespace {

int Neighbour(int i, int size, EdgeMode edges) {
  // The remainder of a negative index is negative in C++, so size is added and the remainder taken
  // again: with size 8, -1 wraps to 7.
  if (edges == EdgeMode::kWrap) return (i % size + size) % size;
  return std::min(size - 1, std::max(0, i));
}

}  // namespace

uint8_t DuDvByte(double value) {
  const long rounded = std::lround(std::min(1.0, std::max(-1.0, value)) * 127.0);
  return static_cast<uint8_t>(static_cast<int8_t>(rounded));
}

RgbImage EncodeDuDv(const HeightField& field, int factor, EdgeMode edges) {
  RgbImage image(field.width / factor, field.height / factor);
  const double samples = static_cast<double>(factor) * factor;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      double rightward = 0.0;
      double upward = 0.0;
      for (int j = 0; j < factor; ++j) {
        const int fy = y * factor + j;
        const int above = Neighbour(fy - 1, field.height, edges);
        const int below = Neighbour(fy + 1, field.height, edges);
        for (int i = 0; i < factor; ++i) {
          const int fx = x * factor + i;
          const int left = Neighbour(fx - 1, field.width, edges);
          const int right = Neighbour(fx + 1, field.width, edges);
          // Central differences; the rows run downwards, so the slope towards
          // the top is the negated slope along the rows.
          const double slopeRight =
              (field.At(right, fy) - field.At(left, fy)) / (2.0 * field.spacingX);
          const double slopeUp =
              -(field.At(fx, below) - field.At(fx, above)) / (2.0 * field.spacingY);
          // The unit normal of z = h(x, y) is (-hx, -hy, 1) / |...|.
          const double length = std::sqrt(1.0 + slopeRight * slopeRight + slopeUp * slopeUp);
          // The division by length bounds the result: a slope of 1 to the right gives -0.707,
          // stored as -90.
          rightward += -slopeRight / length;
          upward += -slopeUp / length;
        }
      }
      uint8_t* pixel = image.At(x, y);
      pixel[0] = DuDvByte(rightward / samples);
      pixel[1] = DuDvByte(upward / samples);
      pixel[2] = 0;
    }
  }
  return image;
}

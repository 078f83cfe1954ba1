/*
 * Judges a captured picture by pixel brightness: ShowsCoin samples four corners and the centre,
 * while CoinIsCentred takes the rectangle from LitBoundsOf and compares its middle with the
 * picture's. Both share one threshold for lit, and write to `why` only when they answer false.
 */
#include "tests/host/coin_picture.h"

#include <cmath>
#include <cstdio>

namespace {

// The two limits leave a gap: a luminance of 10 is neither black nor lit, so it fails as a corner
// and as a centre.
constexpr int kBlackAtMost = 4;
constexpr int kLitAbove = 16;

int Luminance(uint32_t rgb) {
  const int r = static_cast<int>((rgb >> 16) & 0xff);
  const int g = static_cast<int>((rgb >> 8) & 0xff);
  const int b = static_cast<int>(rgb & 0xff);
  // The weights add up to 1000, so the result stays within 0..255; pure blue gives 114 * 255 /
  // 1000 = 29.
  return (299 * r + 587 * g + 114 * b) / 1000;
}

std::string Hex(uint32_t rgb) {
  char text[16];
  std::snprintf(text, sizeof text, "%06x", rgb);
  return text;
}

}  // namespace

bool ShowsCoin(const Picture& picture, std::string* why) {
  // Eight pixels keep the inset samples apart and inside: at width 8 they fall on columns 2 and 5.
  if (picture.width < 8 || picture.height < 8) {
    *why =
        "no picture (" + std::to_string(picture.width) + "x" + std::to_string(picture.height) + ")";
    return false;
  }
  const int w = picture.width;
  const int h = picture.height;
  const int corners[4][2] = {{2, 2}, {w - 3, 2}, {2, h - 3}, {w - 3, h - 3}};
  for (const auto& corner : corners) {
    const uint32_t pixel = picture.At(corner[0], corner[1]);
    if (Luminance(pixel) > kBlackAtMost) {
      *why = "corner (" + std::to_string(corner[0]) + ", " + std::to_string(corner[1]) + ") is " +
             Hex(pixel) + ", not black";
      return false;
    }
  }
  const uint32_t centre = picture.At(w / 2, h / 2);
  if (Luminance(centre) <= kLitAbove) {
    *why = "the centre is " + Hex(centre) + ", not lit";
    return false;
  }
  return true;
}

LitBounds LitBoundsOf(const Picture& picture) {
  LitBounds bounds;
  bool any = false;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      if (Luminance(picture.At(x, y)) <= kLitAbove) continue;
      if (!any) {
        // Rows run downwards, so the first lit pixel settles top for good, while left may still
        // shrink on a later row.
        bounds = {x, y, x + 1, y + 1};
        any = true;
      }
      if (x < bounds.left) bounds.left = x;
      if (x + 1 > bounds.right) bounds.right = x + 1;
      if (y + 1 > bounds.bottom) bounds.bottom = y + 1;
    }
  }
  return bounds;
}

bool CoinIsCentred(const Picture& picture, double tolerance, std::string* why) {
  const LitBounds bounds = LitBoundsOf(picture);
  if (bounds.Empty()) {
    *why = "nothing lit";
    return false;
  }
  // As right is one past the end, lit columns 40 to 59 give (40 + 60) / 2 = 50, exactly the middle
  // of a width of 100.
  const double middleX = (bounds.left + bounds.right) / 2.0;
  const double middleY = (bounds.top + bounds.bottom) / 2.0;
  const bool centred = std::fabs(middleX - picture.width / 2.0) <= tolerance * picture.width &&
                       std::fabs(middleY - picture.height / 2.0) <= tolerance * picture.height;
  if (!centred) {
    *why = "the coin spans x " + std::to_string(bounds.left) + ".." + std::to_string(bounds.right) +
           ", y " + std::to_string(bounds.top) + ".." + std::to_string(bounds.bottom) + " in " +
           std::to_string(picture.width) + "x" + std::to_string(picture.height);
  }
  return centred;
}

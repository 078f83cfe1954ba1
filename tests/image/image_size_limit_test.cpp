/*
 * Checks the calculation that turns picture edges and a pixel size into a byte count, or refuses
 * it. Each row of a table goes through one test, which compares both the answer and the count
 * written to the output.
 */
#include "image/image_size_limit.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace {

// Lets the expected answer for the largest edges follow the platform, as their product fits a
// 64-bit size_t but not a 32-bit one.
constexpr size_t kSizeMax = std::numeric_limits<size_t>::max();

struct SizeCase {
  const char* name;
  uint32_t width;
  uint32_t height;
  size_t bytesPerPixel;
  // Bounds width times height whatever the pixel size: 4096 x 4096 passes kMaxImagePixels, while
  // 4097 x 4096 fails even at 0 bytes per pixel.
  uint64_t maxPixels;
  bool fits;
  uint64_t bytes;  // when it fits
};

void PrintTo(const SizeCase& c, std::ostream* out) {
  *out << c.name;
}

// The readers bound pictures by their pixel count, textures only by what a
// size_t can count; either way an empty picture is 0 bytes and fits.
const SizeCase kCases[] = {
    {"Small", 3, 2, 3, kMaxImagePixels, true, 18},
    {"ZeroWidth", 0, 70000, 4, kMaxImagePixels, true, 0},
    {"ZeroHeight", 70000, 0, 4, kAnyPixelCount, true, 0},
    {"ZeroPixelSize", 5, 5, 0, kAnyPixelCount, true, 0},
    {"AtPixelLimit", 4096, 4096, 4, kMaxImagePixels, true, uint64_t{1} << 26},
    {"OnePastPixelLimit", 4097, 4096, 3, kMaxImagePixels, false, 0},
    {"ZeroPixelSizeStillCountsPixels", 4097, 4096, 0, kMaxImagePixels, false, 0},
    {"LargestEdgesWithPixelLimit", 0xffffffffu, 0xffffffffu, 1, kMaxImagePixels, false, 0},
    {"PastPixelLimitWithoutOne", 4097, 4096, 3, kAnyPixelCount, true, 4097ull * 4096 * 3},
    {"LargestEdgesFitOnlyA64BitSizeT", 0xffffffffu, 0xffffffffu, 1, kAnyPixelCount,
     uint64_t{0xffffffffu} * 0xffffffffu <= kSizeMax, uint64_t{0xffffffffu} * 0xffffffffu},
    {"BytesOverflowSizeT", 0xffffffffu, 0xffffffffu, 4, kAnyPixelCount, false, 0},
    {"WidestRowOfOne", 0xffffffffu, 1, 1, kAnyPixelCount, true, 0xffffffffu},
};

class ImageBufferBytesTest : public ::testing::TestWithParam<SizeCase> {};

TEST_P(ImageBufferBytesTest, CountsOrRefuses) {
  const SizeCase& c = GetParam();
  // A nonzero start value shows that a refusal writes 0 instead of leaving the output alone.
  size_t bytes = 12345;
  EXPECT_EQ(ImageBufferBytes(c.width, c.height, c.bytesPerPixel, c.maxPixels, &bytes), c.fits);
  EXPECT_EQ(uint64_t{bytes}, c.fits ? c.bytes : 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ImageBufferBytesTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SizeCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

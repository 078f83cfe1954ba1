// du/dv encoding of height fields: known slopes give known bytes, the signs
// follow the picture's right and up, and steep walls saturate instead of
// wrapping round.

#include "tools/height_field.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "png_decode.h"
#include "tools/png_writer.h"

namespace {

constexpr double kPi = 3.14159265358979323846;

int8_t Du(const RgbImage& image, int x, int y) {
  return static_cast<int8_t>(image.At(x, y)[0]);
}
int8_t Dv(const RgbImage& image, int x, int y) {
  return static_cast<int8_t>(image.At(x, y)[1]);
}

// A plane rising by `perColumn` per sample to the right and `perRow` per
// sample downwards, on unit spacing.
HeightField Plane(int size, double perColumn, double perRow) {
  HeightField field(size, size, 1.0, 1.0);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) field.At(x, y) = static_cast<float>(perColumn * x + perRow * y);
  }
  return field;
}

struct PlaneCase {
  const char* what;
  double perColumn;
  double perRow;
  int du;
  int dv;
};

// The normal of a plane with slopes (a, b) is (-a, -b, 1) / sqrt(1 + a^2 + b^2);
// du and dv are its rightward and upward components times 127.
const PlaneCase kPlanes[] = {
    {"flat", 0.0, 0.0, 0, 0},
    {"rising to the right at 45 degrees faces left", 1.0, 0.0, -90, 0},
    {"rising to the left faces right", -1.0, 0.0, 90, 0},
    {"rising towards the bottom faces up", 0.0, 1.0, 0, 90},
    {"rising towards the top faces down", 0.0, -1.0, 0, -90},
    {"half slope to the right", 0.5, 0.0, -57, 0},
    {"both ways at once", 1.0, 1.0, -73, 73},
    {"a cliff saturates, never wraps", 1000.0, 0.0, -127, 0},
    {"a cliff the other way", -1000.0, 0.0, 127, 0},
};

TEST(DuDvEncodingTest, PlanesGiveTheirNormalsSideways) {
  for (const PlaneCase& c : kPlanes) {
    SCOPED_TRACE(c.what);
    const RgbImage image = EncodeDuDv(Plane(8, c.perColumn, c.perRow), 1, EdgeMode::kClamp);
    ASSERT_EQ(image.width, 8);
    ASSERT_EQ(image.height, 8);
    // Inner pixels see the plane on both sides; the result is the same there.
    for (int y = 1; y < 7; ++y) {
      for (int x = 1; x < 7; ++x) {
        ASSERT_EQ(Du(image, x, y), c.du) << x << "," << y;
        ASSERT_EQ(Dv(image, x, y), c.dv) << x << "," << y;
        ASSERT_EQ(image.At(x, y)[2], 0);
      }
    }
  }
}

TEST(DuDvEncodingTest, SpacingScalesTheSlope) {
  // Rising 0.25 per sample with samples 0.25 apart is a slope of 1.
  HeightField field = Plane(8, 0.25, 0.0);
  field.spacingX = 0.25;
  EXPECT_EQ(Du(EncodeDuDv(field, 1, EdgeMode::kClamp), 4, 4), -90);
}

TEST(DuDvEncodingTest, SupersampledBlocksAverageTheirNormals) {
  // The same plane sampled four times finer gives the same bytes.
  HeightField fine = Plane(32, 0.25, 0.0);
  fine.spacingX = fine.spacingY = 0.25;
  const RgbImage image = EncodeDuDv(fine, 4, EdgeMode::kClamp);
  ASSERT_EQ(image.width, 8);
  EXPECT_EQ(Du(image, 3, 3), -90);

  // A ridge down the middle of one block: its two slopes cancel to no
  // offset, as signed values should (their bytes 0x39 and 0xC7 averaged as
  // unsigned numbers would give 0x80, the largest offset of all).
  HeightField ridge(4, 4, 1.0, 1.0);
  const float profile[4] = {0.0f, 1.0f, 1.0f, 0.0f};
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 4; ++x) ridge.At(x, y) = profile[x];
  }
  const RgbImage averaged = EncodeDuDv(ridge, 4, EdgeMode::kClamp);
  ASSERT_EQ(averaged.width, 1);
  EXPECT_EQ(Du(averaged, 0, 0), 0);
  EXPECT_EQ(Dv(averaged, 0, 0), 0);
}

TEST(DuDvEncodingTest, WrappedEdgesTileSeamlessly) {
  // One period of a sine across the field: with wrapping, the first column
  // sees the last as its left neighbour and gets the slope of phase 0.
  HeightField field(16, 4, 1.0, 1.0);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 16; ++x)
      field.At(x, y) = static_cast<float>(3.0 * std::sin(2 * kPi * x / 16));
  }
  const RgbImage wrapped = EncodeDuDv(field, 1, EdgeMode::kWrap);
  const RgbImage clamped = EncodeDuDv(field, 1, EdgeMode::kClamp);
  EXPECT_EQ(Du(wrapped, 0, 1), -Du(wrapped, 8, 1));
  EXPECT_LT(Du(wrapped, 0, 1), -40);
  // Clamped, the first column only sees half the rise.
  EXPECT_GT(Du(clamped, 0, 1), Du(wrapped, 0, 1));
}

TEST(DuDvEncodingTest, StoredAsTwosComplementBytes) {
  EXPECT_EQ(DuDvByte(0.0), 0x00);
  EXPECT_EQ(DuDvByte(1.0), 0x7F);
  EXPECT_EQ(DuDvByte(-1.0), 0x81);
  EXPECT_EQ(DuDvByte(-1.0 / 127.0), 0xFF);
  EXPECT_EQ(DuDvByte(-5.0), 0x81);
  EXPECT_EQ(DuDvByte(5.0), 0x7F);
}

TEST(DuDvEncodingTest, KnownSlopeSurvivesThePngFile) {
  const std::string path =
      (std::filesystem::temp_directory_path() / "lumora_dudv_known_slope.png").string();
  // 45 degrees rising to the right and rising towards the bottom at the same
  // time: du = -73 (0xB7), dv = +73 (0x49).
  const RgbImage image = EncodeDuDv(Plane(16, 1.0, 1.0), 1, EdgeMode::kClamp);
  ASSERT_TRUE(WritePngRgb(path, image));
  const DecodedPng decoded = DecodePng(path);
  std::remove(path.c_str());
  ASSERT_TRUE(decoded.ok);
  ASSERT_EQ(decoded.width, 16u);
  ASSERT_EQ(decoded.height, 16u);
  for (const int at : {17, 5 * 16 + 9, 14 * 16 + 14}) {
    const uint8_t* pixel = &decoded.pixels[static_cast<size_t>(at) * 3];
    EXPECT_EQ(pixel[0], 0xB7) << at;
    EXPECT_EQ(pixel[1], 0x49) << at;
    EXPECT_EQ(pixel[2], 0x00) << at;
  }
}

}  // namespace

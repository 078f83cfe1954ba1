// The PNG writer: exact bytes back through libpng, nothing that would make a
// reader alter them, and clean failures.

#include "tools/png_writer.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "png_decode.h"

namespace {

std::string TempPath(const char* name) {
  return (std::filesystem::temp_directory_path() / name).string();
}

TEST(PngWriterTest, WritesEveryByteAsGiven) {
  // Odd sizes, so rows are not a multiple of four bytes long.
  RgbImage image(7, 3);
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i] = static_cast<uint8_t>(i * 37);
  const std::string path = TempPath("lumora_png_writer_bytes.png");
  ASSERT_TRUE(WritePngRgb(path, image));
  const DecodedPng decoded = DecodePng(path);
  std::remove(path.c_str());
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.width, 7u);
  EXPECT_EQ(decoded.height, 3u);
  EXPECT_EQ(decoded.bitDepth, 8);
  EXPECT_EQ(decoded.colourType, 2);  // RGB, no alpha
  EXPECT_FALSE(decoded.hasGamma);
  EXPECT_FALSE(decoded.hasBackground);
  EXPECT_FALSE(decoded.hasTransparency);
  EXPECT_FALSE(decoded.hasColourProfile);
  EXPECT_EQ(decoded.pixels, image.pixels);
}

TEST(PngWriterTest, FailsCleanly) {
  const RgbImage image(4, 4);
  EXPECT_FALSE(WritePngRgb(TempPath("lumora_no_such_folder/x/y.png"), image));

  // A record whose buffer does not match its size is refused, not read past.
  RgbImage lying(4, 4);
  lying.height = 400;
  const std::string path = TempPath("lumora_png_writer_lying.png");
  EXPECT_FALSE(WritePngRgb(path, lying));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_FALSE(WritePngRgb(path, RgbImage()));
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace

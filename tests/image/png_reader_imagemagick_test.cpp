// Differential test: PNG files written by ImageMagick's convert, decoded by the
// reader and by ImageMagick itself, pixel for pixel. The files are made at test
// time, so each run covers whatever this machine's encoder writes.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <string>

#include "tests/image/observed_load.h"
#include "tests/image/png_chunk_edit.h"
#include "tests/support/scratch_dir.h"

namespace {

// Runs a shell command; true when it exits with 0. Its standard output, if
// asked for, is collected whole.
bool RunCommand(const std::string& command, std::string* output = nullptr) {
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return false;
  char buffer[4096];
  size_t got;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) {
    if (output != nullptr) output->append(buffer, got);
  }
  return pclose(pipe) == 0;
}

// A 37 x 23 picture with detail everywhere, and the same with an alpha ramp.
const char kPicture[] = "-seed 7 -size 37x23 plasma:";
const char kPictureWithAlpha[] =
    "-seed 7 -size 37x23 plasma: \\( -size 37x23 gradient:white-black \\) -alpha off "
    "-compose CopyOpacity -composite";
const char kNoBackground[] = "-define png:exclude-chunk=bKGD";

struct EncoderCase {
  const char* name;
  const char* source;
  const char* options;    // encoder settings
  const char* format;     // output format prefix before the file name, or ""
  const char* reference;  // how ImageMagick turns the file into raw bytes
  int colorType;          // what the file must hold, so a changed encoder shows
  int bitDepth;
  bool hasBackground;
  int channels;
  int tolerance;  // 16-bit narrowing and compositing round differently by one
};

void PrintTo(const EncoderCase& c, std::ostream* out) {
  *out << c.name;
}

const EncoderCase kCases[] = {
    {"Rgb8", kPicture, "", "PNG24:", "rgb:-", 2, 8, true, 3, 0},
    {"Rgb8Interlaced", kPicture, "-interlace PNG", "PNG24:", "rgb:-", 2, 8, true, 3, 0},
    {"Rgb16", kPicture, "", "PNG48:", "-depth 8 rgb:-", 2, 16, true, 3, 1},
    {"Rgba8", kPictureWithAlpha, kNoBackground, "PNG32:", "rgba:-", 6, 8, false, 4, 0},
    // No gAMA here: with one, libpng blends in linear light and ImageMagick does not.
    {"Rgba8OverBackground", kPictureWithAlpha, "-define png:exclude-chunk=gAMA,cHRM,sRGB",
     "PNG32:", "-background white -flatten -depth 8 rgb:-", 6, 8, true, 3, 1},
    {"Rgba16", kPictureWithAlpha, kNoBackground, "PNG64:", "-depth 8 rgba:-", 6, 16, false, 4, 1},
    {"Palette", kPicture, "-colors 200", "PNG8:", "rgb:-", 3, 8, false, 3, 0},
    {"PaletteWithTransparency", kPictureWithAlpha, kNoBackground, "PNG8:", "rgba:-", 3, 8, false, 4,
     0},
    {"Gray1", kPicture, "-monochrome", "", "rgb:-", 0, 1, true, 3, 0},
    {"Gray2", kPicture,
     "-colorspace Gray -depth 2 -define png:color-type=0 -define png:bit-depth=2", "", "rgb:-", 0,
     2, true, 3, 0},
    {"Gray4", kPicture,
     "-colorspace Gray -depth 4 -define png:color-type=0 -define png:bit-depth=4", "", "rgb:-", 0,
     4, true, 3, 0},
    {"Gray8", kPicture, "-colorspace Gray -define png:color-type=0 -define png:bit-depth=8", "",
     "rgb:-", 0, 8, true, 3, 0},
    {"Gray16", kPicture, "-colorspace Gray -define png:color-type=0 -define png:bit-depth=16", "",
     "-depth 8 rgb:-", 0, 16, true, 3, 1},
    {"GrayAlpha8", kPictureWithAlpha,
     "-depth 8 -colorspace Gray -define png:color-type=4 -define png:exclude-chunk=bKGD", "",
     "rgba:-", 4, 8, false, 4, 0},
};

class ImageMagickPngTest : public testing::TestWithParam<EncoderCase> {};

TEST_P(ImageMagickPngTest, MatchesImageMagicksOwnDecode) {
  const EncoderCase& c = GetParam();
  ScratchDir dir;
  const std::string path = dir.File("written.png");
  ASSERT_TRUE(RunCommand(std::string("convert ") + c.source + " " + c.options + " " + c.format +
                         "'" + path + "'"))
      << "ImageMagick's convert is needed (scripts/install-deps.sh)";

  const std::string file = ReadWholeFile(path);
  const auto header = FindChunk(file, "IHDR");
  ASSERT_TRUE(header);
  ASSERT_EQ(file[header->DataStart() + 8], c.bitDepth);
  ASSERT_EQ(file[header->DataStart() + 9], c.colorType);
  ASSERT_EQ(FindChunk(file, "bKGD").has_value(), c.hasBackground);

  std::string reference;
  ASSERT_TRUE(RunCommand("convert '" + path + "' " + c.reference, &reference));

  ObservedLoad load = ObserveLoad(path);
  ASSERT_EQ(load.result, 0) << load.errorOutput;
  EXPECT_EQ(load.image.width, 37u);
  EXPECT_EQ(load.image.height, 23u);
  ASSERT_EQ(load.image.channels, c.channels);
  const size_t bytes = size_t{load.image.width} * load.image.height * c.channels;
  ASSERT_EQ(reference.size(), bytes);
  int worst = 0;
  size_t worstAt = 0;
  for (size_t i = 0; i < bytes; ++i) {
    const int difference = std::abs(load.image.pixels[i] - static_cast<uint8_t>(reference[i]));
    if (difference > worst) {
      worst = difference;
      worstAt = i;
    }
  }
  EXPECT_LE(worst, c.tolerance) << "at pixel " << worstAt / c.channels << ", component "
                                << worstAt % c.channels;
  EXPECT_EQ(load.descriptorsLeftOpen, 0);
  std::free(load.image.pixels);
}

INSTANTIATE_TEST_SUITE_P(EncodedByImageMagick, ImageMagickPngTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<EncoderCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

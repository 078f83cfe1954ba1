/*
 * Builds small PCX files in memory from a set of header fields and a hand-written packet stream,
 * decodes them and compares result code, size and pixels. Expected pictures are written as palette
 * indices and turned into colours by the ramp helpers, so tests that set no palette depend on the
 * builder supplying that ramp. A table covers the packet rules; the single tests cover line
 * padding, the window origin, the palette position, refused variants and the path through
 * LoadImageFile.
 */
#include "image/pcx_reader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>

#include "image/image_loader.h"
#include "tests/image/reader_fixtures.h"

namespace {

// Entry i of PcxRampPalette.
Bytes Ramp(int i) {
  // Index 200 gives 200, 55, 100. Index 0 gives 0, 255, 0, which is not black, so a pixel that was
  // never written can be told from one that was written with 0.
  return {static_cast<uint8_t>(i), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i / 2)};
}

// Output of palette indices given top row first; -1 is black.
Bytes RampPixels(const std::vector<int>& indices) {
  Bytes out;
  for (int i : indices) Append(&out, i < 0 ? Bytes{0, 0, 0} : Ramp(i));
  return out;
}

Decoded Decode(const PcxFields& f) {
  return DecodeBytes(DecodePcx, BuildPcx(f));
}

// The maxima are inclusive, so 3 and 1 describe a picture of 4 x 2.
struct StreamCase {
  const char* name;
  uint16_t xMax;
  uint16_t yMax;
  Bytes stream;
  std::vector<int> expected;
};

void PrintTo(const StreamCase& c, std::ostream* out) {
  *out << c.name;
}

class PcxStreamTest : public ::testing::TestWithParam<StreamCase> {};

TEST_P(PcxStreamTest, Decodes) {
  const StreamCase& c = GetParam();
  PcxFields f;
  f.xMax = c.xMax;
  f.yMax = c.yMax;
  f.data = c.stream;
  const Decoded d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.width, uint32_t(c.xMax) + 1);
  EXPECT_EQ(d.height, uint32_t(c.yMax) + 1);
  EXPECT_EQ(d.channels, 3);
  EXPECT_EQ(d.pixels, RampPixels(c.expected));
}

// A byte with both top bits set is a run: its low six bits are the count and the next byte is the
// index, so 0xc3 0x07 is three sevens. Other bytes stand for themselves. Index 200 is 0xc8 and
// would read as a run, so it needs a run of one, while 0xbf, 191, is the highest literal.
INSTANTIATE_TEST_SUITE_P(
    Streams, PcxStreamTest,
    ::testing::Values(
        StreamCase{"Literal", 0, 0, {0x05}, {5}}, StreamCase{"Run", 2, 0, {0xc3, 0x07}, {7, 7, 7}},
        StreamCase{"HighIndexOnlyInsideRun", 1, 0, {0xc1, 0xc8, 0xbf}, {200, 191}},
        StreamCase{"RunOfZeroWritesNothing", 1, 0, {0xc0, 0x07, 0x05, 0x06}, {5, 6}},
        StreamCase{"RunCarriesIntoNextRow", 1, 1, {0x01, 0xc3, 0x09}, {1, 9, 9, 9}},
        // 4 x 2: decoding stops after the packet that reaches 8 pixels, and the
        // bytes after it (here the palette marker) are not pixels.
        StreamCase{
            "SizeFromXmaxYmax", 3, 1, {0xc5, 0x02, 0xc3, 0x03, 0x04}, {2, 2, 2, 2, 2, 3, 3, 3}},
        StreamCase{"RunPastPictureIsCut", 1, 0, {0xff, 0x04}, {4, 4}},
        StreamCase{"StreamShorterThanPictureLeavesBlack", 3, 0, {0x01, 0x02}, {1, 2, -1, -1}}),
    [](const ::testing::TestParamInfo<StreamCase>& info) { return std::string(info.param.name); });

// Odd widths are stored with an even number of bytes per line; the surplus
// index at the end of each line is padding, not the next row's first pixel.
TEST(PcxReaderTest, LinePaddingIsSkipped) {
  PcxFields f;
  f.xMax = 2;
  f.yMax = 2;
  f.bytesPerLine = 4;
  // Each line takes four indices for three pixels. The 0x3f bytes fill the fourth place, and the
  // last run of five covers three pixels, the padding and one index beyond the picture.
  f.data = {0x01, 0x02, 0x03, 0x3f, 0x04, 0xc2, 0x05, 0x3f, 0xc5, 0x06};
  const Decoded d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.width, 3u);
  EXPECT_EQ(d.pixels, RampPixels({1, 2, 3, 4, 5, 5, 6, 6, 6}));
}

TEST(PcxReaderTest, WindowStartsAtXminYmin) {
  PcxFields f;
  f.xMin = 10;
  f.yMin = 20;
  f.xMax = 11;
  f.yMax = 20;
  f.data = {0x01, 0x02};
  const Decoded d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.width, 2u);
  EXPECT_EQ(d.height, 1u);
  EXPECT_EQ(d.pixels, RampPixels({1, 2}));
}

TEST(PcxReaderTest, PaletteIsTheLast768Bytes) {
  PcxFields f;
  f.xMax = 1;
  // Picks entries 0 and 255, the first and last three palette bytes, so a palette read from a
  // shifted position shows up.
  f.data = {0x00, 0xc1, 0xff};
  f.palette = Bytes(768, 0);
  f.palette[0] = 11;
  f.palette[1] = 22;
  f.palette[2] = 33;
  f.palette[765] = 44;
  f.palette[766] = 55;
  f.palette[767] = 66;
  const Decoded d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.pixels, (Bytes{11, 22, 33, 44, 55, 66}));
}

TEST(PcxReaderTest, OtherVariantsAreRefused) {
  struct {
    uint8_t bitsPerPixel;
    uint8_t planes;
  } cases[] = {{8, 3}, {1, 1}, {4, 1}, {1, 4}, {8, 0}};
  for (const auto& c : cases) {
    PcxFields f;
    f.xMax = 1;
    f.bitsPerPixel = c.bitsPerPixel;
    f.planes = c.planes;
    // A run of six would be enough for two pixels in three planes, so that case is not refused for
    // lack of data.
    f.data = {0xc6, 0x01};
    const Decoded d = Decode(f);
    EXPECT_EQ(d.result, 2) << int(c.bitsPerPixel) << " " << int(c.planes);
    EXPECT_TRUE(d.pixelsNull);
  }
}

TEST(PcxReaderTest, ReachedThroughTheLoaderFront) {
  PcxFields f;
  f.data = {0x09};
  TempFile file(BuildPcx(f), ".pcx");
  uint8_t* pixels = nullptr;
  uint32_t w = 0, h = 0;
  int32_t c = 0;
  ASSERT_EQ(LoadImageFile(file.Path().c_str(), &pixels, &w, &h, &c), 0);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ((Bytes{pixels[0], pixels[1], pixels[2]}), Ramp(9));
  std::free(pixels);
}

}  // namespace

/*
 * Exercises the BMP reader through files built in memory: a test fills a BmpFields, Decode
 * serialises it with BuildBmp and runs DecodeBmp, and the test checks the returned code, size,
 * channels and pixels. Input rows are mostly written bottom first with blue leading, while
 * expected pixels are top first with red leading, so each expectation also checks the flip and the
 * channel swap. Indexed pictures share RampPalette, whose decoded colours Ramp restates, so
 * run-length cases can be written as plain index lists. The last test goes through LoadImageFile
 * with a real file instead.
 */
#include "image/bmp_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <utility>

#include "image/image_loader.h"
#include "tests/image/reader_fixtures.h"

namespace {

// Palette entry i of RampPalette as the reader delivers it.
Bytes Ramp(int i) {
  // All three channels depend on the index in different ways, so a wrong index or swapped channels
  // changes the result: Ramp(7) is {93, 248, 7}.
  return {static_cast<uint8_t>(i ^ 0x5a), static_cast<uint8_t>(255 - i), static_cast<uint8_t>(i)};
}

// Output of a picture of palette indices given top row first; -1 is black.
Bytes RampPixels(const std::vector<int>& indices) {
  Bytes out;
  for (int i : indices) Append(&out, i < 0 ? Bytes{0, 0, 0} : Ramp(i));
  return out;
}

Decoded Decode(const BmpFields& f) {
  return DecodeBytes(DecodeBmp, BuildBmp(f));
}

TEST(BmpReaderTest, TwentyFourBitRowsComeTopFirstAsRedGreenBlue) {
  BmpFields f;
  f.width = 4;
  f.height = 2;
  // Four pixels of 3 bytes make 12, already a multiple of 4, so these rows carry no padding. The
  // stored triple 40, 50, 60 must come out first, as 60, 50, 40.
  f.data = {10, 20, 30, 1,  2,  3,  4,  5,  6,  7,  8,  9,    // stored row 0: bottom
            40, 50, 60, 11, 12, 13, 14, 15, 16, 17, 18, 19};  // stored row 1: top
  const Decoded d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.width, 4u);
  EXPECT_EQ(d.height, 2u);
  EXPECT_EQ(d.channels, 3);
  EXPECT_EQ(d.pixels, (Bytes{60, 50, 40, 13, 12, 11, 16, 15, 14, 19, 18, 17,
                             30, 20, 10, 3,  2,  1,  6,  5,  4,  9,  8,  7}));
}

// Stored rows are padded to 4 bytes with junk that must not reach the output.
struct PaddingCase {
  uint16_t bitsPerPixel;
  int32_t width;
  // Bytes needed to bring a row to a multiple of 4: 3 pixels at 24 bits take 9 bytes and need 3,
  // while 5 pixels take 15 and need 1.
  int padding;
};

// GoogleTest finds this overload by argument lookup and prints it for a failing parameter instead
// of the raw bytes of the struct.
void PrintTo(const PaddingCase& c, std::ostream* out) {
  *out << c.bitsPerPixel << "-bit, " << c.width << " wide";
}

class BmpPaddingTest : public ::testing::TestWithParam<PaddingCase> {};

TEST_P(BmpPaddingTest, PaddingBytesAreSkipped) {
  const PaddingCase c = GetParam();
  const int height = 3;
  const int bytesPerPixel = c.bitsPerPixel / 8;
  BmpFields f;
  f.width = c.width;
  f.height = height;
  f.bitsPerPixel = c.bitsPerPixel;
  if (c.bitsPerPixel == 8) f.palette = RampPalette();
  Bytes expected(size_t(c.width) * height * 3);
  for (int row = 0; row < height; ++row) {
    // Rows start 40 apart and the longest is 15 bytes, so no value repeats and the largest is 95.
    // A byte taken from the wrong row or column therefore shows, and so does the 0xee padding.
    for (int x = 0; x < c.width * bytesPerPixel; ++x) f.data.push_back(uint8_t(row * 40 + x + 1));
    for (int p = 0; p < c.padding; ++p) f.data.push_back(0xee);
    // Stored row 0 is the bottom one, so with three rows it lands in output row 2.
    const int outRow = height - 1 - row;
    for (int x = 0; x < c.width; ++x) {
      uint8_t* px = &expected[(size_t(outRow) * c.width + x) * 3];
      if (c.bitsPerPixel == 24) {
        // Red is the third stored byte of a pixel, hence the + 3, and blue the first: pixel 0 of
        // row 0 is stored as 1, 2, 3 and expected as 3, 2, 1.
        px[0] = uint8_t(row * 40 + x * 3 + 3);
        px[1] = uint8_t(row * 40 + x * 3 + 2);
        px[2] = uint8_t(row * 40 + x * 3 + 1);
      } else {
        const Bytes rgb = Ramp(row * 40 + x + 1);
        std::copy(rgb.begin(), rgb.end(), px);
      }
    }
  }
  const Decoded d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.pixels, expected);
}

INSTANTIATE_TEST_SUITE_P(Widths, BmpPaddingTest,
                         ::testing::Values(PaddingCase{24, 3, 3}, PaddingCase{24, 5, 1},
                                           PaddingCase{24, 4, 0}, PaddingCase{8, 5, 3},
                                           PaddingCase{8, 3, 1}, PaddingCase{8, 1, 3},
                                           PaddingCase{8, 8, 0}));

TEST(BmpReaderTest, PaletteEntriesAreBlueGreenRedUnused) {
  BmpFields f;
  f.width = 2;
  f.height = 1;
  f.bitsPerPixel = 8;
  f.palette = RampPalette();
  // Entry 9 starts at byte 36. Its fourth byte, 99, must not appear in the output.
  f.palette[4 * 9 + 0] = 10;
  f.palette[4 * 9 + 1] = 20;
  f.palette[4 * 9 + 2] = 30;
  f.palette[4 * 9 + 3] = 99;
  // Two pixels of index 9, then two bytes of row padding.
  f.data = {9, 9, 0, 0};
  const Decoded d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.pixels, (Bytes{30, 20, 10, 30, 20, 10}));
}

struct RleCase {
  const char* name;
  int32_t width;
  int32_t height;
  // Byte pairs of count and index. A count of 0 is an escape: 0 ends the line, 1 ends the bitmap,
  // 2 is followed by a right and an up step, and 3 or more announces that many literal indices,
  // padded to an even length.
  Bytes records;
  std::vector<int> expected;  // indices, top row first; -1 black
};

void PrintTo(const RleCase& c, std::ostream* out) {
  *out << c.name;
}

class BmpRle8Test : public ::testing::TestWithParam<RleCase> {};

TEST_P(BmpRle8Test, RecordsDecode) {
  const RleCase& c = GetParam();
  BmpFields f;
  f.width = c.width;
  f.height = c.height;
  f.bitsPerPixel = 8;
  f.compression = 1;
  f.palette = RampPalette();
  f.data = c.records;
  const Decoded d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.pixels, RampPixels(c.expected));
}

// Records fill the picture from the bottom, but the expected lists start at the top. In
// RunsAreClippedAtTheRowEnd the run of three 4s fills the two bottom pixels, the 5 is dropped
// because the row is full, and after the end of line the 6 lands at the top left. Pixels that no
// record reaches stay black rather than taking palette entry 0.
INSTANTIATE_TEST_SUITE_P(
    Records, BmpRle8Test,
    ::testing::Values(
        RleCase{"Run", 4, 1, {4, 7, 0, 1}, {7, 7, 7, 7}},
        RleCase{"AbsoluteOddPadded", 4, 1, {0, 3, 1, 2, 3, 0, 1, 9, 0, 1}, {1, 2, 3, 9}},
        RleCase{"AbsoluteEven", 4, 1, {0, 4, 1, 2, 3, 4, 0, 1}, {1, 2, 3, 4}},
        RleCase{"EndOfLineAfterFullRow", 2, 2, {2, 5, 0, 0, 2, 6, 0, 0, 0, 1}, {6, 6, 5, 5}},
        RleCase{"EndOfLineInsideRow", 3, 2, {1, 5, 0, 0, 3, 6, 0, 1}, {6, 6, 6, 5, -1, -1}},
        RleCase{"EndOfBitmapStops", 2, 2, {2, 5, 0, 1, 2, 6}, {-1, -1, 5, 5}},
        RleCase{"DeltaMovesRightAndUp",
                3,
                3,
                {0, 2, 1, 1, 1, 9, 0, 1},
                {-1, -1, -1, -1, 9, -1, -1, -1, -1}},
        RleCase{"EndOfLineAtRowStartLeavesAnEmptyRow", 2, 2, {0, 0, 2, 5, 0, 1}, {5, 5, -1, -1}},
        RleCase{"RunsAreClippedAtTheRowEnd", 2, 2, {3, 4, 1, 5, 0, 0, 1, 6, 0, 1}, {6, -1, 4, 4}},
        // Rows written with their padding pixels: 4 stored, 3 shown.
        RleCase{"PaddingPixelsAreDropped",
                3,
                2,
                {4, 1, 0, 0, 0, 4, 2, 3, 2, 3, 0, 0, 0, 1},
                {2, 3, 2, 1, 1, 1}},
        RleCase{
            "DeltaPastRowEndClips", 3, 2, {0, 2, 5, 0, 1, 7, 0, 0, 1, 8}, {8, -1, -1, -1, -1, -1}},
        RleCase{"RunPastPictureIsCut", 2, 1, {9, 3, 4, 4}, {3, 3}},
        RleCase{"StreamWithoutEndKeepsRows", 2, 2, {2, 1}, {-1, -1, 1, 1}},
        RleCase{"AbsoluteRunPastFileKeepsWhatIsThere", 4, 1, {0, 5, 1, 2}, {1, 2, -1, -1}},
        RleCase{"DeltaPastPictureStops", 2, 2, {1, 3, 0, 2, 0, 9, 1, 4}, {-1, -1, 3, -1}}),
    [](const ::testing::TestParamInfo<RleCase>& info) { return std::string(info.param.name); });

// A simple RLE8 encoder: runs of 3 or more become encoded runs, everything
// else absolute runs (or single-pixel runs below 3), with an end-of-line per row.
Bytes EncodeRle8(const std::vector<uint8_t>& storedIndices, int width, int height) {
  Bytes out;
  for (int row = 0; row < height; ++row) {
    const uint8_t* r = &storedIndices[size_t(row) * width];
    int x = 0;
    while (x < width) {
      // The count has to fit one byte, so a run stops at 255 and a longer one continues in the
      // next record.
      int run = 1;
      while (x + run < width && r[x + run] == r[x] && run < 255) ++run;
      if (run >= 3) {
        out.push_back(uint8_t(run));
        out.push_back(r[x]);
        x += run;
        continue;
      }
      // Literals are gathered until a pixel that begins three equal ones, which the next pass
      // encodes as a run. The run at x is shorter than 3 here, so at least one literal is taken
      // and the outer loop advances.
      int lit = 0;
      while (x + lit < width && lit < 255) {
        int ahead = 1;
        while (x + lit + ahead < width && r[x + lit + ahead] == r[x + lit] && ahead < 3) ++ahead;
        if (ahead >= 3) break;
        ++lit;
      }
      // Absolute counts of 1 and 2 do not exist, since after a 0 byte they mean end of bitmap and
      // delta. Such short stretches are written as runs of one.
      if (lit < 3) {
        for (int k = 0; k < lit; ++k) {
          out.push_back(1);
          out.push_back(r[x + k]);
        }
      } else {
        out.push_back(0);
        out.push_back(uint8_t(lit));
        for (int k = 0; k < lit; ++k) out.push_back(r[x + k]);
        // Absolute data is padded to an even length: three literals become 0, 3, a, b, c, 0.
        if (lit & 1) out.push_back(0);
      }
      x += lit;
    }
    out.push_back(0);
    out.push_back(0);
  }
  out.push_back(0);
  out.push_back(1);
  return out;
}

TEST(BmpReaderTest, SamePictureUncompressedAndRle8DecodesAlike) {
  const int width = 13, height = 6;
  std::vector<uint8_t> stored(size_t(width) * height);
  // Four pixels of 200 alternate with eight changing ones, so both record kinds occur. As 13 is no
  // multiple of 4, the groups also straddle rows: row 0 encodes as a run of 4 and an absolute run
  // of 9.
  for (size_t i = 0; i < stored.size(); ++i) stored[i] = uint8_t((i / 4) % 3 == 0 ? 200 : i * 7);
  BmpFields plain;
  plain.width = width;
  plain.height = height;
  plain.bitsPerPixel = 8;
  plain.palette = RampPalette();
  for (int row = 0; row < height; ++row) {
    plain.data.insert(plain.data.end(), stored.begin() + row * width,
                      stored.begin() + (row + 1) * width);
    plain.data.resize(plain.data.size() + 3, 0);  // 13 -> 16
  }
  BmpFields rle = plain;
  rle.compression = 1;
  rle.data = EncodeRle8(stored, width, height);
  const Decoded a = Decode(plain);
  const Decoded b = Decode(rle);
  ASSERT_EQ(a.result, 0);
  ASSERT_EQ(b.result, 0);
  // Checked apart from the comparison below, which two empty results would also pass.
  EXPECT_EQ(a.pixels.size(), size_t(width) * height * 3);
  EXPECT_EQ(a.pixels, b.pixels);
}

// With 24 bits the compression field must not send the data to the run-length path: the four bytes
// are one raw pixel and its padding.
TEST(BmpReaderTest, TwentyFourBitIgnoresCompression) {
  BmpFields f;
  f.width = 1;
  f.height = 1;
  f.compression = 1;
  f.data = {1, 2, 3, 0};
  const Decoded d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.pixels, (Bytes{3, 2, 1}));
}

class BmpUnsupportedDepthTest : public ::testing::TestWithParam<uint16_t> {};

TEST_P(BmpUnsupportedDepthTest, RefusedWithSizeAndChannelsSet) {
  BmpFields f;
  f.width = 3;
  f.height = 2;
  f.bitsPerPixel = GetParam();
  // More than a 3 x 2 picture needs at any depth listed below, so the refusal cannot come from
  // missing data.
  f.data = Bytes(64, 0x11);
  const Decoded d = Decode(f);
  EXPECT_EQ(d.result, 2);
  EXPECT_EQ(d.width, 3u);
  EXPECT_EQ(d.height, 2u);
  EXPECT_EQ(d.channels, 3);
  EXPECT_TRUE(d.pixelsNull);
}

INSTANTIATE_TEST_SUITE_P(Depths, BmpUnsupportedDepthTest, ::testing::Values(1, 4, 16, 32, 0, 9));

// An empty picture is a success, not a failure, and the edge that is not zero is still reported.
TEST(BmpReaderTest, ZeroWidthOrHeightGivesEmptyImage) {
  for (const auto& [w, h] : {std::pair{0, 5}, std::pair{5, 0}}) {
    BmpFields f;
    f.width = w;
    f.height = h;
    const Decoded d = Decode(f);
    EXPECT_EQ(d.result, 0);
    EXPECT_EQ(d.width, uint32_t(w));
    EXPECT_EQ(d.height, uint32_t(h));
    EXPECT_TRUE(d.pixels.empty());
  }
}

TEST(BmpReaderTest, NegativeHeightMeansTopRowStoredFirst) {
  BmpFields f;
  f.width = 1;
  f.height = -2;
  f.data = {1, 2, 3, 0, 4, 5, 6, 0};
  Decoded d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.height, 2u);
  EXPECT_EQ(d.pixels, (Bytes{3, 2, 1, 6, 5, 4}));

  // The height is still -2, so the indexed path is checked for the same row order, with three
  // padding bytes per row.
  f.bitsPerPixel = 8;
  f.palette = RampPalette();
  f.data = {1, 0, 0, 0, 2, 0, 0, 0};
  d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.pixels, RampPixels({1, 2}));
}

// Writers with a longer info header and a palette of only the used colours
// place the pixels after them; the file header's offset says where.
TEST(BmpReaderTest, LongInfoHeaderAndShortPaletteFollowTheDataOffset) {
  // The pixels sit well before the place they would have after a full palette, so a reader
  // assuming fixed offsets would fail. Index 1 selects 4, 5, 6 and comes out as 6, 5, 4.
  BmpFields f;
  f.width = 3;
  f.height = 1;
  f.bitsPerPixel = 8;
  f.infoBytes = 124;
  f.colourCount = 2;
  f.palette = {1, 2, 3, 0, 4, 5, 6, 0};
  f.data = {1, 0, 2, 0};
  Decoded d = Decode(f);
  ASSERT_EQ(d.result, 0);
  // Index 2 is past the two stored colours and comes out black.
  EXPECT_EQ(d.pixels, (Bytes{6, 5, 4, 3, 2, 1, 0, 0, 0}));

  // The same check without a palette: the pixels directly follow a 108-byte info header.
  BmpFields wide;
  wide.width = 2;
  wide.height = 1;
  wide.infoBytes = 108;
  wide.data = {1, 2, 3, 4, 5, 6, 0, 0};
  d = Decode(wide);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.pixels, (Bytes{3, 2, 1, 6, 5, 4}));
}

// Widths of 65536 and more are read whole, not as their low 16 bits.
TEST(BmpReaderTest, WidthBeyondSixteenBitsIsReadWhole) {
  BmpFields f;
  f.width = 65537;
  f.height = 1;
  // A row of 196611 bytes plus one of padding. The low 16 bits of 65537 are just 1, so a truncated
  // width would give a single pixel.
  f.data.resize(65537 * 3 + 1);
  for (size_t i = 0; i < f.data.size(); ++i) f.data[i] = uint8_t(i % 251);
  const Decoded d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.width, 65537u);
  ASSERT_EQ(d.pixels.size(), 65537u * 3);
  // The red byte of the very last pixel shows that the row was read to its end.
  EXPECT_EQ(d.pixels[65536 * 3], f.data[65536 * 3 + 2]);
}

TEST(BmpReaderTest, LastRowMayLackItsPadding) {
  BmpFields f;
  f.width = 1;
  f.height = 2;
  // The second row needs a fourth byte as padding but the data ends after its pixel, and that must
  // still decode.
  f.data = {1, 2, 3, 0, 4, 5, 6};
  const Decoded d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.pixels, (Bytes{6, 5, 4, 3, 2, 1}));
}

TEST(BmpReaderTest, ReachedThroughTheLoaderFront) {
  BmpFields f;
  f.width = 1;
  f.height = 1;
  f.data = {7, 8, 9, 0};
  // The .bmp ending of the temporary name is what selects the reader.
  TempFile file(BuildBmp(f), ".bmp");
  uint8_t* pixels = nullptr;
  uint32_t w = 0, h = 0;
  int32_t c = 0;
  ASSERT_EQ(LoadImageFile(file.Path().c_str(), &pixels, &w, &h, &c), 0);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ((Bytes{pixels[0], pixels[1], pixels[2]}), (Bytes{9, 8, 7}));
  // The loader hands the buffer over to its caller, who releases it with free.
  std::free(pixels);
}

}  // namespace

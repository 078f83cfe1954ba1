// Files that lie, end early or ask for absurd sizes: each gets its code, and
// none may read or write outside a buffer, leak, or hand back a buffer with
// a nonzero code. These also run under AddressSanitizer.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "image/bmp_reader.h"
#include "image/pcx_reader.h"
#include "image/tga_reader.h"
#include "tests/image/reader_fixtures.h"

namespace {

struct MalformedCase {
  const char* name;
  DecoderFunction decoder;
  // Called inside the test body, so the files are not built while the static tables are being
  // initialised.
  std::function<Bytes()> build;
  // 2 for a refused file, 0 for one that decodes even though its data is damaged or ends early.
  int expected;
};

// GoogleTest prints a failing case through this, by name.
void PrintTo(const MalformedCase& c, std::ostream* out) {
  *out << c.name;
}

// The amount of data is independent of the size, so the header can promise more than the file
// holds: 4 x 1000 with 16 bytes, for example.
Bytes Bmp24(int32_t w, int32_t h, size_t dataBytes) {
  BmpFields f;
  f.width = w;
  f.height = h;
  f.data = Bytes(dataBytes, 0x42);
  return BuildBmp(f);
}

Bytes BmpRle(int32_t w, int32_t h, const Bytes& records) {
  BmpFields f;
  f.width = w;
  f.height = h;
  f.bitsPerPixel = 8;
  f.compression = 1;
  f.palette = RampPalette();
  f.data = records;
  return BuildBmp(f);
}

// Overwrites four bytes, lowest first, in a copy of a finished file. The offset must leave room
// for all four. The cases patch the data offset at 10, the info header size at 14 and the colour
// count at 46.
Bytes WithU32(Bytes b, size_t offset, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[offset + i] = uint8_t(v >> (8 * i));
  return b;
}

Bytes Tga(uint8_t type, uint16_t w, uint16_t h, uint8_t depth, const Bytes& data) {
  TgaFields f;
  f.imageType = type;
  f.width = w;
  f.height = h;
  f.depth = depth;
  f.data = data;
  return BuildTga(f);
}

// Both corners belong to the picture, so with a window starting at 0, corners of 1 and 1 mean 2 x
// 2 pixels.
Bytes Pcx(uint16_t xMax, uint16_t yMax, const Bytes& data) {
  PcxFields f;
  f.xMax = xMax;
  f.yMax = yMax;
  f.data = data;
  return BuildPcx(f);
}

Bytes Repeat(const Bytes& unit, int times) {
  Bytes b;
  for (int i = 0; i < times; ++i) Append(&b, unit);
  return b;
}

const MalformedCase kCases[] = {
    {"BmpEmpty", DecodeBmp, [] { return Bytes{}; }, 2},
    {"BmpShorterThanHeaders", DecodeBmp,
     [] {
       Bytes b = Bmp24(1, 1, 4);
       // One byte less than the 14-byte file header and the 40-byte info header together.
       b.resize(53);
       return b;
     },
     2},
    {"BmpCoreHeader", DecodeBmp, [] { return WithU32(Bmp24(1, 1, 4), 14, 12); }, 2},
    {"BmpInfoHeaderPastEnd", DecodeBmp, [] { return WithU32(Bmp24(1, 1, 4), 14, 0xfffffff0u); }, 2},
    {"BmpDataOffsetPastEnd", DecodeBmp, [] { return WithU32(Bmp24(1, 1, 4), 10, 59); }, 2},
    {"BmpDataOffsetInsideHeader", DecodeBmp, [] { return WithU32(Bmp24(1, 1, 4), 10, 20); }, 2},
    {"BmpNegativeWidth", DecodeBmp, [] { return Bmp24(-4, 1, 16); }, 2},
    {"BmpLowestHeight", DecodeBmp, [] { return Bmp24(1, INT32_MIN, 16); }, 2},
    {"BmpHugeDimensions", DecodeBmp, [] { return Bmp24(65535, 65535, 16); }, 2},
    {"BmpWidthTimesHeightOverflows32Bits", DecodeBmp, [] { return Bmp24(0x10001, 0x10000, 16); },
     2},
    {"BmpRleOverPixelLimit", DecodeBmp,
     [] {
       // Run-length data may be far shorter than the picture, so its length gives no reason to
       // refuse. The pixel count does: one column more than the 4096 x 4096 case below, which
       // decodes.
       return BmpRle(4097, 4096, {0, 1});
     },
     2},
    {"BmpRleAtPixelLimit", DecodeBmp,
     [] {
       return BmpRle(4096, 4096, {0, 1});
     },
     0},
    {"BmpLyingHeight", DecodeBmp, [] { return Bmp24(4, 1000, 16); }, 2},
    {"BmpRunawayRuns", DecodeBmp,
     [] {
       // A hundred runs of 255 pixels for a picture of four: writing has to stop at the picture's
       // edge.
       return BmpRle(2, 2, Repeat({0xff, 0x07}, 100));
     },
     0},
    {"BmpRunawayAbsoluteRuns", DecodeBmp,
     [] {
       // The first record claims 255 literals while 248 bytes remain, so both the end of the input
       // and the end of the picture bound the copy.
       return BmpRle(3, 3, Repeat({0x00, 0xff, 1, 2, 3}, 50));
     },
     0},
    {"BmpDeltaCutShort", DecodeBmp,
     [] {
       // One pixel, then a delta whose upward step is missing. The stream ends there and the
       // picture still counts as decoded.
       return BmpRle(2, 2, {0x01, 0x03, 0x00, 0x02, 0x05});
     },
     0},
    {"BmpOnlyEndOfLines", DecodeBmp,
     [] {
       // The row number must not run on past the two rows there are.
       return BmpRle(2, 2, Repeat({0x00, 0x00}, 1000));
     },
     0},
    {"BmpRleShortPalette", DecodeBmp,
     [] {
       // A data offset of 62 leaves room for two palette entries after the 54 header bytes, so the
       // other indices have no stored colour.
       return WithU32(BmpRle(2, 1, {2, 9}), 10, 54 + 8);
     },
     0},
    {"BmpColourCountHuge", DecodeBmp,
     [] {
       // The colour count is a claim like any other: the table read has to stay within the file,
       // and the picture still decodes.
       return WithU32(BmpRle(2, 1, {2, 9}), 46, 0xffffffffu);
     },
     0},

    {"TgaEmpty", DecodeTga, [] { return Bytes{}; }, 2},
    {"TgaShorterThanHeader", DecodeTga, [] { return Bytes(17, 0); }, 2},
    {"TgaIdPastEnd", DecodeTga,
     [] {
       Bytes b = Tga(2, 1, 1, 24, {1, 2, 3});
       // The first byte is the length of the ID field, here far more than the whole file holds.
       b[0] = 255;
       return b;
     },
     2},
    {"TgaMapPastEnd", DecodeTga,
     [] {
       TgaFields f;
       f.imageType = 1;
       // 65535 entries of 4 bytes would take 262140 bytes, and 40 are there.
       f.mapLength = 65535;
       f.mapEntryBits = 32;
       f.map = Bytes(40, 1);
       f.width = 1;
       f.height = 1;
       f.depth = 8;
       return BuildTga(f);
     },
     2},
    {"TgaMapEntryBitsUnknown", DecodeTga,
     [] {
       TgaFields f;
       f.imageType = 1;
       f.mapLength = 4;
       f.mapEntryBits = 8;
       f.map = Bytes(4, 1);
       f.width = 1;
       f.height = 1;
       f.depth = 8;
       f.data = {0};
       return BuildTga(f);
     },
     2},
    {"TgaHugeRunLength", DecodeTga,
     [] {
       return Tga(10, 65535, 65535, 32, Repeat({0xff, 1, 2, 3, 4}, 2));
     },
     2},
    {"TgaLyingSizeRunLength", DecodeTga,
     [] {
       // A packet covers at most 128 pixels, so ten bytes cannot describe a million and the file
       // is refused.
       return Tga(10, 1000, 1000, 8, Repeat({0xff, 1}, 5));
     },
     2},
    {"TgaLyingSizeUncompressed", DecodeTga, [] { return Tga(2, 100, 100, 24, Bytes(10, 0)); }, 2},
    {"TgaRawPacketPastData", DecodeTga,
     [] {
       // One packet could cover these 100 pixels, so the file is accepted although the packet
       // claims 128 literal pixels and holds one.
       return Tga(10, 100, 1, 24, {0x7f, 1, 2, 3});
     },
     0},
    {"TgaRunawayRuns", DecodeTga,
     [] {
       return Tga(10, 2, 2, 24, Repeat({0xff, 1, 2, 3}, 100));
     },
     0},
    {"TgaRunHeaderWithoutPixel", DecodeTga, [] { return Tga(10, 1, 1, 32, {0x81}); }, 0},
    {"TgaFirstIndexPastTable", DecodeTga,
     [] {
       TgaFields f;
       f.imageType = 1;
       // The table covers indices 65000 and 65001. Index 3 lies below it, so the lookup must not
       // subtract its way to an address outside the table.
       f.mapFirst = 65000;
       f.mapLength = 2;
       f.mapEntryBits = 24;
       f.map = Bytes(6, 9);
       f.width = 1;
       f.height = 1;
       f.depth = 8;
       f.data = {3};
       return BuildTga(f);
     },
     0},

    {"PcxEmpty", DecodePcx, [] { return Bytes{}; }, 2},
    {"PcxShorterThanHeaderAndPalette", DecodePcx, [] { return Bytes(895, 0); }, 2},
    {"PcxXmaxBelowXmin", DecodePcx,
     [] {
       PcxFields f;
       // The width works out as 4 - 5 + 1 = 0. Unlike an empty BMP, this is refused.
       f.xMin = 5;
       f.xMax = 4;
       f.bytesPerLine = 2;
       f.data = {1, 2};
       return BuildPcx(f);
     },
     2},
    {"PcxLineShorterThanWidth", DecodePcx,
     [] {
       PcxFields f;
       // Ten pixels per row cannot come from lines of four bytes.
       f.xMax = 9;
       f.bytesPerLine = 4;
       f.data = {0xca, 1};
       return BuildPcx(f);
     },
     2},
    {"PcxHugeWindow", DecodePcx,
     [] {
       return Pcx(65535, 65535, {0xff, 1});
     },
     2},
    {"PcxLyingSize", DecodePcx,
     [] {
       // A run covers at most 63 pixels, so these two give 126 of the million promised.
       return Pcx(999, 999, {0xff, 1, 0xff, 1});
     },
     2},
    {"PcxRunawayRuns", DecodePcx,
     [] {
       return Pcx(1, 1, Repeat({0xff, 1}, 200));
     },
     0},
    {"PcxRunWithoutValue", DecodePcx,
     [] {
       Bytes b = Pcx(1, 0, {0x01});
       // The byte 769 from the end is the marker before the 768-byte palette. It becomes a run
       // header for five pixels with no value byte after it.
       b[b.size() - 769] = 0xc5;  // no marker: the run byte is the stream's last
       return b;
     },
     0},
};

class MalformedFileTest : public ::testing::TestWithParam<MalformedCase> {};

TEST_P(MalformedFileTest, GivesItsCodeAndNoBufferOnFailure) {
  const MalformedCase& c = GetParam();
  const Decoded d = DecodeBytes(c.decoder, c.build());
  EXPECT_EQ(d.result, c.expected);
  if (d.result != 0) {
    EXPECT_TRUE(d.pixelsNull);
  } else {
    // A stream that ended early must still yield a buffer of the full size the header states,
    // since callers index it by width and height.
    EXPECT_EQ(d.pixels.size(), size_t{d.width} * d.height * size_t(d.channels));
  }
}

INSTANTIATE_TEST_SUITE_P(Files, MalformedFileTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<MalformedCase>& info) {
                           return std::string(info.param.name);
                         });

// A good file cut at every length: below the point where the file can hold
// what its header promises the answer is 2; from there on it decodes.
struct CutCase {
  const char* name;
  DecoderFunction decoder;
  std::function<Bytes()> build;
  // Files of this many bytes or more must decode and shorter ones must not.
  size_t firstDecodable;  // 0: the whole file
};

void PrintTo(const CutCase& c, std::ostream* out) {
  *out << c.name;
}

// The sums follow the file layout. For Bmp24 they are 54 header bytes, one padded row of 12 and a
// last row of 9 without its padding: 75 of 78 bytes. For 8 bits, 1078 is the headers plus 256
// palette entries of 4 bytes.
const CutCase kCutCases[] = {
    {"Bmp24", DecodeBmp, [] { return Bmp24(3, 2, 24); }, 54 + 12 + 9},
    {"Bmp8", DecodeBmp,
     [] {
       BmpFields f;
       f.width = 3;
       f.height = 2;
       f.bitsPerPixel = 8;
       f.palette = RampPalette();
       f.data = {1, 2, 3, 0, 4, 5, 6, 0};
       return BuildBmp(f);
     },
     1078 + 4 + 3},
    {"BmpRle8", DecodeBmp,
     [] {
       // Decodable as soon as the palette is complete, because an empty record stream just leaves
       // the picture black.
       return BmpRle(4, 2, {4, 1, 0, 0, 0, 4, 1, 2, 3, 4, 0, 1});
     },
     1078},
    {"Tga24WithIdAndMap", DecodeTga,
     [] {
       TgaFields f;
       // The ID and the map are not needed for 24-bit pixels but have to be skipped to find them.
       // TGA rows have no padding, so the file is decodable only when whole.
       f.id = {1, 2, 3, 4};
       f.mapLength = 2;
       f.mapEntryBits = 24;
       f.map = Bytes(6, 7);
       f.width = 3;
       f.height = 2;
       f.data = Bytes(18, 0x33);
       return BuildTga(f);
     },
     0},
    {"Tga8RunLength", DecodeTga,
     [] {
       TgaFields f;
       f.imageType = 9;
       f.mapLength = 4;
       f.mapEntryBits = 24;
       f.map = Bytes(12, 7);
       f.width = 3;
       f.height = 2;
       f.depth = 8;
       // A run of three and a raw packet of two. One packet byte is enough for acceptance, as a
       // single packet could cover all six pixels.
       f.data = {0x82, 1, 0x01, 2, 3};
       return BuildTga(f);
     },
     18 + 12 + 1},
    {"Tga32RunLength", DecodeTga,
     [] {
       return Tga(10, 3, 2, 32, {0x85, 1, 2, 3, 4});
     },
     18 + 1},
};

class CutFileTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(CutFileTest, EveryLengthGivesItsCode) {
  const CutCase& c = GetParam();
  const Bytes whole = c.build();
  const size_t firstDecodable = c.firstDecodable != 0 ? c.firstDecodable : whole.size();
  ASSERT_LE(firstDecodable, whole.size());
  // Both ends count: 0 is the empty file and the last pass is the uncut one.
  for (size_t n = 0; n <= whole.size(); ++n) {
    const Decoded d = DecodeBytes(c.decoder, Bytes(whole.begin(), whole.begin() + n));
    EXPECT_EQ(d.result, n < firstDecodable ? 2 : 0) << "cut at " << n;
    if (d.result != 0) {
      EXPECT_TRUE(d.pixelsNull) << "cut at " << n;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, CutFileTest, ::testing::ValuesIn(kCutCases),
                         [](const ::testing::TestParamInfo<CutCase>& info) {
                           return std::string(info.param.name);
                         });

// PCX keeps its palette at the end, so a cut file holds no palette; below
// header and palette it is refused, and every length answers 0 or 2 cleanly.
TEST(CutFileTest, PcxCutAnywhere) {
  // The picture is 4 x 2: a run of four 1s, then four literal bytes.
  const Bytes whole = Pcx(3, 1, {0xc4, 1, 2, 3, 4, 5});
  for (size_t n = 0; n <= whole.size(); ++n) {
    const Decoded d = DecodeBytes(DecodePcx, Bytes(whole.begin(), whole.begin() + n));
    if (n < 128 + 768) {
      EXPECT_EQ(d.result, 2) << "cut at " << n;
    } else {
      // With 896 bytes or more the last 768 are no longer the real palette in a cut file, so the
      // test accepts either code and fixes it only for the whole file.
      EXPECT_TRUE(d.result == 0 || d.result == 2) << "cut at " << n;
    }
    if (n == whole.size()) {
      EXPECT_EQ(d.result, 0);
    }
    if (d.result != 0) {
      EXPECT_TRUE(d.pixelsNull) << "cut at " << n;
    }
  }
}

}  // namespace

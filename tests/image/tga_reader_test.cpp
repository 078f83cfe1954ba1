/*
 * Checks DecodeTga against small TGA files built in memory, with the expected pixels set beside
 * them. Most tests fill a TgaFields, whose defaults mean an uncompressed 24-bit picture, and pass
 * it to Decode, which builds the bytes and decodes them. Tables of cases drive the 16-bit colours,
 * the run-length packets and the refused depths. Expected pixels run from the top row down, red
 * first, while the files store blue first and, by default, the bottom row first. The last test
 * instead loads a file from disk through LoadImageFile.
 */
#include "image/tga_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ostream>

#include "image/image_loader.h"
#include "tests/image/reader_fixtures.h"

namespace {

Decoded Decode(const TgaFields& f) {
  return DecodeBytes(DecodeTga, BuildTga(f));
}

TEST(TgaReaderTest, TwentyFourBitRowsAreFlippedAndSwapped) {
  TgaFields f;
  f.width = 2;
  f.height = 2;
  // File order: p, q (bottom row), then r, s, each blue, green, red.
  f.data = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  const Decoded d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.width, 2u);
  EXPECT_EQ(d.height, 2u);
  EXPECT_EQ(d.channels, 3);
  // The second file row comes out first, and its first pixel 7, 8, 9 turns into 9, 8, 7.
  EXPECT_EQ(d.pixels, (Bytes{9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}));
}

// Rows long enough for the converters' blocks and a tail after them.
TEST(TgaReaderTest, LongRowsConvertEveryPixel) {
  for (uint8_t depth : {24, 32}) {
    // 27 is 16 + 8 + 3, so blocks of 4, 8 or 16 pixels all leave some over.
    const int width = 27;
    const int bytesPerPixel = depth / 8;
    TgaFields f;
    f.width = width;
    f.height = 1;
    f.depth = depth;
    Bytes expected;
    // Steps of 5 modulo 256 repeat only after 256 bytes. The row has at most 108, so all its bytes
    // differ and a misplaced one shows.
    for (int i = 0; i < width * bytesPerPixel; ++i) f.data.push_back(uint8_t(i * 5 + 1));
    for (int x = 0; x < width; ++x) {
      const uint8_t* p = &f.data[size_t(x) * bytesPerPixel];
      expected.insert(expected.end(), {p[2], p[1], p[0]});
      if (depth == 32) expected.push_back(p[3]);
    }
    Decoded d = Decode(f);
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.pixels, expected) << int(depth);
    // The same row as one raw packet.
    f.imageType = 10;
    // A raw packet's header has the top bit clear and holds the count less one, here 26. One
    // packet takes at most 128 pixels, so the width must not exceed that.
    f.data.insert(f.data.begin(), uint8_t(width - 1));
    d = Decode(f);
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.pixels, expected) << int(depth);
  }
}

TEST(TgaReaderTest, ThirtyTwoBitKeepsAlpha) {
  TgaFields f;
  f.width = 1;
  f.height = 1;
  f.depth = 32;
  f.data = {1, 2, 3, 4};
  const Decoded d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.channels, 4);
  EXPECT_EQ(d.pixels, (Bytes{3, 2, 1, 4}));
}

struct Pixel16Case {
  uint16_t value;
  Bytes rgba;
};

// GoogleTest calls this to name the value in a failure. The stream keeps its base, hence the
// return to decimal.
void PrintTo(const Pixel16Case& c, std::ostream* out) {
  *out << "0x" << std::hex << c.value << std::dec;
}

class Tga16BitTest : public ::testing::TestWithParam<Pixel16Case> {};

// Each 5-bit field is shifted up by three with the low bits left zero, so 31 gives 248, not 255,
// and 1 gives 8. Bits 10 to 14 are red, 5 to 9 green, 0 to 4 blue; the top bit gives alpha 255 or
// 0.
TEST_P(Tga16BitTest, FiveFiveFiveWithAlphaBit) {
  TgaFields f;
  f.width = 1;
  f.height = 1;
  f.depth = 16;
  PutU16(&f.data, GetParam().value);
  const Decoded d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.channels, 4);
  EXPECT_EQ(d.pixels, GetParam().rgba);
}

INSTANTIATE_TEST_SUITE_P(Values, Tga16BitTest,
                         ::testing::Values(Pixel16Case{0xffff, {248, 248, 248, 255}},
                                           Pixel16Case{0x8000, {0, 0, 0, 255}},
                                           Pixel16Case{0x001f, {0, 0, 248, 0}},
                                           Pixel16Case{0x03e0, {0, 248, 0, 0}},
                                           Pixel16Case{0x7c00, {248, 0, 0, 0}},
                                           Pixel16Case{0x0421, {8, 8, 8, 0}}),
                         [](const ::testing::TestParamInfo<Pixel16Case>& info) {
                           // Test names may hold only letters, digits and underscores; 0x8000
                           // becomes x8000.
                           char name[16];
                           std::snprintf(name, sizeof name, "x%04X", info.param.value);
                           return std::string(name);
                         });

// A packet starts with a header byte whose low seven bits are the pixel count less one. With the
// top bit set, one pixel follows and is repeated, so 0x83 is a run of four; with it clear, that
// many pixels follow.
struct PacketCase {
  const char* name;
  uint16_t width;
  uint16_t height;
  Bytes packets;  // 24-bit pixels
  Bytes expected;
};

void PrintTo(const PacketCase& c, std::ostream* out) {
  *out << c.name;
}

class TgaPacketTest : public ::testing::TestWithParam<PacketCase> {};

TEST_P(TgaPacketTest, PacketsDecode) {
  const PacketCase& c = GetParam();
  TgaFields f;
  f.imageType = 10;
  f.width = c.width;
  f.height = c.height;
  f.data = c.packets;
  const Decoded d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.pixels, c.expected);
}

// In PacketsCrossRows the run of three fills the bottom row and the first pixel above it, and the
// raw pixel ends the top row, which comes out first as 1s, then 9s. RunPastPictureIsCut asks for
// 128 pixels and gets the two that fit. The last case promises three pixels but has 5 bytes: one
// whole pixel is kept, the two odd bytes are dropped, the rest stays zero, and the result is still
// 0.
INSTANTIATE_TEST_SUITE_P(
    Packets, TgaPacketTest,
    ::testing::Values(
        PacketCase{"RunOfFour", 4, 1, {0x83, 1, 2, 3}, {3, 2, 1, 3, 2, 1, 3, 2, 1, 3, 2, 1}},
        PacketCase{"RawOfFour",
                   4,
                   1,
                   {0x03, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12},
                   {3, 2, 1, 6, 5, 4, 9, 8, 7, 12, 11, 10}},
        PacketCase{"SinglePixelPackets", 2, 1, {0x80, 1, 2, 3, 0x00, 4, 5, 6}, {3, 2, 1, 6, 5, 4}},
        // A 3-pixel run ends inside the 2-wide bottom row's successor, and
        // a raw packet finishes that row.
        PacketCase{"PacketsCrossRows",
                   2,
                   2,
                   {0x82, 1, 1, 1, 0x00, 9, 9, 9},
                   {1, 1, 1, 9, 9, 9, 1, 1, 1, 1, 1, 1}},
        PacketCase{"RunPastPictureIsCut", 2, 1, {0xff, 5, 6, 7}, {7, 6, 5, 7, 6, 5}},
        PacketCase{"RawPacketPastDataKeepsWholePixels",
                   3,
                   1,
                   {0x02, 1, 2, 3, 4, 5},
                   {3, 2, 1, 0, 0, 0, 0, 0, 0}}),
    [](const ::testing::TestParamInfo<PacketCase>& info) { return std::string(info.param.name); });

TEST(TgaReaderTest, RunLengthThirtyTwoAndSixteenBit) {
  TgaFields f;
  f.imageType = 10;
  f.width = 3;
  f.height = 1;
  f.depth = 32;
  // A run of two pixels, then one raw pixel, each 4 bytes after its header.
  f.data = {0x81, 1, 2, 3, 4, 0x00, 5, 6, 7, 8};
  Decoded d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.pixels, (Bytes{3, 2, 1, 4, 3, 2, 1, 4, 7, 6, 5, 8}));

  f.depth = 16;
  // A run of three of the value 0x801f, low byte first: full blue with the alpha bit set.
  f.data = {0x82, 0x1f, 0x80};
  d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.pixels, (Bytes{0, 0, 248, 255, 0, 0, 248, 255, 0, 0, 248, 255}));
}

// A colour map of entries j -> (blue j, green 2j, red 3j).
Bytes MapEntries24(int count) {
  // The products are cut to 8 bits, so entry 255 is blue 255, green 254, red 253.
  Bytes m;
  for (int j = 0; j < count; ++j) {
    m.push_back(uint8_t(j));
    m.push_back(uint8_t(2 * j));
    m.push_back(uint8_t(3 * j));
  }
  return m;
}

TEST(TgaReaderTest, FullColourMapWithoutIdIsReadWhole) {
  TgaFields f;
  f.imageType = 1;
  f.mapLength = 256;
  f.mapEntryBits = 24;
  f.map = MapEntries24(256);
  f.width = 3;
  f.height = 1;
  f.depth = 8;
  // The first and last entries and one between; index 255 needs all 768 bytes of the map.
  f.data = {0, 255, 77};
  const Decoded d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.channels, 3);
  EXPECT_EQ(d.pixels, (Bytes{0, 0, 0, uint8_t(3 * 255), uint8_t(2 * 255), 255, uint8_t(3 * 77),
                             uint8_t(2 * 77), 77}));
}

TEST(TgaReaderTest, IdFieldComesBeforeTheColourMap) {
  TgaFields f;
  // If these bytes were not skipped, entry 0 would read as 0xaa three times instead of 40, 50, 60.
  f.id = Bytes(10, 0xaa);
  f.imageType = 1;
  f.mapLength = 8;
  f.mapEntryBits = 24;
  f.map = MapEntries24(8);
  f.map[0] = 40;  // entry 0: blue 40, green 50, red 60
  f.map[1] = 50;
  f.map[2] = 60;
  f.width = 2;
  f.height = 1;
  f.depth = 8;
  f.data = {0, 7};
  const Decoded d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.pixels, (Bytes{60, 50, 40, 21, 14, 7}));
}

// An ID field and map larger than 768 bytes together are read like any other.
TEST(TgaReaderTest, LongIdAndMapAreAccepted) {
  // The ID and map take 255 + 900 = 1155 bytes. One-byte indices cannot reach entries past 255,
  // yet those must still be stepped over to find the packet.
  TgaFields f;
  f.id = Bytes(255, 0xaa);
  f.imageType = 9;
  f.mapLength = 300;
  f.mapEntryBits = 24;
  f.map = MapEntries24(300);
  f.width = 2;
  f.height = 1;
  f.depth = 8;
  f.data = {0x81, 5};
  const Decoded d = Decode(f);
  ASSERT_EQ(d.result, 0);
  EXPECT_EQ(d.pixels, (Bytes{15, 10, 5, 15, 10, 5}));
}

// Entries stored 2 bytes each (15 or 16 bits) are 5-5-5 colours, and the map
// starts at the header's first entry index.
TEST(TgaReaderTest, SixteenBitMapEntriesAndFirstIndex) {
  for (uint8_t bits : {15, 16}) {
    TgaFields f;
    f.imageType = 1;
    f.mapFirst = 10;
    f.mapLength = 2;
    f.mapEntryBits = bits;
    // These entries give three channels, with no alpha, unlike 16-bit pixels, which give four.
    f.map = {0x1f, 0x00, 0x00, 0x7c};  // entry 10 blue, entry 11 red
    f.width = 3;
    f.height = 1;
    f.depth = 8;
    f.data = {10, 11, 12};
    const Decoded d = Decode(f);
    ASSERT_EQ(d.result, 0) << int(bits);
    // 12 lies past the map and comes out as its own grey.
    EXPECT_EQ(d.pixels, (Bytes{0, 0, 248, 248, 0, 0, 12, 12, 12})) << int(bits);
  }
}

// Greyscale files carry no map: each value is its own grey.
TEST(TgaReaderTest, GreyscaleWithoutMapGivesGrey) {
  // Type 3 is stored plain and type 11 run-length encoded; the latter's data is a raw packet of
  // one and a run of one, for the same two pixels.
  for (uint8_t type : {3, 11}) {
    TgaFields f;
    f.imageType = type;
    f.width = 2;
    f.height = 1;
    f.depth = 8;
    f.data = type == 3 ? Bytes{0, 200} : Bytes{0x00, 0, 0x80, 200};
    const Decoded d = Decode(f);
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.channels, 3);
    EXPECT_EQ(d.pixels, (Bytes{0, 0, 0, 200, 200, 200}));
  }
}

TEST(TgaReaderTest, OriginBitsAreHonoured) {
  TgaFields f;
  f.width = 2;
  f.height = 2;
  f.data = {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};  // file rows (1 2), (3 4)
  // Bit 0x20 means the top row is stored first, and bit 0x10 that each row runs from right to
  // left. With 0x10 alone both directions turn round, so the file's 1 2 3 4 comes out as 4 3 2 1.
  struct {
    uint8_t descriptor;
    Bytes expected;
  } cases[] = {
      {0x00, {3, 3, 3, 4, 4, 4, 1, 1, 1, 2, 2, 2}},  // bottom-left
      {0x20, {1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4}},  // top-left
      {0x10, {4, 4, 4, 3, 3, 3, 2, 2, 2, 1, 1, 1}},  // bottom-right
      {0x30, {2, 2, 2, 1, 1, 1, 4, 4, 4, 3, 3, 3}},  // top-right
  };
  for (const auto& c : cases) {
    f.descriptor = c.descriptor;
    f.imageType = 2;
    Decoded d = Decode(f);
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.pixels, c.expected) << int(c.descriptor);
    // The same rows run-length encoded as raw packets.
    TgaFields rle = f;
    rle.imageType = 10;
    // One packet of four spans both rows, so the order must also hold where a packet crosses a row
    // end.
    rle.data = {0x03, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4};
    d = Decode(rle);
    ASSERT_EQ(d.result, 0);
    EXPECT_EQ(d.pixels, c.expected) << int(c.descriptor);
  }
}

class TgaUnsupportedDepthTest : public ::testing::TestWithParam<uint8_t> {};

TEST_P(TgaUnsupportedDepthTest, RefusedWithSizeSetAndChannelsUntouched) {
  TgaFields f;
  f.width = 5;
  f.height = 4;
  f.depth = GetParam();
  // Even at 64 bits the picture needs only 5 * 4 * 8 = 160 bytes, so the refusal cannot come from
  // missing data.
  f.data = Bytes(200, 0);
  const Decoded d = Decode(f);
  EXPECT_EQ(d.result, 2);
  EXPECT_EQ(d.width, 5u);
  EXPECT_EQ(d.height, 4u);
  EXPECT_EQ(d.channels, -1);
  EXPECT_TRUE(d.pixelsNull);
}

// 15 is refused as a pixel depth, although colour map entries of 15 bits are accepted.
INSTANTIATE_TEST_SUITE_P(Depths, TgaUnsupportedDepthTest, ::testing::Values(0, 1, 4, 15, 48, 64));

// No width means no pixels, which counts as a successful decode rather than a refusal.
TEST(TgaReaderTest, ZeroSizedPictureIsEmpty) {
  TgaFields f;
  f.width = 0;
  f.height = 3;
  const Decoded d = Decode(f);
  EXPECT_EQ(d.result, 0);
  EXPECT_TRUE(d.pixels.empty());
}

TEST(TgaReaderTest, ReachedThroughTheLoaderFront) {
  TgaFields f;
  f.width = 1;
  f.height = 1;
  f.data = {7, 8, 9};
  TempFile file(BuildTga(f), ".tga");
  uint8_t* pixels = nullptr;
  uint32_t w = 0, h = 0;
  int32_t c = 0;
  ASSERT_EQ(LoadImageFile(file.Path().c_str(), &pixels, &w, &h, &c), 0);
  ASSERT_NE(pixels, nullptr);
  EXPECT_EQ((Bytes{pixels[0], pixels[1], pixels[2]}), (Bytes{9, 8, 7}));
  // No Decoded takes this buffer over, so the test frees it itself.
  std::free(pixels);
}

}  // namespace

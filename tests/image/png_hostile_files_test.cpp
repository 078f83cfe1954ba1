// Hostile PNGs against the reader's memory: headers that claim huge
// pictures, image data that inflates past the pixel bound, and ancillary
// chunks that claim or inflate to gigabytes. Each file is refused with the
// reader's failure code or decodes, and while it is read the process never
// holds more than the decoded picture's own bytes and a small bound, nor asks
// for more in one call; a refused file gets no buffer of its picture's size.
// The allocations are counted by AllocationMeter, which takes over the
// process's allocator: this binary runs apart from the others.

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <ostream>
#include <string>

#include "image/image_loader.h"
#include "tests/image/png_chunk_edit.h"
#include "tests/support/allocation_meter.h"
#include "tests/support/scratch_dir.h"

namespace {

// What a load may hold beyond its picture: libpng's structures and zlib's
// window and state (well under 1 MiB), the row-address array (a pointer a
// row) and libpng's two row buffers, each a row at the widest pixel it works
// in (8 bytes: 16-bit RGBA). The last two matter only for pictures of
// extreme shape: at the longest side libpng accepts they reach 8 MB each.
constexpr size_t kSmallBound = size_t{1} << 20;

size_t AllowedBeyondPicture(uint32_t width, uint32_t height) {
  return kSmallBound + size_t{height} * sizeof(void*) + 2 * (size_t{width} * 8 + 64);
}

// Longer than any chunk in a readable file; the file ends long before.
constexpr uint32_t kHugeLength = 0x7fffffff;

const std::string kSignature("\x89PNG\r\n\x1a\n", 8);

std::string Header(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colorType) {
  return MakeChunk("IHDR", BigEndian32(width) + BigEndian32(height) +
                               std::string{char(bitDepth), char(colorType), 0, 0, 0});
}

// The zlib stream of `count` zero bytes, made a slice at a time.
std::string DeflatedZeros(uint64_t count) {
  z_stream z{};
  if (deflateInit(&z, Z_BEST_COMPRESSION) != Z_OK) return "";
  const std::string zeros(1 << 16, '\0');
  std::string out;
  char buffer[1 << 16];
  uint64_t left = count;
  int flush = Z_NO_FLUSH;
  do {
    const size_t slice = left < zeros.size() ? static_cast<size_t>(left) : zeros.size();
    left -= slice;
    flush = left == 0 ? Z_FINISH : Z_NO_FLUSH;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = static_cast<uInt>(slice);
    do {
      z.next_out = reinterpret_cast<Bytef*>(buffer);
      z.avail_out = sizeof buffer;
      deflate(&z, flush);
      out.append(buffer, sizeof buffer - z.avail_out);
    } while (z.avail_out == 0);
  } while (flush != Z_FINISH);
  deflateEnd(&z);
  return out;
}

// A complete file whose rows are all zero (filter byte and samples), of
// 8-bit samples; palette files get a one-colour palette.
std::string ZeroPicture(uint32_t width, uint32_t height, uint8_t colorType) {
  const int samples = colorType == PNG_COLOR_TYPE_RGB          ? 3
                      : colorType == PNG_COLOR_TYPE_RGB_ALPHA  ? 4
                      : colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? 2
                                                               : 1;
  std::string png = kSignature + Header(width, height, 8, colorType);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png += MakeChunk("PLTE", std::string(3, '\x40'));
  const uint64_t rowBytes = 1 + uint64_t{width} * samples;
  return png + MakeChunk("IDAT", DeflatedZeros(rowBytes * height)) + MakeChunk("IEND", "");
}

// A header and an empty image data chunk: as far as libpng reads before the
// reader sees the picture's size (57 bytes for a gray or colour file).
std::string HeaderOnly(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colorType) {
  std::string png = kSignature + Header(width, height, bitDepth, colorType);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png += MakeChunk("PLTE", std::string(3, '\x40'));
  return png + MakeChunk("IDAT", "") + MakeChunk("IEND", "");
}

// A 2 x 2 gray picture with `extra` between its header and its image data.
std::string SmallPictureWith(const std::string& extra) {
  const std::string full = ZeroPicture(2, 2, PNG_COLOR_TYPE_GRAY);
  const size_t afterHeader = kSignature.size() + 25;
  return full.substr(0, afterHeader) + extra + full.substr(afterHeader);
}

// A chunk whose length field claims kHugeLength bytes, followed by a few
// bytes of data and the end of the file.
std::string CutFileClaimingHugeChunk(const char* type) {
  return kSignature + Header(2, 2, 8, PNG_COLOR_TYPE_GRAY) + BigEndian32(kHugeLength) +
         std::string(type, 4) + std::string("x\0\0\x78\x9c\x63\x60\x00\x00\x00\x02\x00\x01", 13) +
         std::string(7, 'x');
}

// A compressed colour profile chunk whose profile header claims
// `claimedLength` bytes; `profileBytes` bytes of it are actually there.
std::string ProfileChunk(uint32_t claimedLength, uint32_t profileBytes) {
  std::string profile(profileBytes, '\0');
  const std::string length = BigEndian32(claimedLength);
  profile.replace(0, 4, length);
  profile.replace(36, 4, "acsp");
  uLongf size = compressBound(profile.size());
  std::string deflated(size, '\0');
  compress2(reinterpret_cast<Bytef*>(&deflated[0]), &size,
            reinterpret_cast<const Bytef*>(profile.data()), profile.size(), Z_BEST_COMPRESSION);
  deflated.resize(size);
  return MakeChunk("iCCP", std::string("icc\0\0", 5) + deflated);
}

// A compressed gray colour profile of `profileBytes` bytes whose header
// libpng's profile check accepts: its own length, a display device's class,
// gray data, XYZ connection space, the signature, a known rendering intent,
// the D50 illuminant and no tags. libpng then allocates the whole profile
// in one piece, unless a chunk limit refuses its length first.
std::string GrayProfileChunk(uint32_t profileBytes) {
  std::string profile(profileBytes, '\0');
  profile.replace(0, 4, BigEndian32(profileBytes));
  profile.replace(8, 4, std::string("\x04\x30\x00\x00", 4));
  profile.replace(12, 4, "mntr");
  profile.replace(16, 4, "GRAY");
  profile.replace(20, 4, "XYZ ");
  profile.replace(36, 4, "acsp");
  profile.replace(68, 12, BigEndian32(0xf6d6) + BigEndian32(0x10000) + BigEndian32(0xd32d));
  uLongf size = compressBound(profile.size());
  std::string deflated(size, '\0');
  compress2(reinterpret_cast<Bytef*>(&deflated[0]), &size,
            reinterpret_cast<const Bytef*>(profile.data()), profile.size(), Z_BEST_COMPRESSION);
  deflated.resize(size);
  return MakeChunk("iCCP", std::string("gray\0\0", 6) + deflated);
}

// A compressed text chunk whose text inflates to `textBytes` bytes.
std::string CompressedTextChunk(uint64_t textBytes) {
  const std::string text(static_cast<size_t>(textBytes), 'a');
  uLongf size = compressBound(text.size());
  std::string deflated(size, '\0');
  compress2(reinterpret_cast<Bytef*>(&deflated[0]), &size,
            reinterpret_cast<const Bytef*>(text.data()), text.size(), Z_BEST_COMPRESSION);
  deflated.resize(size);
  return MakeChunk("zTXt", std::string("Comment\0\0", 9) + deflated);
}

struct HostileCase {
  const char* name;
  std::function<std::string()> make;
  int result;
  // The decoded picture when the result is 0.
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t channels = 0;
};

void PrintTo(const HostileCase& c, std::ostream* out) {
  *out << c.name;
}

const HostileCase kCases[] = {
    // The 57-byte file and its kin in the other colour types, and
    // the same claims just past the bound.
    {"HugeGrayHeader", [] { return HeaderOnly(65535, 65535, 8, PNG_COLOR_TYPE_GRAY); }, 1},
    {"HugeRgbHeader", [] { return HeaderOnly(65535, 65535, 8, PNG_COLOR_TYPE_RGB); }, 1},
    {"HugePaletteHeader", [] { return HeaderOnly(65535, 65535, 8, PNG_COLOR_TYPE_PALETTE); }, 1},
    {"HugeGrayAlphaHeader", [] { return HeaderOnly(65535, 65535, 8, PNG_COLOR_TYPE_GRAY_ALPHA); },
     1},
    {"HugeRgbaHeader", [] { return HeaderOnly(65535, 65535, 8, PNG_COLOR_TYPE_RGB_ALPHA); }, 1},
    {"HugeRgba16Header", [] { return HeaderOnly(65535, 65535, 16, PNG_COLOR_TYPE_RGB_ALPHA); }, 1},
    {"Gray1BitHeaderOnePixelPastBound",
     [] { return HeaderOnly(4097, 4096, 1, PNG_COLOR_TYPE_GRAY); }, 1},
    {"RowOnePixelLongerThanBound",
     [] { return HeaderOnly((1u << 24) + 1, 1, 8, PNG_COLOR_TYPE_GRAY); }, 1},
    {"LargestSidesPngAllows",
     [] { return HeaderOnly(0x7fffffff, 0x7fffffff, 16, PNG_COLOR_TYPE_RGB_ALPHA); }, 1},
    // Valid files of zeros: kilobytes that inflate to the picture. One
    // pixel row past the bound is refused; at the bound it decodes.
    {"ZerosOneRowPastBound", [] { return ZeroPicture(4096, 4097, PNG_COLOR_TYPE_GRAY); }, 1},
    {"ZerosAtBound", [] { return ZeroPicture(4096, 4096, PNG_COLOR_TYPE_GRAY); }, 0, 4096, 4096, 3},
    // The longest side libpng accepts, at either edge, and one pixel more.
    {"LongestRowWithinBound", [] { return ZeroPicture(1000000, 16, PNG_COLOR_TYPE_GRAY); }, 0,
     1000000, 16, 3},
    {"LongestColumnWithinBound", [] { return ZeroPicture(16, 1000000, PNG_COLOR_TYPE_RGB_ALPHA); },
     0, 16, 1000000, 4},
    {"RowPastLongestSide", [] { return HeaderOnly(1000001, 1, 8, PNG_COLOR_TYPE_GRAY); }, 1},
    {"PaletteZerosAtBound", [] { return ZeroPicture(2048, 8192, PNG_COLOR_TYPE_PALETTE); }, 0, 2048,
     8192, 3},
    // Ancillary chunks the reader does not use, claiming 2 GiB in files
    // that end a few bytes later.
    {"TextClaims2GiB", [] { return CutFileClaimingHugeChunk("tEXt"); }, 1},
    {"CompressedTextClaims2GiB", [] { return CutFileClaimingHugeChunk("zTXt"); }, 1},
    {"InternationalTextClaims2GiB", [] { return CutFileClaimingHugeChunk("iTXt"); }, 1},
    {"ProfileClaims2GiB", [] { return CutFileClaimingHugeChunk("iCCP"); }, 1},
    {"ExifClaims2GiB", [] { return CutFileClaimingHugeChunk("eXIf"); }, 1},
    {"CalibrationClaims2GiB", [] { return CutFileClaimingHugeChunk("pCAL"); }, 1},
    {"ScaleClaims2GiB", [] { return CutFileClaimingHugeChunk("sCAL"); }, 1},
    {"SuggestedPaletteClaims2GiB", [] { return CutFileClaimingHugeChunk("sPLT"); }, 1},
    {"PrivateChunkClaims2GiB", [] { return CutFileClaimingHugeChunk("prIv"); }, 1},
    // Complete files whose ancillary chunks inflate far past the bound, or
    // whose profile claims more than it holds: the picture still decodes.
    {"TextInflatingTo64MiB", [] { return SmallPictureWith(CompressedTextChunk(64 << 20)); }, 0, 2,
     2, 3},
    {"ProfileClaiming4GiB", [] { return SmallPictureWith(ProfileChunk(0xffffffffu, 132)); }, 0, 2,
     2, 3},
    {"ProfileOf16MiB", [] { return SmallPictureWith(ProfileChunk(16u << 20, 16u << 20)); }, 0, 2, 2,
     3},
    // A well-formed gray profile, within libpng's own default limit (8 MB)
    // but far past the reader's.
    {"GrayProfileOf4MiB", [] { return SmallPictureWith(GrayProfileChunk(4u << 20)); }, 0, 2, 2, 3},
};

class PngHostileFileTest : public testing::TestWithParam<HostileCase> {};

TEST_P(PngHostileFileTest, AnsweredWithinThePicturesOwnMemory) {
  const HostileCase& c = GetParam();
  ScratchDir dir;
  const std::string path = dir.File("hostile.png");
  {
    FILE* file = std::fopen(path.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    const std::string bytes = c.make();
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), file), bytes.size());
    ASSERT_EQ(std::fclose(file), 0);
  }

  uint8_t* pixels = nullptr;
  uint32_t width = 0, height = 0;
  int32_t channels = 0;
  size_t peak = 0;
  size_t largest = 0;
  int result = -1;
  {
    AllocationMeter meter;
    result = LoadImageFile(path.c_str(), &pixels, &width, &height, &channels);
    peak = meter.PeakBytes();
    largest = meter.LargestRequest();
  }
  std::free(pixels);

  ASSERT_EQ(result, c.result);
  size_t pictureBytes = 0;
  size_t allowed = kSmallBound;
  if (result == 0) {
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
    EXPECT_EQ(channels, c.channels);
    pictureBytes = size_t{c.width} * c.height * static_cast<size_t>(c.channels);
    allowed = AllowedBeyondPicture(c.width, c.height);
  } else {
    EXPECT_EQ(pixels, nullptr);
  }
  // The meter saw the picture's own buffer, so it watches the reader at all.
  EXPECT_GE(peak, pictureBytes);
  // A refused file is answered before any buffer of its picture's size.
  EXPECT_LE(peak, pictureBytes + allowed) << "picture " << pictureBytes;
  EXPECT_LE(largest, pictureBytes + allowed);
}

INSTANTIATE_TEST_SUITE_P(HostileFiles, PngHostileFileTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<HostileCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

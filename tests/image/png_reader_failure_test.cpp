// Files the PNG reader must refuse: each fails with result 1, hands back no
// pixels, closes its file and prints exactly the lines the failure calls for.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "image/image_loader.h"
#include "tests/image/observed_load.h"
#include "tests/image/png_chunk_edit.h"
#include "tests/image/png_fixture_writer.h"
#include "tests/support/scratch_dir.h"

#if defined(__SANITIZE_ADDRESS__)
#define LUMORA_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMORA_UNDER_ASAN 1
#endif
#endif

#ifdef LUMORA_UNDER_ASAN
// The huge-header case asks malloc for terabytes: the sanitizer must answer
// null as the C library does, not stop the process.
extern "C" const char* __asan_default_options() {
  return "allocator_may_return_null=1";
}
#endif

namespace {

const char kErrorPrefix[] = "libpng error: ";

// A valid file to damage: big enough for its image data to be cut mid-stream.
std::string ValidPng(const ScratchDir& dir) {
  PngFixture f;
  f.width = 64;
  f.height = 48;
  f.colorType = PNG_COLOR_TYPE_RGB;
  FillPattern(f);
  const std::string path = dir.File("valid.png");
  if (!WritePngFixture(path, f)) return "";
  return ReadWholeFile(path);
}

std::string FlipCrcByte(std::string png, const char* type) {
  const auto chunk = FindChunk(png, type);
  if (chunk) png[chunk->CrcStart() + 1] ^= 0x5a;
  return png;
}

std::string CutInside(std::string png, const char* type) {
  const auto chunk = FindChunk(png, type);
  if (chunk) png.resize(chunk->DataStart() + chunk->length / 2);
  return png;
}

// Replaces the IHDR data and gives it a correct CRC, so only the header lies.
std::string WithHeader(std::string png, uint32_t width, uint32_t height, uint8_t bitDepth,
                       uint8_t colorType) {
  const auto ihdr = FindChunk(png, "IHDR");
  if (!ihdr) return png;
  const std::string data = BigEndian32(width) + BigEndian32(height) +
                           std::string{char(bitDepth), char(colorType), 0, 0, 0};
  png.replace(ihdr->DataStart(), 13, data);
  RewriteChunkCrc(png, *ihdr);
  return png;
}

struct FailureCase {
  const char* name;
  std::function<std::string(const std::string& valid)> make;
  int errorLines;         // "libpng error: " lines expected
  const char* errorText;  // a part of the error message, when one is expected
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << c.name;
}

const FailureCase kFailureCases[] = {
    {"NotAPng", [](const std::string&) { return std::string("GIF89a, or any other text."); }, 0,
     nullptr},
    {"EmptyFile", [](const std::string&) { return std::string(); }, 0, nullptr},
    {"ShorterThanSignature", [](const std::string& v) { return v.substr(0, 5); }, 0, nullptr},
    {"SignatureWithOneByteWrong",
     [](const std::string& v) {
       std::string bad = v;
       bad[1] = 'Q';
       return bad;
     },
     0, nullptr},
    {"SignatureOnly", [](const std::string& v) { return v.substr(0, 8); }, 1, nullptr},
    {"CutInsideHeader", [](const std::string& v) { return CutInside(v, "IHDR"); }, 1, nullptr},
    {"CutInsideImageData", [](const std::string& v) { return CutInside(v, "IDAT"); }, 1, nullptr},
    {"CutBeforeImageEnd",
     [](const std::string& v) { return v.substr(0, FindChunk(v, "IEND")->start); }, 1, nullptr},
    {"DamagedHeaderCrc", [](const std::string& v) { return FlipCrcByte(v, "IHDR"); }, 1, "CRC"},
    {"DamagedImageDataCrc", [](const std::string& v) { return FlipCrcByte(v, "IDAT"); }, 1, "CRC"},
    // Damage after the image data is found only by reading the file to its end.
    {"DamagedEndCrc", [](const std::string& v) { return FlipCrcByte(v, "IEND"); }, 1, "CRC"},
    {"BrokenCompressedStream",
     [](const std::string& v) {
       std::string bad = v;
       const auto idat = FindChunk(bad, "IDAT");
       bad[idat->DataStart()] = 0;  // no valid zlib header starts with a zero byte
       bad[idat->DataStart() + 1] = 0;
       RewriteChunkCrc(bad, *idat);
       return bad;
     },
     1, nullptr},
    {"NoImageData",
     [](const std::string& v) {
       const auto idat = FindChunk(v, "IDAT");
       return v.substr(0, idat->start) + v.substr(idat->End());
     },
     1, nullptr},
    {"ZeroWidth", [](const std::string& v) { return WithHeader(v, 0, 48, 8, 2); }, 1, nullptr},
    {"IllegalDepthForColourType", [](const std::string& v) { return WithHeader(v, 64, 48, 4, 2); },
     1, nullptr},
    // Plausible to libpng, but no machine can hold 1000000 x 1000000 RGBA pixels.
    {"HeaderClaimsHugeImage",
     [](const std::string& v) { return WithHeader(v, 1000000, 1000000, 8, 6); }, 1,
     "Verivi DOD: out of memory"},
};

// Keeps the address space small for the duration of a load, so a request for
// terabytes fails whatever the machine's overcommit policy. The sanitizer
// reserves its shadow memory up front, so there the allocator's own limit does
// the same job.
class AddressSpaceCap {
 public:
  AddressSpaceCap() {
#ifndef LUMORA_UNDER_ASAN
    getrlimit(RLIMIT_AS, &saved_);
    long pages = 0;
    std::ifstream statm("/proc/self/statm");
    statm >> pages;
    rlimit capped = saved_;
    capped.rlim_cur = static_cast<rlim_t>(pages) * sysconf(_SC_PAGESIZE) + (rlim_t{1} << 30);
    if (saved_.rlim_max != RLIM_INFINITY && capped.rlim_cur > saved_.rlim_max) {
      capped.rlim_cur = saved_.rlim_max;
    }
    active_ = setrlimit(RLIMIT_AS, &capped) == 0;
#endif
  }
  ~AddressSpaceCap() {
    if (active_) setrlimit(RLIMIT_AS, &saved_);
  }
  AddressSpaceCap(const AddressSpaceCap&) = delete;
  AddressSpaceCap& operator=(const AddressSpaceCap&) = delete;

 private:
  rlimit saved_{};
  bool active_ = false;
};

class PngFailureTest : public testing::TestWithParam<FailureCase> {};

TEST_P(PngFailureTest, FailsCleanly) {
  const FailureCase& c = GetParam();
  ScratchDir dir;
  const std::string valid = ValidPng(dir);
  ASSERT_FALSE(valid.empty());
  const std::string path = dir.File("damaged.png");
  ASSERT_TRUE(WriteWholeFile(path, c.make(valid)));

  ObservedLoad load;
  {
    AddressSpaceCap cap;
    load = ObserveLoad(path);
  }
  EXPECT_EQ(load.result, 1);
  EXPECT_TRUE(load.pixelsWereNull);
  EXPECT_EQ(load.descriptorsLeftOpen, 0);
  EXPECT_EQ(CountLinesStartingWith(load.errorOutput, kErrorPrefix), c.errorLines)
      << load.errorOutput;
  if (c.errorLines == 0) {
    EXPECT_EQ(load.errorOutput, "");
  }
  if (c.errorText != nullptr) {
    EXPECT_NE(load.errorOutput.find(c.errorText), std::string::npos) << load.errorOutput;
  }
  std::free(load.image.pixels);
}

INSTANTIATE_TEST_SUITE_P(DamagedFiles, PngFailureTest, testing::ValuesIn(kFailureCases),
                         [](const testing::TestParamInfo<FailureCase>& info) {
                           return std::string(info.param.name);
                         });

TEST(PngOpenFailureTest, MissingFileOrFolderFailsSilently) {
  ScratchDir dir;
  const std::string folder = dir.File("folder.png");
  ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
  for (const std::string& path : {dir.File("missing.png"), folder}) {
    SCOPED_TRACE(path);
    const ObservedLoad load = ObserveLoad(path);
    EXPECT_EQ(load.result, 1);
    EXPECT_TRUE(load.pixelsWereNull);
    EXPECT_EQ(load.errorOutput, "");
    EXPECT_EQ(load.descriptorsLeftOpen, 0);
  }
}

TEST(PngOpenFailureTest, NullArgumentsAreRefused) {
  uint8_t* pixels = reinterpret_cast<uint8_t*>(&pixels);  // not null: must be cleared
  uint32_t width = 0, height = 0;
  int32_t channels = 0;
  EXPECT_FALSE(LoadPng(nullptr, &pixels, &width, &height, &channels));
  EXPECT_EQ(pixels, nullptr);
  EXPECT_FALSE(LoadPng("any.png", nullptr, &width, &height, &channels));
  EXPECT_FALSE(LoadPng("any.png", &pixels, nullptr, &height, &channels));
}

// Each load puts back the recovery state it found, so failures and successes
// in any order leave later loads working.
TEST(PngLoadSequenceTest, FailuresDoNotDisturbLaterLoads) {
  ScratchDir dir;
  const std::string valid = ValidPng(dir);
  ASSERT_FALSE(valid.empty());
  const std::string good = dir.File("valid.png");
  const std::string badCrc = dir.File("crc.png");
  const std::string cut = dir.File("cut.png");
  ASSERT_TRUE(WriteWholeFile(badCrc, FlipCrcByte(valid, "IDAT")));
  ASSERT_TRUE(WriteWholeFile(cut, CutInside(valid, "IDAT")));

  for (const std::string* path : {&badCrc, &good, &cut, &cut, &good, &badCrc, &good}) {
    const bool shouldLoad = path == &good;
    const ObservedLoad load = ObserveLoad(*path);
    EXPECT_EQ(load.result, shouldLoad ? 0 : 1) << *path;
    EXPECT_EQ(load.descriptorsLeftOpen, 0);
    if (shouldLoad) {
      EXPECT_EQ(load.image.width, 64u);
      EXPECT_EQ(load.image.height, 48u);
      EXPECT_EQ(load.image.channels, 3);
    }
    std::free(load.image.pixels);
  }
}

}  // namespace

// The software mipmap chain: the levels it specifies through the recording
// OpenGL, their bytes, and the box filter against a plain reference of the
// rounded mean, on every path of the filter (wide rows go through SSE2).

#include "texture/mipmap_chain.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "tests/support/recording_gl.h"

namespace {

using recording_gl::Call;

struct Size {
  uint32_t width;
  uint32_t height;
};

GLenum FormatFor(int n) {
  return n == 2 ? GL_DUDV_ATI : n == 3 ? GL_RGB : GL_RGBA;
}

uint32_t Next(uint32_t size) {
  return size > 1 ? size / 2 : size;
}

// The filter as written out: the four bytes of each 2 x 2 block, partners
// falling back to the pixel itself along a dimension of 1.
// Signed bytes (du/dv offsets) are summed as the values -128..127 they hold,
// and the mean of their sum + 2 rounds towards minus infinity, like the
// unsigned case.
std::vector<uint8_t> ReferenceHalve(const std::vector<uint8_t>& source, uint32_t width,
                                    uint32_t height, int n, bool signedBytes = false) {
  const uint32_t outWidth = Next(width), outHeight = Next(height);
  std::vector<uint8_t> out(static_cast<size_t>(outWidth) * outHeight * n);
  auto at = [&](uint32_t x, uint32_t y, int k) {
    const uint8_t byte = source[(static_cast<size_t>(y) * width + x) * n + k];
    return signedBytes ? int(int8_t(byte)) : int(byte);
  };
  auto floorQuarter = [](int v) { return v >= 0 ? v / 4 : -((-v + 3) / 4); };
  for (uint32_t y = 0; y < outHeight; ++y) {
    for (uint32_t x = 0; x < outWidth; ++x) {
      const uint32_t left = 2 * x, right = width > 1 ? 2 * x + 1 : 2 * x;
      const uint32_t upper = 2 * y, lower = height > 1 ? 2 * y + 1 : 2 * y;
      for (int k = 0; k < n; ++k) {
        out[(static_cast<size_t>(y) * outWidth + x) * n + k] =
            static_cast<uint8_t>(floorQuarter(at(left, upper, k) + at(right, upper, k) +
                                              at(left, lower, k) + at(right, lower, k) + 2));
      }
    }
  }
  return out;
}

std::vector<uint8_t> RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> bytes(count);
  for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
  return bytes;
}

std::vector<uint8_t> Halve(const std::vector<uint8_t>& source, uint32_t width, uint32_t height,
                           int n) {
  // Exactly the output's size, so that AddressSanitizer sees any write past it.
  std::vector<uint8_t> out(static_cast<size_t>(Next(width)) * Next(height) * n);
  HalveImage(out.data(), source.data(), width, height, n);
  return out;
}

std::vector<Size> LevelSizes(const std::vector<Call>& images) {
  std::vector<Size> sizes;
  for (const Call& call : images) {
    sizes.push_back({static_cast<uint32_t>(call.args[3]), static_cast<uint32_t>(call.args[4])});
  }
  return sizes;
}

class MipmapChainTest : public ::testing::Test {
 protected:
  void SetUp() override { Restart(); }

  // A fresh log, with levels read as stored, as Texture::Upload arranges.
  static void Restart() {
    recording_gl::Reset();
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  }

  std::vector<Call> Build(const std::vector<uint8_t>& pixels, uint32_t width, uint32_t height,
                          int n, GLenum format) {
    BuildMipmapChain(pixels.data(), width, height, GL_RGB8, format, n);
    return recording_gl::CallsNamed({"glTexImage2D"});
  }
};

// Level sizes halve independently until 1 x 1, and every level is specified
// with the caller's formats, border 0 and unsigned bytes, in order.
TEST_F(MipmapChainTest, SpecifiesEveryLevelDownToOneByOne) {
  struct Case {
    Size size;
    std::vector<Size> levels;
  };
  const Case cases[] = {
      {{1, 1}, {{1, 1}}},
      {{256, 256},
       {{256, 256}, {128, 128}, {64, 64}, {32, 32}, {16, 16}, {8, 8}, {4, 4}, {2, 2}, {1, 1}}},
      {{8, 2}, {{8, 2}, {4, 1}, {2, 1}, {1, 1}}},
      {{1, 4}, {{1, 4}, {1, 2}, {1, 1}}},
      {{2, 16}, {{2, 16}, {1, 8}, {1, 4}, {1, 2}, {1, 1}}},
      // Odd sizes lose their last column or row: 5 x 3 -> 2 x 1 -> 1 x 1.
      {{5, 3}, {{5, 3}, {2, 1}, {1, 1}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size.width << " x " << c.size.height);
    Restart();
    const std::vector<uint8_t> pixels =
        RandomBytes(static_cast<size_t>(c.size.width) * c.size.height * 3, 7);
    const std::vector<Call> images = Build(pixels, c.size.width, c.size.height, 3, GL_RGB);
    const std::vector<Size> sizes = LevelSizes(images);
    ASSERT_EQ(sizes.size(), c.levels.size());
    for (size_t level = 0; level < sizes.size(); ++level) {
      EXPECT_EQ(sizes[level].width, c.levels[level].width) << "level " << level;
      EXPECT_EQ(sizes[level].height, c.levels[level].height) << "level " << level;
      const Call& call = images[level];
      EXPECT_EQ(call.args[0], GL_TEXTURE_2D);
      EXPECT_EQ(call.args[1], static_cast<double>(level));
      EXPECT_EQ(call.args[2], GL_RGB8);
      EXPECT_EQ(call.args[5], 0);
      EXPECT_EQ(call.args[6], GL_RGB);
      EXPECT_EQ(call.args[7], GL_UNSIGNED_BYTE);
    }
    EXPECT_EQ(images[0].address, reinterpret_cast<uintptr_t>(pixels.data()))
        << "level 0 comes straight from the caller's pixels";
    EXPECT_EQ(recording_gl::Calls().size(), images.size() + 1)
        << "nothing but the images after the fixture's alignment";
  }
}

TEST_F(MipmapChainTest, EightByTwoAveragesBlocksThenHorizontalPairs) {
  const std::vector<uint8_t> pixels = {
      0, 200, 10, 193, 20, 186, 30, 179, 40, 172, 50, 165, 60, 158, 70, 151,  // top row
      3, 100, 13, 101, 23, 104, 33, 109, 43, 116, 53, 125, 63, 136, 73, 149,  // bottom row
  };
  const std::vector<Call> images = Build(pixels, 8, 2, 2, GL_DUDV_ATI);
  ASSERT_EQ(images.size(), 4u);
  EXPECT_EQ(images[0].bytes, pixels);
  // du/dv bytes average as signed values: 200, 193, 100, 101 are -56, -63,
  // 100, 101, whose rounded mean is 21 (as unsigned bytes it would be 149).
  EXPECT_EQ(images[1].bytes, (std::vector<uint8_t>{7, 21, 27, 17, 47, 17, 67, 149}));
  EXPECT_EQ(images[2].bytes, (std::vector<uint8_t>{17, 19, 57, 211}));
  EXPECT_EQ(images[3].bytes, (std::vector<uint8_t>{37, 243}));
}

// Offsets of opposite sign cancel instead of meeting at the largest negative
// offset; colour bytes keep the unsigned mean.
TEST_F(MipmapChainTest, DuDvLevelsAverageSignedOffsets) {
  struct Case {
    int8_t topLeft, topRight, bottomLeft, bottomRight, mean;
  };
  const Case cases[] = {
      {57, -57, 57, -57, 0},          {-1, -1, -1, -2, -1},      {-2, -2, -1, -1, -1},
      {-128, -128, -128, -128, -128}, {127, 127, 127, 127, 127}, {-128, 127, -128, 127, 0},
      {10, 13, 10, 13, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << int(c.topLeft) << " " << int(c.topRight) << " "
                                      << int(c.bottomLeft) << " " << int(c.bottomRight));
    const auto b = [](int8_t v) { return static_cast<uint8_t>(v); };
    const std::vector<uint8_t> pixels = {b(c.topLeft),     b(c.topLeft),    b(c.topRight),
                                         b(c.topRight),    b(c.bottomLeft), b(c.bottomLeft),
                                         b(c.bottomRight), b(c.bottomRight)};
    Restart();
    const std::vector<Call> images = Build(pixels, 2, 2, 2, GL_DUDV_ATI);
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[1].bytes, (std::vector<uint8_t>{b(c.mean), b(c.mean)}));
  }
  // The same block as colour: +57 and -57 are the bytes 57 and 199.
  Restart();
  const std::vector<uint8_t> rgba = {57, 57, 57, 57, 199, 199, 199, 199,
                                     57, 57, 57, 57, 199, 199, 199, 199};
  const std::vector<Call> colour = Build(rgba, 2, 2, 4, GL_RGBA);
  ASSERT_EQ(colour.size(), 2u);
  EXPECT_EQ(colour[1].bytes, (std::vector<uint8_t>{128, 128, 128, 128}));
}

TEST_F(MipmapChainTest, OneByFourAveragesVerticalPairs) {
  const std::vector<uint8_t> pixels = {0, 255, 17,  100, 1, 255, 18,  200,
                                       2, 0,   255, 3,   5, 0,   254, 4};
  const std::vector<Call> images = Build(pixels, 1, 4, 4, GL_RGBA);
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(images[1].bytes, (std::vector<uint8_t>{1, 255, 18, 150, 4, 0, 255, 4}));
  EXPECT_EQ(images[2].bytes, (std::vector<uint8_t>{3, 128, 137, 77}));
}

// The rounding cases, each block repeated over a row wide enough for the
// vector steps and their scalar tail, for every pixel size.
TEST_F(MipmapChainTest, RoundsHalvesUp) {
  struct Case {
    uint8_t topLeft, topRight, bottomLeft, bottomRight, mean;
  };
  const Case cases[] = {
      {10, 13, 10, 13, 12},  // a horizontal pair of a one-row level, counted twice
      {0, 1, 1, 1, 1},           {0, 0, 0, 1, 0},           {0, 0, 1, 1, 1},
      {255, 255, 255, 255, 255}, {254, 255, 255, 255, 255}, {1, 2, 3, 4, 3},
  };
  constexpr uint32_t kGroups = 21;
  for (int n = 2; n <= 4; ++n) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message()
                   << "n " << n << ", block " << int(c.topLeft) << " " << int(c.topRight) << " "
                   << int(c.bottomLeft) << " " << int(c.bottomRight));
      std::vector<uint8_t> pixels(2 * kGroups * 2 * n);
      for (uint32_t g = 0; g < kGroups; ++g) {
        for (int k = 0; k < n; ++k) {
          pixels[(2 * g) * n + k] = c.topLeft;
          pixels[(2 * g + 1) * n + k] = c.topRight;
          pixels[(2 * kGroups + 2 * g) * n + k] = c.bottomLeft;
          pixels[(2 * kGroups + 2 * g + 1) * n + k] = c.bottomRight;
        }
      }
      EXPECT_EQ(Halve(pixels, 2 * kGroups, 2, n), std::vector<uint8_t>(kGroups * n, c.mean));
    }
  }
}

// Every pair of a top sum and a bottom sum (0 to 510 each) once, in wide rows:
// the vector steps combine the two horizontal pairs of a block, so these are
// all the cases their rounding has to get right.
TEST_F(MipmapChainTest, EveryPairOfPairSumsMatchesTheRoundedMean) {
  constexpr uint32_t kSums = 511;
  constexpr uint32_t kGroups = 512;
  for (int n = 2; n <= 4; ++n) {
    SCOPED_TRACE(::testing::Message() << "n " << n);
    const uint32_t rows = (kSums * kSums + kGroups * n - 1) / (kGroups * n);
    const uint32_t width = 2 * kGroups, height = 2 * rows;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * n);
    std::vector<uint8_t> expected(static_cast<size_t>(kGroups) * rows * n);
    for (size_t j = 0; j < expected.size(); ++j) {
      const uint32_t combination = static_cast<uint32_t>(j % (kSums * kSums));
      const uint32_t top = combination / kSums, bottom = combination % kSums;
      const size_t k = j % n, x = (j / n) % kGroups, y = j / n / kGroups;
      const size_t upper = (2 * y * width + 2 * x) * n + k, lower = upper + width * n;
      pixels[upper] = static_cast<uint8_t>(top / 2);
      pixels[upper + n] = static_cast<uint8_t>(top - top / 2);
      pixels[lower] = static_cast<uint8_t>(bottom / 2);
      pixels[lower + n] = static_cast<uint8_t>(bottom - bottom / 2);
      expected[j] = static_cast<uint8_t>((top + bottom + 2) >> 2);
    }
    EXPECT_EQ(Halve(pixels, width, height, n), expected);
  }
}

TEST_F(MipmapChainTest, HalveImageMatchesTheReferenceOnRandomImages) {
  const Size sizes[] = {{1, 1},   {2, 1},   {1, 2},  {2, 2},    {3, 3},  {5, 1},
                        {1, 5},   {17, 3},  {18, 4}, {19, 2},   {33, 2}, {64, 64},
                        {100, 7}, {257, 3}, {6, 6},  {2048, 2}, {512, 5}};
  for (int n = 1; n <= 5; ++n) {
    for (const Size& size : sizes) {
      SCOPED_TRACE(::testing::Message() << size.width << " x " << size.height << ", n " << n);
      const std::vector<uint8_t> source =
          RandomBytes(static_cast<size_t>(size.width) * size.height * n, size.width * 31 + n);
      EXPECT_EQ(Halve(source, size.width, size.height, n),
                ReferenceHalve(source, size.width, size.height, n));
    }
  }
}

// Each level is the filter of the level before it, stored back to back in one
// buffer from level 1 on, and all of them fit in level 0's size.
TEST_F(MipmapChainTest, LevelsAreFilteredFromTheLevelBeforeAndPackedInTheScratchBuffer) {
  struct Case {
    Size size;
    int n;
  };
  const Case cases[] = {{{4, 4}, 3}, {{64, 32}, 4}, {{8, 2}, 2},  {{5, 3}, 3},
                        {{7, 1}, 4}, {{1, 9}, 2},   {{255, 3}, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.size.width << " x " << c.size.height << ", n " << c.n);
    Restart();
    const std::vector<uint8_t> pixels =
        RandomBytes(static_cast<size_t>(c.size.width) * c.size.height * c.n, 99);
    const std::vector<Call> images =
        Build(pixels, c.size.width, c.size.height, c.n, FormatFor(c.n));
    ASSERT_GE(images.size(), 2u);

    std::vector<uint8_t> level = pixels;
    Size size = c.size;
    const uintptr_t scratch = images[1].address;
    uintptr_t position = scratch;
    for (size_t i = 1; i < images.size(); ++i) {
      level = ReferenceHalve(level, size.width, size.height, c.n, FormatFor(c.n) == GL_DUDV_ATI);
      size = {Next(size.width), Next(size.height)};
      EXPECT_EQ(images[i].bytes, level) << "level " << i;
      EXPECT_EQ(images[i].address, position) << "level " << i;
      position += level.size();
    }
    EXPECT_LE(position - scratch, pixels.size());
  }

  // The worked example: 4 x 4 of 3 bytes, level 1 (12 bytes) at offset 0 and
  // level 2 at offset 12 of the 48-byte buffer.
  Restart();
  const std::vector<Call> images = Build(RandomBytes(48, 5), 4, 4, 3, GL_RGB);
  ASSERT_EQ(images.size(), 3u);
  EXPECT_EQ(images[1].bytes.size(), 12u);
  EXPECT_EQ(images[2].address - images[1].address, 12u);
}

TEST_F(MipmapChainTest, EmptyAndMissingImages) {
  // 0 x 0: level 0 and nothing else.
  const uint8_t byte = 0;
  BuildMipmapChain(&byte, 0, 0, GL_DU8DV8_ATI, GL_DUDV_ATI, 2);
  const std::vector<Call> images = recording_gl::CallsNamed({"glTexImage2D"});
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].args, (std::vector<double>{GL_TEXTURE_2D, 0, GL_DU8DV8_ATI, 0, 0, 0,
                                                 GL_DUDV_ATI, GL_UNSIGNED_BYTE}));

  // Sizes without pixels are never read: nothing is specified.
  Restart();
  BuildMipmapChain(nullptr, 16, 16, GL_RGB8, GL_RGB, 3);
  EXPECT_EQ(recording_gl::CountOf("glTexImage2D"), 0u);
}

}  // namespace

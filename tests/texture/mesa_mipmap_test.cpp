// A mipmapped texture on real Mesa: every level read back with glGetTexImage
// is what HalveImage made, including levels whose rows are not a multiple of
// 4 bytes, which OpenGL reads skewed unless the unpack alignment matches.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/gl.h"
#include "tests/support/glx_test_context.h"
#include "texture/mipmap_chain.h"
#include "texture/texture.h"

namespace {

// A linear congruential generator, so a seed gives the same bytes on every run. The top byte is
// taken because the low bits of such a generator repeat after short periods; the multiplication
// wraps modulo 2^32 as unsigned arithmetic does.
std::vector<uint8_t> Bytes(size_t count, uint32_t seed) {
  std::vector<uint8_t> bytes(count);
  for (uint8_t& byte : bytes) {
    seed = seed * 1664525u + 1013904223u;
    byte = static_cast<uint8_t>(seed >> 24);
  }
  return bytes;
}

// Expected bytes come from HalveImage itself, so this checks what the driver stored and not the
// filter's arithmetic.
TEST(MesaMipmapTest, EveryLevelReadsBackAsFiltered) {
  GlxTestContext context;
  ASSERT_TRUE(context.IsCurrent()) << context.Error();

  struct Case {
    uint32_t width, height;
    int32_t channels;
    GLenum format;
  };
  // 8 x 32 RGB: levels 8 x 32, 4 x 16, 2 x 8 (6-byte rows), 1 x 4 (3-byte
  // rows), 1 x 2, 1 x 1. 64 x 16 RGBA for the four-byte filter.
  const Case cases[] = {{8, 32, 3, GL_RGB}, {64, 16, 4, GL_RGBA}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.width << " x " << c.height << " x " << c.channels);
    const size_t bytes = static_cast<size_t>(c.width) * c.height * c.channels;
    const std::vector<uint8_t> source = Bytes(bytes, c.width * 7 + c.channels);

    Texture texture("");
    texture.pixels = static_cast<uint8_t*>(std::malloc(bytes));
    std::copy(source.begin(), source.end(), texture.pixels);
    texture.width = c.width;
    texture.height = c.height;
    texture.channels = c.channels;
    const GLenum internalFormat = c.channels == 3 ? GL_RGB8 : GL_RGBA8;
    ASSERT_EQ(texture.Upload(internalFormat, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT, GL_REPEAT), 1);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));

    GLint unpack = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &unpack);
    EXPECT_EQ(unpack, 4) << "the default alignment is back after the upload";

    // Rows are read back without padding. With the default of 4, the 6-byte rows of the 2 x 8
    // level would be spaced 8 bytes apart, and the read would write 62 bytes into a 48-byte
    // vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Each level is computed from the previous expected one, never from what was read back, so a
    // wrong level does not hide in the next.
    std::vector<uint8_t> expected = source;
    uint32_t width = c.width, height = c.height;
    for (GLint level = 0;; ++level) {
      SCOPED_TRACE(::testing::Message() << "level " << level << ", " << width << " x " << height);
      GLint storedWidth = 0, storedHeight = 0;
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, &storedWidth);
      glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, &storedHeight);
      EXPECT_EQ(storedWidth, static_cast<GLint>(width));
      EXPECT_EQ(storedHeight, static_cast<GLint>(height));
      std::vector<uint8_t> stored(expected.size());
      glGetTexImage(GL_TEXTURE_2D, level, c.format, GL_UNSIGNED_BYTE, stored.data());
      EXPECT_EQ(stored, expected);
      // The only way out of the loop, after the last level is compared: 8 x 32 gives six levels,
      // 64 x 16 seven.
      if (width == 1 && height == 1) break;

      // A dimension of 1 stays 1: 1 x 4 RGB gives 1 * 2 * 3 = 6 bytes.
      std::vector<uint8_t> next(static_cast<size_t>(width > 1 ? width / 2 : 1) *
                                (height > 1 ? height / 2 : 1) * c.channels);
      HalveImage(next.data(), expected.data(), width, height, c.channels);
      expected.swap(next);
      // HalveImage takes the source's size, so the size is halved only after the call.
      width = width > 1 ? width / 2 : 1;
      height = height > 1 ? height / 2 : 1;
    }
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    // OpenGL keeps an error until it is asked for, so this one check covers all the level queries
    // and reads above.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }
}

}  // namespace

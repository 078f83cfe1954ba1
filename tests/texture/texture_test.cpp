// The texture object through the recording OpenGL: the calls and their order
// for each filter, the channel and empty-image cases, the du/dv reduction and
// the lifecycle; and construction from real PNG files written with libpng.

#include "texture/texture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "image/image_data.h"
#include "tests/support/recording_gl.h"

namespace {

using recording_gl::Call;

// The name a texture holds before an upload generates one, 2^32 - 1, written as a double because
// the recorder keeps call arguments as doubles; a double holds it exactly.
constexpr double kNoName = 4294967295.0;

// Puts a copy of `bytes` into the texture as a reader would.
void Fill(Texture& texture, uint32_t width, uint32_t height, int32_t channels,
          const std::vector<uint8_t>& bytes) {
  // A texture may be filled again: its old buffer goes first, and free accepts the null of an
  // empty one. The new buffer must come from malloc to match this free.
  std::free(texture.pixels);
  // malloc(0) may return null, which would look like missing pixels, so an empty vector still gets
  // one byte.
  texture.pixels = static_cast<uint8_t*>(std::malloc(bytes.empty() ? 1 : bytes.size()));
  if (!bytes.empty()) std::memcpy(texture.pixels, bytes.data(), bytes.size());
  // The sizes are not checked against the bytes. The caller must pass width * height * channels of
  // them, such as 48 for 4 x 4 RGB, unless the mismatch is the point of the test.
  texture.width = width;
  texture.height = height;
  texture.channels = channels;
}

// Gives 11, 48, 85 and so on, modulo 256. As 37 is odd, the first 256 values all differ, so a
// shifted, swapped or dropped byte shows up in a comparison.
std::vector<uint8_t> Sequence(size_t count) {
  std::vector<uint8_t> bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(i * 37 + 11);
  return bytes;
}

// Copies the stored bytes out. The buffer must really hold the size the fields claim; the cast
// widens the product before the first multiplication.
std::vector<uint8_t> Pixels(const Texture& texture) {
  const size_t count = static_cast<size_t>(texture.width) * texture.height * texture.channels;
  return std::vector<uint8_t>(texture.pixels, texture.pixels + count);
}

class TextureTest : public ::testing::Test {
 protected:
  // The recorder's state is shared between tests. The expectations below count on a fresh start:
  // an empty call list, 1 as the next generated name and an unpack alignment of 4.
  void SetUp() override { recording_gl::Reset(); }
};

// Generate, bind, the four parameters in order, then the images between a
// byte unpack alignment and the restored one.
TEST_F(TextureTest, UploadSetsParametersAndLevelsForEachMinifyingFilter) {
  struct Case {
    GLenum minFilter;
    GLenum magFilter;
    size_t levels;
  };
  // A 4 x 4 image has the levels 4, 2 and 1, so the mipmapping filters expect three images and the
  // plain ones a single image. The magnifying filter does not simply follow the first word of the
  // minifying one: GL_NEAREST_MIPMAP_NEAREST expects GL_LINEAR.
  const Case cases[] = {
      {GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, 3},
      {GL_NEAREST_MIPMAP_LINEAR, GL_NEAREST, 3},
      {GL_NEAREST_MIPMAP_NEAREST, GL_LINEAR, 3},
      {GL_LINEAR_MIPMAP_NEAREST, GL_LINEAR, 3},
      {GL_LINEAR, GL_LINEAR, 1},
      {GL_NEAREST, GL_NEAREST, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "min filter 0x" << std::hex << c.minFilter);
    // The previous round's texture was destroyed after its checks and recorded a delete; this
    // drops it and makes the next name 1 again.
    recording_gl::Reset();
    Texture texture("");
    Fill(texture, 4, 4, 3, Sequence(48));
    EXPECT_EQ(texture.Upload(GL_RGB8, c.minFilter, GL_REPEAT, GL_CLAMP), 1);

    // The fixed calls ahead of the images. glGenTextures is recorded with the count and the name
    // it gave out, glGetIntegerv with just the queried parameter.
    std::vector<Call> expected = {
        {"glGenTextures", {1, 1}},
        {"glBindTexture", {GL_TEXTURE_2D, 1}},
        {"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, double(c.minFilter)}},
        {"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, double(c.magFilter)}},
        {"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT}},
        {"glTexParameteri", {GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP}},
        {"glGetIntegerv", {GL_UNPACK_ALIGNMENT}},
        {"glPixelStorei", {GL_UNPACK_ALIGNMENT, 1}},
    };
    const std::vector<Call>& calls = recording_gl::Calls();
    // Eight fixed calls, the levels and one closing glPixelStorei: 11 + 1 = 12 with three levels,
    // 10 with one. It must be an ASSERT, since the indexing below relies on this size.
    ASSERT_EQ(calls.size(), expected.size() + c.levels + 1);
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(calls[i], expected[i]) << "call " << i;
    for (size_t level = 0; level < c.levels; ++level) {
      const Call& image = calls[expected.size() + level];
      const double side = 4 >> level;
      EXPECT_EQ(image.name, "glTexImage2D");
      EXPECT_EQ(image.args, (std::vector<double>{GL_TEXTURE_2D, double(level), GL_RGB8, side, side,
                                                 0, GL_RGB, GL_UNSIGNED_BYTE}));
    }
    EXPECT_EQ(calls.back(), (Call{"glPixelStorei", {GL_UNPACK_ALIGNMENT, 4}}));
    const Call& levelZero = calls[expected.size()];
    // Level 0 must be handed over straight from the texture's own buffer, not from a copy; the
    // smaller levels have no such address to compare.
    EXPECT_EQ(levelZero.address, reinterpret_cast<uintptr_t>(texture.pixels));
    EXPECT_EQ(levelZero.bytes, Sequence(48));
  }
}

TEST_F(TextureTest, PixelFormatFollowsChannelsAndInternalFormatIsPassedThrough) {
  struct Case {
    int32_t channels;
    GLenum internalFormat;
    GLenum pixelFormat;
  };
  const Case cases[] = {
      {2, GL_DU8DV8_ATI, GL_DUDV_ATI}, {3, GL_RGB8, GL_RGB}, {4, GL_RGB8, GL_RGBA}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.channels << " channels");
    recording_gl::Reset();
    Texture texture("");
    Fill(texture, 2, 2, c.channels, Sequence(4 * c.channels));
    EXPECT_EQ(texture.Upload(c.internalFormat, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT, GL_REPEAT), 1);
    const std::vector<Call> images = recording_gl::CallsNamed({"glTexImage2D"});
    ASSERT_EQ(images.size(), 2u) << "levels 2 x 2 and 1 x 1";
    for (const Call& image : images) {
      // Arguments follow glTexImage2D: index 2 is the internal format and index 6 the pixel
      // format. The first must arrive unchanged, while the second is derived from the channel
      // count.
      EXPECT_EQ(image.args[2], c.internalFormat);
      EXPECT_EQ(image.args[6], c.pixelFormat);
    }
  }
}

// Rows of 2 RGB pixels are 6 bytes, not a multiple of the default alignment:
// the recording OpenGL reads the bytes as OpenGL would, so only a byte
// alignment gives back the stored rows (and no read past the buffer).
TEST_F(TextureTest, ShortRowsAreReadAsStoredAndTheCallersAlignmentIsKept) {
  // A value other than the default 4 tells restoring the caller's setting from merely resetting
  // it. Left at 8 during the upload, each 6-byte row would start 8 bytes after the last, and eight
  // rows would span 7 * 8 + 6 = 62 bytes of a 48-byte buffer.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
  Texture texture("");
  Fill(texture, 2, 8, 3, Sequence(48));
  ASSERT_EQ(texture.Upload(GL_RGB8, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT, GL_REPEAT), 1);
  const std::vector<Call> images = recording_gl::CallsNamed({"glTexImage2D"});
  // The longer side decides the chain: 2 x 8, 1 x 4, 1 x 2 and 1 x 1, with the width held at 1
  // once it gets there.
  ASSERT_EQ(images.size(), 4u);
  EXPECT_EQ(images[0].bytes, Sequence(48));
  EXPECT_EQ(images[1].bytes.size(), 12u);  // 1 x 4, 3-byte rows
  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 8);
}

TEST_F(TextureTest, UnusableChannelCountsConfigureTheNameButSpecifyNoImage) {
  for (int32_t channels : {0, 1, 5}) {
    SCOPED_TRACE(::testing::Message() << channels << " channels");
    recording_gl::Reset();
    Texture texture("");
    // Zero channels still get four bytes, so the refusal must come from the channel count and not
    // from an absent buffer.
    Fill(texture, 2, 2, channels, Sequence(4 * (channels > 0 ? channels : 1)));
    EXPECT_EQ(texture.Upload(GL_RGB8, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT, GL_CLAMP), 0);
    EXPECT_EQ(texture.glName, 1u);
    // The list has no glGetIntegerv or glPixelStorei: the refusal comes before the unpack
    // alignment is touched, so there is nothing to restore.
    EXPECT_EQ(recording_gl::Names(),
              (std::vector<std::string>{"glGenTextures", "glBindTexture", "glTexParameteri",
                                        "glTexParameteri", "glTexParameteri", "glTexParameteri"}));
  }
}

TEST_F(TextureTest, SecondUploadReusesTheName) {
  Texture texture("");
  Fill(texture, 2, 2, 4, Sequence(16));
  texture.Upload(GL_RGB8, GL_LINEAR, GL_REPEAT, GL_REPEAT);
  texture.Upload(GL_RGB8, GL_LINEAR, GL_REPEAT, GL_REPEAT);
  EXPECT_EQ(recording_gl::CountOf("glGenTextures"), 1u);
  const std::vector<Call> binds = recording_gl::CallsNamed({"glBindTexture"});
  ASSERT_EQ(binds.size(), 2u);
  EXPECT_EQ(binds[1], (Call{"glBindTexture", {GL_TEXTURE_2D, 1}}));
}

TEST_F(TextureTest, BindSelectsNoUnit) {
  Texture texture("");
  Fill(texture, 1, 1, 3, Sequence(3));
  texture.Upload(GL_RGB8, GL_LINEAR, GL_REPEAT, GL_REPEAT);
  // Drops the upload's calls, so the exact comparison below would catch a glActiveTexture or other
  // extra call made by Bind.
  recording_gl::Reset();
  texture.Bind();
  EXPECT_EQ(recording_gl::Calls(), (std::vector<Call>{{"glBindTexture", {GL_TEXTURE_2D, 1}}}));
}

TEST_F(TextureTest, DestructionDeletesTheNameItHas) {
  { Texture neverUploaded(""); }
  {
    Texture uploaded("");
    Fill(uploaded, 1, 1, 3, Sequence(3));
    uploaded.Upload(GL_RGB8, GL_LINEAR, GL_REPEAT, GL_REPEAT);
  }
  // Both destructors call glDeleteTextures. The texture without an upload passes the no-name
  // value, which OpenGL silently ignores because it names no existing texture.
  const std::vector<Call> deletes = recording_gl::CallsNamed({"glDeleteTextures"});
  ASSERT_EQ(deletes.size(), 2u);
  EXPECT_EQ(deletes[0], (Call{"glDeleteTextures", {1, kNoName}}));
  EXPECT_EQ(deletes[1], (Call{"glDeleteTextures", {1, 1}}));
}

// An explicit Release before destruction must not free or delete twice.
TEST_F(TextureTest, ReleaseEmptiesTheTextureAndMayBeRepeated) {
  // On the heap, so that the fields can be checked after Release and the destructor then run at a
  // chosen point.
  Texture* texture = new Texture("");
  Fill(*texture, 2, 2, 3, Sequence(12));
  texture->Upload(GL_RGB8, GL_LINEAR, GL_REPEAT, GL_REPEAT);
  texture->Release();
  EXPECT_EQ(texture->width, 0u);
  EXPECT_EQ(texture->height, 0u);
  EXPECT_EQ(texture->channels, 0);
  EXPECT_EQ(texture->pixels, nullptr);
  delete texture;
  const std::vector<Call> deletes = recording_gl::CallsNamed({"glDeleteTextures"});
  // Release deletes name 1 and forgets it, so the destructor's own call carries the no-name value
  // instead of deleting 1 again.
  ASSERT_EQ(deletes.size(), 2u);
  EXPECT_EQ(deletes[0], (Call{"glDeleteTextures", {1, 1}}));
  EXPECT_EQ(deletes[1], (Call{"glDeleteTextures", {1, kNoName}}));
}

TEST_F(TextureTest, ReduceToDuDvKeepsTheFirstTwoBytesOfEveryPixel) {
  Texture four("");
  Fill(four, 2, 1, 4, {10, 20, 30, 40, 50, 60, 70, 80});
  four.ReduceToDuDv();
  EXPECT_EQ(four.channels, 2);
  EXPECT_EQ(four.width, 2u);
  EXPECT_EQ(four.height, 1u);
  EXPECT_EQ(Pixels(four), (std::vector<uint8_t>{10, 20, 50, 60}));

  Texture three("");
  Fill(three, 2, 1, 3, {10, 20, 30, 40, 50, 60});
  three.ReduceToDuDv();
  EXPECT_EQ(three.channels, 2);
  EXPECT_EQ(Pixels(three), (std::vector<uint8_t>{10, 20, 40, 50}));

  Texture larger("");
  // Fifteen pixels of 3 bytes shrink from 45 bytes to 30. The odd width gives 15-byte rows, so row
  // padding on either side would break the comparison below.
  const std::vector<uint8_t> rgb = Sequence(3 * 5 * 3);
  Fill(larger, 5, 3, 3, rgb);
  larger.ReduceToDuDv();
  const std::vector<uint8_t> reduced = Pixels(larger);
  ASSERT_EQ(reduced.size(), 30u);
  for (size_t i = 0; i < 15; ++i) {
    EXPECT_EQ(reduced[2 * i], rgb[3 * i]);
    EXPECT_EQ(reduced[2 * i + 1], rgb[3 * i + 1]);
  }
}

TEST_F(TextureTest, EmptyDuDvTextureUploadsOneEmptyLevel) {
  // Loading fails and leaves no pixels and 0 x 0, yet the reduction still sets two channels. That
  // makes the pixel format valid, so the upload succeeds with one 0 x 0 level despite the
  // mipmapping filter.
  Texture texture("missing.png");
  texture.ReduceToDuDv();
  EXPECT_EQ(texture.channels, 2);
  EXPECT_EQ(texture.Upload(GL_DU8DV8_ATI, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT, GL_REPEAT), 1);
  const std::vector<Call> images = recording_gl::CallsNamed({"glTexImage2D"});
  ASSERT_EQ(images.size(), 1u);
  EXPECT_EQ(images[0].args, (std::vector<double>{GL_TEXTURE_2D, 0, GL_DU8DV8_ATI, 0, 0, 0,
                                                 GL_DUDV_ATI, GL_UNSIGNED_BYTE}));
}

// A reader that failed after the header leaves sizes without pixels: nothing
// reads the missing buffer, the reduction leaves the texture alone and the
// upload reports that it specified no image.
TEST_F(TextureTest, SizesWithoutPixelsAreNeverRead) {
  Texture texture("");
  texture.width = 16;
  texture.height = 16;
  texture.channels = 3;
  texture.ReduceToDuDv();
  EXPECT_EQ(texture.channels, 3);
  EXPECT_EQ(texture.pixels, nullptr);
  EXPECT_EQ(texture.Upload(GL_RGB8, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT, GL_REPEAT), 0);
  EXPECT_EQ(recording_gl::CountOf("glTexImage2D"), 0u);
  // The name is still configured, as with unusable channel counts; the upload stops just before
  // the images.
  EXPECT_EQ(recording_gl::CountOf("glTexParameteri"), 4u);
}

// Sizes whose byte count cannot be a buffer are refused the same way.
TEST_F(TextureTest, SizesBeyondAnyBufferAreRefused) {
  Texture texture("");
  Fill(texture, 1, 1, 3, Sequence(3));
  // The buffer is present and holds 3 bytes, so only the size can be at fault. In 32-bit
  // arithmetic the product would wrap to 1 * 3 = 3 and seem to fit; the true count is above 2^64.
  texture.width = 0xFFFFFFFFu;
  texture.height = 0xFFFFFFFFu;
  EXPECT_EQ(texture.Upload(GL_RGB8, GL_LINEAR, GL_REPEAT, GL_REPEAT), 0);
  EXPECT_EQ(recording_gl::CountOf("glTexImage2D"), 0u);
}

// Writes an 8-bit RGB or RGBA PNG with libpng's simplified writer.
std::string WritePng(const std::string& name, uint32_t width, uint32_t height, int channels,
                     const std::vector<uint8_t>& pixels) {
  const std::string path = ::testing::TempDir() + "lumora_texture_" + name;
  png_image image;
  // libpng's simplified API requires a zeroed structure with the version set before use.
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = width;
  image.height = height;
  image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  // Nonzero means success. The zero row stride stands for tightly packed rows. EXPECT is used
  // because ASSERT cannot return from a function that gives back a string.
  EXPECT_NE(png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr), 0)
      << image.message;
  return path;
}

TEST_F(TextureTest, ConstructionLoadsAPngIntoItsOwnFields) {
  const std::vector<uint8_t> rgba = Sequence(4 * 2 * 4);
  const std::string path = WritePng("rgba.png", 4, 2, 4, rgba);
  Texture texture(path.c_str());
  EXPECT_EQ(texture.glName, Texture::kNoName);
  EXPECT_EQ(texture.width, 4u);
  EXPECT_EQ(texture.height, 2u);
  EXPECT_EQ(texture.channels, 4);
  ASSERT_NE(texture.pixels, nullptr);
  EXPECT_EQ(Pixels(texture), rgba);
  EXPECT_TRUE(recording_gl::Calls().empty()) << "loading calls no OpenGL";
  std::remove(path.c_str());
}

TEST_F(TextureTest, UnreadableFilesLeaveTheTextureEmpty) {
  Texture missing((::testing::TempDir() + "lumora_texture_missing.png").c_str());
  EXPECT_EQ(missing.pixels, nullptr);
  EXPECT_EQ(missing.width, 0u);
  EXPECT_EQ(missing.height, 0u);
  EXPECT_EQ(missing.channels, 0);
  EXPECT_EQ(missing.glName, Texture::kNoName);
  // An unknown file type and an absent PNG are told apart by the result.
  EXPECT_EQ(missing.Load("coin.xyz"), ImageLoadResult::Unsupported);
  EXPECT_EQ(missing.Load((::testing::TempDir() + "lumora_texture_missing.png").c_str()),
            ImageLoadResult::ReadFailed);
  // With zero channels there is no pixel format, so this is refused, unlike the empty texture that
  // ReduceToDuDv has given two channels.
  EXPECT_EQ(missing.Upload(GL_RGB8, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT, GL_REPEAT), 0);
}

// The road of a du/dv file: PNG, reduction, upload with its own chain.
TEST_F(TextureTest, DuDvPngBecomesATwoChannelMipmappedTexture) {
  const std::vector<uint8_t> rgb = Sequence(2 * 2 * 3);
  const std::string path = WritePng("dudv.png", 2, 2, 3, rgb);
  Texture texture(path.c_str());
  ASSERT_EQ(texture.channels, 3);
  texture.ReduceToDuDv();
  ASSERT_EQ(texture.Upload(GL_DU8DV8_ATI, GL_LINEAR_MIPMAP_LINEAR, GL_REPEAT, GL_REPEAT), 1);
  const std::vector<Call> images = recording_gl::CallsNamed({"glTexImage2D"});
  ASSERT_EQ(images.size(), 2u);
  // Bytes 2, 5, 8 and 11, the third of each pixel, are dropped.
  const std::vector<uint8_t> dudv = {rgb[0], rgb[1], rgb[3], rgb[4],
                                     rgb[6], rgb[7], rgb[9], rgb[10]};
  EXPECT_EQ(images[0].bytes, dudv);
  // du and dv are signed offsets, and their level is averaged as such.
  std::vector<uint8_t> mean(2);
  for (int k = 0; k < 2; ++k) {
    // The du bytes 11, 122, 233 and 88 read as 11, 122, -23 and 88: their sum 198 plus 2 for
    // rounding gives 200 / 4 = 50. Averaged unsigned they would give 114.
    const int sum =
        int8_t(dudv[k]) + int8_t(dudv[2 + k]) + int8_t(dudv[4 + k]) + int8_t(dudv[6 + k]) + 2;
    // Integer division truncates towards zero, so negative sums are rewritten to round down: -5
    // gives -((5 + 3) / 4) = -2.
    mean[k] = static_cast<uint8_t>(sum >= 0 ? sum / 4 : -((-sum + 3) / 4));
  }
  EXPECT_EQ(images[1].bytes, mean);
  EXPECT_EQ(images[1].args[6], GL_DUDV_ATI);
  std::remove(path.c_str());
}

}  // namespace

// The recording OpenGL's own promises, which the texture, renderer and scene
// tests build on.

#include "tests/support/recording_gl.h"

#include <gtest/gtest.h>

#include <cstring>

#include "gl/gl_extensions.h"
#include "platform/win32.h"

namespace {

using recording_gl::Call;

// These tests call the recording OpenGL the way a renderer would, then compare its log, its
// answers and its kept state with fixed expectations. The log and the state belong to the process
// rather than to the fixture, so SetUp clears both before each test and no test depends on what
// ran earlier. Some tests also call Reset halfway, either to check the reset itself or to drop
// setup calls from the log before an exact comparison.
class RecordingGlTest : public ::testing::Test {
 protected:
  void SetUp() override { recording_gl::Reset(); }
};

TEST_F(RecordingGlTest, RecordsNamesAndArgumentsInOrderAndHandsOutNames) {
  GLuint names[2] = {0, 0};
  glGenTextures(2, names);
  glBindTexture(GL_TEXTURE_2D, names[1]);
  const GLfloat normal[3] = {0.5f, -1.0f, 2.0f};
  glNormal3fv(normal);
  glDeleteTextures(2, names);

  EXPECT_EQ(names[0], 1u);
  EXPECT_EQ(names[1], 2u);
  // The texture calls log the count first and then the names, so two textures named 1 and 2 give
  // {2, 1, 2}.
  const std::vector<Call> expected = {
      {"glGenTextures", {2, 1, 2}},
      {"glBindTexture", {GL_TEXTURE_2D, 2}},
      {"glNormal3fv", {0.5, -1.0, 2.0}},
      {"glDeleteTextures", {2, 1, 2}},
  };
  EXPECT_EQ(recording_gl::Calls(), expected);
  EXPECT_EQ(recording_gl::CountOf("glBindTexture"), 1u);
  // The names are asked for in the opposite order to the calls; only the number of matches is
  // checked here.
  EXPECT_EQ(recording_gl::CallsNamed({"glNormal3fv", "glBindTexture"}).size(), 2u);

  recording_gl::Reset();
  EXPECT_TRUE(recording_gl::Calls().empty());
  glGenTextures(1, names);
  EXPECT_EQ(names[0], 1u) << "Reset starts the names again";
}

// Two 2-pixel RGB rows are 6 bytes each: under the default alignment of 4 the
// second row is read from byte 8, as OpenGL would.
TEST_F(RecordingGlTest, ImageBytesFollowTheUnpackAlignment) {
  // Row one is bytes 0 to 5, two zeros pad it to 8, and row two is bytes 8 to 13. The array stops
  // at 14 because the last row has no padding, so a reader must not take 16 bytes.
  const uint8_t padded[14] = {1, 2, 3, 4, 5, 6, 0, 0, 7, 8, 9, 10, 11, 12};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, padded);
  const uint8_t packed[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // With alignment 1 the rows are 6 bytes apart, which matches the 12 tightly packed bytes.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 1, GL_RGB8, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE, packed);
  glTexImage2D(GL_TEXTURE_2D, 2, GL_RGB8, 1, 1, 0, GL_RGB, GL_UNSIGNED_BYTE, nullptr);

  const std::vector<Call> images = recording_gl::CallsNamed({"glTexImage2D"});
  ASSERT_EQ(images.size(), 3u);
  const std::vector<uint8_t> rows(packed, packed + 12);
  // Both uploads must give the same 12 bytes, which shows that the padding is skipped and not
  // recorded.
  EXPECT_EQ(images[0].bytes, rows);
  EXPECT_EQ(images[1].bytes, rows);
  EXPECT_EQ(images[1].address, reinterpret_cast<uintptr_t>(packed));
  EXPECT_EQ(images[1].args,
            (std::vector<double>{GL_TEXTURE_2D, 1, GL_RGB8, 2, 2, 0, GL_RGB, GL_UNSIGNED_BYTE}));
  EXPECT_TRUE(images[2].bytes.empty());
  EXPECT_EQ(images[2].address, 0u);

  GLint alignment = 0;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
  EXPECT_EQ(alignment, 1);
}

TEST_F(RecordingGlTest, ExtensionStringIsConfigurable) {
  EXPECT_NE(std::strstr(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)),
                        "GL_ATI_envmap_bumpmap"),
            nullptr);
  recording_gl::SetExtensionsString("GL_ARB_multitexture");
  EXPECT_STREQ(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), "GL_ARB_multitexture");
  recording_gl::SetExtensionsString(nullptr);
  EXPECT_EQ(glGetString(GL_EXTENSIONS), nullptr);
  // The three asks above all count, including the one that was answered with null.
  EXPECT_EQ(recording_gl::CountOf("glGetString"), 3u);
}

TEST_F(RecordingGlTest, ProcAddressesAnswerRecordingEntryPoints) {
  const auto activeTexture =
      recording_gl::EntryPoint<LumoraGlActiveTextureArbProc>("glActiveTextureARB");
  const auto bump =
      recording_gl::EntryPoint<LumoraGlTexBumpParameterfvAtiProc>("glTexBumpParameterfvATI");
  const auto getBump =
      recording_gl::EntryPoint<LumoraGlGetTexBumpParameterfvAtiProc>("glGetTexBumpParameterfvATI");
  ASSERT_NE(activeTexture, nullptr);
  ASSERT_NE(bump, nullptr);
  ASSERT_NE(getBump, nullptr);
  EXPECT_EQ(wglGetProcAddress("glNoSuchFunctionEXT"), nullptr);
  recording_gl::HideEntryPoint("glMultiTexCoord2fARB");
  EXPECT_EQ(wglGetProcAddress("glMultiTexCoord2fARB"), nullptr);
  EXPECT_NE(wglGetProcAddress("glMultiTexCoord2fvARB"), nullptr);

  // Clears the six lookups above from the log, so that the exact comparison below starts at
  // glActiveTextureARB. The function pointers fetched earlier are still used afterwards.
  recording_gl::Reset();
  activeTexture(GL_TEXTURE2_ARB);
  const GLfloat matrix[4] = {0.04f, 0.0f, 0.0f, 0.04f};
  bump(GL_BUMP_ROT_MATRIX_ATI, matrix);
  GLfloat readBack[4] = {};
  getBump(GL_BUMP_ROT_MATRIX_ATI, readBack);

  // The values stay 0.04f because a float widened to double differs from the double 0.04. The
  // query logs its selector alone; the matrix it returns is checked through readBack.
  const std::vector<Call> expected = {
      {"glActiveTextureARB", {GL_TEXTURE2_ARB}},
      {"glTexBumpParameterfvATI", {GL_BUMP_ROT_MATRIX_ATI, 0.04f, 0, 0, 0.04f}},
      {"glGetTexBumpParameterfvATI", {GL_BUMP_ROT_MATRIX_ATI}},
  };
  EXPECT_EQ(recording_gl::Calls(), expected);
  EXPECT_EQ(readBack[0], 0.04f);
  EXPECT_EQ(readBack[3], 0.04f);
}

TEST_F(RecordingGlTest, EnabledCapsOfTextureUnitsAreKeptPerUnit) {
  const auto activeTexture =
      recording_gl::EntryPoint<LumoraGlActiveTextureArbProc>("glActiveTextureARB");
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  activeTexture(GL_TEXTURE1_ARB);
  // GL_TEXTURE_2D was enabled on unit 0 only, so unit 1 still answers false, while GL_BLEND is
  // shared by the units.
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  activeTexture(GL_TEXTURE0_ARB);
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  glDisable(GL_TEXTURE_2D);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}

}  // namespace

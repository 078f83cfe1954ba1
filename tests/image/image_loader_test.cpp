// The loader front: the exact, case-sensitive extension after the last '.'
// picks the reader, and a name that matches none is refused without the file
// ever being opened.

#include "image/image_loader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "tests/image/observed_load.h"
#include "tests/image/png_fixture_writer.h"
#include "tests/support/scratch_dir.h"

namespace {

// Runs each test inside its own scratch folder, so relative names hold no '.'
// other than the ones the test puts there.
class ImageLoaderTest : public testing::Test {
 protected:
  void SetUp() override {
    char* here = getcwd(nullptr, 0);
    ASSERT_NE(here, nullptr);
    savedDirectory_ = here;
    std::free(here);
    ASSERT_EQ(chdir(dir_.Path().c_str()), 0);
  }
  void TearDown() override { ASSERT_EQ(chdir(savedDirectory_.c_str()), 0); }

  // A valid 5 x 4 RGB picture under the given relative name.
  void PlacePng(const std::string& name) {
    const size_t slash = name.rfind('/');
    if (slash != std::string::npos) mkdir(name.substr(0, slash).c_str(), 0700);
    PngFixture f;
    f.width = 5;
    f.height = 4;
    FillPattern(f);
    ASSERT_TRUE(WritePngFixture(name, f)) << name;
  }

  ScratchDir dir_;
  std::string savedDirectory_;
};

// Every one of these names a valid PNG file, so a call that reached a reader
// would answer 0 or write the outputs.
TEST_F(ImageLoaderTest, NamesWithoutAKnownExtensionAreRefusedUntouched) {
  const char* names[] = {
      "coinFront.PNG",         // case differs
      "coinFront.Png",         // case differs
      "coinFront.png.bak",     // the last extension counts
      "coinFront",             // no '.'
      "coinFront.",            // ends in '.'
      "folder.d/coinFront",    // '.' only in a folder name
      "folder.png/coinFront",  // the extension runs on through the path
      "coinFront.pngx",
      "coinFront.jpg",
  };
  for (const char* name : names) {
    SCOPED_TRACE(name);
    PlacePng(name);
    uint8_t* pixels = nullptr;
    uint32_t width = 111, height = 222;
    int32_t channels = 333;
    EXPECT_EQ(LoadImageFile(name, &pixels, &width, &height, &channels),
              ImageLoadResult::Unsupported);
    EXPECT_EQ(pixels, nullptr);
    EXPECT_EQ(width, 111u);
    EXPECT_EQ(height, 222u);
    EXPECT_EQ(channels, 333);
  }
}

TEST_F(ImageLoaderTest, NullNameIsRefused) {
  uint8_t* pixels = nullptr;
  uint32_t width = 0, height = 0;
  int32_t channels = 0;
  EXPECT_EQ(LoadImageFile(nullptr, &pixels, &width, &height, &channels),
            ImageLoadResult::Unsupported);
  EXPECT_EQ(pixels, nullptr);
}

TEST_F(ImageLoaderTest, PngNamesGoToThePngReader) {
  for (const char* name : {"coinFront.png", "archive.tar.png", "folder.d/coinBack.png"}) {
    SCOPED_TRACE(name);
    PlacePng(name);
    ObservedLoad load = ObserveLoad(name);
    EXPECT_EQ(load.result, ImageLoadResult::Ok);
    EXPECT_EQ(load.image.width, 5u);
    EXPECT_EQ(load.image.height, 4u);
    EXPECT_EQ(load.image.channels, 3);
    EXPECT_FALSE(load.pixelsWereNull);
    std::free(load.image.pixels);
  }
}

// A PNG failure of any kind is 1, never 2: the name chose the reader.
TEST_F(ImageLoaderTest, PngFailuresAreReadFailures) {
  ASSERT_TRUE(WriteWholeFile("words.png", "not a picture at all"));
  for (const char* name : {"missing.png", "words.png"}) {
    SCOPED_TRACE(name);
    const ObservedLoad load = ObserveLoad(name);
    EXPECT_EQ(load.result, ImageLoadResult::ReadFailed);
    EXPECT_TRUE(load.pixelsWereNull);
    EXPECT_EQ(load.errorOutput, "");
  }
}

TEST_F(ImageLoaderTest, MissingFilesAreReadFailuresForEveryReader) {
  for (const char* name : {"missing.png", "missing.bmp", "missing.tga", "missing.pcx"}) {
    SCOPED_TRACE(name);
    const ObservedLoad load = ObserveLoad(name);
    EXPECT_EQ(load.result, ImageLoadResult::ReadFailed);
    EXPECT_TRUE(load.pixelsWereNull);
    EXPECT_EQ(load.descriptorsLeftOpen, 0);
  }
}

}  // namespace

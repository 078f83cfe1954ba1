// The seven images as the build leaves them beside the executable, and the
// painter program itself.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "png_decode.h"
#include "tests/support/scratch_dir.h"
#include "tools/coin_art.h"

namespace {

namespace fs = std::filesystem;

const fs::path kDataDir = COIN_ART_DIR;

struct ImageFile {
  const char* name;
  uint32_t width;
  uint32_t height;
};

const ImageFile kFiles[] = {
    {"coinFront.png", 512, 512},    {"coinFrontDUDV.png", 512, 512}, {"coinBack.png", 512, 512},
    {"coinBackDUDV.png", 512, 512}, {"coinSide.png", 64, 256},       {"coinSideDUDV.png", 32, 64},
    {"spheremap.png", 512, 512},
};

bool IsPowerOfTwo(uint32_t v) {
  return v != 0 && (v & (v - 1)) == 0;
}

DecodedPng Load(const char* name) {
  return DecodePng((kDataDir / name).string());
}

int8_t Signed(uint8_t byte) {
  return static_cast<int8_t>(byte);
}

TEST(CoinArtFilesTest, FolderHoldsTheSevenImagesUnderTheirExactNames) {
  std::set<std::string> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(kDataDir)) {
    found.insert(entry.path().filename().string());
  }
  std::set<std::string> expected;
  for (const ImageFile& file : kFiles) expected.insert(file.name);
  EXPECT_EQ(found, expected);
}

TEST(CoinArtFilesTest, EachIsAPowerOfTwoRgbImageDeliveredAsStored) {
  for (const ImageFile& file : kFiles) {
    SCOPED_TRACE(file.name);
    const DecodedPng png = Load(file.name);
    ASSERT_TRUE(png.ok);
    EXPECT_TRUE(IsPowerOfTwo(png.width));
    EXPECT_TRUE(IsPowerOfTwo(png.height));
    EXPECT_EQ(png.width, file.width);
    EXPECT_EQ(png.height, file.height);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_EQ(png.colourType, 2);  // three channels, no alpha
    EXPECT_FALSE(png.hasGamma);
    EXPECT_FALSE(png.hasBackground);
    EXPECT_FALSE(png.hasTransparency);
    EXPECT_FALSE(png.hasColourProfile);
  }
}

TEST(CoinArtFilesTest, FilesHoldWhatThePaintersPaint) {
  const CoinArt front = PaintFrontFace();
  const CoinArt back = PaintBackFace();
  const CoinArt rim = PaintRim();
  const struct {
    const char* name;
    const RgbImage& image;
  } painted[] = {
      {"coinFront.png", front.colour}, {"coinFrontDUDV.png", front.duDv},
      {"coinBack.png", back.colour},   {"coinBackDUDV.png", back.duDv},
      {"coinSide.png", rim.colour},    {"coinSideDUDV.png", rim.duDv},
  };
  for (const auto& p : painted) {
    SCOPED_TRACE(p.name);
    const DecodedPng png = Load(p.name);
    ASSERT_TRUE(png.ok);
    EXPECT_EQ(png.pixels, p.image.pixels);
  }
  EXPECT_EQ(Load("spheremap.png").pixels, PaintSphereMap().pixels);
}

// Where a pixel of a face's du/dv image lies on the face: offsets from the
// centre in face radii, x right and y up.
struct FaceSpot {
  double x;
  double y;
};

FaceSpot SpotOf(uint32_t px, uint32_t py, uint32_t size) {
  const double scale = size * kDuDvDiscRadius;
  return {(px + 0.5 - size / 2.0) / scale, (size / 2.0 - py - 0.5) / scale};
}

TEST(CoinDuDvTest, FacesAreFlatOnTheFieldAndSteepBothWaysOnTheRelief) {
  for (const char* name : {"coinFrontDUDV.png", "coinBackDUDV.png"}) {
    SCOPED_TRACE(name);
    const DecodedPng png = Load(name);
    ASSERT_TRUE(png.ok);
    int onFace = 0, flat = 0;
    int minDu = 0, maxDu = 0, minDv = 0, maxDv = 0;
    for (uint32_t y = 0; y < png.height; ++y) {
      for (uint32_t x = 0; x < png.width; ++x) {
        const uint8_t* p = &png.pixels[(static_cast<size_t>(y) * png.width + x) * 3];
        ASSERT_EQ(p[2], 0);
        const FaceSpot spot = SpotOf(x, y, png.width);
        if (std::hypot(spot.x, spot.y) >= 1.0) continue;
        const int du = Signed(p[0]);
        const int dv = Signed(p[1]);
        ++onFace;
        if (std::abs(du) <= 1 && std::abs(dv) <= 1) ++flat;
        minDu = std::min(minDu, du);
        maxDu = std::max(maxDu, du);
        minDv = std::min(minDv, dv);
        maxDv = std::max(maxDv, dv);
      }
    }
    // The open field and the top of the border are flat.
    EXPECT_GT(flat, onFace / 4);
    // Walls of the relief tilt strongly, every way.
    EXPECT_LT(minDu, -90);
    EXPECT_GT(maxDu, 90);
    EXPECT_LT(minDv, -90);
    EXPECT_GT(maxDv, 90);
  }
}

// du is the surface normal's component towards the picture's right and dv
// its component towards the top. Averaged over each ring around the centre,
// their outward part shows which way walls face: the raised border's inner
// wall faces the centre, and the rounded outer edge faces away from it.
TEST(CoinDuDvTest, BorderWallFacesTheCentre) {
  for (const char* name : {"coinFrontDUDV.png", "coinBackDUDV.png"}) {
    SCOPED_TRACE(name);
    const DecodedPng png = Load(name);
    ASSERT_TRUE(png.ok);
    constexpr int kRings = 100;
    std::vector<double> sum(kRings, 0.0);
    std::vector<int> count(kRings, 0);
    for (uint32_t y = 0; y < png.height; ++y) {
      for (uint32_t x = 0; x < png.width; ++x) {
        const FaceSpot spot = SpotOf(x, y, png.width);
        const double radius = std::hypot(spot.x, spot.y);
        if (radius >= 1.0 || radius < 0.05) continue;
        const uint8_t* p = &png.pixels[(static_cast<size_t>(y) * png.width + x) * 3];
        const double outward = (Signed(p[0]) * spot.x + Signed(p[1]) * spot.y) / radius;
        const int ring = static_cast<int>(radius * kRings);
        sum[ring] += outward;
        ++count[ring];
      }
    }
    int mostInward = 0;
    for (int r = 0; r < kRings; ++r) {
      if (count[r] > 0 && sum[r] / count[r] < sum[mostInward] / std::max(1, count[mostInward])) {
        mostInward = r;
      }
    }
    EXPECT_GE(mostInward, 85);
    EXPECT_LE(mostInward, 91);
    EXPECT_LT(sum[mostInward] / count[mostInward], -60.0);
    EXPECT_GT(sum[98] / count[98], 10.0);
  }
}

TEST(CoinDuDvTest, RimReedsRunAcrossTheRim) {
  const DecodedPng png = Load("coinSideDUDV.png");
  ASSERT_TRUE(png.ok);
  // Down the middle of the rim the surface rises and falls around the coin
  // (dv both ways) and stays level across it (du about 0).
  const uint32_t middle = png.width / 2;
  int minDv = 0, maxDv = 0;
  for (uint32_t y = 0; y < png.height; ++y) {
    const uint8_t* p = &png.pixels[(static_cast<size_t>(y) * png.width + middle) * 3];
    EXPECT_LE(std::abs(Signed(p[0])), 1) << y;
    minDv = std::min<int>(minDv, Signed(p[1]));
    maxDv = std::max<int>(maxDv, Signed(p[1]));
  }
  EXPECT_LT(minDv, -60);
  EXPECT_GT(maxDv, 60);
}

// Sphere-map generation gives reflections that point upwards the larger t,
// and a texture's first row lies at t = 0: the sky is in the last rows.
TEST(SphereMapTest, SkyAndLightsLieAtLargeTTheFloorAtSmall) {
  const DecodedPng png = Load("spheremap.png");
  ASSERT_TRUE(png.ok);
  const uint32_t size = png.width;
  double floor = 0.0, sky = 0.0;
  int brightestRow = 0, brightest = -1;
  for (uint32_t y = 0; y < size; ++y) {
    for (uint32_t x = 0; x < size; ++x) {
      const double u = (x + 0.5) / size * 2 - 1;
      const double v = (y + 0.5) / size * 2 - 1;
      if (u * u + v * v >= 0.8) continue;  // the middle of the ball only
      const uint8_t* p = &png.pixels[(static_cast<size_t>(y) * size + x) * 3];
      const int luma = p[0] + p[1] + p[2];
      if (v < -0.3) floor += luma;
      if (v > 0.3) sky += luma;
      if (luma > brightest) {
        brightest = luma;
        brightestRow = static_cast<int>(y);
      }
    }
  }
  EXPECT_GT(sky, 3.0 * floor);
  EXPECT_GT(brightestRow, static_cast<int>(size / 2));
}

std::string Quoted(const std::string& s) {
  return "'" + s + "'";
}

TEST(PaintCoinArtTest, WritesTheSameFilesIntoANewFolder) {
  const ScratchDir scratch;
  ASSERT_FALSE(scratch.Path().empty());
  const fs::path folder = fs::path(scratch.Path()) / "nested" / "Velantrix";
  const std::string command = Quoted(PAINT_COIN_ART) + " " + Quoted(folder.string());
  ASSERT_EQ(std::system(command.c_str()), 0);
  for (const ImageFile& file : kFiles) {
    SCOPED_TRACE(file.name);
    const DecodedPng again = DecodePng((folder / file.name).string());
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.pixels, Load(file.name).pixels);
  }
}

TEST(PaintCoinArtTest, FailsWithoutAUsableFolder) {
  EXPECT_NE(std::system((Quoted(PAINT_COIN_ART) + " 2>/dev/null").c_str()), 0);
  // A folder that would have to be made inside a regular file.
  const ScratchDir scratch;
  ASSERT_FALSE(scratch.Path().empty());
  const fs::path blocker = fs::path(scratch.Path()) / "file";
  {
    std::FILE* f = std::fopen(blocker.string().c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  const std::string command =
      Quoted(PAINT_COIN_ART) + " " + Quoted((blocker / "Velantrix").string()) + " 2>/dev/null";
  EXPECT_NE(std::system(command.c_str()), 0);
}

}  // namespace

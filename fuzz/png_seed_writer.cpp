// Writes the PNG fuzz target's seeds into the folder it is given: one small
// valid file for every colour type and bit depth PNG allows, each also
// interlaced, and files with transparency, background and gamma chunks in
// every colour type. 9 x 9 pixels are enough for all seven interlace passes
// to hold pixels and for rows to end mid-byte at the low depths.
//
// Usage: png_seed_writer FOLDER

#include <png.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/image/png_fixture_writer.h"

namespace {

constexpr uint32_t kSide = 9;

struct Seed {
  std::string name;
  int colorType = PNG_COLOR_TYPE_GRAY;
  int bitDepth = 8;
  bool interlaced = false;
  bool transparency = false;
  bool background = false;
  bool gamma = false;
};

bool WriteSeed(const std::string& folder, const Seed& seed) {
  PngFixture fixture;
  fixture.width = kSide;
  fixture.height = kSide;
  fixture.colorType = seed.colorType;
  fixture.bitDepth = seed.bitDepth;
  fixture.interlaced = seed.interlaced;

  const uint16_t largest = static_cast<uint16_t>((1u << seed.bitDepth) - 1);
  std::vector<png_byte> paletteAlpha;
  if (seed.colorType == PNG_COLOR_TYPE_PALETTE) {
    for (uint32_t i = 0; i <= largest; ++i) {
      fixture.palette.push_back({static_cast<png_byte>(i * 255 / largest),
                                 static_cast<png_byte>(255 - i * 255 / largest),
                                 static_cast<png_byte>(i * 97)});
      paletteAlpha.push_back(static_cast<png_byte>(255 - i * 40));
    }
  }
  // The palette is in place first: the pattern's indices stay within it.
  FillPattern(fixture);
  if (seed.transparency) {
    if (seed.colorType == PNG_COLOR_TYPE_PALETTE) {
      fixture.paletteAlpha = paletteAlpha;
    } else {
      png_color_16 key{};
      key.gray = key.red = largest;
      key.green = 0;
      key.blue = static_cast<uint16_t>(largest / 2);
      fixture.transparentColor = key;
    }
  }
  if (seed.background) {
    png_color_16 color{};
    color.index = 1;
    color.gray = static_cast<uint16_t>(largest / 3);
    color.red = largest;
    color.green = static_cast<uint16_t>(largest / 2);
    color.blue = 0;
    fixture.background = color;
  }
  if (seed.gamma) fixture.gamma = 0.45455;
  return WritePngFixture(folder + "/" + seed.name + ".png", fixture);
}

std::vector<Seed> AllSeeds() {
  struct Kind {
    const char* name;
    int colorType;
    std::vector<int> depths;
    bool hasAlpha;
  };
  const Kind kinds[] = {
      {"gray", PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}, false},
      {"rgb", PNG_COLOR_TYPE_RGB, {8, 16}, false},
      {"palette", PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}, false},
      {"gray_alpha", PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}, true},
      {"rgba", PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}, true},
  };
  std::vector<Seed> seeds;
  for (const Kind& kind : kinds) {
    for (int depth : kind.depths) {
      const std::string base = std::string(kind.name) + std::to_string(depth);
      Seed seed;
      seed.colorType = kind.colorType;
      seed.bitDepth = depth;
      for (bool interlaced : {false, true}) {
        seed.name = base + (interlaced ? "_interlaced" : "");
        seed.interlaced = interlaced;
        seeds.push_back(seed);
      }
      seed.interlaced = false;
      // Colour types with an alpha channel take no tRNS chunk.
      if (!kind.hasAlpha) {
        seed.name = base + "_trns";
        seed.transparency = true;
        seeds.push_back(seed);
        seed.name = base + "_trns_bkgd";
        seed.background = true;
        seeds.push_back(seed);
        seed.transparency = false;
      }
      seed.name = base + "_bkgd";
      seed.background = true;
      seeds.push_back(seed);
      seed.name = base + "_bkgd_gama_interlaced";
      seed.gamma = true;
      seed.interlaced = true;
      seeds.push_back(seed);
    }
  }
  return seeds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: png_seed_writer FOLDER\n");
    return 2;
  }
  for (const Seed& seed : AllSeeds()) {
    if (!WriteSeed(argv[1], seed)) {
      std::fprintf(stderr, "png_seed_writer: cannot write %s\n", seed.name.c_str());
      return 1;
    }
  }
  return 0;
}

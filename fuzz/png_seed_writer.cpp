// Writes the PNG fuzz target's seeds into the folder it is given: one small
// valid file for every colour type and bit depth PNG allows, each also
// interlaced, and files with transparency, background and gamma chunks in
// every colour type. 9 x 9 pixels are enough for all seven interlace passes
// to hold pixels and for rows to end mid-byte at the low depths.
//
// Usage: png_seed_writer FOLDER

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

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

int SamplesPerPixel(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    case PNG_COLOR_TYPE_RGB_ALPHA:
      return 4;
    default:
      return 1;
  }
}

// Rows of samples at the file's depth, one sample a byte below 8 bits (libpng
// packs them) and two bytes, most significant first, at 16. The values reach
// 0 and the depth's largest value.
std::vector<std::vector<png_byte>> PaintRows(const Seed& seed) {
  const int samples = SamplesPerPixel(seed.colorType);
  const uint32_t largest = (1u << seed.bitDepth) - 1;
  std::vector<std::vector<png_byte>> rows(kSide);
  for (uint32_t y = 0; y < kSide; ++y) {
    for (uint32_t x = 0; x < kSide; ++x) {
      for (int c = 0; c < samples; ++c) {
        const uint32_t i = (y * kSide + x) * 7 + static_cast<uint32_t>(c) * 3;
        const uint32_t value = (i * 2654435761u >> 11) % (largest + 1);
        if (seed.bitDepth == 16) {
          rows[y].push_back(static_cast<png_byte>(value >> 8));
          rows[y].push_back(static_cast<png_byte>(value & 0xff));
        } else {
          rows[y].push_back(static_cast<png_byte>(value));
        }
      }
    }
  }
  return rows;
}

bool WriteSeed(const std::string& folder, const Seed& seed) {
  std::vector<std::vector<png_byte>> rows = PaintRows(seed);
  std::vector<png_bytep> rowPointers;
  for (auto& row : rows) rowPointers.push_back(row.data());

  const std::string path = folder + "/" + seed.name + ".png";
  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, kSide, kSide, seed.bitDepth, seed.colorType,
               seed.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);

  const uint16_t largest = static_cast<uint16_t>((1u << seed.bitDepth) - 1);
  std::vector<png_color> palette;
  std::vector<png_byte> paletteAlpha;
  if (seed.colorType == PNG_COLOR_TYPE_PALETTE) {
    for (uint32_t i = 0; i <= largest; ++i) {
      palette.push_back({static_cast<png_byte>(i * 255 / largest),
                         static_cast<png_byte>(255 - i * 255 / largest),
                         static_cast<png_byte>(i * 97)});
      paletteAlpha.push_back(static_cast<png_byte>(255 - i * 40));
    }
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  }
  if (seed.transparency) {
    if (seed.colorType == PNG_COLOR_TYPE_PALETTE) {
      png_set_tRNS(png, info, paletteAlpha.data(), static_cast<int>(paletteAlpha.size()), nullptr);
    } else {
      png_color_16 key{};
      key.gray = key.red = largest;
      key.green = 0;
      key.blue = static_cast<uint16_t>(largest / 2);
      png_set_tRNS(png, info, nullptr, 0, &key);
    }
  }
  if (seed.background) {
    png_color_16 color{};
    color.index = 1;
    color.gray = static_cast<uint16_t>(largest / 3);
    color.red = largest;
    color.green = static_cast<uint16_t>(largest / 2);
    color.blue = 0;
    png_set_bKGD(png, info, &color);
  }
  if (seed.gamma) png_set_gAMA(png, info, 0.45455);

  png_write_info(png, info);
  // Samples below 8 bits come one a byte; libpng packs them into the row.
  if (seed.bitDepth < 8) png_set_packing(png);
  png_write_image(png, rowPointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(file) == 0;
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

#pragma once

// One 1024 x 1024 picture of 200 colours in horizontal runs, as palette
// art and textures are, written in every variant the readers decode.

#include <cstdint>
#include <vector>

constexpr int kBenchSide = 1024;

struct BenchPicture {
  std::vector<uint8_t> indices;  // top row first
  uint8_t palette[256][3];       // red, green, blue
  std::vector<uint8_t> alpha;    // one a pixel, for 16- and 32-bit files
};

BenchPicture MakeBenchPicture();

std::vector<uint8_t> EncodeBmp24(const BenchPicture& p);
std::vector<uint8_t> EncodeBmp8(const BenchPicture& p, bool rle8);
// depth 8 (through a colour map), 16, 24 or 32.
std::vector<uint8_t> EncodeTga(const BenchPicture& p, int depth, bool runLength);
std::vector<uint8_t> EncodePcx(const BenchPicture& p);

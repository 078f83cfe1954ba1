/*
 * Paints one pseudo-random palette picture and serialises it in memory as BMP, TGA and PCX files,
 * header first and pixels after. The 24-bit BMP and the TGA files take their pixels from PutPixel,
 * while the 8-bit BMP and PCX write palette indices directly. BMP and TGA store the bottom row
 * first and PCX the top row, though the picture itself is held top row first. The encoders only
 * read the picture, so one picture can serve them all in any order.
 */
#include "bench/image/bench_files.h"

#include <cstddef>

namespace {

void PutU16(std::vector<uint8_t>* b, uint32_t v) {
  b->push_back(static_cast<uint8_t>(v));
  b->push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(std::vector<uint8_t>* b, uint32_t v) {
  PutU16(b, v & 0xffff);
  PutU16(b, v >> 16);
}

// The file-order pixel value of one pixel at the given depth, little-endian.
void PutPixel(const BenchPicture& p, size_t i, int depth, std::vector<uint8_t>* out) {
  const uint8_t* c = p.palette[p.indices[i]];
  switch (depth) {
    case 8:
      out->push_back(p.indices[i]);
      break;
    case 16:
      // Five bits a channel with alpha on top: pure red with alpha 255 gives 0x7c00 | 0x8000 =
      // 0xfc00, stored as 00 fc.
      PutU16(out, ((c[0] >> 3) << 10) | ((c[1] >> 3) << 5) | (c[2] >> 3) |
                      (p.alpha[i] >= 128 ? 0x8000u : 0u));
      break;
    case 24:
      out->insert(out->end(), {c[2], c[1], c[0]});
      break;
    default:
      out->insert(out->end(), {c[2], c[1], c[0], p.alpha[i]});
      break;
  }
}

size_t At(int x, int y) {
  return size_t(y) * kBenchSide + size_t(x);
}

}  // namespace

BenchPicture MakeBenchPicture() {
  BenchPicture p;
  uint32_t seed = 2024;
  auto next = [&seed] {
    // The fixed seed and unsigned wrap-around repeat the same picture on each call. The low byte
    // is dropped because the low bits of such a generator cycle quickly; the lowest merely
    // alternates.
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (auto& c : p.palette) {
    for (uint8_t& v : c) v = static_cast<uint8_t>(next());
  }
  p.indices.resize(size_t(kBenchSide) * kBenchSide);
  p.alpha.resize(p.indices.size());
  for (int y = 0; y < kBenchSide; ++y) {
    int x = 0;
    while (x < kBenchSide) {
      const uint8_t index = static_cast<uint8_t>(next() % 200);
      // Runs are 1 to 24 pixels long and are cut at the right edge.
      const int run = 1 + static_cast<int>(next() % 24);
      for (int k = 0; k < run && x < kBenchSide; ++k, ++x) {
        p.indices[At(x, y)] = index;
        // Alpha follows the index, so a run of one colour also has one alpha and still packs as a
        // run at 16 and 32 bits.
        p.alpha[At(x, y)] = static_cast<uint8_t>(index < 100 ? 255 : 0);
      }
    }
  }
  return p;
}

std::vector<uint8_t> EncodeBmp24(const BenchPicture& p) {
  std::vector<uint8_t> b = {'B', 'M'};
  const uint32_t dataBytes = uint32_t(kBenchSide) * kBenchSide * 3;
  // 54 is the 14-byte file header plus the 40-byte info header. Rows take 3072 bytes, a multiple
  // of four, so no padding is written; another side length could need it.
  PutU32(&b, 54 + dataBytes);
  PutU32(&b, 0);
  PutU32(&b, 54);
  PutU32(&b, 40);
  PutU32(&b, kBenchSide);
  PutU32(&b, kBenchSide);
  PutU16(&b, 1);
  PutU16(&b, 24);
  for (int i = 0; i < 6; ++i) PutU32(&b, 0);
  for (int y = kBenchSide - 1; y >= 0; --y) {
    for (int x = 0; x < kBenchSide; ++x) PutPixel(p, At(x, y), 24, &b);
  }
  return b;
}

std::vector<uint8_t> EncodeBmp8(const BenchPicture& p, bool rle8) {
  // The pixel data is built first because the header states its size.
  std::vector<uint8_t> data;
  for (int y = kBenchSide - 1; y >= 0; --y) {
    const uint8_t* row = &p.indices[At(0, y)];
    if (!rle8) {
      data.insert(data.end(), row, row + kBenchSide);
      continue;
    }
    int x = 0;
    while (x < kBenchSide) {
      int run = 1;
      while (x + run < kBenchSide && row[x + run] == row[x] && run < 255) ++run;
      if (run >= 2) {
        data.insert(data.end(), {uint8_t(run), row[x]});
        x += run;
        continue;
      }
      // Collects literals up to the next pair of equal pixels: 5 6 7 7 stops after 5 6 and leaves
      // the 7s to a run.
      int lit = 1;
      while (x + lit < kBenchSide && lit < 255 &&
             (x + lit + 1 >= kBenchSide || row[x + lit] != row[x + lit + 1])) {
        ++lit;
      }
      // After a zero byte the counts 0, 1 and 2 are escape codes, so one or two literals go out as
      // runs of length 1. Longer stretches are padded to an even length.
      if (lit < 3) {
        for (int k = 0; k < lit; ++k) data.insert(data.end(), {1, row[x + k]});
      } else {
        data.insert(data.end(), {0, uint8_t(lit)});
        data.insert(data.end(), row + x, row + x + lit);
        if (lit & 1) data.push_back(0);
      }
      x += lit;
    }
    data.insert(data.end(), {0, 0});
  }
  if (rle8) data.insert(data.end(), {0, 1});

  std::vector<uint8_t> b = {'B', 'M'};
  // 1078 is 54 bytes of headers plus 256 palette entries of four bytes.
  PutU32(&b, uint32_t(1078 + data.size()));
  PutU32(&b, 0);
  PutU32(&b, 1078);
  PutU32(&b, 40);
  PutU32(&b, kBenchSide);
  PutU32(&b, kBenchSide);
  PutU16(&b, 1);
  PutU16(&b, 8);
  PutU32(&b, rle8 ? 1 : 0);
  PutU32(&b, uint32_t(data.size()));
  PutU32(&b, 2835);
  PutU32(&b, 2835);
  PutU32(&b, 256);
  PutU32(&b, 0);
  for (const auto& c : p.palette) b.insert(b.end(), {c[2], c[1], c[0], 0});
  b.insert(b.end(), data.begin(), data.end());
  return b;
}

std::vector<uint8_t> EncodeTga(const BenchPicture& p, int depth, bool runLength) {
  std::vector<uint8_t> b = {0, uint8_t(depth == 8 ? 1 : 0)};
  b.push_back(uint8_t((depth == 8 ? 1 : 2) | (runLength ? 8 : 0)));
  PutU16(&b, 0);
  PutU16(&b, depth == 8 ? 256 : 0);
  b.push_back(depth == 8 ? 24 : 0);
  PutU16(&b, 0);
  PutU16(&b, 0);
  PutU16(&b, kBenchSide);
  PutU16(&b, kBenchSide);
  b.push_back(uint8_t(depth));
  // Gives the number of alpha bits; the origin bits stay clear, which means bottom left and
  // matches the row order below.
  b.push_back(depth == 32 ? 8 : depth == 16 ? 1 : 0);
  if (depth == 8) {
    for (const auto& c : p.palette) b.insert(b.end(), {c[2], c[1], c[0]});
  }
  std::vector<size_t> order;  // file order: bottom row first
  for (int y = kBenchSide - 1; y >= 0; --y) {
    for (int x = 0; x < kBenchSide; ++x) order.push_back(At(x, y));
  }
  std::vector<uint8_t> a, c;
  size_t i = 0;
  while (i < order.size()) {
    if (!runLength) {
      PutPixel(p, order[i++], depth, &b);
      continue;
    }
    // Equal file values make a run packet; anything else a raw packet.
    auto same = [&](size_t j, size_t k) {
      // Compares encoded bytes, not indices, since two palette colours can become equal once cut
      // to 16 bits.
      a.clear();
      c.clear();
      PutPixel(p, order[j], depth, &a);
      PutPixel(p, order[k], depth, &c);
      return a == c;
    };
    // The order is one flat list, so a packet may cross from one row into the next.
    size_t run = 1;
    while (i + run < order.size() && run < 128 && same(i, i + run)) ++run;
    if (run >= 2) {
      // The low seven bits hold the length less one: a run of 5 gives 0x84.
      b.push_back(uint8_t(0x80 | (run - 1)));
      PutPixel(p, order[i], depth, &b);
      i += run;
      continue;
    }
    size_t lit = 1;
    while (i + lit < order.size() && lit < 128 &&
           (i + lit + 1 >= order.size() || !same(i + lit, i + lit + 1))) {
      ++lit;
    }
    b.push_back(uint8_t(lit - 1));
    for (size_t k = 0; k < lit; ++k) PutPixel(p, order[i + k], depth, &b);
    i += lit;
  }
  return b;
}

std::vector<uint8_t> EncodePcx(const BenchPicture& p) {
  std::vector<uint8_t> b = {0x0a, 5, 1, 8};
  PutU16(&b, 0);
  PutU16(&b, 0);
  PutU16(&b, kBenchSide - 1);
  PutU16(&b, kBenchSide - 1);
  PutU16(&b, 72);
  PutU16(&b, 72);
  // Zero-fills up to byte 65, where the plane count belongs; the later resize completes the
  // 128-byte header.
  b.resize(65, 0);
  b.push_back(1);
  PutU16(&b, kBenchSide);
  PutU16(&b, 1);
  b.resize(128, 0);
  for (int y = 0; y < kBenchSide; ++y) {
    const uint8_t* row = &p.indices[At(0, y)];
    int x = 0;
    while (x < kBenchSide) {
      // The count has six bits, so longer runs split: 100 pixels become runs of 63 and 37.
      int run = 1;
      while (x + run < kBenchSide && row[x + run] == row[x] && run < 63) ++run;
      // A lone value from 0xc0 up would read as a count, so index 195 is written as c1 c3.
      if (run == 1 && row[x] < 0xc0) {
        b.push_back(row[x]);
      } else {
        b.insert(b.end(), {uint8_t(0xc0 | run), row[x]});
      }
      x += run;
    }
  }
  // This marker and the 768 palette bytes must end the file, as readers find them by counting back
  // from its end.
  b.push_back(0x0c);
  for (const auto& c : p.palette) b.insert(b.end(), {c[0], c[1], c[2]});
  return b;
}

/*
 * Generates sample values for a described picture and writes them through libpng as a PNG of the
 * wanted colour type, depth and interlacing. FillPattern stores one 16-bit value per sample in row
 * order; WritePngFixture packs these into rows of the file's depth and adds the optional chunks
 * that the fixture sets.
 */
#include "tests/image/png_fixture_writer.h"

#include <csetjmp>
#include <cstdio>

int SamplesPerPixel(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    default:
      return 4;
  }
}

void FillPattern(PngFixture& fixture) {
  const int perPixel = SamplesPerPixel(fixture.colorType);
  // Palette samples are indices and must stay below the palette size, so the palette has to be
  // filled first; an empty one would make the modulo below divide by zero.
  const uint32_t levels = fixture.colorType == PNG_COLOR_TYPE_PALETTE
                              ? static_cast<uint32_t>(fixture.palette.size())
                              : (1u << fixture.bitDepth);
  fixture.samples.clear();
  for (uint32_t y = 0; y < fixture.height; ++y) {
    for (uint32_t x = 0; x < fixture.width; ++x) {
      for (int c = 0; c < perPixel; ++c) {
        // Pixel 0 is all zeros, pixel 1 all maxima; the rest wander through the range.
        const uint32_t i = y * fixture.width + x;
        // At 8 bits, pixel 2 in channel 0 gives 7921126 after the shift, and modulo 256 that is
        // 230. The channel term makes the samples of one pixel differ.
        uint32_t v = i == 0 ? 0 : i == 1 ? levels - 1 : (i * 2654435761u + c * 40503u) >> 7;
        fixture.samples.push_back(static_cast<uint16_t>(v % levels));
      }
    }
  }
}

namespace {

std::vector<png_byte> PackRow(const PngFixture& f, uint32_t y) {
  const int perPixel = SamplesPerPixel(f.colorType);
  const size_t count = static_cast<size_t>(f.width) * perPixel;
  const uint16_t* in = f.samples.data() + y * count;
  std::vector<png_byte> row;
  if (f.bitDepth == 16) {
    for (size_t i = 0; i < count; ++i) {
      // PNG stores 16-bit samples with the high byte first.
      row.push_back(static_cast<png_byte>(in[i] >> 8));
      row.push_back(static_cast<png_byte>(in[i] & 0xff));
    }
  } else if (f.bitDepth == 8) {
    for (size_t i = 0; i < count; ++i) row.push_back(static_cast<png_byte>(in[i]));
  } else {
    // Low depths pack the leftmost sample into the most significant bits.
    const int perByte = 8 / f.bitDepth;
    // Rounded up to whole bytes: five samples of 2 bits take two bytes.
    row.assign((count + perByte - 1) / perByte, 0);
    for (size_t i = 0; i < count; ++i) {
      // At depth 2, sample 0 is shifted by 6 and sample 3 by 0. A value too large for the depth
      // would spill into its neighbour's bits.
      const int shift = 8 - f.bitDepth * (static_cast<int>(i % perByte) + 1);
      row[i / perByte] |= static_cast<png_byte>(in[i] << shift);
    }
  }
  return row;
}

}  // namespace

bool WritePngFixture(const std::string& path, const PngFixture& f) {
  std::vector<std::vector<png_byte>> packed;
  for (uint32_t y = 0; y < f.height; ++y) packed.push_back(PackRow(f, y));
  // These pointers borrow from packed, which must stay unchanged until the image is written.
  std::vector<png_bytep> rows;
  for (auto& row : packed) rows.push_back(row.data());

  FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) return false;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // An error inside libpng jumps back here and takes the same exit as a failed setup. The check
  // for null comes first because png_jmpbuf needs a valid struct.
  if (info == nullptr || setjmp(png_jmpbuf(png)) != 0) {
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, f.width, f.height, f.bitDepth, f.colorType,
               f.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (!f.palette.empty()) {
    png_set_PLTE(png, info, f.palette.data(), static_cast<int>(f.palette.size()));
  }
  if (!f.paletteAlpha.empty()) {
    png_set_tRNS(png, info, f.paletteAlpha.data(), static_cast<int>(f.paletteAlpha.size()),
                 nullptr);
  }
  if (f.transparentColor) {
    png_color_16 color = *f.transparentColor;
    png_set_tRNS(png, info, nullptr, 0, &color);
  }
  if (f.background) {
    png_color_16 color = *f.background;
    png_set_bKGD(png, info, &color);
  }
  if (f.gamma) png_set_gAMA(png, info, *f.gamma);
  // Writes the header chunks set so far, so the optional ones have to be set before it.
  png_write_info(png, info);
  // Takes all rows at once and makes the interlace passes itself.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // Closing flushes the last buffered bytes, so a failure here means an incomplete file.
  return std::fclose(file) == 0;
}

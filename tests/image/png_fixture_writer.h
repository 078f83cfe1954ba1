#pragma once

#include <png.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// A PNG a test writes for itself. Samples are at the file's own bit depth, row
// by row, SamplesPerPixel(colorType) to a pixel; for a palette file they are
// indices.
struct PngFixture {
  uint32_t width = 0;
  uint32_t height = 0;
  int colorType = PNG_COLOR_TYPE_RGB;
  int bitDepth = 8;
  bool interlaced = false;
  std::vector<uint16_t> samples;
  std::vector<png_color> palette;
  std::vector<uint8_t> paletteAlpha;             // tRNS of a palette file
  std::optional<png_color_16> transparentColor;  // tRNS of a gray or RGB file
  std::optional<png_color_16> background;        // bKGD
  std::optional<double> gamma;                   // gAMA
};

int SamplesPerPixel(int colorType);

// Fills samples with a pattern that reaches 0 and the largest value of the
// depth in every channel, so scaling and packing faults show.
void FillPattern(PngFixture& fixture);

// Writes the fixture with libpng; false if libpng refused it.
bool WritePngFixture(const std::string& path, const PngFixture& fixture);

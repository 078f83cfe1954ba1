#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A PNG file as libpng reads it with no transformations asked for.
struct DecodedPng {
  bool ok = false;
  uint32_t width = 0;
  uint32_t height = 0;
  int bitDepth = 0;
  int colourType = 0;
  // Chunks that would make a reader change the stored bytes.
  bool hasGamma = false;
  bool hasBackground = false;
  bool hasTransparency = false;
  bool hasColourProfile = false;  // sRGB, iCCP or cHRM
  std::vector<uint8_t> pixels;    // rows top first, as stored
};

DecodedPng DecodePng(const std::string& path);

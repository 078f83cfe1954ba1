#pragma once

#include <cstdint>

// A decoded picture: rows top row first, packed with nothing between them,
// one byte per component, red, green, blue (alpha). `pixels` comes from malloc
// and whoever holds it releases it with free.
struct ImageData {
  uint8_t* pixels = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t channels = 0;
};

// The codes every reader and LoadImageFile return, as plain ints.
struct ImageLoadResult {
  static constexpr int Ok = 0;
  static constexpr int ReadFailed = 1;   // cannot open; any PNG failure; a short read
  static constexpr int Unsupported = 2;  // unknown extension, or a variant the reader refuses
};

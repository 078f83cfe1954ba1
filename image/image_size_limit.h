#pragma once

#include <cstddef>
#include <cstdint>

// The largest picture the BMP, TGA and PCX readers decode: 2^24 pixels, as
// large as 4096 x 4096 and far beyond any texture the saver uploads. Larger
// claims come from damaged or hostile headers; refusing them keeps a
// few-byte run-length file from asking for gigabytes, and keeps every
// buffer size within size_t on a 32-bit host.
constexpr uint64_t kMaxImagePixels = uint64_t{1} << 24;

// The byte count of a width x height x channels picture; false when the
// picture has more than kMaxImagePixels pixels.
inline bool ImageBufferBytes(uint32_t width, uint32_t height, uint32_t channels, size_t* bytes) {
  const uint64_t pixels = uint64_t{width} * height;
  if (pixels > kMaxImagePixels) return false;
  *bytes = static_cast<size_t>(pixels * channels);
  return true;
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

// The largest picture any of the four readers decodes: 2^24 pixels, as
// large as 4096 x 4096 and far beyond any texture the saver uploads. Larger
// claims come from damaged or hostile headers; refusing them keeps a
// few-byte run-length file from asking for gigabytes, and keeps every
// buffer size within size_t on a 32-bit host.
constexpr uint64_t kMaxImagePixels = uint64_t{1} << 24;

// For buffers whose only bound is what a size_t can count.
constexpr uint64_t kAnyPixelCount = std::numeric_limits<uint64_t>::max();

// The byte count of a width x height picture of bytesPerPixel bytes a pixel,
// into *bytes; false (and 0) when the picture has more than maxPixels pixels
// or its byte count does not fit in a size_t, so no such buffer is made. A
// width, height or pixel size of 0 is an empty picture: 0 bytes, and true.
inline bool ImageBufferBytes(uint32_t width, uint32_t height, size_t bytesPerPixel,
                             uint64_t maxPixels, size_t* bytes) {
  *bytes = 0;
  // Two 32-bit factors cannot overflow 64 bits.
  const uint64_t pixels = uint64_t{width} * height;
  if (pixels > maxPixels) return false;
  if (pixels == 0 || bytesPerPixel == 0) return true;
  if (pixels > std::numeric_limits<size_t>::max() / bytesPerPixel) return false;
  *bytes = static_cast<size_t>(pixels) * bytesPerPixel;
  return true;
}

// 256-colour PCX files: one plane of 8-bit palette indices, run-length
// encoded, with the 768-byte palette at the end of the file, decoded into
// 3-channel RGB rows in the file's order, top row first.

#include "image/pcx_reader.h"

#include <cstdlib>
#include <cstring>

#include "image/byte_cursor.h"
#include "image/image_data.h"
#include "image/image_size_limit.h"

namespace {

constexpr size_t kHeaderBytes = 128;
constexpr size_t kPaletteBytes = 768;
constexpr uint8_t kRunMarker = 0xc0;
constexpr uint8_t kPaletteMarker = 0x0c;
constexpr uint32_t kMaxRun = 63;

// The decoder's place in the stream of indices: a scan line holds
// bytesPerLine indices, of which the first width are pixels and the rest
// the line's padding.
struct ScanPosition {
  uint32_t row = 0;
  uint32_t x = 0;
};

struct Picture {
  uint8_t* out;
  uint32_t width;
  uint32_t height;
  uint32_t bytesPerLine;
  const uint8_t* palette;  // 256 entries of red, green, blue
};

// Writes count indices of one value, passing over each line's padding and
// stopping at the picture's end: a run that passes it is cut there.
void Put(const Picture& pic, ScanPosition* at, uint8_t index, uint32_t count) {
  const uint8_t* rgb = pic.palette + size_t{index} * 3;
  while (count > 0 && at->row < pic.height) {
    uint32_t n;
    if (at->x < pic.width) {
      const uint32_t room = pic.width - at->x;
      n = count < room ? count : room;
      uint8_t* dst = pic.out + (size_t{at->row} * pic.width + at->x) * 3;
      for (uint32_t k = 0; k < n; ++k) std::memcpy(dst + size_t{k} * 3, rgb, 3);
    } else {
      const uint32_t room = pic.bytesPerLine - at->x;
      n = count < room ? count : room;
    }
    at->x += n;
    count -= n;
    if (at->x == pic.bytesPerLine) {
      at->x = 0;
      ++at->row;
    }
  }
}

// Literal bytes below 0xC0 are one index each; a byte from 0xC0 up gives its
// low six bits as the count of the index that follows (a count of 0 writes
// nothing). Runs carry on from one line into the next. If the stream ends
// before the picture is full, what it gave is kept and the rest stays black.
void DecodeStream(ByteCursor stream, const Picture& pic) {
  ScanPosition at;
  while (at.row < pic.height && !stream.AtEnd()) {
    const uint8_t b = stream.U8();
    if (b < kRunMarker) {
      Put(pic, &at, b, 1);
    } else {
      if (stream.AtEnd()) return;
      Put(pic, &at, stream.U8(), b - kRunMarker);
    }
  }
}

// The stream ends where the palette begins, or before the 0x0C byte that
// marks the palette, so that a stream short of the picture never takes the
// marker for a pixel. The file holds at least a header and a palette.
size_t StreamBytes(const ByteCursor& bytes) {
  size_t streamBytes = bytes.Size() - kHeaderBytes - kPaletteBytes;
  if (streamBytes > 0 && bytes.U8At(bytes.Size() - kPaletteBytes - 1) == kPaletteMarker) {
    --streamBytes;
  }
  return streamBytes;
}

}  // namespace

int DecodePcx(const uint8_t* fileBytes, size_t size, uint8_t** pixels, uint32_t* width,
              uint32_t* height, int32_t* channels) {
  if (pixels == nullptr || width == nullptr || height == nullptr || channels == nullptr) {
    return ImageLoadResult::Unsupported;
  }
  const ByteCursor bytes(fileBytes, size);
  // A file too short for its header and the palette after the data has no
  // colours to trust.
  if (bytes.Size() < kHeaderBytes + kPaletteBytes) return ImageLoadResult::Unsupported;

  // The window runs from Xmin, Ymin to Xmax, Ymax inclusive; a window that
  // starts past its end is a lying header.
  const uint16_t xMin = bytes.U16At(4);
  const uint16_t yMin = bytes.U16At(6);
  const uint16_t xMax = bytes.U16At(8);
  const uint16_t yMax = bytes.U16At(10);
  if (xMax < xMin || yMax < yMin) return ImageLoadResult::Unsupported;
  const uint32_t w = uint32_t{xMax} - xMin + 1;
  const uint32_t h = uint32_t{yMax} - yMin + 1;
  *width = w;
  *height = h;
  *channels = 3;

  // Only the 256-colour variant is read: one plane of 8-bit indices. Others
  // keep no palette at the end, and their decoding would be noise.
  const uint8_t bitsPerPixel = bytes.U8At(3);
  const uint8_t planes = bytes.U8At(65);
  if (bitsPerPixel != 8 || planes != 1) return ImageLoadResult::Unsupported;
  // Each line holds bytesPerLine indices, an even number that exceeds the
  // width by a padding byte in files of odd width; the padding is passed
  // over, not taken for pixels. A line shorter than the width is a lying
  // header.
  const uint16_t bytesPerLine = bytes.U16At(66);
  if (bytesPerLine < w) return ImageLoadResult::Unsupported;

  size_t outBytes = 0;
  if (!ImageBufferBytes(w, h, 3, kMaxImagePixels, &outBytes)) return ImageLoadResult::Unsupported;
  // No two bytes give more than 63 indices; a picture larger than the data
  // could ever give is refused before its buffer is allocated.
  const size_t streamBytes = StreamBytes(bytes);
  const uint64_t needed = uint64_t{bytesPerLine} * (h - 1) + w;
  const uint64_t most = uint64_t{streamBytes / 2} * kMaxRun + streamBytes % 2;
  if (needed > most) return ImageLoadResult::Unsupported;

  ByteCursor paletteBytes = bytes.Range(bytes.Size() - kPaletteBytes, kPaletteBytes);
  const uint8_t* palette = paletteBytes.Take(kPaletteBytes);
  if (palette == nullptr) return ImageLoadResult::Unsupported;

  // Without memory for the picture the load fails as a read does, with 1.
  auto* out = static_cast<uint8_t*>(std::calloc(outBytes, 1));
  if (out == nullptr) return ImageLoadResult::ReadFailed;
  DecodeStream(bytes.Range(kHeaderBytes, streamBytes), Picture{out, w, h, bytesPerLine, palette});
  *pixels = out;
  return ImageLoadResult::Ok;
}

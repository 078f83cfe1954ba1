// Windows bitmaps: 8 bits per pixel through a palette, stored plain or as
// RLE8 records, and 24 bits per pixel, decoded into 3-channel RGB rows with
// the top row first.

#include "image/bmp_reader.h"

#include <cstdlib>
#include <cstring>

#include "image/byte_cursor.h"
#include "image/image_data.h"
#include "image/image_size_limit.h"

namespace {

constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr size_t kPaletteEntries = 256;

// The palette as red, green, blue; entries the file does not hold stay black.
struct Palette {
  uint8_t rgb[kPaletteEntries][3] = {};
};

// Where the stored rows land: stored row 0 is the bottom of the picture
// unless the file says it is stored top-down.
struct RowMap {
  uint8_t* out;
  uint32_t width;
  uint32_t height;
  bool bottomUp;

  uint8_t* Row(uint32_t storedRow) const {
    const uint32_t outRow = bottomUp ? height - 1 - storedRow : storedRow;
    return out + size_t{outRow} * width * 3;
  }
};

void DecodeRow24(const uint8_t* src, uint8_t* dst, uint32_t width) {
  for (uint32_t i = 0; i < width; ++i) {
    dst[0] = src[2];
    dst[1] = src[1];
    dst[2] = src[0];
    src += 3;
    dst += 3;
  }
}

void DecodeRow8(const uint8_t* src, uint8_t* dst, uint32_t width, const Palette& palette) {
  for (uint32_t i = 0; i < width; ++i) {
    std::memcpy(dst, palette.rgb[src[i]], 3);
    dst += 3;
  }
}

// Uncompressed rows, each padded to a multiple of 4 bytes; false when the
// data does not hold every row.
bool DecodePlain(ByteCursor data, const RowMap& map, uint32_t bitsPerPixel, size_t stride,
                 const Palette& palette) {
  const size_t rowBytes = size_t{map.width} * (bitsPerPixel / 8);
  for (uint32_t j = 0; j < map.height; ++j) {
    if (!data.Seek(j * stride)) return false;
    const uint8_t* src = data.Take(rowBytes);
    if (src == nullptr) return false;
    if (bitsPerPixel == 24) {
      DecodeRow24(src, map.Row(j), map.width);
    } else {
      DecodeRow8(src, map.Row(j), map.width, palette);
    }
  }
  return true;
}

// The RLE8 decoder's place in the picture, in stored rows and columns. As
// in the format, only end-of-line and delta records change rows: pixels a
// run puts past the row's end are dropped, which is how writers that encode
// each row's padding pixels are read right. The column stops counting at
// the width, since everything past it is dropped alike.
struct RlePosition {
  uint32_t row = 0;
  uint32_t col = 0;
};

void MoveRight(const RowMap& map, RlePosition* at, size_t count) {
  at->col = count < map.width - at->col ? at->col + static_cast<uint32_t>(count) : map.width;
}

void PutRun(const RowMap& map, RlePosition* at, const uint8_t* rgb, uint32_t count) {
  const uint32_t room = map.width - at->col;
  const uint32_t n = count < room ? count : room;
  uint8_t* dst = map.Row(at->row) + size_t{at->col} * 3;
  for (uint32_t k = 0; k < n; ++k) std::memcpy(dst + size_t{k} * 3, rgb, 3);
  MoveRight(map, at, count);
}

void PutIndices(const RowMap& map, RlePosition* at, const uint8_t* indices, size_t count,
                const Palette& palette) {
  const uint32_t room = map.width - at->col;
  const uint32_t n = count < room ? static_cast<uint32_t>(count) : room;
  DecodeRow8(indices, map.Row(at->row) + size_t{at->col} * 3, n, palette);
  MoveRight(map, at, count);
}

// The records that start with a 0 byte, by their second byte. False when
// decoding stops: at the end-of-bitmap record, or a delta that is cut short
// or leaves the picture.
bool DecodeEscape(uint8_t code, ByteCursor* data, const RowMap& map, const Palette& palette,
                  RlePosition* at) {
  if (code == 0) {  // end of line
    at->col = 0;
    ++at->row;
    return true;
  }
  if (code == 1) return false;  // end of bitmap
  if (code == 2) {              // delta: right, then up
    if (data->Remaining() < 2) return false;
    const uint8_t dx = data->U8();
    const uint8_t dy = data->U8();
    MoveRight(map, at, dx);
    if (dy >= map.height - at->row) return false;
    at->row += dy;
    return true;
  }
  // Absolute run of code indices.
  size_t n = code;
  const uint8_t* indices = data->TakeUpTo(&n);
  PutIndices(map, at, indices, n, palette);
  if ((code & 1) != 0) data->Skip(1);  // records start at even offsets
  return true;
}

// RLE8 records into a zeroed picture. Whatever the stream holds, it stops
// after the picture's last row and at the end of the file. A stream that
// ends without its end-of-bitmap record keeps what it decoded, as does an
// absolute run cut by the end of the file: the pixels are sound, only the
// rest is missing and stays black. A delta record moves right and up as the
// format means it, and an end-of-line record moves to the next row's start
// wherever it comes; the pixels passed over stay black.
void DecodeRle8(ByteCursor data, const RowMap& map, const Palette& palette) {
  RlePosition at;
  while (at.row < map.height && data.Remaining() >= 2) {
    const uint8_t count = data.U8();
    const uint8_t value = data.U8();
    if (count > 0) {
      PutRun(map, &at, palette.rgb[value], count);
    } else if (!DecodeEscape(value, &data, map, palette, &at)) {
      return;
    }
  }
}

// The header fields the decoder reads.
struct BmpHeader {
  uint32_t width = 0;
  uint32_t height = 0;
  bool bottomUp = true;
  uint16_t bitsPerPixel = 0;
  uint32_t compression = 0;
  size_t headersEnd = 0;  // file header and info header
};

// Reads the header fields; false when they cannot be trusted.
bool ReadHeader(const ByteCursor& bytes, BmpHeader* header) {
  // A file too short for the file and info headers has no fields to trust.
  if (bytes.Size() < kFileHeaderBytes + kInfoHeaderBytes) return false;
  // Info headers of 40 bytes and the longer later ones share these fields;
  // the 12-byte core header holds 16-bit fields elsewhere and is refused.
  const uint32_t infoBytes = bytes.U32At(14);
  if (infoBytes < kInfoHeaderBytes || infoBytes > bytes.Size() - kFileHeaderBytes) return false;
  // Width and height are read whole, not as their low 16 bits; a negative
  // height marks a picture stored top row first, which is honoured. A
  // negative width means nothing and is refused.
  const int32_t storedWidth = bytes.I32At(18);
  const int32_t storedHeight = bytes.I32At(22);
  if (storedWidth < 0) return false;
  header->bottomUp = storedHeight >= 0;
  header->width = static_cast<uint32_t>(storedWidth);
  header->height = header->bottomUp ? static_cast<uint32_t>(storedHeight)
                                    : static_cast<uint32_t>(-(int64_t{storedHeight}));
  header->bitsPerPixel = bytes.U16At(28);
  header->compression = bytes.U32At(30);
  header->headersEnd = kFileHeaderBytes + infoBytes;
  return true;
}

// A colour count of 0 means a full palette; the entries are cut to the
// bytes that lie before the pixel data, and indices past them are black.
Palette ReadPalette(const ByteCursor& bytes, size_t headersEnd, size_t dataOffset) {
  Palette palette;
  const uint32_t colourCount = bytes.U32At(46);
  size_t entries =
      colourCount == 0 || colourCount > kPaletteEntries ? kPaletteEntries : colourCount;
  const size_t room = (dataOffset - headersEnd) / 4;
  if (entries > room) entries = room;
  ByteCursor table = bytes.Range(headersEnd, entries * 4);
  for (size_t i = 0; i < entries; ++i) {
    const uint8_t* e = table.Take(4);
    if (e == nullptr) break;
    palette.rgb[i][0] = e[2];
    palette.rgb[i][1] = e[1];
    palette.rgb[i][2] = e[0];
  }
  return palette;
}

// The bytes from one stored row's start to the next: the row's pixels,
// padded to a multiple of 4.
uint64_t PlainStride(uint32_t width, uint32_t bitsPerPixel) {
  return (uint64_t{width} * (bitsPerPixel / 8) + 3) & ~uint64_t{3};
}

// Uncompressed rows must all be there, bar the last row's padding, which
// some writers leave out; a cut file is refused rather than half shown.
bool HoldsEveryRow(const ByteCursor& data, uint32_t width, uint32_t height, uint32_t bitsPerPixel,
                   uint64_t stride) {
  const uint64_t needed = stride * (height - 1) + uint64_t{width} * (bitsPerPixel / 8);
  return needed <= data.Size();
}

}  // namespace

int DecodeBmp(const uint8_t* fileBytes, size_t size, uint8_t** pixels, uint32_t* width,
              uint32_t* height, int32_t* channels) {
  if (pixels == nullptr || width == nullptr || height == nullptr || channels == nullptr) {
    return ImageLoadResult::Unsupported;
  }
  const ByteCursor bytes(fileBytes, size);
  BmpHeader header;
  if (!ReadHeader(bytes, &header)) return ImageLoadResult::Unsupported;
  const uint32_t w = header.width;
  const uint32_t h = header.height;
  const uint16_t bitsPerPixel = header.bitsPerPixel;
  *width = w;
  *height = h;
  *channels = 3;
  if (bitsPerPixel != 8 && bitsPerPixel != 24) return ImageLoadResult::Unsupported;

  size_t outBytes = 0;
  if (!ImageBufferBytes(w, h, 3, kMaxImagePixels, &outBytes)) return ImageLoadResult::Unsupported;

  // The pixel data starts where the file header says, not at a fixed offset,
  // so that longer info headers and shorter palettes read right; an offset
  // inside the headers or past the end cannot be trusted and is refused.
  const size_t dataOffset = bytes.U32At(10);
  if (dataOffset < header.headersEnd || dataOffset > bytes.Size()) {
    return ImageLoadResult::Unsupported;
  }
  const Palette palette =
      bitsPerPixel == 8 ? ReadPalette(bytes, header.headersEnd, dataOffset) : Palette{};

  const ByteCursor data = bytes.Range(dataOffset, bytes.Size() - dataOffset);
  // An 8-bit file with any compression value but 0 is taken for RLE8; a
  // 24-bit file is decoded as uncompressed whatever its compression says.
  const bool rle8 = bitsPerPixel == 8 && header.compression != 0;
  const uint64_t stride = PlainStride(w, bitsPerPixel);
  if (!rle8 && outBytes > 0 && !HoldsEveryRow(data, w, h, bitsPerPixel, stride)) {
    return ImageLoadResult::Unsupported;
  }

  if (outBytes == 0) {
    *pixels = nullptr;
    return ImageLoadResult::Ok;
  }
  // Without memory for the picture the load fails as a read does, with 1.
  auto* out = static_cast<uint8_t*>(rle8 ? std::calloc(outBytes, 1) : std::malloc(outBytes));
  if (out == nullptr) return ImageLoadResult::ReadFailed;
  const RowMap map{out, w, h, header.bottomUp};
  if (rle8) {
    DecodeRle8(data, map, palette);
  } else if (!DecodePlain(data, map, bitsPerPixel, static_cast<size_t>(stride), palette)) {
    std::free(out);
    return ImageLoadResult::Unsupported;
  }
  *pixels = out;
  return ImageLoadResult::Ok;
}

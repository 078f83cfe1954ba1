// Targa files of 8 bits per pixel (through the colour map), 16 (5-5-5 with
// an alpha bit), 24 and 32, stored plain or run-length encoded, decoded into
// RGB or RGBA rows with the top row first.

#include "image/tga_reader.h"

#include <cstdlib>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "image/byte_cursor.h"
#include "image/image_data.h"
#include "image/image_size_limit.h"

namespace {

constexpr size_t kHeaderBytes = 18;
constexpr uint8_t kRunLengthBit = 0x08;    // image type
constexpr uint8_t kRightToLeftBit = 0x10;  // image descriptor
constexpr uint8_t kTopToBottomBit = 0x20;  // image descriptor
constexpr uint32_t kMaxPacketPixels = 128;

// What 8-bit pixels stand for, as red, green, blue.
struct ColourTable {
  uint8_t rgb[256][3];
};

void Expand555(const uint8_t* src, uint8_t* dst) {
  const uint32_t v = src[0] | (uint32_t{src[1]} << 8);
  dst[0] = static_cast<uint8_t>(((v >> 10) & 31) * 8);
  dst[1] = static_cast<uint8_t>(((v >> 5) & 31) * 8);
  dst[2] = static_cast<uint8_t>((v & 31) * 8);
}

// Builds the table for 8-bit pixels. Entries are read at the size the header
// gives them (15 and 16 bits as 5-5-5, 24 as blue, green, red, 32 with its
// alpha dropped), and pixel value first + i names stored entry i, as the
// header's first entry index says. A value the map does not cover, which
// includes every value of a greyscale file with no map, stands for the grey
// of that value. False for entry sizes no writer uses.
bool BuildColourTable(ByteCursor map, uint32_t first, uint32_t length, uint32_t entryBits,
                      ColourTable* table) {
  for (uint32_t v = 0; v < 256; ++v) {
    table->rgb[v][0] = table->rgb[v][1] = table->rgb[v][2] = static_cast<uint8_t>(v);
  }
  if (length == 0) return true;
  if (entryBits != 15 && entryBits != 16 && entryBits != 24 && entryBits != 32) return false;
  const size_t entryBytes = (entryBits + 7) / 8;
  for (uint32_t i = 0; i < length && first + i < 256; ++i) {
    const uint8_t* e = map.Take(entryBytes);
    if (e == nullptr) return false;
    uint8_t* rgb = table->rgb[first + i];
    if (entryBytes == 2) {
      Expand555(e, rgb);
    } else {
      rgb[0] = e[2];
      rgb[1] = e[1];
      rgb[2] = e[0];
    }
  }
  return true;
}

// The conversions, one a depth. Source and destination never overlap; the
// restrict qualifiers say so, which lets the compiler vectorise the loops.
void Convert8(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t count,
              const ColourTable& table) {
  for (size_t i = 0; i < count; ++i) std::memcpy(dst + i * 3, table.rgb[src[i]], 3);
}

void Convert16(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    Expand555(src + i * 2, dst + i * 4);
    dst[i * 4 + 3] = (src[i * 2 + 1] & 0x80) != 0 ? 255 : 0;
  }
}

void Swap24(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    dst[i * 3 + 0] = src[i * 3 + 2];
    dst[i * 3 + 1] = src[i * 3 + 1];
    dst[i * 3 + 2] = src[i * 3 + 0];
  }
}

#if defined(__SSE2__)
// Five pixels at a time in a 16-byte register: each pixel's first and third
// bytes trade places through two byte shifts of the whole register. The
// sixteenth byte belongs to the next pixel; it is loaded (so a sixth pixel
// must exist) and stored as 0, and the next block or the tail writes it
// again.
void Convert24(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t count) {
  const __m128i middle = _mm_setr_epi8(0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0);
  const __m128i first = _mm_setr_epi8(-1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, 0);
  const __m128i third = _mm_setr_epi8(0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0, 0, -1, 0);
  size_t i = 0;
  for (; i + 6 <= count; i += 5) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i * 3));
    const __m128i swapped = _mm_or_si128(_mm_and_si128(v, middle),
                                         _mm_or_si128(_mm_and_si128(_mm_srli_si128(v, 2), first),
                                                      _mm_and_si128(_mm_slli_si128(v, 2), third)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i * 3), swapped);
  }
  Swap24(src + i * 3, dst + i * 3, count - i);
}
#else
void Convert24(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t count) {
  Swap24(src, dst, count);
}
#endif

void Swap32(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t count) {
  for (size_t i = 0; i < count; ++i) {
    dst[i * 4 + 0] = src[i * 4 + 2];
    dst[i * 4 + 1] = src[i * 4 + 1];
    dst[i * 4 + 2] = src[i * 4 + 0];
    dst[i * 4 + 3] = src[i * 4 + 3];
  }
}

// Blocks of a fixed pixel count give the vectoriser loops it takes at any
// optimisation level; the tail goes pixel by pixel.
constexpr size_t kBlock = 16;

void Convert32(const uint8_t* __restrict src, uint8_t* __restrict dst, size_t count) {
  size_t i = 0;
  for (; i + kBlock <= count; i += kBlock) Swap32(src + i * 4, dst + i * 4, kBlock);
  Swap32(src + i * 4, dst + i * 4, count - i);
}

// Converts count file pixels of the given depth into output pixels.
void ConvertPixels(const uint8_t* src, uint8_t* dst, size_t count, uint32_t depth,
                   const ColourTable& table) {
  switch (depth) {
    case 8:
      Convert8(src, dst, count, table);
      break;
    case 16:
      Convert16(src, dst, count);
      break;
    case 24:
      Convert24(src, dst, count);
      break;
    case 32:
      Convert32(src, dst, count);
      break;
    default:
      break;
  }
}

// Where the file's rows land: bottom row first unless the descriptor says
// the file starts with its top row.
struct RowMap {
  uint8_t* out;
  uint32_t width;
  uint32_t height;
  uint32_t channels;
  bool bottomUp;

  uint8_t* Row(uint32_t fileRow) const {
    const uint32_t outRow = bottomUp ? height - 1 - fileRow : fileRow;
    return out + size_t{outRow} * width * channels;
  }
};

// The run-length decoder's place in the picture, in file rows and columns;
// packets carry on from the end of one row into the next.
struct PacketPosition {
  uint32_t row = 0;
  uint32_t col = 0;
};

void Advance(const RowMap& map, PacketPosition* at, uint32_t n) {
  at->col += n;
  if (at->col == map.width) {
    at->col = 0;
    ++at->row;
  }
}

// Writes one output pixel n times; the channel count is fixed per loop so
// that each copy is a plain store.
void FillPixels(uint8_t* dst, const uint8_t* pixel, uint32_t n, size_t channels) {
  if (channels == 4) {
    for (uint32_t k = 0; k < n; ++k) std::memcpy(dst + size_t{k} * 4, pixel, 4);
  } else {
    for (uint32_t k = 0; k < n; ++k) std::memcpy(dst + size_t{k} * 3, pixel, 3);
  }
}

// One run packet: a single file pixel, written count times. False when the
// data ends before the pixel.
bool DecodeRunPacket(ByteCursor* data, uint32_t count, const RowMap& map, uint32_t depth,
                     const ColourTable& table, PacketPosition* at) {
  const uint8_t* src = data->Take(depth / 8);
  if (src == nullptr) return false;
  uint8_t pixel[4];
  ConvertPixels(src, pixel, 1, depth, table);
  while (count > 0 && at->row < map.height) {
    const uint32_t room = map.width - at->col;
    const uint32_t n = count < room ? count : room;
    FillPixels(map.Row(at->row) + size_t{at->col} * map.channels, pixel, n, map.channels);
    Advance(map, at, n);
    count -= n;
  }
  return true;
}

// One raw packet: count file pixels as they stand, cut to the whole pixels
// the data still holds.
void DecodeRawPacket(ByteCursor* data, uint32_t count, const RowMap& map, uint32_t depth,
                     const ColourTable& table, PacketPosition* at) {
  const size_t filePixelBytes = depth / 8;
  size_t bytes = size_t{count} * filePixelBytes;
  const uint8_t* src = data->TakeUpTo(&bytes);
  count = static_cast<uint32_t>(bytes / filePixelBytes);
  while (count > 0 && at->row < map.height) {
    const uint32_t room = map.width - at->col;
    const uint32_t n = count < room ? count : room;
    ConvertPixels(src, map.Row(at->row) + size_t{at->col} * map.channels, n, depth, table);
    src += size_t{n} * filePixelBytes;
    Advance(map, at, n);
    count -= n;
  }
}

// Packets into a zeroed picture. Whatever the packets claim, the decoder
// stops at the picture's last pixel, cutting the packet that passes it, and
// at the end of the data, cutting a packet to its whole pixels; what the
// packets did not reach stays zero (black, and clear where there is alpha),
// so a cut stream keeps the part of the picture it holds.
void DecodePackets(ByteCursor data, const RowMap& map, uint32_t depth, const ColourTable& table) {
  PacketPosition at;
  while (at.row < map.height && !data.AtEnd()) {
    const uint8_t header = data.U8();
    const uint32_t count = (header & 0x7f) + 1u;
    if ((header & 0x80) == 0) {
      DecodeRawPacket(&data, count, map, depth, table, &at);
    } else if (!DecodeRunPacket(&data, count, map, depth, table, &at)) {
      return;
    }
  }
}

// Uncompressed rows of width file pixels each; false when the data does not
// hold them all.
bool DecodeRows(ByteCursor data, const RowMap& map, uint32_t depth, const ColourTable& table) {
  for (uint32_t r = 0; r < map.height; ++r) {
    const uint8_t* row = data.Take(size_t{map.width} * (depth / 8));
    if (row == nullptr) return false;
    ConvertPixels(row, map.Row(r), map.width, depth, table);
  }
  return true;
}

void MirrorRows(uint8_t* out, uint32_t width, uint32_t height, uint32_t channels) {
  for (uint32_t y = 0; y < height; ++y) {
    uint8_t* row = out + size_t{y} * width * channels;
    for (uint32_t l = 0, r = width - 1; l < r; ++l, --r) {
      uint8_t t[4];
      std::memcpy(t, row + size_t{l} * channels, channels);
      std::memcpy(row + size_t{l} * channels, row + size_t{r} * channels, channels);
      std::memcpy(row + size_t{r} * channels, t, channels);
    }
  }
}

struct TgaHeader {
  uint8_t idLength;
  uint8_t imageType;
  uint16_t mapFirst;
  uint16_t mapLength;
  uint8_t mapEntryBits;
  uint16_t width;
  uint16_t height;
  uint8_t depth;
  uint8_t descriptor;
};

// Reads the 18 header bytes, leaving the cursor after them.
TgaHeader ReadHeader(ByteCursor* bytes) {
  TgaHeader h;
  h.idLength = bytes->U8();
  bytes->Skip(1);  // colour-map type: the length alone says whether a map is there
  h.imageType = bytes->U8();
  h.mapFirst = bytes->U16();
  h.mapLength = bytes->U16();
  h.mapEntryBits = bytes->U8();
  bytes->Skip(4);  // x and y origin
  h.width = bytes->U16();
  h.height = bytes->U16();
  h.depth = bytes->U8();
  h.descriptor = bytes->U8();
  return h;
}

// The channels delivered for a pixel depth; 0 for depths not read.
uint32_t ChannelsForDepth(uint8_t depth) {
  switch (depth) {
    case 8:
    case 24:
      return 3;
    case 16:
    case 32:
      return 4;
    default:
      return 0;
  }
}

// Moves the cursor past the ID field and the colour map, and gives the map's
// bytes. Both are read from the file in place, so neither has a limit of its
// own. A map takes whole bytes per entry: 15-bit entries fill 2 bytes each,
// as writers store them. False for a file too short to hold them.
bool SkipIdAndMap(ByteCursor* bytes, const TgaHeader& header, ByteCursor* map) {
  if (!bytes->Skip(header.idLength)) return false;
  const size_t mapBytes = size_t{header.mapLength} * ((header.mapEntryBits + 7u) / 8u);
  *map = bytes->Range(bytes->Position(), mapBytes);
  return bytes->Skip(mapBytes);
}

// Whether the data could give every pixel; a picture larger than that is a
// lying header, refused before its buffer is allocated.
bool DataCanFill(const ByteCursor& data, uint64_t pixelCount, size_t filePixelBytes,
                 bool runLength) {
  if (runLength) {
    // Every packet takes at least its header and one pixel and gives at most
    // 128 pixels.
    const uint64_t packets = (uint64_t{data.Size()} + filePixelBytes) / (filePixelBytes + 1);
    return pixelCount <= packets * kMaxPacketPixels;
  }
  // Uncompressed data must hold every pixel; a cut file is refused rather
  // than half shown.
  return pixelCount * filePixelBytes <= data.Size();
}

}  // namespace

int DecodeTga(const uint8_t* fileBytes, size_t size, uint8_t** pixels, uint32_t* width,
              uint32_t* height, int32_t* channels) {
  if (pixels == nullptr || width == nullptr || height == nullptr || channels == nullptr) {
    return ImageLoadResult::Unsupported;
  }
  ByteCursor bytes(fileBytes, size);
  // A file shorter than its header has no fields to trust.
  if (bytes.Size() < kHeaderBytes) return ImageLoadResult::Unsupported;
  const TgaHeader header = ReadHeader(&bytes);
  const uint32_t w = header.width;
  const uint32_t h = header.height;
  const uint32_t depth = header.depth;
  *width = w;
  *height = h;
  const uint32_t outChannels = ChannelsForDepth(header.depth);
  if (outChannels == 0) return ImageLoadResult::Unsupported;
  *channels = static_cast<int32_t>(outChannels);

  ByteCursor map;
  if (!SkipIdAndMap(&bytes, header, &map)) return ImageLoadResult::Unsupported;
  ColourTable table;
  if (depth == 8 &&
      !BuildColourTable(map, header.mapFirst, header.mapLength, header.mapEntryBits, &table)) {
    return ImageLoadResult::Unsupported;
  }
  const ByteCursor data = bytes.Range(bytes.Position(), bytes.Remaining());

  size_t outBytes = 0;
  if (!ImageBufferBytes(w, h, outChannels, kMaxImagePixels, &outBytes)) {
    return ImageLoadResult::Unsupported;
  }
  if (outBytes == 0) {
    *pixels = nullptr;
    return ImageLoadResult::Ok;
  }
  const bool runLength = (header.imageType & kRunLengthBit) != 0;
  if (!DataCanFill(data, uint64_t{w} * h, depth / 8u, runLength)) {
    return ImageLoadResult::Unsupported;
  }

  // Without memory for the picture the load fails as a read does, with 1.
  auto* out = static_cast<uint8_t*>(runLength ? std::calloc(outBytes, 1) : std::malloc(outBytes));
  if (out == nullptr) return ImageLoadResult::ReadFailed;
  // The descriptor's origin bits are honoured: bit 5 marks a file stored top
  // row first, bit 4 one stored right to left.
  const RowMap rows{out, w, h, outChannels, (header.descriptor & kTopToBottomBit) == 0};
  if (runLength) {
    DecodePackets(data, rows, depth, table);
  } else if (!DecodeRows(data, rows, depth, table)) {
    std::free(out);
    return ImageLoadResult::Unsupported;
  }
  if ((header.descriptor & kRightToLeftBit) != 0) MirrorRows(out, w, h, outChannels);
  *pixels = out;
  return ImageLoadResult::Ok;
}

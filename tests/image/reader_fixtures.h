#pragma once

// Helpers for the reader tests: files written to unique temporary paths,
// little-endian byte building, small BMP, TGA and PCX files built field by
// field, and decodes (of a file, or of bytes in memory) that copy the
// buffer out and free it.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using Bytes = std::vector<uint8_t>;
using ReaderFunction = int (*)(const char*, uint8_t**, uint32_t*, uint32_t*, int32_t*);
using DecoderFunction = int (*)(const uint8_t*, size_t, uint8_t**, uint32_t*, uint32_t*, int32_t*);

void PutU16(Bytes* b, uint16_t v);
void PutU32(Bytes* b, uint32_t v);
void Append(Bytes* b, const Bytes& more);

// A file at a fresh path under the temporary folder, removed with the object.
class TempFile {
 public:
  TempFile(const Bytes& contents, const std::string& extension);
  explicit TempFile(const std::string& extension);  // path reserved, nothing written
  ~TempFile();
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// What a reader handed back. The outputs start at values no reader writes,
// so a test can tell which were touched.
constexpr uint32_t kUntouched = 0xdeadbeefu;
struct Decoded {
  int result = -1;
  uint32_t width = kUntouched;
  uint32_t height = kUntouched;
  int32_t channels = -1;
  bool pixelsNull = true;
  Bytes pixels;  // width * height * channels bytes on result 0
};
Decoded DecodeFile(ReaderFunction reader, const std::string& path);
// The bytes go to the decoder in a buffer of exactly their size, so that a
// read past the end is AddressSanitizer's to see.
Decoded DecodeBytes(DecoderFunction decoder, const Bytes& contents);

// A BMP with the classic 14-byte file header and a 40-byte (or longer) info
// header. dataOffset 0 places the data right after the palette.
struct BmpFields {
  int32_t width = 0;
  int32_t height = 0;
  uint16_t bitsPerPixel = 24;
  uint32_t compression = 0;
  uint32_t infoBytes = 40;
  uint32_t colourCount = 0;
  Bytes palette;  // 4 bytes an entry: blue, green, red, unused
  Bytes data;
  uint32_t dataOffset = 0;
};
Bytes BuildBmp(const BmpFields& f);
// A 256-entry palette whose entry i is (blue i, green 255 - i, red i ^ 0x5a).
Bytes RampPalette();

struct TgaFields {
  Bytes id;
  uint8_t imageType = 2;
  uint16_t mapFirst = 0;
  uint16_t mapLength = 0;
  uint8_t mapEntryBits = 0;
  Bytes map;
  uint16_t width = 0;
  uint16_t height = 0;
  uint8_t depth = 24;
  uint8_t descriptor = 0;
  Bytes data;
};
Bytes BuildTga(const TgaFields& f);

// bytesPerLine 0 means the width.
struct PcxFields {
  uint16_t xMin = 0;
  uint16_t yMin = 0;
  uint16_t xMax = 0;
  uint16_t yMax = 0;
  uint8_t bitsPerPixel = 8;
  uint8_t planes = 1;
  uint16_t bytesPerLine = 0;
  Bytes data;
  Bytes palette;  // 768 bytes; empty means entry i = (i, 255 - i, i / 2)
};
Bytes BuildPcx(const PcxFields& f);
Bytes PcxRampPalette();

/*
 * Finds, builds and re-checksums PNG chunks inside a byte string. FindChunk steps from chunk to
 * chunk by their stored lengths, and the place it returns tells RewriteChunkCrc which bytes to
 * sum.
 */
#include "tests/image/png_chunk_edit.h"

#include <zlib.h>

#include <cstring>

namespace {

constexpr size_t kSignatureBytes = 8;

uint32_t ReadBigEndian32(const std::string& bytes, size_t at) {
  uint32_t value = 0;
  // The cast to unsigned keeps bytes from 0x80 up from being sign-extended over the higher ones.
  for (size_t i = 0; i < 4; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

uint32_t CrcOf(const char* bytes, size_t count) {
  return static_cast<uint32_t>(
      crc32(crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(bytes), static_cast<uInt>(count)));
}

}  // namespace

std::string BigEndian32(uint32_t value) {
  std::string out(4, '\0');
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((value >> (24 - 8 * i)) & 0xff);
  return out;
}

std::optional<ChunkPlace> FindChunk(const std::string& png, const char* type) {
  size_t at = kSignatureBytes;
  // A chunk without data still takes 12 bytes: length, type and CRC.
  while (at + 12 <= png.size()) {
    ChunkPlace chunk{at, ReadBigEndian32(png, at)};
    // Compared before the length is checked, so a chunk that claims to reach past the end is still
    // found.
    if (png.compare(at + 4, 4, type, 4) == 0) return chunk;
    if (chunk.End() > png.size()) break;
    at = chunk.End();
  }
  return std::nullopt;
}

void RewriteChunkCrc(std::string& png, const ChunkPlace& chunk) {
  // The CRC covers type and data but not the length field.
  const uint32_t crc = CrcOf(png.data() + chunk.start + 4, 4 + size_t{chunk.length});
  png.replace(chunk.CrcStart(), 4, BigEndian32(crc));
}

std::string MakeChunk(const char* type, const std::string& data) {
  std::string typeAndData = std::string(type, 4) + data;
  return BigEndian32(static_cast<uint32_t>(data.size())) + typeAndData +
         BigEndian32(CrcOf(typeAndData.data(), typeAndData.size()));
}

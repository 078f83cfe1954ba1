#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

// Byte-level surgery on a PNG file held in a string, for damaged fixtures.

// Where one chunk lies: `start` is the offset of its length field; its data
// begins 8 bytes later and its CRC follows the data.
struct ChunkPlace {
  size_t start = 0;
  uint32_t length = 0;
  size_t DataStart() const { return start + 8; }
  size_t CrcStart() const { return start + 8 + length; }
  size_t End() const { return start + 12 + length; }
};

// The first chunk of the given four-letter type, if the file has one.
std::optional<ChunkPlace> FindChunk(const std::string& png, const char* type);

// Recomputes a chunk's CRC after its type or data were changed on purpose.
void RewriteChunkCrc(std::string& png, const ChunkPlace& chunk);

// A whole chunk (length, type, data, CRC) ready to be spliced into a file.
std::string MakeChunk(const char* type, const std::string& data);

std::string BigEndian32(uint32_t value);

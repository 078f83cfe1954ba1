/*
 * Builds BMP, TGA and PCX files in memory, writes files under unique temporary names, and runs a
 * reader or decoder over them, collecting the outcome in a Decoded. The builders share PutU16,
 * PutU32 and Append, which add at the end, so the order of the calls is the layout of the file.
 * Both decode helpers finish in TakePixels, which copies the returned buffer and frees it.
 */
#include "tests/image/reader_fixtures.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

void PutU16(Bytes* b, uint16_t v) {
  // Low byte first whatever the host's byte order: 0x1234 is stored as 0x34, 0x12.
  b->push_back(static_cast<uint8_t>(v));
  b->push_back(static_cast<uint8_t>(v >> 8));
}

void PutU32(Bytes* b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

void Append(Bytes* b, const Bytes& more) {
  b->insert(b->end(), more.begin(), more.end());
}

namespace {

// mkstemps creates the file as it picks the name, so no other process can be given the same path.
// On failure the test is marked failed and the unfilled pattern is returned.
std::string ReservePath(const std::string& extension) {
  const char* dir = std::getenv("TMPDIR");
  std::string pattern = std::string(dir != nullptr && *dir != '\0' ? dir : "/tmp") +
                        "/lumora-reader-XXXXXX" + extension;
  // mkstemps overwrites the X's in place, so it needs a writable, terminated copy; the suffix
  // length tells it where the X's end.
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemps(name.data(), static_cast<int>(extension.size()));
  if (fd < 0) {
    ADD_FAILURE() << "cannot create a file like " << pattern;
    return pattern;
  }
  // Only the name is wanted. The empty file stays behind and holds it until the TempFile goes.
  close(fd);
  return std::string(name.data());
}

}  // namespace

TempFile::TempFile(const std::string& extension) : path_(ReservePath(extension)) {}

TempFile::TempFile(const Bytes& contents, const std::string& extension)
    : path_(ReservePath(extension)) {
  FILE* f = std::fopen(path_.c_str(), "wb");
  if (f == nullptr) {
    ADD_FAILURE() << "cannot write " << path_;
    return;
  }
  if (!contents.empty()) {
    EXPECT_EQ(std::fwrite(contents.data(), 1, contents.size(), f), contents.size());
  }
  std::fclose(f);
}

TempFile::~TempFile() {
  std::remove(path_.c_str());
}

namespace {

// Copies out the buffer a reader or decoder handed back, and frees it.
void TakePixels(uint8_t* pixels, Decoded* d) {
  d->pixelsNull = pixels == nullptr;
  // The sizes count only with result 0; after a refusal they may still be kUntouched.
  if (d->result == 0 && pixels != nullptr) {
    // Widened first, so the product is not cut to 32 bits.
    const size_t n = size_t{d->width} * d->height * static_cast<size_t>(d->channels);
    d->pixels.assign(pixels, pixels + n);
  }
  std::free(pixels);
}

}  // namespace

Decoded DecodeFile(ReaderFunction reader, const std::string& path) {
  Decoded d;
  uint8_t* pixels = nullptr;
  d.result = reader(path.c_str(), &pixels, &d.width, &d.height, &d.channels);
  TakePixels(pixels, &d);
  return d;
}

Decoded DecodeBytes(DecoderFunction decoder, const Bytes& contents) {
  // A vector may hold spare room past its end; a copy of exactly its size
  // has none.
  std::unique_ptr<uint8_t[]> copy(new uint8_t[contents.size()]);
  std::copy(contents.begin(), contents.end(), copy.get());
  Decoded d;
  uint8_t* pixels = nullptr;
  d.result = decoder(copy.get(), contents.size(), &pixels, &d.width, &d.height, &d.channels);
  TakePixels(pixels, &d);
  return d;
}

Bytes BuildBmp(const BmpFields& f) {
  // With a 40-byte info header and 256 palette entries this is 14 + 40 + 1024 = 1078.
  const uint32_t offset =
      f.dataOffset != 0 ? f.dataOffset : static_cast<uint32_t>(14 + f.infoBytes + f.palette.size());
  Bytes b = {'B', 'M'};
  PutU32(&b, static_cast<uint32_t>(offset + f.data.size()));
  PutU32(&b, 0);
  PutU32(&b, offset);
  PutU32(&b, f.infoBytes);
  PutU32(&b, static_cast<uint32_t>(f.width));
  PutU32(&b, static_cast<uint32_t>(f.height));
  PutU16(&b, 1);
  PutU16(&b, f.bitsPerPixel);
  PutU32(&b, f.compression);
  PutU32(&b, static_cast<uint32_t>(f.data.size()));
  PutU32(&b, 2835);
  PutU32(&b, 2835);
  PutU32(&b, f.colourCount);
  PutU32(&b, 0);
  // The fields above fill exactly 14 + 40 bytes; a longer info header gets zeroes for the rest.
  b.resize(14 + f.infoBytes, 0);
  Append(&b, f.palette);
  // A dataOffset past the palette leaves a gap of zeroes, and a smaller one cuts off what was
  // written, so the data starts at offset either way.
  b.resize(offset, 0);
  Append(&b, f.data);
  return b;
}

Bytes RampPalette() {
  Bytes p;
  for (int i = 0; i < 256; ++i) {
    p.push_back(static_cast<uint8_t>(i));
    p.push_back(static_cast<uint8_t>(255 - i));
    p.push_back(static_cast<uint8_t>(i ^ 0x5a));
    p.push_back(0);
  }
  return p;
}

Bytes BuildTga(const TgaFields& f) {
  Bytes b;
  // The length has one byte, so an id can hold at most 255 bytes.
  b.push_back(static_cast<uint8_t>(f.id.size()));
  b.push_back(f.mapLength > 0 ? 1 : 0);
  b.push_back(f.imageType);
  PutU16(&b, f.mapFirst);
  PutU16(&b, f.mapLength);
  b.push_back(f.mapEntryBits);
  PutU16(&b, 0);
  PutU16(&b, 0);
  PutU16(&b, f.width);
  PutU16(&b, f.height);
  b.push_back(f.depth);
  b.push_back(f.descriptor);
  Append(&b, f.id);
  Append(&b, f.map);
  Append(&b, f.data);
  return b;
}

Bytes PcxRampPalette() {
  Bytes p;
  for (int i = 0; i < 256; ++i) {
    p.push_back(static_cast<uint8_t>(i));
    p.push_back(static_cast<uint8_t>(255 - i));
    p.push_back(static_cast<uint8_t>(i / 2));
  }
  return p;
}

Bytes BuildPcx(const PcxFields& f) {
  Bytes b = {0x0a, 5, 1, f.bitsPerPixel};
  PutU16(&b, f.xMin);
  PutU16(&b, f.yMin);
  PutU16(&b, f.xMax);
  PutU16(&b, f.yMax);
  PutU16(&b, 72);
  PutU16(&b, 72);
  // Zeroes up to offset 65, where the format keeps the plane count.
  b.resize(65, 0);
  b.push_back(f.planes);
  // Both bounds are inclusive: xMin 0 and xMax 2 make 3 bytes a line.
  PutU16(&b, f.bytesPerLine != 0 ? f.bytesPerLine : static_cast<uint16_t>(f.xMax - f.xMin + 1));
  PutU16(&b, 1);
  b.resize(128, 0);
  Append(&b, f.data);
  // Marks the 256-colour palette, which is looked for 769 bytes before the end of the file, so
  // nothing may follow it.
  b.push_back(0x0c);
  Append(&b, f.palette.empty() ? PcxRampPalette() : f.palette);
  return b;
}

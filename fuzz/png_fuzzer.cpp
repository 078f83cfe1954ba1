// libFuzzer entry for the PNG reader. libpng reads through a stdio stream,
// so the input goes to the reader's stream decoder as a read-only stream
// over its bytes, which takes the place of the file LoadPng would open. The
// answer, true or false, becomes 0 or 1 as the loader front makes it.

#include <stdio.h>

#include <cstdlib>

#include "fuzz/reader_fuzz_harness.h"
#include "image/png_reader.h"

namespace {

int DecodePngBytes(const uint8_t* data, size_t size, uint8_t** pixels, uint32_t* width,
                   uint32_t* height, int32_t* channels) {
  // Opened for reading only, the stream never writes to the input it is
  // handed, which libFuzzer keeps constant.
  FILE* stream = fmemopen(const_cast<uint8_t*>(data), size, "rb");
  if (stream == nullptr) {
    std::perror("stream over the fuzz input");
    std::abort();
  }
  const bool decoded = DecodePngStream(stream, pixels, width, height, channels);
  std::fclose(stream);
  return decoded ? 0 : 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzDecoder(DecodePngBytes, data, size);
}

// libFuzzer entry for the BMP decoder.

#include "fuzz/reader_fuzz_harness.h"
#include "image/bmp_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzDecoder(DecodeBmp, data, size);
}

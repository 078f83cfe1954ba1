// libFuzzer entry for the TGA decoder.

#include "fuzz/reader_fuzz_harness.h"
#include "image/tga_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzDecoder(DecodeTga, data, size);
}

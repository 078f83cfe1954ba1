// libFuzzer entry for the PCX decoder.

#include "fuzz/reader_fuzz_harness.h"
#include "image/pcx_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzDecoder(DecodePcx, data, size);
}

// libFuzzer entry for the PCX reader.

#include "fuzz/reader_fuzz_harness.h"
#include "image/image_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzReader(LoadPcx, data, size);
}

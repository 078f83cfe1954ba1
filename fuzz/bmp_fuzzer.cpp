// libFuzzer entry for the BMP reader.

#include "fuzz/reader_fuzz_harness.h"
#include "image/image_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzReader(LoadBmp, data, size);
}

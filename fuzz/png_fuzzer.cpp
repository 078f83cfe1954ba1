// libFuzzer entry for the PNG reader, which answers true or false; the
// loader front turns that into 0 or 1 the same way.

#include "fuzz/reader_fuzz_harness.h"
#include "image/image_loader.h"

namespace {

int LoadPngAsCode(const char* fileName, uint8_t** pixels, uint32_t* width, uint32_t* height,
                  int32_t* channels) {
  return LoadPng(fileName, pixels, width, height, channels) ? 0 : 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return FuzzReader(LoadPngAsCode, data, size);
}

#include "fuzz/reader_fuzz_harness.h"

#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>

#include <cstdlib>

namespace {

// The message goes where the sanitizer reports go, which stays open when
// the run discards the readers' own error output (-close_fd_mask=2).
[[noreturn]] void Fail(const char* what) {
  __sanitizer_report_error_summary(what);
  std::abort();
}

}  // namespace

int FuzzDecoder(FuzzedDecoder decode, const uint8_t* data, size_t size) {
  uint8_t* pixels = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t channels = 0;
  const int result = decode(data, size, &pixels, &width, &height, &channels);
  if (result != 0) {
    if (pixels != nullptr) Fail("buffer handed back with a nonzero code");
    if (result != 1 && result != 2) Fail("unknown result code");
    return 0;
  }
  if (channels < 1 || channels > 4) Fail("channel count out of range");
  const uint64_t bytes = uint64_t{width} * height * static_cast<uint64_t>(channels);
  if (bytes == 0) {
    std::free(pixels);
    return 0;
  }
  if (pixels == nullptr) Fail("no buffer for a nonempty picture");
  // The allocator knows the buffer's true size: it must be the reported one.
  if (__sanitizer_get_allocated_size(pixels) != bytes) Fail("buffer size differs from the picture");
  std::free(pixels);
  return 0;
}

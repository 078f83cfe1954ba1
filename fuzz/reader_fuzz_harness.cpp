#include "fuzz/reader_fuzz_harness.h"

#include <sanitizer/allocator_interface.h>
#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The input goes into one in-memory file per process, rewritten for every
// input and opened by the reader through its /proc/self/fd path, so that
// the reader's own file calls run without touching the disk. Where
// memfd_create is missing, a file in the temporary folder stands in.
struct InputFile {
  int fd = -1;
  std::string path;
};

InputFile OpenInputFile() {
  InputFile f;
  f.fd = memfd_create("lumora-fuzz-input", MFD_CLOEXEC);
  if (f.fd >= 0) {
    f.path = "/proc/self/fd/" + std::to_string(f.fd);
    return f;
  }
  char name[] = "/tmp/lumora-fuzz-input-XXXXXX";
  f.fd = mkstemp(name);
  if (f.fd < 0) {
    std::perror("fuzz input file");
    std::abort();
  }
  f.path = name;
  return f;
}

const char* WriteInput(const uint8_t* data, size_t size) {
  static const InputFile file = OpenInputFile();
  if (ftruncate(file.fd, 0) != 0) std::abort();
  size_t done = 0;
  while (done < size) {
    const ssize_t n = pwrite(file.fd, data + done, size - done, static_cast<off_t>(done));
    if (n <= 0) std::abort();
    done += static_cast<size_t>(n);
  }
  return file.path.c_str();
}

// The message goes where the sanitizer reports go, which stays open when
// the run discards the readers' own error output (-close_fd_mask=2).
[[noreturn]] void Fail(const char* what) {
  __sanitizer_report_error_summary(what);
  std::abort();
}

}  // namespace

int FuzzReader(FuzzedReader reader, const uint8_t* data, size_t size) {
  const char* path = WriteInput(data, size);
  uint8_t* pixels = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t channels = 0;
  const int result = reader(path, &pixels, &width, &height, &channels);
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

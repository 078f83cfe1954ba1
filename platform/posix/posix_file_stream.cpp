// The C library's fopen as the system's own code sees it. The PNG reader
// opens its file with fopen(name, "rb"), not through the layer's
// CreateFileA, so a FIFO in place of an image would hold the open forever,
// with the saver's window up. The executable is linked with
// --wrap=fopen (platform/posix/CMakeLists.txt), which binds the calls of
// the executable's own objects, the system's included, to __wrap_fopen and
// leaves every shared library (Mesa, fontconfig, libpng) with the real one.
// A stream opened for reading only is opened as CreateFileA opens a file:
// a regular file or nothing, refused as a missing file is. Every other mode
// goes to the real fopen unchanged.

#include <stdio.h>
#include <unistd.h>

#include <cstring>

#include "platform/posix/posix_regular_file.h"

extern "C" {

FILE* __real_fopen(const char* path, const char* mode);

FILE* __wrap_fopen(const char* path, const char* mode) {
  if (mode == nullptr || mode[0] != 'r' || std::strchr(mode, '+') != nullptr) {
    return __real_fopen(path, mode);
  }
  const int fd = OpenRegularFileForReading(path);
  if (fd < 0) return nullptr;
  FILE* stream = fdopen(fd, mode);
  if (stream == nullptr) close(fd);
  return stream;
}

}  // extern "C"

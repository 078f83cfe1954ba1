#pragma once

#include <cstddef>
#include <cstdint>

#include "image/byte_cursor.h"

// The bytes of one file, read whole through the Win32 file calls, and owned
// until the object goes.
class WholeFile {
 public:
  WholeFile() = default;
  ~WholeFile();
  WholeFile(const WholeFile&) = delete;
  WholeFile& operator=(const WholeFile&) = delete;

  // Returns ImageLoadResult::Ok, ReadFailed when the file cannot be opened,
  // its size cannot be queried, the buffer cannot be had or fewer bytes arrive
  // than its size promised, and Unsupported for files of 4 GiB and more.
  int Read(const char* fileName);

  const uint8_t* Bytes() const { return bytes_; }
  size_t Size() const { return size_; }
  ByteCursor Cursor() const { return ByteCursor(bytes_, size_); }

 private:
  uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
};

#pragma once

#include <cstddef>
#include <cstdint>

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

 private:
  uint8_t* bytes_ = nullptr;
  size_t size_ = 0;
};

// A decoder of a whole file's bytes, with the readers' out-parameters and codes.
using WholeFileDecoder = int (*)(const uint8_t* bytes, size_t size, uint8_t** pixels,
                                 uint32_t* width, uint32_t* height, int32_t* channels);

// The start the BMP, TGA and PCX readers share: missing out-parameters are
// refused (Unsupported) before the file is touched, the file is read whole
// (WholeFile::Read's code when that fails, no output written), and its bytes
// go to decode, whose code is the answer.
int DecodeWholeFile(const char* fileName, WholeFileDecoder decode, uint8_t** pixels,
                    uint32_t* width, uint32_t* height, int32_t* channels);

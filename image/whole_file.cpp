#include "image/whole_file.h"

#include <cstdlib>

#include "image/image_data.h"
#include "platform/win32.h"

WholeFile::~WholeFile() {
  std::free(bytes_);
}

int WholeFile::Read(const char* fileName) {
  std::free(bytes_);
  bytes_ = nullptr;
  size_ = 0;
  if (fileName == nullptr) return ImageLoadResult::ReadFailed;

  HANDLE file = CreateFileA(fileName, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return ImageLoadResult::ReadFailed;

  int result = ImageLoadResult::Ok;
  BY_HANDLE_FILE_INFORMATION info;
  if (!GetFileInformationByHandle(file, &info)) {
    result = ImageLoadResult::ReadFailed;
  } else if (info.nFileSizeHigh != 0) {
    // The low 32 bits alone would name a part of the file; no picture we
    // read is that large, so such a file is refused rather than cut.
    result = ImageLoadResult::Unsupported;
  } else if (info.nFileSizeLow > 0) {
    const DWORD expected = info.nFileSizeLow;
    auto* buffer = static_cast<uint8_t*>(std::malloc(expected));
    DWORD got = 0;
    if (buffer == nullptr) {
      result = ImageLoadResult::ReadFailed;
    } else if (!ReadFile(file, buffer, expected, &got, nullptr) || got != expected) {
      // A short read leaves a file we cannot trust to be the one we sized.
      std::free(buffer);
      result = ImageLoadResult::ReadFailed;
    } else {
      bytes_ = buffer;
      size_ = expected;
    }
  }
  CloseHandle(file);
  return result;
}

int DecodeWholeFile(const char* fileName, WholeFileDecoder decode, uint8_t** pixels,
                    uint32_t* width, uint32_t* height, int32_t* channels) {
  if (pixels == nullptr || width == nullptr || height == nullptr || channels == nullptr) {
    return ImageLoadResult::Unsupported;
  }
  WholeFile file;
  const int readResult = file.Read(fileName);
  if (readResult != ImageLoadResult::Ok) return readResult;
  return decode(file.Bytes(), file.Size(), pixels, width, height, channels);
}

// Whole-file reading for the image readers, on POSIX descriptors.

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/posix/posix_regular_file.h"
#include "platform/win32.h"

namespace {

// A handle is the descriptor plus one, so that descriptor 0 never looks like
// a null handle and INVALID_HANDLE_VALUE (-1) never looks like a descriptor.
HANDLE HandleFromDescriptor(int fd) {
  return reinterpret_cast<HANDLE>(static_cast<intptr_t>(fd) + 1);
}

int DescriptorFromHandle(HANDLE handle) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return -1;
  return static_cast<int>(reinterpret_cast<intptr_t>(handle) - 1);
}

}  // namespace

// Only what the readers ask for is supported: GENERIC_READ of an existing
// regular file. The share mode has no POSIX counterpart and is ignored; a
// directory, FIFO, device or socket fails to open, as a directory or device
// does on Windows without special flags.
HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD, HANDLE) {
  if (lpFileName == nullptr || dwDesiredAccess != GENERIC_READ ||
      dwCreationDisposition != OPEN_EXISTING) {
    return INVALID_HANDLE_VALUE;
  }
  const int fd = OpenRegularFileForReading(lpFileName);
  return fd >= 0 ? HandleFromDescriptor(fd) : INVALID_HANDLE_VALUE;
}

BOOL GetFileInformationByHandle(HANDLE hFile, LPBY_HANDLE_FILE_INFORMATION lpFileInformation) {
  const int fd = DescriptorFromHandle(hFile);
  if (fd < 0 || lpFileInformation == nullptr) return FALSE;
  struct stat info;
  if (fstat(fd, &info) != 0) return FALSE;
  std::memset(lpFileInformation, 0, sizeof *lpFileInformation);
  const uint64_t size = static_cast<uint64_t>(info.st_size);
  lpFileInformation->dwFileAttributes = FILE_ATTRIBUTE_NORMAL;
  lpFileInformation->nFileSizeHigh = static_cast<DWORD>(size >> 32);
  lpFileInformation->nFileSizeLow = static_cast<DWORD>(size & 0xffffffffu);
  lpFileInformation->nNumberOfLinks = static_cast<DWORD>(info.st_nlink);
  lpFileInformation->nFileIndexHigh = static_cast<DWORD>(static_cast<uint64_t>(info.st_ino) >> 32);
  lpFileInformation->nFileIndexLow = static_cast<DWORD>(info.st_ino & 0xffffffffu);
  return TRUE;
}

// Reads until the count is met or the file ends, as a synchronous ReadFile
// does; *lpNumberOfBytesRead tells how many arrived.
BOOL ReadFile(HANDLE hFile, LPVOID lpBuffer, DWORD nNumberOfBytesToRead,
              LPDWORD lpNumberOfBytesRead, LPOVERLAPPED) {
  if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = 0;
  const int fd = DescriptorFromHandle(hFile);
  if (fd < 0 || (lpBuffer == nullptr && nNumberOfBytesToRead != 0)) return FALSE;
  auto* out = static_cast<unsigned char*>(lpBuffer);
  DWORD total = 0;
  while (total < nNumberOfBytesToRead) {
    const ssize_t got = read(fd, out + total, nNumberOfBytesToRead - total);
    if (got < 0) {
      if (errno == EINTR) continue;
      if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = total;
      return FALSE;
    }
    if (got == 0) break;
    total += static_cast<DWORD>(got);
  }
  if (lpNumberOfBytesRead != nullptr) *lpNumberOfBytesRead = total;
  return TRUE;
}

BOOL CloseHandle(HANDLE hObject) {
  const int fd = DescriptorFromHandle(hObject);
  if (fd < 0) return FALSE;
  return close(fd) == 0 ? TRUE : FALSE;
}

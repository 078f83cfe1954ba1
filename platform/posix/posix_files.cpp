// Whole-file reading for the image readers, on POSIX descriptors.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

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
// directory or device fails to open, as it does on Windows without special flags.
HANDLE CreateFileA(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD, LPSECURITY_ATTRIBUTES,
                   DWORD dwCreationDisposition, DWORD, HANDLE) {
  if (lpFileName == nullptr || dwDesiredAccess != GENERIC_READ ||
      dwCreationDisposition != OPEN_EXISTING) {
    return INVALID_HANDLE_VALUE;
  }
  // Opened without blocking, so that a FIFO without a writer is refused at
  // once rather than hanging the open; regular files read the same either way.
  int fd;
  do {
    fd = open(lpFileName, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return INVALID_HANDLE_VALUE;
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    return INVALID_HANDLE_VALUE;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return HandleFromDescriptor(fd);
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

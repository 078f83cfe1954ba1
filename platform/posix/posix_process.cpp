// Module path and working directory on POSIX.

#include <unistd.h>

#include <cstring>

#include "platform/win32.h"

// The executable's own path from /proc/self/exe. Like Windows, a path longer
// than the buffer is cut to nSize - 1 characters and nSize is returned; the
// text is always terminated.
DWORD GetModuleFileNameA(HMODULE, LPSTR lpFilename, DWORD nSize) {
  if (lpFilename == nullptr || nSize == 0) return 0;
  char path[4096];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path);
  if (length <= 0 || static_cast<size_t>(length) >= sizeof path) {
    lpFilename[0] = '\0';
    return 0;
  }
  if (static_cast<DWORD>(length) >= nSize) {
    std::memcpy(lpFilename, path, nSize - 1);
    lpFilename[nSize - 1] = '\0';
    return nSize;
  }
  std::memcpy(lpFilename, path, static_cast<size_t>(length));
  lpFilename[length] = '\0';
  return static_cast<DWORD>(length);
}

BOOL SetCurrentDirectoryA(LPCSTR lpPathName) {
  if (lpPathName == nullptr) return FALSE;
  return chdir(lpPathName) == 0 ? TRUE : FALSE;
}

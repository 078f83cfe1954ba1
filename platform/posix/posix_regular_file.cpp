// Regular files opened for reading without ever blocking in the open.

#include "platform/posix/posix_regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int OpenRegularFileForReading(const char* path) {
  if (path == nullptr) {
    errno = EFAULT;
    return -1;
  }
  // Without blocking, so that a FIFO without a writer (or a device waiting
  // for its carrier) is refused at once rather than hanging the open; for a
  // regular file the flag changes nothing and is cleared afterwards.
  int fd;
  do {
    fd = open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return -1;
  struct stat info = {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const int reason = S_ISDIR(info.st_mode) ? EISDIR : ENXIO;
    close(fd);
    errno = reason;
    return -1;
  }
  const int flags = fcntl(fd, F_GETFL);
  if (flags >= 0) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

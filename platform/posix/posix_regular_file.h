#pragma once

// Opening the system's data files for reading on POSIX. A FIFO without a
// writer would hold open() forever, a device or a socket may never answer a
// read, and a directory holds no bytes: only a regular file is a file the
// system can read, and anything else is refused as a missing file is.

// A descriptor of the regular file at `path`, opened for reading (blocking
// reads, closed on exec); -1 with errno set when it is missing, cannot be
// opened or is not a regular file (EISDIR for a directory, ENXIO for a
// FIFO, device or socket).
int OpenRegularFileForReading(const char* path);

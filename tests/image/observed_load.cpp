/*
 * Runs a single image load with standard error diverted into a temporary file and counts open
 * descriptors on either side of it. The order matters: divert, count, load, count, restore, and
 * only then rewind and read the capture into the result. If no temporary file can be made, the
 * load never runs and the struct keeps its initial values.
 */
#include "tests/image/observed_load.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "image/image_loader.h"

namespace {

// The count includes the entries for . and .. and the descriptor opendir holds itself. That
// surplus is the same in both calls and cancels in the subtraction.
int CountOpenDescriptors() {
  DIR* dir = opendir("/proc/self/fd");
  if (dir == nullptr) return -1;
  int count = 0;
  while (readdir(dir) != nullptr) ++count;
  closedir(dir);
  return count;
}

// Points the standard error stream at fd; returns the descriptor to restore.
int RedirectStderr(int fd) {
  // Flushed before the switch, so that text already buffered goes to the old stream and not into
  // the capture.
  std::fflush(stderr);
  const int saved = dup(STDERR_FILENO);
  dup2(fd, STDERR_FILENO);
  return saved;
}

void RestoreStderr(int saved) {
  std::fflush(stderr);
  dup2(saved, STDERR_FILENO);
  close(saved);
}

}  // namespace

ObservedLoad ObserveLoad(const std::string& fileName) {
  ObservedLoad observed;
  const char* name = fileName.c_str();
  char capturePath[] = "/tmp/lumora-stderr-XXXXXX";
  const int capture = mkstemp(capturePath);
  if (capture < 0) return observed;
  // The open descriptor keeps the file alive without its name, so no later step has to delete it.
  unlink(capturePath);

  // The capture is in place before the descriptors are counted and still in
  // place after, so only what the load itself leaves open counts.
  int saved = RedirectStderr(capture);
  const int descriptorsBefore = CountOpenDescriptors();
  observed.result = LoadImageFile(name, &observed.image.pixels, &observed.image.width,
                                  &observed.image.height, &observed.image.channels);
  observed.descriptorsLeftOpen = CountOpenDescriptors() - descriptorsBefore;
  observed.pixelsWereNull = observed.image.pixels == nullptr;
  RestoreStderr(saved);

  // Writes through the duplicated descriptor moved the shared file offset, so reading must start
  // by going back to 0.
  lseek(capture, 0, SEEK_SET);
  char buffer[4096];
  ssize_t got;
  while ((got = read(capture, buffer, sizeof buffer)) > 0) {
    observed.errorOutput.append(buffer, static_cast<size_t>(got));
  }
  close(capture);
  return observed;
}

int CountLinesStartingWith(const std::string& text, const std::string& prefix) {
  int count = 0;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.compare(0, prefix.size(), prefix) == 0) ++count;
  }
  return count;
}

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

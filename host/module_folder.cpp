/*
 * Shortens a path in place by writing one terminator into it.
 */
#include "host/module_folder.h"

#include <cstring>

bool CutToFolder(char* path, char separator) {
  char* last = std::strrchr(path, separator);
  if (last == nullptr) return false;
  // Testing last == path first keeps last[-1] inside the buffer.
  const bool rootFolder = last == path || last[-1] == ':';
  last[rootFolder ? 1 : 0] = '\0';
  return true;
}

/*
 * Counts the threads of a process whose names start with "llvmpipe-", reading each thread's comm
 * file.
 */
#include "tests/host/rasterizer_thread_count.h"

#include <dirent.h>

#include <fstream>
#include <string>

int RasterizerThreadsOf(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* directory = opendir(tasks.c_str());
  if (directory == nullptr) return 0;
  int count = 0;
  while (const dirent* entry = readdir(directory)) {
    if (entry->d_name[0] == '.') continue;
    std::string name;
    // A thread that has ended meanwhile leaves the name empty and is not counted.
    std::getline(std::ifstream(tasks + "/" + entry->d_name + "/comm"), name);
    if (name.rfind("llvmpipe-", 0) == 0) ++count;
  }
  closedir(directory);
  return count;
}

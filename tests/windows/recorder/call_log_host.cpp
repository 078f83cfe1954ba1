/*
 * Provides the recording's environment lookup, output file and frame pacing, with Win32 calls on
 * Windows and POSIX calls elsewhere. Both halves keep the open output and the time of the next
 * refresh in file-level variables. OpenOutput has to succeed before WriteOutput has a file to
 * write to, and WaitForRefresh waits for the time its previous call set.
 */
#include "tests/windows/recorder/call_log_host.h"

#if defined(_WIN32)

#include <windows.h>

namespace call_log_host {
namespace {

HANDLE output = INVALID_HANDLE_VALUE;
LARGE_INTEGER nextRefresh = {};

}  // namespace

std::string EnvironmentValue(const char* name) {
  char value[1024];
  const DWORD length = GetEnvironmentVariableA(name, value, sizeof value);
  // A length of the buffer's size or more means the value did not fit; it is then treated as not
  // set.
  if (length == 0 || length >= sizeof value) return "";
  return std::string(value, length);
}

bool OpenOutput(const std::string& path) {
  output = CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
  return output != INVALID_HANDLE_VALUE;
}

void WriteOutput(const std::string& text) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    DWORD written = 0;
    if (!WriteFile(output, data, static_cast<DWORD>(left), &written, nullptr) || written == 0) {
      return;
    }
    data += written;
    left -= written;
  }
}

void WaitForRefresh() {
  LARGE_INTEGER frequency, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&now);
  if (now.QuadPart < nextRefresh.QuadPart) {
    // Ticks become milliseconds: at 10,000,000 ticks a second, 50,000 ticks left give a sleep of
    // 5.
    Sleep(static_cast<DWORD>((nextRefresh.QuadPart - now.QuadPart) * 1000 / frequency.QuadPart));
    QueryPerformanceCounter(&now);
  }
  // Counted from now, not from the old deadline, so a late frame is not followed by a burst of
  // short ones.
  nextRefresh.QuadPart = now.QuadPart + frequency.QuadPart / 60;
}

}  // namespace call_log_host

#else

#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace call_log_host {
namespace {

int output = -1;
timespec nextRefresh = {};

bool Before(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

}  // namespace

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

bool OpenOutput(const std::string& path) {
  output = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  return output >= 0;
}

void WriteOutput(const std::string& text) {
  const char* data = text.data();
  size_t left = text.size();
  while (left > 0) {
    const ssize_t written = write(output, data, left);
    // An interrupted write has transferred nothing, so the same bytes are tried again.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    data += written;
    left -= static_cast<size_t>(written);
  }
}

void WaitForRefresh() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  if (Before(now, nextRefresh)) {
    // The deadline is absolute, so waiting again after a signal does not lengthen the pause.
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &nextRefresh, nullptr) == EINTR) {
    }
    clock_gettime(CLOCK_MONOTONIC, &now);
  }
  constexpr long kRefreshNanoseconds = 1000000000L / 60;
  nextRefresh = now;
  nextRefresh.tv_nsec += kRefreshNanoseconds;
  // Carries into the seconds, as tv_nsec must stay below one second: 990,000,000 + 16,666,666
  // becomes 1 s and 6,666,666 ns.
  if (nextRefresh.tv_nsec >= 1000000000L) {
    nextRefresh.tv_nsec -= 1000000000L;
    nextRefresh.tv_sec += 1;
  }
}

}  // namespace call_log_host

#endif

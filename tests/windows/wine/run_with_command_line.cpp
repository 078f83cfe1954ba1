// Starts a program with exactly the command line given, which no shell or
// argument list could pass through unchanged (a quoted name with no blank
// after it, bytes above 127), waits for it and exits with its exit code.
// Usage: run_with_command_line PROGRAM HEX
//   PROGRAM  the Windows path of the program to start
//   HEX      its whole command line, program name included, as hex bytes

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool DecodeHex(const char* hex, std::string* bytes) {
  for (; hex[0] != '\0'; hex += 2) {
    const int high = HexDigit(hex[0]);
    const int low = hex[1] != '\0' ? HexDigit(hex[1]) : -1;
    if (high < 0 || low < 0) return false;
    bytes->push_back(static_cast<char>(high * 16 + low));
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::string commandLine;
  if (argc != 3 || !DecodeHex(argv[2], &commandLine)) {
    std::fprintf(stderr, "usage: run_with_command_line PROGRAM HEX\n");
    return 120;
  }
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  if (!CreateProcessA(argv[1], &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process)) {
    std::fprintf(stderr, "run_with_command_line: cannot start %s (error %lu)\n", argv[1],
                 GetLastError());
    return 121;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exitCode = 122;
  GetExitCodeProcess(process.hProcess, &exitCode);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(exitCode);
}

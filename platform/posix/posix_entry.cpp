// The process entry on POSIX hosts: hands WinMain the command-line text
// Windows would, and returns its result as the exit code.

#include <string>

#include "platform/posix/posix_command_line.h"
#include "platform/win32.h"

namespace {

// Stands for the module's instance handle, which Windows never gives as null.
char moduleInstance;

constexpr int kShowNormal = 1;

}  // namespace

int main(int argc, char** argv) {
  std::string commandLine = FormWindowsCommandLine(argc, argv);
  // WinMain takes writable text, as on Windows; it lives until WinMain returns.
  LPSTR arguments = &commandLine[0] + (SkipProgramName(commandLine.c_str()) - commandLine.c_str());
  return WinMain(reinterpret_cast<HINSTANCE>(&moduleInstance), nullptr, arguments, kShowNormal);
}

// The process entry of the Windows executable. The MinGW-w64 start-up code
// calls main(); its own main(), which would call WinMain, skips the program
// name its own way: past a closing quote it runs on to the next blank, and it
// compares signed chars, so bytes of 128 and above end an unquoted name. This
// main takes its place (the linker then leaves the runtime's out) and hands
// WinMain the rest of the command line after the same skip as on every other
// host.

#include "platform/command_line/skip_program_name.h"
#include "platform/win32.h"

int main() {
  LPSTR commandLine = GetCommandLineA();
  // WinMain takes writable text: the rest of the process's own command line.
  LPSTR arguments = commandLine + (SkipProgramName(commandLine) - commandLine);

  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  GetStartupInfoA(&startup);
  const int show =
      (startup.dwFlags & STARTF_USESHOWWINDOW) != 0 ? startup.wShowWindow : SW_SHOWDEFAULT;
  return WinMain(GetModuleHandleA(nullptr), nullptr, arguments, show);
}

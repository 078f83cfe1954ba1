#pragma once

// The command-line text a Windows program receives, formed from POSIX
// arguments, and the C runtime's step that hands WinMain what follows the
// program name.

#include <string>

// The program name, in double quotes when it holds a blank or another control
// character, then each argument after one blank, as they are.
std::string FormWindowsCommandLine(int argc, const char* const* argv);

// The part of `commandLine` after the program name: a quoted name ends after
// its closing quote (or at the end, if none), an unquoted one at the first
// character of code 32 or less; then every character of code 1 to 32 is
// skipped. Points into `commandLine`.
const char* SkipProgramName(const char* commandLine);

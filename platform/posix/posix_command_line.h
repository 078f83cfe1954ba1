#pragma once

// The command-line text a Windows program receives, formed from POSIX
// arguments; SkipProgramName then hands WinMain what follows the program name.

#include <string>

#include "platform/command_line/skip_program_name.h"

// The program name, in double quotes when it holds a blank or another control
// character, then each argument after one blank, as they are.
std::string FormWindowsCommandLine(int argc, const char* const* argv);

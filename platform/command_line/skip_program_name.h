#pragma once

// The C runtime's step that hands WinMain what follows the program name,
// written once for every host: the Windows entry applies it to the process's
// own command line, the POSIX entry to the text it forms from its arguments.

// The part of `commandLine` after the program name: a quoted name ends after
// its closing quote (or at the end, if none), an unquoted one at the first
// character of code 32 or less; then every character of code 1 to 32 is
// skipped. Points into `commandLine`.
const char* SkipProgramName(const char* commandLine);

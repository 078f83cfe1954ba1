// The program-name skip of the command line.

#include "platform/command_line/skip_program_name.h"

namespace {

// Character codes are compared unsigned, so that the bytes of a UTF-8 path
// (128 and above) count as part of a name, never as separators.
unsigned Code(char c) {
  return static_cast<unsigned char>(c);
}

}  // namespace

const char* SkipProgramName(const char* commandLine) {
  const char* p = commandLine;
  if (p == nullptr) return "";
  if (*p == '"') {
    ++p;
    while (*p != '\0' && *p != '"') ++p;
    if (*p == '"') ++p;
  } else {
    while (Code(*p) > 32) ++p;
  }
  while (*p != '\0' && Code(*p) <= 32) ++p;
  return p;
}

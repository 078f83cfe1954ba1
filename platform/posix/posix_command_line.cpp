// Command-line text for WinMain on POSIX hosts.

#include "platform/posix/posix_command_line.h"

namespace {

// Character codes are compared unsigned, so that the bytes of a UTF-8 path
// (128 and above) count as part of a name, never as separators.
unsigned Code(char c) {
  return static_cast<unsigned char>(c);
}

bool NeedsQuotes(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name) {
    if (Code(c) <= 32) return true;
  }
  return false;
}

}  // namespace

std::string FormWindowsCommandLine(int argc, const char* const* argv) {
  // A Windows file name never holds a double quote, and one inside the name
  // would end the quoted name early and leak the rest into the switch text;
  // quotes are therefore left out of the program name.
  std::string name;
  if (argc > 0 && argv != nullptr && argv[0] != nullptr) {
    for (const char* p = argv[0]; *p != '\0'; ++p) {
      if (*p != '"') name += *p;
    }
  }
  std::string line = NeedsQuotes(name) ? "\"" + name + "\"" : name;
  for (int i = 1; i < argc && argv != nullptr; ++i) {
    line += ' ';
    if (argv[i] != nullptr) line += argv[i];
  }
  return line;
}

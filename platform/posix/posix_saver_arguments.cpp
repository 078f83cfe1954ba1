// The daemons' arguments and window ids, read without touching the system.

#include "platform/posix/posix_saver_arguments.h"

#include <cstring>

namespace {

constexpr uint32_t kLargestWindowId = 0x1fffffff;

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

bool Is(const char* argument, const char* longForm) {
  // Each option is accepted with two dashes and with one, as the daemons'
  // own savers take them.
  return std::strcmp(argument, longForm) == 0 || std::strcmp(argument, longForm + 1) == 0;
}

// "--window-id=ID" or "-window-id=ID": the text after '=', or null.
const char* AttachedWindowId(const char* argument) {
  static const char kLong[] = "--window-id=";
  if (std::strncmp(argument, kLong, sizeof kLong - 1) == 0) return argument + sizeof kLong - 1;
  if (std::strncmp(argument, kLong + 1, sizeof kLong - 2) == 0) return argument + sizeof kLong - 2;
  return nullptr;
}

}  // namespace

SaverArguments ReadSaverArguments(int argc, const char* const* argv) {
  SaverArguments result;
  bool root = false;
  bool window = false;
  for (int i = 1; i < argc && argv != nullptr; ++i) {
    const char* argument = argv[i] != nullptr ? argv[i] : "";
    const bool help = std::strcmp(argument, "--help") == 0;
    if (help || std::strcmp(argument, "--version") == 0) {
      result.run = help ? SaverRun::kHelp : SaverRun::kVersion;
      result.text.clear();
      return result;
    }
    if (Is(argument, "--root")) {
      root = true;
    } else if (Is(argument, "--window-id")) {
      if (i + 1 >= argc || argv[i + 1] == nullptr) {
        result.run = SaverRun::kUsageError;
        result.text = argument;
        return result;
      }
      window = true;
      result.text = argv[++i];
    } else if (const char* attached = AttachedWindowId(argument)) {
      window = true;
      result.text = attached;
    } else if (std::strncmp(argument, "--", 2) == 0) {
      result.run = SaverRun::kUsageError;
      result.text = argument;
      return result;
    }
  }
  if (window) {
    result.run = SaverRun::kInWindow;
  } else {
    result.run = root ? SaverRun::kInRoot : SaverRun::kWindows;
    result.text.clear();
  }
  return result;
}

WindowIdReading ReadWindowId(const char* text, uint32_t* id) {
  if (text == nullptr) return WindowIdReading::kNotANumber;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  int base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  if (DigitValue(*p, base) < 0) return WindowIdReading::kNotANumber;
  // The value stops growing once it is out of range, so that any number of
  // digits reads without overflow.
  uint64_t value = 0;
  for (; DigitValue(*p, base) >= 0; ++p) {
    if (value <= kLargestWindowId)
      value = value * static_cast<uint64_t>(base) + DigitValue(*p, base);
  }
  while (IsBlank(*p)) ++p;
  if (*p != '\0') return WindowIdReading::kNotANumber;
  if (value == 0 || value > kLargestWindowId) return WindowIdReading::kOutOfRange;
  if (id != nullptr) *id = static_cast<uint32_t>(value);
  return WindowIdReading::kValid;
}

bool BlankOrMissing(const char* text) {
  if (text == nullptr) return true;
  while (IsBlank(*text)) ++text;
  return *text == '\0';
}

const char* SaverUsageText() {
  return "usage: lumora [/s | /c]\n"
         "       lumora --root\n"
         "       lumora --window-id ID\n"
         "       lumora --help\n"
         "       lumora --version\n"
         "\n"
         "  /s, -s, s        run the screensaver full screen; input ends it\n"
         "  /c, -c, c        say that there is nothing to configure\n"
         "  --root, -root    draw inside the window in $XSCREENSAVER_WINDOW (hex with 0x,\n"
         "                   or decimal), else the virtual root window, else the root\n"
         "  --window-id ID   draw inside the X window ID (hex with 0x, or decimal);\n"
         "  -window-id ID    also --window-id=ID\n"
         "  --help           show this text\n"
         "  --version        show the version\n"
         "\n"
         "Inside a host window input never ends the saver: SIGTERM, SIGINT or SIGHUP\n"
         "do, as does the end of the host window. Other arguments keep their Windows\n"
         "meaning: anything but the two switches exits at once.\n"
         "\n"
         "Full screen, the saver draws on the primary monitor and blanks every other\n"
         "monitor; input on any of them ends it.\n"
         "\n"
         "Exit status: 0 when the saver ends, 1 without an X display to show it on or\n"
         "with a host window that cannot be used, 2 on a usage error.\n";
}

const char* SaverVersionText() {
  return "lumora " LUMORA_VERSION "\n";
}

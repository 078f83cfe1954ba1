// The daemons' arguments and window ids, read without touching the system.

#include "platform/posix/posix_saver_arguments.h"

#include <cstring>

namespace {

// Largest id that ReadWindowId accepts, 536870911 in decimal. Its digit loop also uses this as the
// point where the value stops growing.
constexpr uint32_t kLargestWindowId = 0x1fffffff;

// A fixed set of characters, so the answer does not depend on the locale. '\0' is not in it, which
// is what stops the skipping loops below at the end of a string.
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// The value of `c` as a digit of `base`, or -1. Letters are worked out first and then held against
// the base: 'a' gives 10, which passes for base 16 and becomes -1 for base 10. The terminator
// gives -1 too, so digit loops end there.
int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  return value < base ? value : -1;
}

// `longForm` must start with two dashes, since skipping its first character is what gives the
// one-dash form: "--root" also matches "-root".
bool Is(const char* argument, const char* longForm) {
  // Each option is accepted with two dashes and with one, as the daemons'
  // own savers take them.
  return std::strcmp(argument, longForm) == 0 || std::strcmp(argument, longForm + 1) == 0;
}

// "--window-id=ID" or "-window-id=ID": the text after '=', or null.
const char* AttachedWindowId(const char* argument) {
  // An array rather than a pointer, so that sizeof gives the length: 13 with the terminator, hence
  // 12 characters to match for two dashes and 11 for one.
  static const char kLong[] = "--window-id=";
  if (std::strncmp(argument, kLong, sizeof kLong - 1) == 0) return argument + sizeof kLong - 1;
  if (std::strncmp(argument, kLong + 1, sizeof kLong - 2) == 0) return argument + sizeof kLong - 2;
  return nullptr;
}

// "--NAME=VALUE" for an option of ours, which has two dashes only: the text
// after '=', or null.
const char* AttachedValue(const char* argument, const char* longForm) {
  // The character at `length` is read only once the whole name has matched, so it lies within the
  // argument or is its terminator. "--output=" gives an empty string, not null, and "--outputs=x"
  // gives null.
  const size_t length = std::strlen(longForm);
  if (std::strncmp(argument, longForm, length) != 0 || argument[length] != '=') return nullptr;
  return argument + length + 1;
}

// Starts from a fresh result, so nothing gathered from earlier arguments reaches the caller along
// with the error.
SaverArguments UsageError(const char* argument, const std::string& problem) {
  SaverArguments result;
  result.run = SaverRun::kUsageError;
  result.text = argument;
  result.problem = problem;
  return result;
}

std::string Quoted(const char* text) {
  return std::string("\"") + text + "\"";
}

// Two options of the same run that exclude each other; the second is the one
// at fault.
SaverArguments Conflict(const char* first, const char* second) {
  // Conflict("--layer", "--x11") puts "--x11" in text and "--x11 cannot be used with --layer" in
  // problem.
  return UsageError(second, std::string(second) + " cannot be used with " + first);
}

}  // namespace

// One pass collects the options and returns early on help, version or a malformed option.
// Conflicts are judged only after the loop, so "--x11 --wayland --help" still shows the help.
SaverArguments ReadSaverArguments(int argc, const char* const* argv) {
  SaverArguments result;
  bool root = false;
  bool window = false;
  // The options as the user wrote them, for the messages of a conflict.
  const char* embeddedOption = nullptr;
  const char* x11Option = nullptr;
  const char* waylandOption = nullptr;
  for (int i = 1; i < argc && argv != nullptr; ++i) {
    // A null entry reads as an empty argument, which matches no option and ends up among the
    // Windows arguments.
    const char* argument = argv[i] != nullptr ? argv[i] : "";
    const bool help = std::strcmp(argument, "--help") == 0;
    if (help || std::strcmp(argument, "--version") == 0) {
      SaverArguments early;
      early.run = help ? SaverRun::kHelp : SaverRun::kVersion;
      return early;
    }
    // Tells only that a next argument exists, not what it looks like: "--output --x11" takes
    // "--x11" as the output's name.
    const bool hasNext = i + 1 < argc && argv[i + 1] != nullptr;
    // Stays null when the option stands alone and its value is the next argument. In the chain
    // below it is assigned only after the exact comparison has failed, and a failed match leaves
    // it null for the next branch.
    const char* attached = nullptr;
    if (Is(argument, "--root")) {
      root = true;
      embeddedOption = embeddedOption != nullptr ? embeddedOption : argument;
    } else if (Is(argument, "--window-id") || (attached = AttachedWindowId(argument)) != nullptr) {
      if (attached == nullptr && !hasNext) {
        return UsageError(argument, std::string(argument) + " needs a window id");
      }
      window = true;
      embeddedOption = embeddedOption != nullptr ? embeddedOption : argument;
      // Advancing `i` here keeps the value from being read as an argument of its own in the next
      // turn. The id is kept as text, unchecked, so "--window-id=" passes with an empty one;
      // ReadWindowId is what judges it.
      result.text = attached != nullptr ? attached : argv[++i];
    } else if (std::strcmp(argument, "--x11") == 0) {
      result.backend = SaverBackend::kX11;
      x11Option = argument;
    } else if (std::strcmp(argument, "--wayland") == 0) {
      result.backend = SaverBackend::kWayland;
      waylandOption = waylandOption != nullptr ? waylandOption : argument;
    } else if (std::strcmp(argument, "--output") == 0 ||
               (attached = AttachedValue(argument, "--output")) != nullptr) {
      if (attached == nullptr && !hasNext) {
        return UsageError(argument, "--output needs the name of an output");
      }
      result.output = attached != nullptr ? attached : argv[++i];
      // Catches both "--output=" and an empty next argument, because an empty name in the result
      // means that none was given.
      if (result.output.empty())
        return UsageError(argument, "--output needs the name of an output");
      // The bare name rather than `argument`, so that a conflict message names the option without
      // its attached value.
      waylandOption = waylandOption != nullptr ? waylandOption : "--output";
    } else if (std::strcmp(argument, "--layer") == 0 ||
               (attached = AttachedValue(argument, "--layer")) != nullptr) {
      if (attached == nullptr && !hasNext) {
        return UsageError(argument, "--layer needs background or overlay");
      }
      const char* value = attached != nullptr ? attached : argv[++i];
      if (std::strcmp(value, "background") == 0) {
        result.layer = SaverLayer::kBackground;
      } else if (std::strcmp(value, "overlay") == 0) {
        result.layer = SaverLayer::kOverlay;
      } else {
        return UsageError(argument,
                          "--layer " + Quoted(value) + " is neither background nor overlay");
      }
      waylandOption = waylandOption != nullptr ? waylandOption : "--layer";
    } else if (std::strcmp(argument, "--samples") == 0 ||
               (attached = AttachedValue(argument, "--samples")) != nullptr) {
      if (attached == nullptr && !hasNext) {
        return UsageError(argument, "--samples needs 0, 2, 4 or 8");
      }
      const char* value = attached != nullptr ? attached : argv[++i];
      // The count is written only when it is valid, so samples keeps kSamplesNotGiven until a good
      // one is read.
      if (!ReadSampleCount(value, &result.samples)) {
        return UsageError(argument, "--samples " + Quoted(value) + " is none of 0, 2, 4 and 8");
      }
    } else if (std::strncmp(argument, "--", 2) == 0) {
      // Reached by a lone "--" and by "--root=1" as well. An unknown argument with a single dash
      // is no error and goes on to the Windows arguments.
      return UsageError(argument, "unknown option " + Quoted(argument));
    } else {
      result.windowsArguments.push_back(argument);
    }
  }
  // The message blames --x11 whichever came first on the command line. --x11 beside --root or
  // --window-id is no conflict, as those runs draw on X11 anyway.
  if (x11Option != nullptr && waylandOption != nullptr) return Conflict(waylandOption, x11Option);
  if (embeddedOption != nullptr && waylandOption != nullptr) {
    return Conflict(embeddedOption, waylandOption);
  }
  // --layer and --output are Wayland's alone.
  if (waylandOption != nullptr) result.backend = SaverBackend::kWayland;
  if (window) {
    result.run = SaverRun::kInWindow;
  } else {
    result.run = root ? SaverRun::kInRoot : SaverRun::kWindows;
    result.text.clear();
  }
  return result;
}

// `id` may be null and is written only for kValid. " 0x1a " reads as 1 * 16 + 10 = 26; "12ab" is
// kNotANumber, because 'a' is no decimal digit and is left over after the number.
WindowIdReading ReadWindowId(const char* text, uint32_t* id) {
  if (text == nullptr) return WindowIdReading::kNotANumber;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  int base = 10;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    base = 16;
    p += 2;
  }
  // At least one digit is required, which refuses an empty text, a sign and a bare "0x".
  if (DigitValue(*p, base) < 0) return WindowIdReading::kNotANumber;
  // The value stops growing once it is out of range, so that any number of
  // digits reads without overflow.
  uint64_t value = 0;
  // The largest value that can arise is 0x1fffffff * 16 + 15 = 0x1ffffffff, which needs more than
  // 32 bits. "4294967301" stays above the limit here, where 32 bits would wrap it to 5 and let it
  // through.
  for (; DigitValue(*p, base) >= 0; ++p) {
    if (value <= kLargestWindowId)
      value = value * static_cast<uint64_t>(base) + DigitValue(*p, base);
  }
  while (IsBlank(*p)) ++p;
  // Checked before the range, so a number that is too large and followed by other text is
  // kNotANumber rather than kOutOfRange.
  if (*p != '\0') return WindowIdReading::kNotANumber;
  if (value == 0 || value > kLargestWindowId) return WindowIdReading::kOutOfRange;
  if (id != nullptr) *id = static_cast<uint32_t>(value);
  return WindowIdReading::kValid;
}

// Exactly one digit is taken, so "04" and "16" are refused while " 4 " gives 4. `samples` may be
// null when only the validity matters.
bool ReadSampleCount(const char* text, int* samples) {
  if (text == nullptr) return false;
  while (IsBlank(*text)) ++text;
  const char digit = *text;
  if (digit != '0' && digit != '2' && digit != '4' && digit != '8') return false;
  ++text;
  while (IsBlank(*text)) ++text;
  if (*text != '\0') return false;
  if (samples != nullptr) *samples = digit - '0';
  return true;
}

// Text that is all blanks runs the loop to the terminator, so it gets the same answer as an empty
// or a null one.
bool BlankOrMissing(const char* text) {
  if (text == nullptr) return true;
  while (IsBlank(*text)) ++text;
  return *text == '\0';
}

// A single string literal, so the caller frees nothing. The options, values and defaults it lists
// have to be kept in step with ReadSaverArguments by hand.
const char* SaverUsageText() {
  return "usage: lumora [--x11 | --wayland] [--output NAME] [--layer LAYER] [--samples N]\n"
         "              [/s | /c]\n"
         "       lumora --root [--samples N]\n"
         "       lumora --window-id ID [--samples N]\n"
         "       lumora --help\n"
         "       lumora --version\n"
         "\n"
         "  /s, -s, s        run the screensaver full screen; input ends it\n"
         "  /c, -c, c        say that there is nothing to configure\n"
         "  --root, -root    draw inside the window in $XSCREENSAVER_WINDOW (hex with 0x,\n"
         "                   or decimal), else the virtual root window, else the root\n"
         "  --window-id ID   draw inside the X window ID (hex with 0x, or decimal);\n"
         "  -window-id ID    also --window-id=ID\n"
         "  --x11            draw on the X display in $DISPLAY\n"
         "  --wayland        draw on the Wayland compositor in $WAYLAND_DISPLAY, else\n"
         "                   wayland-0 in $XDG_RUNTIME_DIR\n"
         "  --output NAME    on Wayland, draw the coin on the output NAME (also\n"
         "                   --output=NAME); every other output is covered\n"
         "  --layer LAYER    on Wayland, overlay (the default: above everything, input\n"
         "                   ends it) or background (under every window, taking no\n"
         "                   input, as a wallpaper or under a locker); implies --wayland\n"
         "  --samples N      antialiased edges: N samples a pixel, 0 (off), 2, 4 or 8\n"
         "                   (also --samples=N and $LUMORA_SAMPLES); without it, 4 on\n"
         "                   a graphics card, and on a software driver as many as the\n"
         "                   processors draw at the display's rate\n"
         "  --help           show this text\n"
         "  --version        show the version\n"
         "\n"
         "Inside a host window, and in Wayland's background mode, input never ends\n"
         "the saver: SIGTERM, SIGINT or SIGHUP do, as does the end of the host window\n"
         "or of the surface. Other arguments keep their Windows meaning: anything but\n"
         "the two switches exits at once.\n"
         "\n"
         "Without --x11 or --wayland, $WAYLAND_DISPLAY chooses Wayland, else $DISPLAY\n"
         "X11, else a socket wayland-0 in $XDG_RUNTIME_DIR Wayland; --root, --window-id\n"
         "and $XSCREENSAVER_WINDOW always draw on X11. A compositor that cannot be\n"
         "used leaves the saver on X11 where $DISPLAY works, unless Wayland was asked\n"
         "for by name.\n"
         "\n"
         "Full screen, the saver draws on the primary monitor and blanks every other\n"
         "monitor; input on any of them ends it.\n"
         "\n"
         "Exit status: 0 when the saver ends, 1 without a display or compositor to show\n"
         "it on or with a host window that cannot be used, 2 on a usage error.\n";
}

// LUMORA_VERSION has to be a string literal, since it is joined to its neighbours when compiled.
const char* SaverVersionText() {
  return "lumora " LUMORA_VERSION "\n";
}

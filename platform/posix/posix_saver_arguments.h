#pragma once

// The arguments a Linux screensaver daemon or locker passes, read before the
// Windows command line is formed: --root and --window-id ask for a run inside
// a window of the host program, --help for the usage text, --version for the
// version. Anything else is left to WinMain, which gives it its Windows
// meaning.

#include <cstdint>
#include <string>

enum class SaverRun {
  // No argument of the daemons: WinMain gets the Windows command line.
  kWindows,
  // --root / -root: inside $XSCREENSAVER_WINDOW, else the (virtual) root.
  kInRoot,
  // --window-id ID / -window-id ID: inside the window ID.
  kInWindow,
  // --help: the usage text on standard output.
  kHelp,
  // --version: "lumora <version>" on standard output.
  kVersion,
  // An argument starting with "--" that is none of these, or --window-id
  // without its value: the usage text on standard error.
  kUsageError,
};

struct SaverArguments {
  SaverRun run = SaverRun::kWindows;
  // kInWindow: the window id as given. kUsageError: the argument at fault.
  std::string text;
};

// Reads the arguments in order. The first --help, --version or unknown "--"
// argument decides; otherwise --window-id wins over --root, and the last of several
// window ids counts. In a run inside a host window, the remaining arguments
// are ignored.
SaverArguments ReadSaverArguments(int argc, const char* const* argv);

enum class WindowIdReading {
  kValid,
  kNotANumber,
  kOutOfRange,
};

// A window id as the daemons write it: "0x" or "0X" and hex digits, or
// decimal digits, with blanks allowed around them. X gives window ids of
// 1 to 0x1fffffff; 0 (None) and anything larger are out of range.
WindowIdReading ReadWindowId(const char* text, uint32_t* id);

// Whether an environment value holds no more than blanks (or is missing),
// so that it counts as unset.
bool BlankOrMissing(const char* text);

// The usage text, ending with a newline.
const char* SaverUsageText();

// "lumora <version>" and a newline, the version being the project's.
const char* SaverVersionText();

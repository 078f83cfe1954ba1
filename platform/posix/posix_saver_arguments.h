#pragma once

// The arguments a Linux screensaver daemon or locker passes, read before the
// Windows command line is formed: --root and --window-id ask for a run inside
// a window of the host program, --help for the usage text, --version for the
// version; --x11 and --wayland choose the backend, --output and --layer say
// how the saver is shown on Wayland. Anything else is left to WinMain, which
// gives it its Windows meaning, so these may come with the Windows switches
// (lumora --wayland /s). --samples N says how many samples a pixel the
// layer asks of the driver.

#include <cstdint>
#include <string>
#include <vector>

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
  // An argument starting with "--" that is none of these, an option without
  // its value, a --layer that is neither background nor overlay, a
  // --samples that is none of 0, 2, 4 and 8, or options that exclude each
  // other: the usage text on standard error.
  kUsageError,
};

// --x11 or --wayland; --layer asks for Wayland too.
enum class SaverBackend {
  kAny,
  kX11,
  kWayland,
};

// --layer: where on Wayland the saver is drawn.
enum class SaverLayer {
  // Not given: the overlay layer, as --layer overlay.
  kDefault,
  kOverlay,
  // Under every window, taking no input; run as a run inside a host window
  // is, with "/s".
  kBackground,
};

// No --samples: the layer chooses.
constexpr int kSamplesNotGiven = -1;

struct SaverArguments {
  SaverRun run = SaverRun::kWindows;
  // kInWindow: the window id as given. kUsageError: the argument at fault.
  std::string text;
  // kUsageError: the one line that says what is wrong.
  std::string problem;
  SaverBackend backend = SaverBackend::kAny;
  // --output NAME: the Wayland output the coin is drawn on; empty when not
  // given.
  std::string output;
  SaverLayer layer = SaverLayer::kDefault;
  // --samples N: 0, 2, 4 or 8; kSamplesNotGiven when not given.
  int samples = kSamplesNotGiven;
  // The arguments that are none of these, in order: WinMain's, from which
  // the Windows command line is formed.
  std::vector<std::string> windowsArguments;
};

// Reads the arguments in order. The first --help, --version, unknown "--"
// argument, option without its value or sample count that is none of
// ReadSampleCount's decides; otherwise --window-id wins over --root, and the
// last of several window ids, outputs, layers or sample counts counts.
// --x11 goes with none of --wayland, --layer and --output; --wayland, --layer
// and --output go with neither --root nor --window-id. In a run inside a
// host window, the remaining arguments are ignored.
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

// A sample count as --samples and LUMORA_SAMPLES take it: 0, 2, 4 or 8,
// with blanks allowed around it. False, leaving *samples alone, for
// anything else.
bool ReadSampleCount(const char* text, int* samples);

// Whether an environment value holds no more than blanks (or is missing),
// so that it counts as unset.
bool BlankOrMissing(const char* text);

// The usage text, ending with a newline.
const char* SaverUsageText();

// "lumora <version>" and a newline, the version being the project's.
const char* SaverVersionText();

/*
 * Turns the command-line text into a mode by comparing it whole with two switch lists; text that
 * matches neither, such as "/s " with a trailing space, gives kExit.
 */
#include "host/saver_mode.h"

#include <cstddef>

namespace {

const char* const kConfigureSwitches[] = {"/c", "-c", "c"};
const char* const kScreensaverSwitches[] = {"/s", "-s", "s"};

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringAsciiCase(const char* text, const char* word) {
  while (*text != '\0' && *word != '\0') {
    if (AsciiLower(*text) != AsciiLower(*word)) return false;
    ++text;
    ++word;
  }
  // Both must have ended: "/s" against "/sx" leaves the loop with the x unread and fails.
  return *text == '\0' && *word == '\0';
}

// N is deduced from the array, so a list can grow without a count to update.
template <size_t N>
bool EqualsAny(const char* text, const char* const (&words)[N]) {
  for (const char* word : words) {
    if (EqualsIgnoringAsciiCase(text, word)) return true;
  }
  return false;
}

}  // namespace

SaverMode ChooseSaverMode(const char* commandLine) {
  const char* text = commandLine != nullptr ? commandLine : "";
  if (EqualsAny(text, kConfigureSwitches)) return SaverMode::kConfigure;
  if (EqualsAny(text, kScreensaverSwitches)) return SaverMode::kScreensaver;
  return SaverMode::kExit;
}

#pragma once

// What the command line asks the screensaver to do.
enum class SaverMode {
  kConfigure,    // "/c", "-c" or "c": say that there is nothing to configure
  kScreensaver,  // "/s", "-s" or "s": run full screen
  kExit,         // anything else, an empty line included: end at once
};

// The mode for WinMain's command-line text (the part after the program
// name). The whole text must equal a switch; letters compare without regard
// to case, ASCII only. A null text is an empty one.
SaverMode ChooseSaverMode(const char* commandLine);

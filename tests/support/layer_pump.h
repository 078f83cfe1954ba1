#pragma once

// Running the thread's message loop from a test until something has happened.

#include <time.h>

#include <chrono>

#include "platform/win32.h"

// Dispatches every message as it arrives until `done()` holds or the time is
// up; answers `done()`.
template <typename Done>
bool PumpUntil(Done done, int timeoutMilliseconds = 3000) {
  const auto end =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMilliseconds);
  for (;;) {
    MSG message;
    while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    if (done()) return true;
    if (std::chrono::steady_clock::now() >= end) return false;
    timespec pause = {0, 5 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

// Dispatches whatever arrives for a while.
inline void PumpFor(int milliseconds) {
  PumpUntil([] { return false; }, milliseconds);
}

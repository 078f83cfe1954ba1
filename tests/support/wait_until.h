#pragma once

// The one way tests wait for something to happen: poll a condition until it
// holds or a generous deadline passes, and on failure say what was last seen.
// Scripts wait the same way through tests/support/wait-until.sh, the Python
// tests through tests/support/wait_until.py.

#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <string>

// Long enough for a cold, loaded machine: a wait that succeeds ends as soon
// as its condition holds, so only a failing one takes this long.
constexpr int kWaitMilliseconds = 20000;

// Asks `condition()` every few milliseconds until it answers true or
// `milliseconds` have passed. A time-out names `what` and reports `seen()`,
// which describes the last look.
template <typename Condition, typename Seen>
testing::AssertionResult WaitUntil(const std::string& what, Condition condition, Seen seen,
                                   int milliseconds = kWaitMilliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    if (condition()) return testing::AssertionSuccess();
    if (std::chrono::steady_clock::now() >= end) {
      return testing::AssertionFailure() << "timed out after " << milliseconds << " ms waiting for "
                                         << what << "; last seen: " << seen();
    }
    timespec pause = {0, 5 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
}

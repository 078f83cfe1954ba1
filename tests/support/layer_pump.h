#pragma once

// Running the thread's message loop from a test until something has happened.

#include <string>

#include "platform/win32.h"
#include "tests/support/wait_until.h"

// Dispatches every message that has arrived.
inline void DispatchArrivedMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

// Dispatches every message as it arrives until `done()` holds or the deadline
// passes; a time-out names `what` and reports `seen()`.
template <typename Done, typename Seen>
testing::AssertionResult PumpUntil(const std::string& what, Done done, Seen seen,
                                   int timeoutMilliseconds = kWaitMilliseconds) {
  return WaitUntil(
      what,
      [&] {
        DispatchArrivedMessages();
        return done();
      },
      seen, timeoutMilliseconds);
}

// Makes sure the layer has every event the server sent it so far, then
// dispatches every message: a round trip on the layer's connection first.
// Whatever the requests that reached the server before it caused, another
// client's input included, has then been handled, so a test can check that
// something did not happen. The layer's own requests have been carried out
// by then too. (tests/support/layer_pump.cpp, lumora_layer_pump)
void DispatchEverythingSent();

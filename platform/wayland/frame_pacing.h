#pragma once

// How long a swap waits for the compositor's frame callback of the
// previous frame. The compositor sends the callback when it wants the next
// frame, which paces the saver at the output's refresh; it sends none while
// the surface is hidden (another output mode, a locked session, a covered
// background), and then the wait must end by itself, so that the run
// neither spins nor stops drawing for good. The decision is apart from the
// compositor, so that tests can step it.
//
// While callbacks come, a swap waits at most kVisibleWaitMs: far longer than
// a frame of any output (above 10 Hz), so a slow compositor still paces. One
// wait that runs out marks the surface hidden; from then on a swap waits up
// to kHiddenWaitMs, which keeps a hidden saver at about two frames a second
// (nearly no processor time) and input or an end signal handled within half
// a second, until a callback comes again.
#include <cstdint>

class FramePacer {
 public:
  static constexpr int kVisibleWaitMs = 100;
  static constexpr int kHiddenWaitMs = 500;

  // The longest the next swap waits for its callback.
  int WaitBound() const { return hidden_ ? kHiddenWaitMs : kVisibleWaitMs; }
  // The callback came: the surface is shown.
  void CallbackArrived() { hidden_ = false; }
  // The wait ran out with no callback.
  void WaitRanOut() { hidden_ = true; }
  bool Hidden() const { return hidden_; }

  // The milliseconds left of a wait that began at `startMs`, at `nowMs`
  // (never below 0).
  int Remaining(int64_t startMs, int64_t nowMs) const {
    const int64_t left = startMs + WaitBound() - nowMs;
    return left > 0 ? static_cast<int>(left) : 0;
  }

 private:
  bool hidden_ = false;
};

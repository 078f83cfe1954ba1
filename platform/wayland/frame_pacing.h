#pragma once

// How long a swap waits for the compositor's frame callback of the
// previous frame, and whether the frames are seen at all. The compositor
// sends the callback when it wants the next frame, which paces the saver at
// the output's refresh; it sends none while the surface is hidden (another
// output mode, a locked session, a covered background), and then the wait
// must end by itself, so that the run neither spins nor stops drawing for
// good. The decision is apart from the compositor, so that tests can step
// it.
//
// While callbacks come, a swap waits at most kVisibleWaitMs: far longer than
// a frame of any output (above 10 Hz), so a slow compositor still paces. One
// wait that runs out marks the surface hidden; from then on a swap waits up
// to kHiddenWaitMs, which keeps a hidden saver at about two frames a second
// (nearly no processor time) and input or an end signal handled within half
// a second, until a callback comes again.
//
// Some compositors go on sending callbacks for frames nobody sees. Two
// things tell the saver so, and either makes its frames unseen: the
// compositor reports kDiscardsUnseen frames in a row as discarded, never
// presented (wp_presentation), having presented one of the surface's frames
// before (sway 1.7's headless outputs discard a covered surface's frames and
// present none ever, so there only the callbacks can tell); or a surface that asked for the
// keyboard exclusively has had kFramesWithoutKeyboard frames shown without getting it, which a
// compositor refuses only while another client holds the screen above it (a locker, its input
// inhibitor). Unseen frames wait out the whole hidden bound even when their callback comes early,
// so they too come at about two a second; one presented frame, or the keyboard, brings the
// display's rate back. The counts stand a compositor that drops a frame now
// and then, or gives the keyboard a frame late.
#include <cstdint>

class FramePacer {
 public:
  static constexpr int kVisibleWaitMs = 100;
  static constexpr int kHiddenWaitMs = 500;
  static constexpr int kDiscardsUnseen = 3;
  static constexpr int kFramesWithoutKeyboard = 3;

  // The longest the next swap waits for its callback.
  int WaitBound() const { return Hidden() ? kHiddenWaitMs : kVisibleWaitMs; }
  // Whether the callback's coming ends the wait; unseen frames wait out the
  // bound.
  bool CallbackEndsWait() const { return !Unseen(); }

  // The callback came: the compositor wants frames.
  void CallbackArrived() { noCallbacks_ = false; }
  // The wait ran out with no callback.
  void WaitRanOut() { noCallbacks_ = true; }

  // The compositor's word on a frame (wp_presentation feedback).
  void FramePresented() {
    presents_ = true;
    discardsInRow_ = 0;
  }
  void FrameDiscarded() {
    if (presents_ && discardsInRow_ < kDiscardsUnseen) ++discardsInRow_;
  }

  // A frame's callback came while the surface that asked for the keyboard
  // did not have it; or it has it.
  void ShownWithoutKeyboard() {
    if (framesWithoutKeyboard_ < kFramesWithoutKeyboard) ++framesWithoutKeyboard_;
  }
  void KeyboardHere() { framesWithoutKeyboard_ = 0; }

  // No callbacks come, or they come for frames nobody sees.
  bool Hidden() const { return noCallbacks_ || Unseen(); }
  bool Unseen() const {
    return discardsInRow_ >= kDiscardsUnseen || framesWithoutKeyboard_ >= kFramesWithoutKeyboard;
  }

  // The milliseconds left of a wait that began at `startMs`, at `nowMs`
  // (never below 0).
  int Remaining(int64_t startMs, int64_t nowMs) const {
    const int64_t left = startMs + WaitBound() - nowMs;
    return left > 0 ? static_cast<int>(left) : 0;
  }

 private:
  bool noCallbacks_ = false;
  // A frame of the surface was presented once: the compositor's discards
  // say something.
  bool presents_ = false;
  int discardsInRow_ = 0;
  int framesWithoutKeyboard_ = 0;
};

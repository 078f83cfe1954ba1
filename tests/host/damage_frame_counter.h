#pragma once

// Counts the frames a program shows, from outside, as another X client would
// see them: through the DAMAGE extension, every drawing request that reaches
// the watched window (the root window takes in every window on the screen)
// is one frame. The program being watched is not changed or slowed. It names
// no X type, so that a test can include it beside the system's headers.

#include <cstdint>

class DamageFrameCounter {
 public:
  // Opens its own connection to $DISPLAY and watches `window`, or the root
  // window when it is 0.
  explicit DamageFrameCounter(unsigned long window = 0);
  ~DamageFrameCounter();
  DamageFrameCounter(const DamageFrameCounter&) = delete;
  DamageFrameCounter& operator=(const DamageFrameCounter&) = delete;

  // Whether the display opened and offers DAMAGE.
  bool IsOpen() const { return damage_ != 0; }

  // Forgets what was drawn until now.
  void Reset();
  // Reads what is drawn for `milliseconds` and returns how many drawing
  // requests it took; each covers at most the watched window.
  int64_t CountFor(int milliseconds);

 private:
  // Takes every event the server has sent, adding the frames among them.
  void Drain();

  void* display_ = nullptr;  // Display*
  unsigned long damage_ = 0;
  int eventBase_ = 0;
  int64_t frames_ = 0;
};

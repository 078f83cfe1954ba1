#pragma once

// Presenting in step with the display, where the driver's swap does not wait
// for it. A driver that syncs to the display shows each frame at a vertical
// refresh; the layer does the same on its own clock when the swap returns at
// once: a frame goes to the driver's swap at a slot of a fixed grid (one slot
// per refresh), and a frame that misses its slot waits for the next one, as
// it would for the next refresh. The grid is counted from its first slot, so
// the layer's waking late never moves it, and after a stall the frames go on
// at its slots instead of catching up.
//
// Nothing here knows X or GL: times are nanoseconds on a monotonic clock
// that the caller hands in, so that tests can run it on a clock of their own.

#include <cstdint>

// A refresh rate as a fraction, `frames` per `seconds`: XRandR gives a mode's
// rate as its pixel clock over the pixels of one frame. Unknown when frames
// is 0.
struct RefreshRate {
  int64_t frames = 0;
  int64_t seconds = 1;
};

// Nanoseconds on a monotonic clock, and a sleep until a time on it. `context`
// is handed to both.
struct PacingClock {
  int64_t (*now)(void* context) = nullptr;
  void (*sleepUntil)(void* context, int64_t time) = nullptr;
  void* context = nullptr;
};

// The grid of slots, one per period, the period kept as an exact fraction of
// nanoseconds so that no rounding adds up over a long run.
class SwapSchedule {
 public:
  // A rate that is unknown, or no monitor's (below 1 Hz or above 1000 Hz),
  // counts as 60 Hz.
  explicit SwapSchedule(RefreshRate rate);

  // The slot in which a frame ready at `now` is presented: the first one at
  // or after `now` that is later than every slot given before. The first
  // call puts the first slot at `now`.
  int64_t SlotFor(int64_t now);

  // The period, rounded down to whole nanoseconds.
  int64_t PeriodNanoseconds() const { return periodWhole_; }

 private:
  // Moves the next slot on by `count` periods.
  void Advance(int64_t count);

  // period = periodWhole_ + periodRemainder_ / periodDenominator_ ns.
  int64_t periodWhole_ = 0;
  int64_t periodRemainder_ = 0;
  int64_t periodDenominator_ = 1;
  bool started_ = false;
  // The next slot, nextSlot_ + nextFraction_ / periodDenominator_ ns.
  int64_t nextSlot_ = 0;
  int64_t nextFraction_ = 0;
};

// Who keeps a window's frames in step with the display: unknown while the
// first frames are timed, then the driver (its swap waits for the display)
// or the layer (the swap returns at once, so the layer waits on its grid).
enum class SwapPacing { kMeasuring, kByDriver, kByLayer };

// Decides who paces from how the first swaps come back, and waits where the
// layer paces. Call BeforeSwap and AfterSwap around every swap of the window.
class SwapPacer {
 public:
  SwapPacer(RefreshRate rate, PacingClock clock);

  SwapPacing Pacing() const { return pacing_; }
  // While the layer paces: sleeps until the frame's slot.
  void BeforeSwap();
  // Times the swap that just returned, deciding once enough are timed. Where
  // the driver was taken to pace, it keeps watching: if its frames come
  // faster than the display after all (frames that were only slow at first),
  // the layer paces from then on.
  void AfterSwap();

  // Swaps that are not timed (the first frames do first-use work), then the
  // intervals timed; swaps that wait for the display come back at least
  // kBlockingShare of a period apart, most of them, and at the display's
  // refreshes: most intervals lie within kGridShare of a period of a whole
  // number of periods. Frames slower than the display on a swap that returns
  // at once come back as slowly, but at any time.
  static constexpr int kWarmUpSwaps = 4;
  static constexpr int kMeasuredIntervals = 16;
  static constexpr double kBlockingShare = 0.75;
  static constexpr double kGridShare = 0.125;
  // How many swaps the driver's pacing is watched over at a time.
  static constexpr int kWatchedSwaps = 60;

 private:
  void Decide();

  SwapSchedule schedule_;
  PacingClock clock_;
  SwapPacing pacing_ = SwapPacing::kMeasuring;
  int swaps_ = 0;
  int64_t lastReturn_ = 0;
  int64_t intervals_[kMeasuredIntervals] = {};
  int64_t watchStart_ = 0;
  int watched_ = 0;
};

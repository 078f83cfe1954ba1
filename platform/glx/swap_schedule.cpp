#include "platform/glx/swap_schedule.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numeric>

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;
constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
constexpr RefreshRate kFallbackRate = {60, 1};

bool IsMonitorRate(const RefreshRate& rate) {
  return rate.frames > 0 && rate.seconds > 0 && rate.seconds <= kLargest / kNanosecondsPerSecond &&
         rate.frames >= rate.seconds && rate.frames / 1000 <= rate.seconds;
}

}  // namespace

SwapSchedule::SwapSchedule(RefreshRate rate) {
  if (!IsMonitorRate(rate)) rate = kFallbackRate;
  const int64_t nanoseconds = rate.seconds * kNanosecondsPerSecond;
  const int64_t common = std::gcd(nanoseconds, rate.frames);
  periodDenominator_ = rate.frames / common;
  periodWhole_ = (nanoseconds / common) / periodDenominator_;
  periodRemainder_ = (nanoseconds / common) % periodDenominator_;
}

void SwapSchedule::Advance(int64_t count) {
  // In steps small enough that the fraction cannot overflow, however long
  // the stall that is skipped.
  const int64_t largestStep =
      periodRemainder_ > 0 ? (kLargest - periodDenominator_) / periodRemainder_ : count;
  while (count > 0) {
    const int64_t step = std::min(count, largestStep);
    const int64_t fraction = nextFraction_ + step * periodRemainder_;
    nextSlot_ += step * periodWhole_ + fraction / periodDenominator_;
    nextFraction_ = fraction % periodDenominator_;
    count -= step;
  }
}

int64_t SwapSchedule::SlotFor(int64_t now) {
  if (!started_) {
    started_ = true;
    nextSlot_ = now;
    nextFraction_ = 0;
  }
  if (nextSlot_ < now) {
    // Missed slots are skipped in one step; the period is at most
    // periodWhole_ + 1, so this stays at or before the slot wanted, and the
    // loop below takes the last step or two.
    Advance((now - nextSlot_) / (periodWhole_ + 1));
    while (nextSlot_ < now) Advance(1);
  }
  const int64_t slot = nextSlot_;
  Advance(1);
  return slot;
}

SwapPacer::SwapPacer(RefreshRate rate, PacingClock clock) : schedule_(rate), clock_(clock) {}

void SwapPacer::BeforeSwap() {
  if (pacing_ != SwapPacing::kByLayer) return;
  const int64_t now = clock_.now(clock_.context);
  const int64_t slot = schedule_.SlotFor(now);
  if (slot > now) clock_.sleepUntil(clock_.context, slot);
}

void SwapPacer::AfterSwap() {
  const int64_t now = clock_.now(clock_.context);
  switch (pacing_) {
    case SwapPacing::kMeasuring:
      ++swaps_;
      if (swaps_ > kWarmUpSwaps) intervals_[swaps_ - kWarmUpSwaps - 1] = now - lastReturn_;
      lastReturn_ = now;
      if (swaps_ == kWarmUpSwaps + kMeasuredIntervals) Decide();
      break;
    case SwapPacing::kByDriver:
      if (++watched_ < kWatchedSwaps) break;
      if (static_cast<double>(now - watchStart_) <
          kWatchedSwaps * kBlockingShare * static_cast<double>(schedule_.PeriodNanoseconds())) {
        pacing_ = SwapPacing::kByLayer;
      }
      watchStart_ = now;
      watched_ = 0;
      break;
    case SwapPacing::kByLayer:
      break;
  }
}

// The median interval: a swap that waits for the display may still come back
// early now and then, with frames queued ahead. An early return lies near no
// periods, which counts as on the grid too.
void SwapPacer::Decide() {
  const double period = static_cast<double>(schedule_.PeriodNanoseconds());
  int64_t sorted[kMeasuredIntervals];
  std::copy(intervals_, intervals_ + kMeasuredIntervals, sorted);
  std::nth_element(sorted, sorted + kMeasuredIntervals / 2, sorted + kMeasuredIntervals);
  const double median = static_cast<double>(sorted[kMeasuredIntervals / 2]);
  int onGrid = 0;
  for (const int64_t interval : intervals_) {
    const double periods = static_cast<double>(interval) / period;
    if (std::abs(periods - std::round(periods)) <= kGridShare) ++onGrid;
  }
  const bool waits = median >= kBlockingShare * period && 2 * onGrid > kMeasuredIntervals;
  pacing_ = waits ? SwapPacing::kByDriver : SwapPacing::kByLayer;
  watchStart_ = lastReturn_;
  watched_ = 0;
}

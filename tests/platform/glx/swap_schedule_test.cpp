// The layer's pacing on a clock of the test's own: the grid of slots, and
// how the pacer learns who paces from the first swaps.

#include "platform/glx/swap_schedule.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

namespace {

constexpr int64_t kMillisecond = 1000000;
constexpr int64_t kSixtyHertz = 16666666;  // 1/60 s, rounded down
// A real sleep wakes a little after the time asked for.
constexpr int64_t kLateWakeUp = 250000;

// Time stands still until the code under test sleeps, or the test moves it.
struct FakeClock {
  int64_t now = 5000 * kMillisecond;
  std::vector<int64_t> sleeps;

  static int64_t Now(void* context) { return static_cast<FakeClock*>(context)->now; }
  static void SleepUntil(void* context, int64_t time) {
    FakeClock& clock = *static_cast<FakeClock*>(context);
    clock.sleeps.push_back(time);
    if (time > clock.now) clock.now = time + kLateWakeUp;
  }
  PacingClock Clock() { return PacingClock{Now, SleepUntil, this}; }
};

// Frames through a pacer and a fake driver. A driver whose swap waits for the
// display returns at the display's next refresh (its own grid, which starts
// at an arbitrary phase), `jitter` late or early; one that does not
// returns at once. A frame is presented when the swap is made, or at that
// refresh.
class PacedRun {
 public:
  PacedRun(RefreshRate rate, bool swapWaits, int64_t displayPeriod = kSixtyHertz,
           int64_t jitter = 0)
      : pacer(rate, clock.Clock()),
        swapWaits_(swapWaits),
        displayPeriod_(displayPeriod),
        jitter_(jitter) {}

  int64_t Frame(int64_t drawing) {
    clock.now += drawing;
    pacer.BeforeSwap();
    if (swapWaits_) {
      const int64_t phase = 3 * kMillisecond;
      const int64_t refreshes = (clock.now - phase) / displayPeriod_ + 1;
      clock.now = phase + refreshes * displayPeriod_ + Jitter();
    }
    const int64_t presented = clock.now;
    pacer.AfterSwap();
    presents.push_back(presented);
    return presented;
  }

  void Frames(int count, int64_t drawing) {
    for (int i = 0; i < count; ++i) Frame(drawing);
  }

  FakeClock clock;
  SwapPacer pacer;
  std::vector<int64_t> presents;

 private:
  // Alternately late and early by jitter_: every second interval falls that
  // much twice short of the display's period.
  int64_t Jitter() {
    late_ = !late_;
    return late_ ? jitter_ : -jitter_;
  }

  bool swapWaits_;
  int64_t displayPeriod_;
  int64_t jitter_;
  bool late_ = false;
};

// Frames the pacer takes to decide, from its first swap.
constexpr int kDecidingFrames = SwapPacer::kWarmUpSwaps + SwapPacer::kMeasuredIntervals;

TEST(SwapScheduleTest, TenThousandSlotsLieOnTheGridCountedFromTheFirst) {
  struct Case {
    RefreshRate rate;
    int64_t numerator;  // period = numerator / denominator ns
    int64_t denominator;
  };
  // 60 Hz, and a 59.94 Hz mode as XRandR gives it (pixel clock over pixels).
  for (const Case& c :
       {Case{{60, 1}, 1000000000, 60}, Case{{148351648, 2475000}, 2475000000000000, 148351648}}) {
    SwapSchedule schedule(c.rate);
    FakeClock clock;
    const int64_t first = schedule.SlotFor(clock.now);
    EXPECT_EQ(first, clock.now);
    int64_t slot = first;
    // Frames of varying cost, each ready a late wake-up after its slot plus
    // its drawing: none of it may move the grid.
    uint32_t seed = 12345;
    for (int64_t k = 1; k <= 10000; ++k) {
      seed = seed * 1103515245u + 12345u;
      const int64_t drawing = static_cast<int64_t>(seed % 12) * kMillisecond;
      slot = schedule.SlotFor(slot + kLateWakeUp + drawing);
      // k * numerator overflows 64 bits; the expected slot is worked out in
      // two parts.
      const int64_t whole = c.numerator / c.denominator;
      const int64_t remainder = c.numerator % c.denominator;
      const int64_t expected = first + k * whole + (k * remainder) / c.denominator;
      ASSERT_EQ(slot, expected) << "slot " << k;
    }
  }
}

TEST(SwapScheduleTest, AFrameThatMissesItsSlotTakesTheNextOnTheGrid) {
  SwapSchedule schedule(RefreshRate{50, 1});  // 20 ms
  const int64_t start = 1000 * kMillisecond;
  EXPECT_EQ(schedule.SlotFor(start), start);
  EXPECT_EQ(schedule.SlotFor(start + 5 * kMillisecond), start + 20 * kMillisecond);
  // Ready just after the slot at 40 ms: shown at 60 ms, never in between.
  EXPECT_EQ(schedule.SlotFor(start + 40 * kMillisecond + 1), start + 60 * kMillisecond);
  // Ready exactly at a slot: shown in it.
  EXPECT_EQ(schedule.SlotFor(start + 80 * kMillisecond), start + 80 * kMillisecond);
  // Early for the next slot, even well before it: one frame per slot.
  EXPECT_EQ(schedule.SlotFor(start + 81 * kMillisecond), start + 100 * kMillisecond);
  EXPECT_EQ(schedule.SlotFor(start + 82 * kMillisecond), start + 120 * kMillisecond);
}

struct RateCase {
  const char* what;
  RefreshRate rate;
  int64_t period;
};

void PrintTo(const RateCase& c, std::ostream* out) {
  *out << c.what;
}

class SchedulePeriodTest : public testing::TestWithParam<RateCase> {};

TEST_P(SchedulePeriodTest, PeriodFollowsTheRateOrSixtyHertz) {
  const RateCase& c = GetParam();
  SwapSchedule schedule(c.rate);
  EXPECT_EQ(schedule.PeriodNanoseconds(), c.period);
  // Sixty slots of a 60 Hz grid make one second exactly.
  if (c.period == kSixtyHertz) {
    const int64_t first = schedule.SlotFor(0);
    int64_t slot = first;
    for (int i = 0; i < 60; ++i) slot = schedule.SlotFor(slot + 1);
    EXPECT_EQ(slot - first, 1000000000);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Rates, SchedulePeriodTest,
    testing::Values(RateCase{"ZeroHertzAsXvfbReports", {0, 1}, kSixtyHertz},
                    RateCase{"NothingReported", RefreshRate{}, kSixtyHertz},
                    RateCase{"ZeroOverZero", {0, 0}, kSixtyHertz},
                    RateCase{"ZeroDenominator", {60, 0}, kSixtyHertz},
                    RateCase{"Negative", {-60, 1}, kSixtyHertz},
                    RateCase{"HalfAHertz", {1, 2}, kSixtyHertz},
                    RateCase{"HundredKilohertz", {100000, 1}, kSixtyHertz},
                    RateCase{"SixtyHertz", {60, 1}, kSixtyHertz},
                    RateCase{"SeventyFiveHertz", {75, 1}, 13333333},
                    RateCase{"HundredFortyFourHertz", {144, 1}, 6944444},
                    RateCase{"ModeOf59_94Hertz", {148351648, 2475000}, 16683333},
                    RateCase{"OneHertz", {1, 1}, 1000000000},
                    RateCase{"ThousandHertz", {1000, 1}, 1000000}),
    [](const testing::TestParamInfo<RateCase>& info) { return std::string(info.param.what); });

TEST(SwapPacerTest, WhereTheSwapReturnsAtOnceTheLayerPacesAtTheRefreshRate) {
  PacedRun run(RefreshRate{0, 1}, false);
  run.Frames(kDecidingFrames, 1 * kMillisecond);
  ASSERT_EQ(run.pacer.Pacing(), SwapPacing::kByLayer);
  // The first paced frame starts the grid; it is shown at once.
  const size_t first = run.presents.size();
  run.Frames(600, 1 * kMillisecond);
  EXPECT_EQ(run.presents[first + 1] - run.presents[first], kSixtyHertz + kLateWakeUp);
  // Ten seconds at 60 Hz, however late each wake-up.
  EXPECT_EQ(run.presents.back() - run.presents[first + 1],
            599 * 1000000000LL / 60 - 1000000000LL / 60);
  for (size_t i = first + 2; i < run.presents.size(); ++i) {
    const int64_t interval = run.presents[i] - run.presents[i - 1];
    ASSERT_GE(interval, kSixtyHertz) << "frame " << i;
    ASSERT_LE(interval, kSixtyHertz + 1) << "frame " << i;
  }
}

TEST(SwapPacerTest, AfterAStallFramesGoOnAtTheSlotsWithoutABurst) {
  PacedRun run(RefreshRate{60, 1}, false);
  run.Frames(kDecidingFrames, 2 * kMillisecond);
  ASSERT_EQ(run.pacer.Pacing(), SwapPacing::kByLayer);
  run.Frames(100, 2 * kMillisecond);
  const int64_t grid = run.presents.back();  // a slot, plus a late wake-up
  // One frame held up for five and a half periods, then quick frames again.
  const int64_t stalled = run.Frame(static_cast<int64_t>(5.5 * kSixtyHertz));
  run.Frames(30, 2 * kMillisecond);

  const int64_t period = 1000000000 / 60;
  // The held-up frame was ready half-way between slots and takes the next.
  EXPECT_EQ(stalled - grid, (6 * 1000000000LL) / 60);
  const size_t afterStall = run.presents.size() - 30;
  for (size_t i = afterStall; i < run.presents.size(); ++i) {
    const int64_t interval = run.presents[i] - run.presents[i - 1];
    EXPECT_GE(interval, period) << "a burst at frame " << i;
    EXPECT_LE(interval, period + 1) << "frame " << i << " is off the grid";
  }
  EXPECT_EQ(run.presents.back() - grid, (36 * 1000000000LL) / 60);
}

TEST(SwapPacerTest, WhereTheSwapWaitsForTheDisplayTheLayerNeverWaits) {
  // The display keeps its own rate, a little off the reported one; stalls
  // come and go. The layer must not wait on top of the driver.
  PacedRun run(RefreshRate{60, 1}, true, 16683333);
  run.Frames(kDecidingFrames, 2 * kMillisecond);
  ASSERT_EQ(run.pacer.Pacing(), SwapPacing::kByDriver);
  for (int second = 0; second < 10; ++second) {
    run.Frames(59, 2 * kMillisecond);
    run.Frame(80 * kMillisecond);
  }
  EXPECT_EQ(run.pacer.Pacing(), SwapPacing::kByDriver);
  EXPECT_TRUE(run.clock.sleeps.empty());
}

// A swap that waits for the display comes back a whole number of periods
// apart only roughly: its return jitters, and the display's period is not
// quite the one reported. Intervals a little short of a period are on the
// grid as much as those a little over it; the layer must not pace on top
// of the driver's own wait.
struct WaitingDisplayCase {
  const char* name;
  RefreshRate reported;
  int64_t displayPeriod;
  int64_t jitter;
  int64_t drawing;
};

void PrintTo(const WaitingDisplayCase& c, std::ostream* out) {
  *out << c.name;
}

class WaitingDisplayTest : public testing::TestWithParam<WaitingDisplayCase> {};

TEST_P(WaitingDisplayTest, TheDriverPacesAndTheLayerNeverWaits) {
  const WaitingDisplayCase& c = GetParam();
  PacedRun run(c.reported, true, c.displayPeriod, c.jitter);
  run.Frames(kDecidingFrames, c.drawing);
  ASSERT_EQ(run.pacer.Pacing(), SwapPacing::kByDriver);
  // Long enough for the driver's pacing to be watched ten times over.
  run.Frames(10 * SwapPacer::kWatchedSwaps, c.drawing);
  EXPECT_EQ(run.pacer.Pacing(), SwapPacing::kByDriver);
  EXPECT_TRUE(run.clock.sleeps.empty()) << run.clock.sleeps.size() << " sleeps";
}

constexpr int64_t kTenthOfAMillisecond = kMillisecond / 10;

INSTANTIATE_TEST_SUITE_P(
    Displays, WaitingDisplayTest,
    testing::Values(
        WaitingDisplayCase{
            "AsReportedWithJitter", {60, 1}, kSixtyHertz, kTenthOfAMillisecond, 2 * kMillisecond},
        WaitingDisplayCase{"AHairFasterThanReported", {60, 1}, 16650000, 0, 2 * kMillisecond},
        WaitingDisplayCase{
            "AHairFasterWithJitter", {60, 1}, 16650000, kTenthOfAMillisecond, 2 * kMillisecond},
        WaitingDisplayCase{
            "AHairSlowerWithJitter", {60, 1}, 16683333, kTenthOfAMillisecond, 2 * kMillisecond},
        WaitingDisplayCase{"ModeOf59_94HertzWithJitter",
                           {148351648, 2475000},
                           16683333,
                           kTenthOfAMillisecond,
                           2 * kMillisecond},
        // Frames of more than a period: every second refresh.
        WaitingDisplayCase{"EverySecondRefreshFasterWithJitter",
                           {60, 1},
                           16650000,
                           kTenthOfAMillisecond,
                           20 * kMillisecond}),
    [](const testing::TestParamInfo<WaitingDisplayCase>& info) {
      return std::string(info.param.name);
    });

TEST(SwapPacerTest, FirstFramesSlowerThanTheDisplayDoNotHideASwapThatReturnsAtOnce) {
  // Long first frames (first-use work) that take two periods each look like
  // a swap that waits; once the frames are quick, the layer takes over the
  // pacing.
  PacedRun run(RefreshRate{60, 1}, false);
  run.Frames(kDecidingFrames, 2 * kSixtyHertz);
  EXPECT_EQ(run.pacer.Pacing(), SwapPacing::kByDriver);
  run.Frames(2 * SwapPacer::kWatchedSwaps, 1 * kMillisecond);
  ASSERT_EQ(run.pacer.Pacing(), SwapPacing::kByLayer);
  const size_t paced = run.presents.size();
  run.Frames(120, 1 * kMillisecond);
  for (size_t i = paced + 1; i < run.presents.size(); ++i) {
    ASSERT_GE(run.presents[i] - run.presents[i - 1], kSixtyHertz) << "frame " << i;
  }
}

TEST(SwapPacerTest, FramesSlowerThanTheDisplayComeAtAWholeNumberOfPeriodsWithoutSpinning) {
  // A machine too slow for the display's rate: a swap that returns at once,
  // frames that take 1.1 to 1.9 periods (or 2.1 to 2.9) from the start. The
  // layer paces them, each on the second (or third) slot after the last, and
  // sleeps once for every frame instead of turning in a loop.
  struct Case {
    int64_t shortest;
    int64_t periods;
  };
  for (const Case c :
       {Case{kSixtyHertz + kSixtyHertz / 10, 2}, Case{2 * kSixtyHertz + kSixtyHertz / 10, 3}}) {
    PacedRun run(RefreshRate{60, 1}, false);
    uint32_t seed = 99;
    auto drawing = [&] {
      seed = seed * 1103515245u + 12345u;
      // The frame's cost after the late wake-up: shortest .. shortest + 0.8 P.
      return c.shortest - kLateWakeUp + static_cast<int64_t>(seed % 800) * (kSixtyHertz / 1000);
    };
    for (int i = 0; i < kDecidingFrames; ++i) run.Frame(drawing());
    ASSERT_EQ(run.pacer.Pacing(), SwapPacing::kByLayer) << c.periods << " periods";
    const size_t first = run.presents.size();
    const size_t sleepsBefore = run.clock.sleeps.size();
    for (int i = 0; i < 300; ++i) run.Frame(drawing());
    // The first paced frame starts the grid, a late wake-up off it.
    for (size_t i = first + 2; i < run.presents.size(); ++i) {
      const int64_t interval = run.presents[i] - run.presents[i - 1];
      ASSERT_GE(interval, c.periods * kSixtyHertz) << "frame " << i;
      ASSERT_LE(interval, c.periods * (kSixtyHertz + 1)) << "frame " << i;
    }
    // The first starts the grid at once; every later frame sleeps to its slot.
    EXPECT_EQ(run.clock.sleeps.size() - sleepsBefore, 299u);
  }
}

TEST(SwapPacerTest, AFewEarlyReturnsOfAWaitingSwapStillCountAsWaiting) {
  // Frames queued ahead: the first swaps come back at once, then each waits.
  PacedRun run(RefreshRate{60, 1}, true);
  FakeClock& clock = run.clock;
  for (int i = 0; i < SwapPacer::kWarmUpSwaps + 3; ++i) {
    clock.now += 1 * kMillisecond;
    run.pacer.BeforeSwap();
    run.pacer.AfterSwap();
  }
  run.Frames(kDecidingFrames, 2 * kMillisecond);
  EXPECT_EQ(run.pacer.Pacing(), SwapPacing::kByDriver);
  EXPECT_TRUE(clock.sleeps.empty());
}

}  // namespace

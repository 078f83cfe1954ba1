// The real executable's frame rate on a private X server with a screen so
// small that any machine draws the saver far faster than 60 times a second:
// paced, it presents no more often than a 60 Hz display would (Xvfb reports
// no refresh rate); with vblank_mode=0 it runs unpaced. Frames are counted
// from outside, as the server sees them drawn. Only the paced rate is bound
// from above: a slow or loaded machine may draw fewer frames.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>

#include "tests/host/child_process.h"
#include "tests/host/damage_frame_counter.h"

namespace {

const char kSaver[] = LUMORA_EXECUTABLE;
constexpr int kMeasuredMilliseconds = 3000;
// 60 Hz and 10 % more.
constexpr double kHighestPacedRate = 66.0;

class SaverPacingTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(counter.IsOpen()) << "run under with-xvfb.sh, with DAMAGE"; }

  // Frames per second the saver presents, measured once it has drawn for a
  // second; a negative value if it never started drawing.
  double MeasuredRate(bool unpaced) {
    Environment environment;
    if (unpaced) {
      environment.Set("vblank_mode", "0");
    } else {
      environment.Unset("vblank_mode");
    }
    // Ended, if it still runs, when it goes out of scope.
    ChildProcess saver;
    if (!saver.Start({kSaver, "/s"}, environment)) return -1.0;
    using Clock = std::chrono::steady_clock;
    bool drawing = false;
    for (const Clock::time_point end = Clock::now() + std::chrono::seconds(20);
         !drawing && Clock::now() < end && saver.Running();) {
      drawing = counter.CountFor(100) > 0;
    }
    if (!drawing) return -1.0;
    // The first frames are timed to learn who paces, and may be slow.
    counter.CountFor(1000);
    const Clock::time_point start = Clock::now();
    const int64_t frames = counter.CountFor(kMeasuredMilliseconds);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_TRUE(saver.Running()) << "the saver ended while it was measured";
    return static_cast<double>(frames) / seconds;
  }

  DamageFrameCounter counter;
};

TEST_F(SaverPacingTest, PresentsAtMostAtTheDisplayRateAndUnpacedWithVblankModeZero) {
  const double paced = MeasuredRate(false);
  ASSERT_GE(paced, 0.0) << "the saver drew nothing within 20 s";
  EXPECT_LE(paced, kHighestPacedRate) << "paced: " << paced << " frames a second";

  // Above what pacing ever allows: the pacing is off. A loaded machine may
  // draw even this tiny window slowly for a while, so the best of three runs
  // counts.
  double unpaced = -1.0;
  for (int run = 0; run < 3 && unpaced <= kHighestPacedRate; ++run) {
    const double rate = MeasuredRate(true);
    ASSERT_GE(rate, 0.0) << "the unpaced saver drew nothing within 20 s";
    unpaced = std::max(unpaced, rate);
  }
  std::printf("paced %.1f, unpaced %.1f frames a second\n", paced, unpaced);
  EXPECT_GT(unpaced, kHighestPacedRate)
      << "unpaced: " << unpaced << " frames a second, paced: " << paced;
}

}  // namespace

// The real executable's frame rate on a private X server with a screen so
// small that any machine draws the saver far faster than 60 times a second:
// paced, it presents no more often than a 60 Hz display would (Xvfb reports
// no refresh rate); with vblank_mode=0 it runs unpaced. Frames are counted
// from outside, as the server sees them drawn. Only the paced rate is bound
// from above: a slow or loaded machine may draw fewer frames.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/host/damage_frame_counter.h"

namespace {

const char kSaver[] = LUMORA_EXECUTABLE;
constexpr int kMeasuredMilliseconds = 3000;
// 60 Hz and 10 % more.
constexpr double kHighestPacedRate = 66.0;

pid_t SpawnSaver(bool unpaced) {
  const pid_t pid = fork();
  if (pid == 0) {
    if (unpaced) {
      setenv("vblank_mode", "0", 1);
    } else {
      unsetenv("vblank_mode");
    }
    execl(kSaver, kSaver, "/s", static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

bool Running(pid_t pid) {
  siginfo_t info = {};
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  return info.si_pid == 0;
}

void Stop(pid_t pid) {
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

class SaverPacingTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(counter.IsOpen()) << "run under with-xvfb.sh, with DAMAGE"; }
  void TearDown() override {
    if (pid > 0) Stop(pid);
  }

  // Frames per second the saver presents, measured once it has drawn for a
  // second; a negative value if it never started drawing.
  double MeasuredRate(bool unpaced) {
    pid = SpawnSaver(unpaced);
    using Clock = std::chrono::steady_clock;
    bool drawing = false;
    for (const Clock::time_point end = Clock::now() + std::chrono::seconds(20);
         !drawing && Clock::now() < end && Running(pid);) {
      drawing = counter.CountFor(100) > 0;
    }
    if (!drawing) return -1.0;
    // The first frames are timed to learn who paces, and may be slow.
    counter.CountFor(1000);
    const Clock::time_point start = Clock::now();
    const int64_t frames = counter.CountFor(kMeasuredMilliseconds);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_TRUE(Running(pid)) << "the saver ended while it was measured";
    Stop(pid);
    pid = -1;
    return static_cast<double>(frames) / seconds;
  }

  DamageFrameCounter counter;
  pid_t pid = -1;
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

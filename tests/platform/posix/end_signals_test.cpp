// The end signals: the first one is the run's one request, taken from the
// pump; further ones change nothing; and a process still there two seconds
// after the first ends itself with 0 and one line. Every case raises its
// signals in a process of its own, since a request arms the grace timer of
// the whole process.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <string>

#include "platform/posix/posix_end_signals.h"

namespace {

bool Readable(int descriptor) {
  pollfd source = {descriptor, POLLIN, 0};
  return poll(&source, 1, 0) == 1;
}

double SecondsSince(const timespec& start) {
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<double>(now.tv_sec - start.tv_sec) +
         static_cast<double>(now.tv_nsec - start.tv_nsec) / 1e9;
}

// Waits for signals, as a run held by something else would, until the
// process is ended from outside this loop.
[[noreturn]] void WaitForever() {
  for (;;) pause();
}

class EndSignalsTest : public testing::TestWithParam<int> {};

// The child's exit code names the first check that failed; it ends before
// the grace time, so 0 means every check held.
TEST_P(EndSignalsTest, TheFirstSignalIsTheOneRequestAndWakesThePipe) {
  const int number = GetParam();
  EXPECT_EXIT(
      {
        if (!InstallEndSignals()) _exit(1);
        if (TakeEndSignal() || Readable(EndSignalDescriptor())) _exit(2);
        raise(number);
        if (!Readable(EndSignalDescriptor())) _exit(3);
        if (!TakeEndSignal()) _exit(4);
        if (TakeEndSignal() || Readable(EndSignalDescriptor())) _exit(5);
        // The run is ending already: another signal is no new request.
        raise(number);
        raise(number);
        if (TakeEndSignal() || Readable(EndSignalDescriptor())) _exit(6);
        _exit(0);
      },
      testing::ExitedWithCode(0), "^$");
}

// Signals one after the other, as daemons and scripts send them, and then a
// run that never takes the request: the process is never killed by a
// signal, and ends itself with 0 and the one line once the grace time from
// the first signal has passed.
TEST_P(EndSignalsTest, ARunThatDoesNotEndEndsItselfWithZeroAfterTheGraceTime) {
  const int number = GetParam();
  timespec start = {};
  clock_gettime(CLOCK_MONOTONIC, &start);
  EXPECT_EXIT(
      {
        if (!InstallEndSignals()) _exit(1);
        raise(number);
        raise(SIGTERM);
        raise(number);
        WaitForever();
      },
      testing::ExitedWithCode(0), std::string("^") + kUncleanEndLine + "$");
  // Not before the grace time (no upper bound: a loaded machine may be late).
  EXPECT_GE(SecondsSince(start), 1.9);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalsTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

TEST(EndSignalsInstallTest, InstallingTwiceKeepsOnePipe) {
  EXPECT_EXIT(
      {
        if (!InstallEndSignals()) _exit(1);
        const int descriptor = EndSignalDescriptor();
        if (descriptor < 0) _exit(2);
        if (!InstallEndSignals() || EndSignalDescriptor() != descriptor) _exit(3);
        _exit(0);
      },
      testing::ExitedWithCode(0), "^$");
}

// A request taken by the pump does not stop the grace time: a teardown
// that hangs is ended too.
TEST(EndSignalsGraceTest, ATakenRequestStillEndsAHangingProcess) {
  EXPECT_EXIT(
      {
        if (!InstallEndSignals()) _exit(1);
        raise(SIGHUP);
        if (!TakeEndSignal()) _exit(2);
        WaitForever();
      },
      testing::ExitedWithCode(0), std::string("^") + kUncleanEndLine + "$");
}

// The run has ended, and only the process's own exit lingers: it still ends
// with 0, without the line.
TEST(EndSignalsGraceTest, AFinishedRunThatLingersEndsQuietly) {
  EXPECT_EXIT(
      {
        if (!InstallEndSignals()) _exit(1);
        raise(SIGTERM);
        NoteRunFinished();
        WaitForever();
      },
      testing::ExitedWithCode(0), "^$");
}

}  // namespace

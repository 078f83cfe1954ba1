// The end signals as requests taken from the pump: each signal waits until
// it is taken, and a second one before that ends the process.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include "platform/posix/posix_end_signals.h"

namespace {

bool Readable(int descriptor) {
  pollfd source = {descriptor, POLLIN, 0};
  return poll(&source, 1, 0) == 1;
}

class EndSignalsTest : public testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    ASSERT_TRUE(InstallEndSignals());
    TakeEndSignal();
  }
};

TEST_P(EndSignalsTest, EachSignalIsOneRequestThatWakesThePipe) {
  EXPECT_FALSE(TakeEndSignal());
  EXPECT_FALSE(Readable(EndSignalDescriptor()));
  raise(GetParam());
  EXPECT_TRUE(Readable(EndSignalDescriptor()));
  EXPECT_TRUE(TakeEndSignal());
  EXPECT_FALSE(TakeEndSignal());
  EXPECT_FALSE(Readable(EndSignalDescriptor()));
  // Taken, a request leaves the process ready for the next one.
  raise(GetParam());
  EXPECT_TRUE(TakeEndSignal());
}

TEST_P(EndSignalsTest, ASecondSignalBeforeTheFirstIsTakenEndsTheProcess) {
  const int number = GetParam();
  EXPECT_EXIT(
      {
        raise(number);
        raise(number);
        _exit(0);
      },
      testing::KilledBySignal(number), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignalsTest, testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const testing::TestParamInfo<int>& info) {
                           return std::string(sigabbrev_np(info.param));
                         });

TEST(EndSignalsInstallTest, InstallingTwiceKeepsOnePipe) {
  ASSERT_TRUE(InstallEndSignals());
  const int descriptor = EndSignalDescriptor();
  ASSERT_TRUE(InstallEndSignals());
  EXPECT_EQ(EndSignalDescriptor(), descriptor);
  EXPECT_GE(descriptor, 0);
}

}  // namespace

// The software rasterizer's thread count as a pure rule of the pixels drawn,
// the display's rate and the processors the process may use.

#include "platform/rasterizer/rasterizer_threads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>

namespace {

struct ThreadCase {
  const char* what;
  int64_t pixels;
  double hertz;
  int processors;
  int threads;
};

void PrintTo(const ThreadCase& c, std::ostream* out) {
  *out << c.what;
}

constexpr int64_t k1080p = 1920 * 1080;
constexpr int64_t k1440p = 2560 * 1440;
constexpr int64_t k2160p = 3840 * 2160;
constexpr int64_t k4320p = 7680 * 4320;

class RasterizerThreadsTest : public testing::TestWithParam<ThreadCase> {};

TEST_P(RasterizerThreadsTest, EnoughForTheRateAndNoMore) {
  const ThreadCase& c = GetParam();
  EXPECT_EQ(RasterizerThreadsFor(c.pixels, c.hertz, c.processors), c.threads);
}

INSTANTIATE_TEST_SUITE_P(Screens, RasterizerThreadsTest,
                         testing::Values(
                             // The common screens at 60 Hz on a machine with processors to spare.
                             ThreadCase{"FullHdAtSixtyHertz", k1080p, 60, 15, 2},
                             ThreadCase{"QuadHdAtSixtyHertz", k1440p, 60, 15, 4},
                             ThreadCase{"UltraHdAtSixtyHertz", k2160p, 60, 15, 11},
                             // The rate counts: a slower display needs fewer, a faster one more;
                             // 144 Hz at 2560x1440 is out of reach, every second refresh is not.
                             ThreadCase{"UltraHdAtThirtyHertz", k2160p, 30, 15, 4},
                             ThreadCase{"QuadHdAtHundredFortyFourHertz", k1440p, 144, 15, 5},
                             // A rate that is unknown (Xvfb) or no monitor's counts as 60 Hz.
                             ThreadCase{"UnknownRateAsSixtyHertz", k2160p, 0, 15, 11},
                             ThreadCase{"NotANumberAsSixtyHertz", k2160p, 0.0 / 0.0, 15, 11},
                             ThreadCase{"TenKilohertzAsSixtyHertz", k2160p, 10000, 15, 11},
                             // Processors too few for the rate: the fewest that reach the highest
                             // whole fraction of it (every second refresh takes all four; three
                             // reach every third, which two reach too).
                             ThreadCase{"UltraHdOnFourProcessors", k2160p, 60, 4, 4},
                             ThreadCase{"UltraHdOnThreeProcessors", k2160p, 60, 3, 2},
                             ThreadCase{"UltraHdOnTwoProcessors", k2160p, 60, 2, 2},
                             ThreadCase{"EightKOnFifteenProcessors", k4320p, 60, 15, 11},
                             ThreadCase{"OneProcessor", k2160p, 60, 1, 1},
                             ThreadCase{"NoProcessorsCountAsOne", k2160p, 60, 0, 1},
                             // Small windows (an embedded run's host) and none at all: one thread.
                             ThreadCase{"HostWindowOf640x480", 640 * 480, 60, 15, 1},
                             ThreadCase{"NoPixels", 0, 60, 15, 1},
                             ThreadCase{"NegativePixels", -1, 60, 15, 1}),
                         [](const testing::TestParamInfo<ThreadCase>& info) {
                           return std::string(info.param.what);
                         });

TEST(RasterizerThreadsRuleTest,
     AnswersOneToTheProcessorsAndGrowWithTheScreenWhileTheRateIsReached) {
  for (const double hertz : {30.0, 60.0, 75.0, 120.0, 144.0, 240.0}) {
    for (const int processors : {1, 2, 3, 4, 15, 1000}) {
      for (int64_t pixels = 0; pixels <= 2 * k4320p; pixels += k1080p / 16) {
        const int threads = RasterizerThreadsFor(pixels, hertz, processors);
        ASSERT_GE(threads, 1) << pixels << " pixels at " << hertz << " Hz";
        ASSERT_LE(threads, processors) << pixels << " pixels at " << hertz << " Hz";
      }
      // A screen no X server makes still gets an answer in range.
      const int largest = RasterizerThreadsFor(INT64_MAX, hertz, processors);
      ASSERT_GE(largest, 1);
      ASSERT_LE(largest, processors);
    }
  }
  // Up to 3840x2160 at 60 Hz, 15 processors reach every refresh: a larger
  // window never takes fewer threads.
  int previous = 1;
  for (int64_t pixels = 0; pixels <= k2160p; pixels += 4096) {
    const int threads = RasterizerThreadsFor(pixels, 60, 15);
    ASSERT_GE(threads, previous) << pixels << " pixels";
    previous = threads;
  }
}

}  // namespace

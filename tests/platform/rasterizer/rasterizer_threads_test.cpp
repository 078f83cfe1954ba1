// The software rasterizer's thread count and samples as a pure rule of the
// pixels drawn, the display's rate and the processors the process may use.

#include "platform/rasterizer/rasterizer_threads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <utility>

namespace {

// What the layer takes where nobody asked for samples or threads.
struct ChoiceCase {
  const char* what;
  int64_t pixels;
  double hertz;
  int processors;
  int samples;
  int threads;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
  *out << c.what;
}

constexpr int64_t k1080p = 1920 * 1080;
constexpr int64_t k1440p = 2560 * 1440;
constexpr int64_t k2160p = 3840 * 2160;
constexpr int64_t k4320p = 7680 * 4320;

class RasterizerChoiceTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(RasterizerChoiceTest, TheMostSamplesThatHoldTheRateThenEnoughThreadsAndNoMore) {
  const ChoiceCase& c = GetParam();
  EXPECT_EQ(RasterizerSamplesFor(c.pixels, c.hertz, c.processors), c.samples);
  EXPECT_EQ(RasterizerThreadsFor(c.pixels, c.hertz, c.processors), c.threads);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, RasterizerChoiceTest,
    testing::Values(
        // The common screens at 60 Hz on a machine with processors to spare:
        // 4 samples up to 2560x1440, which 3840x2160 cannot hold.
        ChoiceCase{"FullHdAtSixtyHertz", k1080p, 60, 15, 4, 5},
        ChoiceCase{"QuadHdAtSixtyHertz", k1440p, 60, 15, 4, 10},
        ChoiceCase{"UltraHdAtSixtyHertz", k2160p, 60, 15, 0, 5},
        // The rate counts: a slower display affords samples, a faster one none.
        ChoiceCase{"UltraHdAtThirtyHertz", k2160p, 30, 15, 4, 11},
        ChoiceCase{"FullHdAtThirtyHertz", k1080p, 30, 15, 4, 2},
        ChoiceCase{"FullHdAtHundredFortyFourHertz", k1080p, 144, 15, 0, 3},
        // The processors count: four do not hold 1920x1080 at 60 Hz with 4
        // samples, five do.
        ChoiceCase{"FullHdOnFourProcessors", k1080p, 60, 4, 0, 1},
        ChoiceCase{"FullHdOnFiveProcessors", k1080p, 60, 5, 4, 5},
        ChoiceCase{"QuadHdOnNineProcessors", k1440p, 60, 9, 0, 2},
        // A rate that is unknown (Xvfb) or no monitor's counts as 60 Hz.
        ChoiceCase{"UnknownRateAsSixtyHertz", k2160p, 0, 15, 0, 5},
        ChoiceCase{"NotANumberAsSixtyHertz", k2160p, 0.0 / 0.0, 15, 0, 5},
        ChoiceCase{"TenKilohertzAsSixtyHertz", k2160p, 10000, 15, 0, 5},
        // Processors too few for the rate: no samples, and the fewest threads
        // that reach the highest whole fraction of it.
        ChoiceCase{"UltraHdOnTwoProcessors", k2160p, 60, 2, 0, 2},
        ChoiceCase{"EightKOnFifteenProcessors", k4320p, 60, 15, 0, 12},
        ChoiceCase{"OneProcessor", k2160p, 60, 1, 0, 1},
        ChoiceCase{"NoProcessorsCountAsOne", k2160p, 60, 0, 0, 1},
        // Small windows (an embedded run's host) take samples on one thread;
        // none at all too.
        ChoiceCase{"HostWindowOf640x480", 640 * 480, 60, 15, 4, 1},
        ChoiceCase{"NoPixels", 0, 60, 15, 4, 1}, ChoiceCase{"NegativePixels", -1, 60, 15, 4, 1}),
    [](const testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.what); });

// The threads for samples asked for, whatever the processors afford.
struct ThreadCase {
  const char* what;
  int64_t pixels;
  int processors;
  int samples;
  int threads;
};

void PrintTo(const ThreadCase& c, std::ostream* out) {
  *out << c.what;
}

class RasterizerThreadsTest : public testing::TestWithParam<ThreadCase> {};

TEST_P(RasterizerThreadsTest, EnoughForTheRateWithTheSamplesAndNoMore) {
  const ThreadCase& c = GetParam();
  EXPECT_EQ(RasterizerThreadsForSamples(c.pixels, 60, c.processors, c.samples), c.threads);
}

INSTANTIATE_TEST_SUITE_P(
    Screens, RasterizerThreadsTest,
    testing::Values(ThreadCase{"FullHdOneSample", k1080p, 15, 0, 1},
                    ThreadCase{"FullHdOneSampleAsZero", k1080p, 15, 1, 1},
                    ThreadCase{"QuadHdOneSample", k1440p, 15, 0, 2},
                    ThreadCase{"UltraHdFourSamples", k2160p, 15, 4, 11},
                    // Four processors reach every second refresh with 4 samples.
                    ThreadCase{"FullHdFourSamplesOnFourProcessors", k1080p, 4, 4, 2},
                    // Counts without a cost of their own cost as 4.
                    ThreadCase{"FullHdTwoSamplesAsFour", k1080p, 15, 2, 5},
                    ThreadCase{"FullHdEightSamplesAsFour", k1080p, 15, 8, 5}),
    [](const testing::TestParamInfo<ThreadCase>& info) { return std::string(info.param.what); });

TEST(RasterizerThreadsRuleTest,
     AnswersOneToTheProcessorsAndGrowWithTheScreenWhileTheRateIsReached) {
  for (const double hertz : {30.0, 60.0, 75.0, 120.0, 144.0, 240.0}) {
    for (const int processors : {1, 2, 3, 4, 15, 1000}) {
      for (int64_t pixels = 0; pixels <= 2 * k4320p; pixels += k1080p / 16) {
        for (const int samples : {0, 4}) {
          const int threads = RasterizerThreadsForSamples(pixels, hertz, processors, samples);
          ASSERT_GE(threads, 1) << pixels << " pixels at " << hertz << " Hz";
          ASSERT_LE(threads, processors) << pixels << " pixels at " << hertz << " Hz";
        }
        const int chosen = RasterizerSamplesFor(pixels, hertz, processors);
        ASSERT_TRUE(chosen == 0 || chosen == 4) << pixels << " pixels at " << hertz << " Hz";
      }
      // A screen no X server makes still gets an answer in range.
      const int largest = RasterizerThreadsFor(INT64_MAX, hertz, processors);
      ASSERT_GE(largest, 1);
      ASSERT_LE(largest, processors);
      EXPECT_EQ(RasterizerSamplesFor(INT64_MAX, hertz, processors), 0);
    }
  }
  // While 15 processors reach every refresh at 60 Hz (up to 3840x2160 with
  // one sample, 2560x1440 with 4), a larger window never takes fewer threads
  // with the same samples; nor ever more samples.
  for (const auto& [samples, reached] : {std::pair<int, int64_t>{0, k2160p}, {4, k1440p}}) {
    int previous = 1;
    for (int64_t pixels = 0; pixels <= reached; pixels += 4096) {
      const int threads = RasterizerThreadsForSamples(pixels, 60, 15, samples);
      ASSERT_GE(threads, previous) << pixels << " pixels, " << samples << " samples";
      previous = threads;
    }
  }
  int previousSamples = 4;
  for (int64_t pixels = 0; pixels <= k4320p; pixels += 4096) {
    const int samples = RasterizerSamplesFor(pixels, 60, 15);
    ASSERT_LE(samples, previousSamples) << pixels << " pixels";
    previousSamples = samples;
  }
}

}  // namespace

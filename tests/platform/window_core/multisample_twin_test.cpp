// The multisampled twin of a chosen configuration: the count taken among
// those offered, and the configuration that differs from the chosen one in
// its samples alone.

#include "platform/window_core/multisample_twin.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

struct CountCase {
  const char* what;
  std::vector<int> offered;
  int wanted;
  int taken;
};

void PrintTo(const CountCase& c, std::ostream* out) {
  *out << c.what;
}

class ChooseSampleCountTest : public testing::TestWithParam<CountCase> {};

TEST_P(ChooseSampleCountTest, FewestOfAtLeastTheWantedElseTheMost) {
  EXPECT_EQ(ChooseSampleCount(GetParam().offered, GetParam().wanted), GetParam().taken);
}

INSTANTIATE_TEST_SUITE_P(
    Counts, ChooseSampleCountTest,
    testing::Values(CountCase{"Exact", {2, 4, 8}, 4, 4}, CountCase{"NextAbove", {4, 8, 16}, 2, 4},
                    CountCase{"NextAboveInAnyOrder", {16, 8, 4}, 5, 8},
                    CountCase{"MostWhereAllAreBelow", {2, 4}, 8, 4},
                    // Mesa's software rasterizer: 4 alone.
                    CountCase{"SoftwareRasterizerForTwo", {4}, 2, 4},
                    CountCase{"SoftwareRasterizerForEight", {4}, 8, 4},
                    CountCase{"NoneWanted", {2, 4}, 0, 0}, CountCase{"OneWanted", {2, 4}, 1, 0},
                    CountCase{"NoneOffered", {}, 4, 0},
                    // 0 and 1 both mean one sample at the pixel's centre.
                    CountCase{"OnlyOneSampleOffered", {0, 1}, 4, 0}),
    [](const testing::TestParamInfo<CountCase>& info) { return std::string(info.param.what); });

SampledConfig Config(std::vector<int> traits, int samples, bool usable = true) {
  SampledConfig config;
  config.traits = std::move(traits);
  config.samples = samples;
  config.usable = usable;
  return config;
}

TEST(MultisampledTwinTest, TakesTheConfigurationThatDiffersInItsSamplesAlone) {
  const std::vector<SampledConfig> configs = {
      Config({8, 24}, 0),         // 0: the chosen one
      Config({8, 16}, 4),         // 1: other depth
      Config({8, 24}, 4, false),  // 2: no window can take it
      Config({10, 24}, 4),        // 3: other colour
      Config({8, 24}, 8),         // 4
      Config({8, 24}, 4),         // 5
      Config({8, 24}, 4),         // 6: as good as 5, later
  };
  EXPECT_EQ(MultisampledTwin(configs, 0, 4), 5);
  EXPECT_EQ(MultisampledTwin(configs, 0, 2), 5);
  EXPECT_EQ(MultisampledTwin(configs, 0, 6), 4);
  EXPECT_EQ(MultisampledTwin(configs, 0, 16), 4);
  // From a multisampled choice too, and back to none only by asking for it.
  EXPECT_EQ(MultisampledTwin(configs, 5, 8), 4);
  EXPECT_EQ(MultisampledTwin(configs, 0, 0), 0);
  EXPECT_EQ(MultisampledTwin(configs, 0, 1), 0);
}

TEST(MultisampledTwinTest, WithoutATwinOrAChoiceLeavesItAlone) {
  const std::vector<SampledConfig> configs = {Config({8, 24}, 0), Config({8, 16}, 4),
                                              Config({8, 24}, 1)};
  EXPECT_EQ(MultisampledTwin(configs, 0, 4), 0);
  EXPECT_EQ(MultisampledTwin(configs, -1, 4), -1);
  EXPECT_EQ(MultisampledTwin(configs, 3, 4), 3);
  EXPECT_EQ(MultisampledTwin({}, 0, 4), 0);
}

}  // namespace

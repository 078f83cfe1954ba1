// The samples asked of the driver: --samples first, then LUMORA_SAMPLES,
// else the layer's own choice for a software or a hardware driver.

#include "platform/window_core/sample_setting.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ostream>
#include <string>

namespace {

// Runs the choice of a sample count through its sources in turn: the value given to
// SetSamplesOption, the LUMORA_SAMPLES variable, and the driver kind with its count passed to
// SamplesToTake. Each table row sets up the first two, makes the call and compares the answer.
// Option and variable are process-wide, so the fixture puts both back after each row. A separate
// test reads the variable through SamplesAsked and checks what goes to stderr.
struct SettingCase {
  const char* what;
  int option;            // kSamplesLayerChooses: no --samples
  const char* variable;  // null: LUMORA_SAMPLES unset
  bool softwareDriver;
  int softwareSamples;  // the rasterizer rule's
  int taken;
};

void PrintTo(const SettingCase& c, std::ostream* out) {
  *out << c.what;
}

class SampleSettingTest : public testing::TestWithParam<SettingCase> {
 protected:
  void TearDown() override {
    unsetenv("LUMORA_SAMPLES");
    SetSamplesOption(kSamplesLayerChooses);
  }
};

TEST_P(SampleSettingTest, TakesTheOptionThenTheVariableThenTheLayersChoice) {
  const SettingCase& c = GetParam();
  // A null row unsets the variable explicitly, so that a value inherited from the shell running
  // the tests can't decide the result.
  if (c.variable != nullptr) {
    setenv("LUMORA_SAMPLES", c.variable, 1);
  } else {
    unsetenv("LUMORA_SAMPLES");
  }
  SetSamplesOption(c.option);
  EXPECT_EQ(SamplesToTake(c.softwareDriver, c.softwareSamples), c.taken);
}

constexpr int kNone = kSamplesLayerChooses;

// In OptionWinsOverVariable the option 4 beats both the variable's "0" and the rule's 0. In
// VariableOfSixteenIsUnset "16" is dropped, so the software driver's 0 stands.
INSTANTIATE_TEST_SUITE_P(
    Settings, SampleSettingTest,
    testing::Values(SettingCase{"HardwareDriverGetsFour", kNone, nullptr, false, 0, 4},
                    SettingCase{"SoftwareDriverGetsTheRules", kNone, nullptr, true, 0, 0},
                    SettingCase{"SoftwareDriverGetsTheRulesFour", kNone, nullptr, true, 4, 4},
                    SettingCase{"OptionOff", 0, nullptr, false, 4, 0},
                    SettingCase{"OptionOnASoftwareDriver", 8, nullptr, true, 0, 8},
                    SettingCase{"VariableOff", kNone, "0", false, 4, 0},
                    SettingCase{"VariableWithBlanks", kNone, " 2 ", true, 0, 2},
                    SettingCase{"OptionWinsOverVariable", 4, "0", true, 0, 4},
                    SettingCase{"BlankVariableIsUnset", kNone, "  ", false, 0, 4},
                    SettingCase{"VariableThatIsNoCountIsUnset", kNone, "lots", true, 4, 4},
                    SettingCase{"VariableOfAnUnofferedCountIsUnset", kNone, "3", false, 0, 4},
                    SettingCase{"VariableOfSixteenIsUnset", kNone, "16", true, 0, 0}),
    [](const testing::TestParamInfo<SettingCase>& info) { return std::string(info.param.what); });

// Both calls run under one capture, so a repeated message would break the exact comparison.
TEST(SampleSettingMessageTest, AVariableThatIsNoCountIsSaidOnce) {
  setenv("LUMORA_SAMPLES", "many", 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(SamplesAsked(), kSamplesLayerChooses);
  EXPECT_EQ(SamplesAsked(), kSamplesLayerChooses);
  const std::string said = testing::internal::GetCapturedStderr();
  unsetenv("LUMORA_SAMPLES");
  EXPECT_EQ(said, "lumora: LUMORA_SAMPLES=\"many\" is none of 0, 2, 4 and 8; the layer chooses\n");
}

}  // namespace

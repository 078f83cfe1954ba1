// The command-line mode switch of WinMain.

#include "host/saver_mode.h"

#include <gtest/gtest.h>

#include <ostream>

#include "tests/support/quoted_text.h"

namespace {

// One row of the tables below: a command line and the mode it must give. Both suites feed their
// rows to the same test body, so another spelling needs only another row.
struct ModeCase {
  // Points at a string literal, so copies of a row can share it without owning it.
  const char* commandLine;
  SaverMode mode;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ModeCase; without it a failing row would be shown as raw bytes.
void PrintTo(const ModeCase& c, std::ostream* out) {
  PrintQuoted(c.commandLine, out);
}

class ChooseSaverModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(ChooseSaverModeTest, WholeTextDecides) {
  // The quotes make an empty text or a stray space, as in "/s ", visible in the failure message.
  EXPECT_EQ(ChooseSaverMode(GetParam().commandLine), GetParam().mode)
      << '"' << GetParam().commandLine << '"';
}

// Two letters, in both cases, after a slash, a dash or nothing: 2 x 2 x 3 = 12 rows.
INSTANTIATE_TEST_SUITE_P(
    Switches, ChooseSaverModeTest,
    testing::Values(ModeCase{"/c", SaverMode::kConfigure}, ModeCase{"-c", SaverMode::kConfigure},
                    ModeCase{"c", SaverMode::kConfigure}, ModeCase{"/C", SaverMode::kConfigure},
                    ModeCase{"-C", SaverMode::kConfigure}, ModeCase{"C", SaverMode::kConfigure},
                    ModeCase{"/s", SaverMode::kScreensaver},
                    ModeCase{"-s", SaverMode::kScreensaver}, ModeCase{"s", SaverMode::kScreensaver},
                    ModeCase{"/S", SaverMode::kScreensaver},
                    ModeCase{"-S", SaverMode::kScreensaver},
                    ModeCase{"S", SaverMode::kScreensaver}));

// Mostly near misses: "/s " and "/ss" both begin with a valid switch, so matching by prefix or
// trimming spaces would fail here.
INSTANTIATE_TEST_SUITE_P(
    Everything, ChooseSaverModeTest,
    testing::Values(ModeCase{"", SaverMode::kExit}, ModeCase{"/s ", SaverMode::kExit},
                    ModeCase{" /s", SaverMode::kExit}, ModeCase{"/s1", SaverMode::kExit},
                    ModeCase{"/ss", SaverMode::kExit}, ModeCase{"/", SaverMode::kExit},
                    ModeCase{"/p 1234", SaverMode::kExit}, ModeCase{"/p", SaverMode::kExit},
                    ModeCase{"/c:1234", SaverMode::kExit}, ModeCase{"/c 1234", SaverMode::kExit},
                    ModeCase{"/a", SaverMode::kExit}, ModeCase{"\\s", SaverMode::kExit},
                    // Case folding is ASCII only: no other byte stands for a letter.
                    ModeCase{"/\xc5\xbf", SaverMode::kExit},
                    ModeCase{"\xc5\xbf", SaverMode::kExit}));

// Null must give the same mode as the "" row above.
TEST(ChooseSaverModeNullTest, NullTextIsAnEmptyOne) {
  EXPECT_EQ(ChooseSaverMode(nullptr), SaverMode::kExit);
}

}  // namespace

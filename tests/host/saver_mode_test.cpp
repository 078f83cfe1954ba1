// The command-line mode switch of WinMain.

#include "host/saver_mode.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct ModeCase {
  const char* commandLine;
  SaverMode mode;
};

// Prints the text quoted, with blanks, control bytes and bytes above 126 as
// \xNN, so that test names stay plain.
void PrintQuoted(const char* text, std::ostream* out) {
  static const char kDigits[] = "0123456789abcdef";
  *out << '"';
  for (const char* p = text; *p != '\0'; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    if (c <= 32 || c > 126) {
      *out << "\\x" << kDigits[c >> 4] << kDigits[c & 15];
    } else {
      *out << *p;
    }
  }
  *out << '"';
}

void PrintTo(const ModeCase& c, std::ostream* out) {
  PrintQuoted(c.commandLine, out);
}

class ChooseSaverModeTest : public testing::TestWithParam<ModeCase> {};

TEST_P(ChooseSaverModeTest, WholeTextDecides) {
  EXPECT_EQ(ChooseSaverMode(GetParam().commandLine), GetParam().mode)
      << '"' << GetParam().commandLine << '"';
}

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

TEST(ChooseSaverModeNullTest, NullTextIsAnEmptyOne) {
  EXPECT_EQ(ChooseSaverMode(nullptr), SaverMode::kExit);
}

}  // namespace

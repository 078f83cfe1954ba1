// The command-line text WinMain receives on POSIX hosts: formed from argv as
// Windows would hand it over, then stripped of the program name as the C
// runtime does.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/posix/posix_command_line.h"
#include "tests/support/quoted_text.h"

namespace {

std::string WinMainText(std::vector<const char*> argv) {
  const std::string line = FormWindowsCommandLine(static_cast<int>(argv.size()), argv.data());
  return SkipProgramName(line.c_str());
}

TEST(FormWindowsCommandLineTest, QuotesAProgramNameWithBlanksAndJoinsArgumentsWithOneBlank) {
  const char* argv[] = {"/opt/my savers/lumora", "/s", "1234"};
  EXPECT_EQ(FormWindowsCommandLine(3, argv), "\"/opt/my savers/lumora\" /s 1234");
  const char* plain[] = {"./lumora", "/p", "1234"};
  EXPECT_EQ(FormWindowsCommandLine(3, plain), "./lumora /p 1234");
}

TEST(FormWindowsCommandLineTest, KeepsArgumentsAsTheyAreAndLeavesQuotesOutOfTheName) {
  const char* argv[] = {"odd\"name", "/s ", ""};
  EXPECT_EQ(FormWindowsCommandLine(3, argv), "oddname /s  ");
  EXPECT_EQ(FormWindowsCommandLine(0, nullptr), "");
}

struct SkipCase {
  const char* line;
  const char* rest;
};

void PrintTo(const SkipCase& c, std::ostream* out) {
  PrintQuoted(c.line, out);
}

class SkipProgramNameTest : public testing::TestWithParam<SkipCase> {};

TEST_P(SkipProgramNameTest, LeavesWhatFollowsTheName) {
  EXPECT_STREQ(SkipProgramName(GetParam().line), GetParam().rest);
}

INSTANTIATE_TEST_SUITE_P(
    Forms, SkipProgramNameTest,
    testing::Values(SkipCase{"\"C:\\Program Files\\lumora.scr\" /s", "/s"},
                    SkipCase{"lumora.scr     /s", "/s"}, SkipCase{"lumora.scr\t \t/s", "/s"},
                    // Trailing blanks are the switch's, not the runtime's.
                    SkipCase{"lumora.scr /s ", "/s "},
                    // A quoted name without its closing quote runs to the end.
                    SkipCase{"\"lumora.scr /s", ""},
                    // The quoted name ends at its quote even with no blank after it.
                    SkipCase{"\"lumora\"/s", "/s"}, SkipCase{"lumora", ""}, SkipCase{"", ""},
                    // Bytes above 127 belong to the name.
                    SkipCase{"/home/j\xc3\xb6rg/lumora /s", "/s"}, SkipCase{"   /s", "/s"}));

TEST(WinMainTextTest, HandsOverExactlyTheSwitchAfterEitherFormOfProgramName) {
  EXPECT_EQ(WinMainText({"/opt/my savers/lumora", "/s"}), "/s");
  EXPECT_EQ(WinMainText({"lumora", "/c:1234"}), "/c:1234");
  EXPECT_EQ(WinMainText({"lumora", "/s "}), "/s ");
  EXPECT_EQ(WinMainText({"lumora", "/p", "1234"}), "/p 1234");
  EXPECT_EQ(WinMainText({"lumora"}), "");
  EXPECT_EQ(WinMainText({"", "/s"}), "/s");
}

}  // namespace

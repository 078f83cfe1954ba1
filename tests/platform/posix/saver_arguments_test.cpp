// The daemons' arguments and window ids, read before the Windows command
// line is formed.

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/posix/posix_saver_arguments.h"
#include "tests/support/quoted_text.h"

namespace {

// The arguments after the program name, as a case prints them.
void PrintArguments(const std::vector<const char*>& arguments, std::ostream* out) {
  // Each argument is quoted on its own and followed by a blank, so an empty argument or one with
  // blanks inside can still be told from its neighbours. A case with no arguments prints nothing.
  for (const char* argument : arguments) {
    PrintQuoted(argument, out);
    *out << ' ';
  }
}

// The arguments read as the process entry reads them, after the program name.
SaverArguments Read(const std::vector<const char*>& arguments) {
  // The reader takes the first entry as the program's name, so the case's arguments must start at
  // index 1. Without this entry {"--root"} would be passed over as the name and the run would come
  // out as kWindows.
  std::vector<const char*> argv = {"lumora"};
  // Only the pointers are copied. The cases are built from string literals, which last as long as
  // the process, so the texts stay readable after this vector is gone.
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  // The array argv ends with this call, while the result is examined by the tests afterwards. A
  // result that referred to entries of the array, rather than to the texts or to copies of them,
  // would dangle here.
  return ReadSaverArguments(static_cast<int>(argv.size()), argv.data());
}

// One command line and the run it must lead to. The meaning of text depends on run: the window id
// as it was given for kInWindow, the argument at fault for kUsageError, and empty for the other
// runs.
struct ArgumentsCase {
  std::vector<const char*> arguments;  // after the program name
  SaverRun run;
  // For "--window-id=0x4000a8" this is only the part after the equals sign, "0x4000a8". For a
  // missing or refused value it is the argument as typed, so "--layer=top" stays whole while
  // "--layer", "Background" gives "--layer".
  const char* text;
};

// GoogleTest finds this overload through the namespace of the case type, so it has to stay beside
// the struct. Without it a failing case would be shown as raw bytes. The expected values are left
// out because the failed comparison prints them itself.
void PrintTo(const ArgumentsCase& c, std::ostream* out) {
  PrintArguments(c.arguments, out);
}

// The fixture holds no state; it ties the case type to the TEST_P below and to the suite's
// instantiation, which must both use this name.
class ReadSaverArgumentsTest : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(ReadSaverArgumentsTest, ChoosesTheRun) {
  const SaverArguments read = Read(GetParam().arguments);
  // Both checks are EXPECT, so a case with the wrong run still reports its text as well, which
  // often shows which argument was taken for what.
  EXPECT_EQ(read.run, GetParam().run);
  EXPECT_EQ(read.text, GetParam().text);
}

// A test's name ends in its case's index, so a case put in the middle renumbers those after it.
// The reading goes from left to right and a value is consumed with its option: in "--window-id",
// "--help" the second word is the id and asks for no help, while in "--window-id", "5", "--help"
// it stands alone and decides the run. For a conflict, text is the bare name of the option that
// the error blames: --x11 against a Wayland option, and the Wayland option against --root or a
// window id, as "--layer" for "--layer=background", "-window-id", "7".
INSTANTIATE_TEST_SUITE_P(
    Forms, ReadSaverArgumentsTest,
    testing::Values(
        // The Windows switches and anything else are WinMain's.
        ArgumentsCase{{}, SaverRun::kWindows, ""}, ArgumentsCase{{"/s"}, SaverRun::kWindows, ""},
        ArgumentsCase{{"-S"}, SaverRun::kWindows, ""},
        ArgumentsCase{{"/c"}, SaverRun::kWindows, ""},
        ArgumentsCase{{"/p", "1234"}, SaverRun::kWindows, ""},
        ArgumentsCase{{"-"}, SaverRun::kWindows, ""},
        ArgumentsCase{{"-help"}, SaverRun::kWindows, ""},
        ArgumentsCase{{"-ROOT"}, SaverRun::kWindows, ""},
        // The daemons' forms, with one dash or two.
        ArgumentsCase{{"--root"}, SaverRun::kInRoot, ""},
        ArgumentsCase{{"-root"}, SaverRun::kInRoot, ""},
        ArgumentsCase{{"--window-id", "0x4000a8"}, SaverRun::kInWindow, "0x4000a8"},
        ArgumentsCase{{"-window-id", "4194472"}, SaverRun::kInWindow, "4194472"},
        ArgumentsCase{{"--window-id=0x4000a8"}, SaverRun::kInWindow, "0x4000a8"},
        ArgumentsCase{{"-window-id=12"}, SaverRun::kInWindow, "12"},
        // The value is taken as it is; it is judged later.
        ArgumentsCase{{"--window-id", " x "}, SaverRun::kInWindow, " x "},
        ArgumentsCase{{"--window-id", "--help"}, SaverRun::kInWindow, "--help"},
        // A window id beats --root wherever it stands; the last one counts.
        ArgumentsCase{{"--root", "--window-id", "7"}, SaverRun::kInWindow, "7"},
        ArgumentsCase{{"-window-id", "7", "-root"}, SaverRun::kInWindow, "7"},
        ArgumentsCase{{"-window-id", "7", "--window-id", "9"}, SaverRun::kInWindow, "9"},
        // Other arguments beside the daemons' are ignored.
        ArgumentsCase{{"--root", "/s"}, SaverRun::kInRoot, ""},
        ArgumentsCase{{"-fps", "-root"}, SaverRun::kInRoot, ""},
        // --help, and the first unknown double-dash argument, decide.
        ArgumentsCase{{"--help"}, SaverRun::kHelp, ""},
        ArgumentsCase{{"--root", "--help"}, SaverRun::kHelp, ""},
        ArgumentsCase{{"--window-id", "5", "--help"}, SaverRun::kHelp, ""},
        ArgumentsCase{{"--help", "--bogus"}, SaverRun::kHelp, ""},
        ArgumentsCase{{"--bogus", "--help"}, SaverRun::kUsageError, "--bogus"},
        // --version likewise; with one dash it is WinMain's.
        ArgumentsCase{{"--version"}, SaverRun::kVersion, ""},
        ArgumentsCase{{"/s", "--version"}, SaverRun::kVersion, ""},
        ArgumentsCase{{"--version", "--help"}, SaverRun::kVersion, ""},
        ArgumentsCase{{"--window-id", "5", "--version"}, SaverRun::kVersion, ""},
        ArgumentsCase{{"-version"}, SaverRun::kWindows, ""},
        ArgumentsCase{{"--"}, SaverRun::kUsageError, "--"},
        ArgumentsCase{{"--ROOT"}, SaverRun::kUsageError, "--ROOT"},
        ArgumentsCase{{"/s", "--roots"}, SaverRun::kUsageError, "--roots"},
        // A window id without its value.
        ArgumentsCase{{"--window-id"}, SaverRun::kUsageError, "--window-id"},
        ArgumentsCase{{"--root", "-window-id"}, SaverRun::kUsageError, "-window-id"},
        // The backend's options go with the Windows switches.
        ArgumentsCase{{"--wayland", "/s"}, SaverRun::kWindows, ""},
        ArgumentsCase{{"/c", "--x11"}, SaverRun::kWindows, ""},
        ArgumentsCase{{"--x11", "--root"}, SaverRun::kInRoot, ""},
        ArgumentsCase{{"--x11", "--window-id", "7"}, SaverRun::kInWindow, "7"},
        // An option without its value, or with a value it cannot take.
        ArgumentsCase{{"--output"}, SaverRun::kUsageError, "--output"},
        ArgumentsCase{{"--output="}, SaverRun::kUsageError, "--output="},
        ArgumentsCase{{"--layer"}, SaverRun::kUsageError, "--layer"},
        ArgumentsCase{{"--layer", "Background"}, SaverRun::kUsageError, "--layer"},
        ArgumentsCase{{"--layer=top"}, SaverRun::kUsageError, "--layer=top"},
        // Ours have two dashes only; with one they are WinMain's.
        ArgumentsCase{{"-wayland"}, SaverRun::kWindows, ""},
        ArgumentsCase{{"--Wayland"}, SaverRun::kUsageError, "--Wayland"},
        // Options that exclude each other: the later one is at fault.
        ArgumentsCase{{"--x11", "--wayland"}, SaverRun::kUsageError, "--x11"},
        ArgumentsCase{{"--layer", "overlay", "--x11"}, SaverRun::kUsageError, "--x11"},
        ArgumentsCase{{"--output", "DP-1", "--x11"}, SaverRun::kUsageError, "--x11"},
        ArgumentsCase{{"--root", "--wayland"}, SaverRun::kUsageError, "--wayland"},
        ArgumentsCase{
            {"--layer=background", "-window-id", "7"}, SaverRun::kUsageError, "--layer"}));

// What the backend's options ask for, the message of a usage error, and the
// arguments left to WinMain.
struct BackendOptionsCase {
  std::vector<const char*> arguments;  // after the program name
  // kAny means that no argument asked for a backend. --output or --layer alone is enough to make
  // this kWayland.
  SaverBackend backend;
  // Empty when no --output was given; with several, the value of the last one.
  const char* output;
  SaverLayer layer;
  // What remains in its old order once the program name, the backend's options and their values
  // are taken out. "--output", "HDMI-A-1", "/s" leaves just "/s"; if the value stayed behind,
  // WinMain would see the output's name before its switch.
  std::vector<std::string> windowsArguments;
  // Empty unless the run is a usage error.
  const char* problem;
};

void PrintTo(const BackendOptionsCase& c, std::ostream* out) {
  PrintArguments(c.arguments, out);
}

class BackendOptionsTest : public testing::TestWithParam<BackendOptionsCase> {};

// The run itself is not part of these cases. They cover the fields that ReadSaverArgumentsTest
// doesn't compare.
TEST_P(BackendOptionsTest, AreReadAndLeftOutOfTheWindowsArguments) {
  const SaverArguments read = Read(GetParam().arguments);
  // Compared before the early return, so that a usage error has its message checked and a good
  // command line is shown to leave the message empty.
  EXPECT_EQ(read.problem, GetParam().problem);
  // After a usage error the remaining fields are not compared. The kAny, kDefault and empty lists
  // in the error cases only fill the struct and promise nothing: "--wayland", "--x11" is listed
  // with kAny, yet no check relies on it.
  if (read.run == SaverRun::kUsageError) return;
  EXPECT_EQ(read.backend, GetParam().backend);
  EXPECT_EQ(read.output, GetParam().output);
  EXPECT_EQ(read.layer, GetParam().layer);
  EXPECT_EQ(read.windowsArguments, GetParam().windowsArguments);
}

// The messages repeat an option with the dashes the user typed, hence "-window-id needs a window
// id" and "--output cannot be used with -root". Unknown options and refused values are put in
// quotes, known options are not. In "--output", "/s" the switch is used up as the output's name,
// so nothing is left for WinMain.
INSTANTIATE_TEST_SUITE_P(
    Forms, BackendOptionsTest,
    testing::Values(
        BackendOptionsCase{{"/s"}, SaverBackend::kAny, "", SaverLayer::kDefault, {"/s"}, ""},
        BackendOptionsCase{
            {"/p", "1234"}, SaverBackend::kAny, "", SaverLayer::kDefault, {"/p", "1234"}, ""},
        BackendOptionsCase{
            {"--wayland", "/s"}, SaverBackend::kWayland, "", SaverLayer::kDefault, {"/s"}, ""},
        BackendOptionsCase{
            {"/s", "--x11"}, SaverBackend::kX11, "", SaverLayer::kDefault, {"/s"}, ""},
        // --output and --layer are Wayland's, so they ask for it.
        BackendOptionsCase{{"--output", "HDMI-A-1", "/s"},
                           SaverBackend::kWayland,
                           "HDMI-A-1",
                           SaverLayer::kDefault,
                           {"/s"},
                           ""},
        BackendOptionsCase{{"--output=DP-2", "--output", "DP-3"},
                           SaverBackend::kWayland,
                           "DP-3",
                           SaverLayer::kDefault,
                           {},
                           ""},
        BackendOptionsCase{
            {"--layer", "background"}, SaverBackend::kWayland, "", SaverLayer::kBackground, {}, ""},
        BackendOptionsCase{{"/s", "--layer=overlay", "--wayland"},
                           SaverBackend::kWayland,
                           "",
                           SaverLayer::kOverlay,
                           {"/s"},
                           ""},
        // The value is taken as it is, a dash or a switch included.
        BackendOptionsCase{
            {"--output", "/s"}, SaverBackend::kWayland, "/s", SaverLayer::kDefault, {}, ""},
        // Each error says what is wrong in one line.
        BackendOptionsCase{{"--bogus"},
                           SaverBackend::kAny,
                           "",
                           SaverLayer::kDefault,
                           {},
                           "unknown option \"--bogus\""},
        BackendOptionsCase{{"-window-id"},
                           SaverBackend::kAny,
                           "",
                           SaverLayer::kDefault,
                           {},
                           "-window-id needs a window id"},
        BackendOptionsCase{{"--output"},
                           SaverBackend::kAny,
                           "",
                           SaverLayer::kDefault,
                           {},
                           "--output needs the name of an output"},
        BackendOptionsCase{{"--layer"},
                           SaverBackend::kAny,
                           "",
                           SaverLayer::kDefault,
                           {},
                           "--layer needs background or overlay"},
        BackendOptionsCase{{"--layer", "top"},
                           SaverBackend::kAny,
                           "",
                           SaverLayer::kDefault,
                           {},
                           "--layer \"top\" is neither background nor overlay"},
        BackendOptionsCase{{"--wayland", "--x11"},
                           SaverBackend::kAny,
                           "",
                           SaverLayer::kDefault,
                           {},
                           "--x11 cannot be used with --wayland"},
        BackendOptionsCase{{"--layer", "overlay", "--x11"},
                           SaverBackend::kAny,
                           "",
                           SaverLayer::kDefault,
                           {},
                           "--x11 cannot be used with --layer"},
        BackendOptionsCase{{"-root", "--output", "DP-1"},
                           SaverBackend::kAny,
                           "",
                           SaverLayer::kDefault,
                           {},
                           "--output cannot be used with -root"}));

// --samples goes with every run, and leaves the rest to WinMain.
struct SamplesOptionCase {
  std::vector<const char*> arguments;  // after the program name
  SaverRun run;
  // kSamplesNotGiven stands for a command line without --samples. It has its own name because 0 is
  // a count that can be asked for, as the "--samples", "0" case does.
  int samples;
  // The option and its count are removed wherever they stand: both "--samples", "0", "/s" and
  // "/s", "--samples=2" leave only "/s".
  std::vector<std::string> windowsArguments;
  const char* problem;
};

void PrintTo(const SamplesOptionCase& c, std::ostream* out) {
  PrintArguments(c.arguments, out);
}

class SamplesOptionTest : public testing::TestWithParam<SamplesOptionCase> {};

// Unlike the backend cases, these compare the run too, since --samples must not change which run
// the other arguments choose.
TEST_P(SamplesOptionTest, IsReadWithItsCount) {
  const SaverArguments read = Read(GetParam().arguments);
  EXPECT_EQ(read.run, GetParam().run);
  EXPECT_EQ(read.problem, GetParam().problem);
  // A refused count leaves nothing further to compare, so the kSamplesNotGiven in the error cases
  // is a filler and not an expected result.
  if (read.run == SaverRun::kUsageError) return;
  EXPECT_EQ(read.samples, GetParam().samples);
  EXPECT_EQ(read.windowsArguments, GetParam().windowsArguments);
}

// A missing value and an empty one are different errors: "--samples" at the end says what it
// needs, while "--samples=" has a value, the empty text, and is told that "" is none of the
// counts. The word after --samples is taken as its value before it is judged, so "--samples", "/s"
// is an error about "/s" and not a missing count. With one dash neither word is ours, and both
// "-samples" and "4" go on to WinMain.
INSTANTIATE_TEST_SUITE_P(
    Forms, SamplesOptionTest,
    testing::Values(
        SamplesOptionCase{{"/s"}, SaverRun::kWindows, kSamplesNotGiven, {"/s"}, ""},
        SamplesOptionCase{{"--samples", "0", "/s"}, SaverRun::kWindows, 0, {"/s"}, ""},
        SamplesOptionCase{{"/s", "--samples=2"}, SaverRun::kWindows, 2, {"/s"}, ""},
        SamplesOptionCase{{"--samples", "4", "--wayland"}, SaverRun::kWindows, 4, {}, ""},
        SamplesOptionCase{{"--root", "--samples", "8"}, SaverRun::kInRoot, 8, {}, ""},
        SamplesOptionCase{{"--samples=4", "--window-id", "7"}, SaverRun::kInWindow, 4, {}, ""},
        // The last one counts.
        SamplesOptionCase{{"--samples", "8", "--samples", "0"}, SaverRun::kWindows, 0, {}, ""},
        SamplesOptionCase{{"--samples"},
                          SaverRun::kUsageError,
                          kSamplesNotGiven,
                          {},
                          "--samples needs 0, 2, 4 or 8"},
        SamplesOptionCase{{"--samples", "3"},
                          SaverRun::kUsageError,
                          kSamplesNotGiven,
                          {},
                          "--samples \"3\" is none of 0, 2, 4 and 8"},
        SamplesOptionCase{{"--samples=16"},
                          SaverRun::kUsageError,
                          kSamplesNotGiven,
                          {},
                          "--samples \"16\" is none of 0, 2, 4 and 8"},
        SamplesOptionCase{{"--samples", "/s"},
                          SaverRun::kUsageError,
                          kSamplesNotGiven,
                          {},
                          "--samples \"/s\" is none of 0, 2, 4 and 8"},
        SamplesOptionCase{{"--samples="},
                          SaverRun::kUsageError,
                          kSamplesNotGiven,
                          {},
                          "--samples \"\" is none of 0, 2, 4 and 8"},
        // Our own options have two dashes only.
        SamplesOptionCase{
            {"-samples", "4"}, SaverRun::kWindows, kSamplesNotGiven, {"-samples", "4"}, ""}));

// One text for the count reader. When valid is false, samples is a filler: the test then expects
// the caller's variable to be untouched.
struct SampleCountCase {
  const char* text;
  bool valid;
  int samples;
};

void PrintTo(const SampleCountCase& c, std::ostream* out) {
  PrintQuoted(c.text, out);
}

class ReadSampleCountTest : public testing::TestWithParam<SampleCountCase> {};

TEST_P(ReadSampleCountTest, TakesZeroTwoFourOrEight) {
  // The start value is none of the accepted counts, so a write by a refused text would show.
  // Starting from 0 would hide a reader that clears the result before it fails.
  int samples = -7;
  // For "3" this must return false and leave -7 in place; for " \t4\n" it must return true and
  // store 4.
  EXPECT_EQ(ReadSampleCount(GetParam().text, &samples), GetParam().valid);
  // Only a valid count is written.
  EXPECT_EQ(samples, GetParam().valid ? GetParam().samples : -7);
}

// Blanks around the count are dropped, but a blank inside, as in "4 4", refuses it. The text must
// then be exactly one of the four digits: "04" is refused although its value is 4, and "16"
// although it is a power of two. Window ids are read more loosely and do take leading zeros.
INSTANTIATE_TEST_SUITE_P(
    Forms, ReadSampleCountTest,
    testing::Values(SampleCountCase{"0", true, 0}, SampleCountCase{"2", true, 2},
                    SampleCountCase{"4", true, 4}, SampleCountCase{"8", true, 8},
                    SampleCountCase{" \t4\n", true, 4}, SampleCountCase{"", false, 0},
                    SampleCountCase{" ", false, 0}, SampleCountCase{"1", false, 0},
                    SampleCountCase{"3", false, 0}, SampleCountCase{"16", false, 0},
                    SampleCountCase{"04", false, 0}, SampleCountCase{"4x", false, 0},
                    SampleCountCase{"-4", false, 0}, SampleCountCase{"4 4", false, 0}));

// The result pointer is null as well, so a refused text has to return without writing through it.
TEST(ReadSampleCountEdgeTest, NullIsNoCount) {
  EXPECT_FALSE(ReadSampleCount(nullptr, nullptr));
}

TEST(ReadSaverArgumentsEdgeTest, TakesMissingArgumentsAsEmpty) {
  // With a count of 0 there is not even a program name, so the array must not be touched. The
  // outcome is the same as for a bare program name: the Windows run.
  EXPECT_EQ(ReadSaverArguments(0, nullptr).run, SaverRun::kWindows);
  // The null entry lies within the count of 3. It must neither end the reading nor be
  // dereferenced, or "--root" behind it would not be reached and the run would not be kInRoot.
  const char* argv[] = {"lumora", nullptr, "--root"};
  EXPECT_EQ(ReadSaverArguments(3, argv).run, SaverRun::kInRoot);
}

// One text for the window id reader. The outcome has three values so that a text that is no number
// can be told from a number that cannot be an id; id counts only for kValid.
struct WindowIdCase {
  const char* text;
  WindowIdReading reading;
  uint32_t id;
};

void PrintTo(const WindowIdCase& c, std::ostream* out) {
  PrintQuoted(c.text, out);
}

class ReadWindowIdTest : public testing::TestWithParam<WindowIdCase> {};

TEST_P(ReadWindowIdTest, ReadsHexAndDecimalWithBlanksAround) {
  // This start value is above 0x1fffffff, the largest id accepted below, so it can't be mistaken
  // for the id of a valid case.
  uint32_t id = 0xdeadbeef;
  // "0x4000a8" and "4194472" are the same number, 4 * 1048576 + 168, and must both store it.
  EXPECT_EQ(ReadWindowId(GetParam().text, &id), GetParam().reading);
  // Only a valid id is written.
  EXPECT_EQ(id, GetParam().reading == WindowIdReading::kValid ? GetParam().id : 0xdeadbeef);
}

// Valid ids run from 1 to 0x1fffffff, which is 536870911; 536870912, the same as 0x20000000, is
// the first one too large. The longer numbers guard against wrapping: 4294967296 is 2 to the 32nd
// and would become 0 in 32 bits, and the last two don't fit in 64 bits either. The length of the
// text is no measure of that, since 42 behind 26 zeros is still valid. If the decimal reading let
// hex letters through, "12a" would pass as 12 * 10 + 10 = 130.
INSTANTIATE_TEST_SUITE_P(
    Forms, ReadWindowIdTest,
    testing::Values(WindowIdCase{"0x4000a8", WindowIdReading::kValid, 0x4000a8},
                    WindowIdCase{"0X4000A8", WindowIdReading::kValid, 0x4000a8},
                    WindowIdCase{"4194472", WindowIdReading::kValid, 4194472},
                    WindowIdCase{" \t4194472\n", WindowIdReading::kValid, 4194472},
                    WindowIdCase{"  0x1fffffff  ", WindowIdReading::kValid, 0x1fffffff},
                    WindowIdCase{"1", WindowIdReading::kValid, 1},
                    // A leading zero is decimal, not octal.
                    WindowIdCase{"010", WindowIdReading::kValid, 10},
                    WindowIdCase{"0000000000000000000000000042", WindowIdReading::kValid, 42},
                    WindowIdCase{"", WindowIdReading::kNotANumber, 0},
                    WindowIdCase{"   ", WindowIdReading::kNotANumber, 0},
                    WindowIdCase{"0x", WindowIdReading::kNotANumber, 0},
                    WindowIdCase{"x12", WindowIdReading::kNotANumber, 0},
                    WindowIdCase{"12x", WindowIdReading::kNotANumber, 0},
                    WindowIdCase{"0x12g", WindowIdReading::kNotANumber, 0},
                    WindowIdCase{"1 2", WindowIdReading::kNotANumber, 0},
                    WindowIdCase{"-5", WindowIdReading::kNotANumber, 0},
                    WindowIdCase{"+5", WindowIdReading::kNotANumber, 0},
                    WindowIdCase{"0x-5", WindowIdReading::kNotANumber, 0},
                    WindowIdCase{"12abc", WindowIdReading::kNotANumber, 0},
                    // Hex letters are no decimal digits, 'a' (ten) included.
                    WindowIdCase{"12a", WindowIdReading::kNotANumber, 0},
                    WindowIdCase{"12b", WindowIdReading::kNotANumber, 0},
                    WindowIdCase{"12c", WindowIdReading::kNotANumber, 0},
                    WindowIdCase{"12d", WindowIdReading::kNotANumber, 0},
                    WindowIdCase{"12e", WindowIdReading::kNotANumber, 0},
                    WindowIdCase{"12F", WindowIdReading::kNotANumber, 0},
                    WindowIdCase{"0a", WindowIdReading::kNotANumber, 0},
                    WindowIdCase{"0xfg", WindowIdReading::kNotANumber, 0},
                    WindowIdCase{"0x1G", WindowIdReading::kNotANumber, 0},
                    WindowIdCase{"0xz", WindowIdReading::kNotANumber, 0},
                    WindowIdCase{"0", WindowIdReading::kOutOfRange, 0},
                    WindowIdCase{"0x0", WindowIdReading::kOutOfRange, 0},
                    WindowIdCase{"0x20000000", WindowIdReading::kOutOfRange, 0},
                    WindowIdCase{"536870912", WindowIdReading::kOutOfRange, 0},
                    WindowIdCase{"4294967296", WindowIdReading::kOutOfRange, 0},
                    WindowIdCase{"0xffffffffffffffffffff", WindowIdReading::kOutOfRange, 0},
                    WindowIdCase{"99999999999999999999999999", WindowIdReading::kOutOfRange, 0}));

// Null is treated like an empty text, not as a number out of range. The id pointer is null too, so
// this outcome must not write through it.
TEST(ReadWindowIdEdgeTest, NullIsNotANumber) {
  EXPECT_EQ(ReadWindowId(nullptr, nullptr), WindowIdReading::kNotANumber);
}

// Null, the empty text and a text of nothing but blanks, tabs and newlines give the same answer,
// so a caller needs no null check of its own first.
TEST(BlankOrMissingTest, CountsOnlyBlanksAsUnset) {
  EXPECT_TRUE(BlankOrMissing(nullptr));
  EXPECT_TRUE(BlankOrMissing(""));
  EXPECT_TRUE(BlankOrMissing(" \t\n"));
  // One character that is no blank is enough, whatever its value: " 0 " counts as set, even though
  // it reads as zero and has blanks on both sides.
  EXPECT_FALSE(BlankOrMissing(" 0 "));
  EXPECT_FALSE(BlankOrMissing("x"));
}

}  // namespace

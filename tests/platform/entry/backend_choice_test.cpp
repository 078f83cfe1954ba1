// The backend's choice from the arguments and the environment: the rule on
// situations given directly, and the run's situation gathered from its
// arguments as read and from the process's environment, as the entry asks.

#include "platform/entry/backend_choice.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix/posix_saver_arguments.h"

namespace {

// One row for ChooseBackend: a situation and the value expected in each field of the answer. In
// the table below, waylandForced is true just in the rows whose request is kAskWayland; Wayland
// found through the environment alone leaves it false.
struct ChoiceCase {
  const char* name;
  BackendSituation situation;
  Backend backend;
  bool waylandForced;
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the namespace of
// ChoiceCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* out) {
  *out << c.name;
}

// A null pointer stands for an unset variable, while blank text goes through untouched, so the
// rule under test must treat it as unset itself. The three strings share a type: swapping two of
// them still compiles and quietly tests another situation.
BackendSituation Situation(BackendRequest request, bool embedded, const char* xscreensaverWindow,
                           const char* waylandDisplay, const char* display, bool socket) {
  BackendSituation situation;
  situation.request = request;
  situation.embeddedArguments = embedded;
  situation.xscreensaverWindow = xscreensaverWindow;
  situation.waylandDisplay = waylandDisplay;
  situation.display = display;
  situation.waylandSocketInRuntimeDir = socket;
  return situation;
}

// kAny and the kAsk names are what a run requests; kX11 and kWayland are what the choice answers.
constexpr BackendRequest kAny = BackendRequest::kAny;
constexpr BackendRequest kAskX11 = BackendRequest::kX11;
constexpr BackendRequest kAskWayland = BackendRequest::kWayland;
constexpr Backend kX11 = Backend::kX11;
constexpr Backend kWayland = Backend::kWayland;

class ChooseBackendTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(ChooseBackendTest, FollowsTheArgumentsThenTheEnvironment) {
  const BackendChoice choice = ChooseBackend(GetParam().situation);
  EXPECT_EQ(choice.backend, GetParam().backend);
  EXPECT_EQ(choice.waylandForced, GetParam().waylandForced);
}

// The order of precedence shows in pairs of rows. DISPLAY ":0" with a socket present gives X11, so
// DISPLAY outranks the socket; with DISPLAY "\t" the same socket gives Wayland, because blank text
// counts as unset.
INSTANTIATE_TEST_SUITE_P(
    Situations, ChooseBackendTest,
    testing::Values(
        // The environment alone.
        ChoiceCase{"WaylandDisplayEvenBesideXWaylandsDisplay",
                   Situation(kAny, false, nullptr, "wayland-1", ":0", false), kWayland, false},
        ChoiceCase{"WaylandDisplayAlone",
                   Situation(kAny, false, nullptr, "wayland-0", nullptr, false), kWayland, false},
        ChoiceCase{"DisplayAlone", Situation(kAny, false, nullptr, nullptr, ":0", true), kX11,
                   false},
        ChoiceCase{"BlankWaylandDisplayIsUnset", Situation(kAny, false, nullptr, " ", ":0", false),
                   kX11, false},
        ChoiceCase{"SocketInTheRuntimeFolder",
                   Situation(kAny, false, nullptr, nullptr, nullptr, true), kWayland, false},
        ChoiceCase{"SocketBesideABlankDisplay", Situation(kAny, false, nullptr, "", "\t", true),
                   kWayland, false},
        // With nothing at all, X11 says that it has no display.
        ChoiceCase{"Nothing", Situation(kAny, false, nullptr, nullptr, nullptr, false), kX11,
                   false},
        // --x11 and --wayland (or --layer) force one.
        ChoiceCase{"X11AskedBesideAWaylandDisplay",
                   Situation(kAskX11, false, nullptr, "wayland-1", ":0", true), kX11, false},
        ChoiceCase{"WaylandAskedBesideADisplay",
                   Situation(kAskWayland, false, nullptr, nullptr, ":0", false), kWayland, true},
        ChoiceCase{"WaylandAskedWithNothing",
                   Situation(kAskWayland, false, nullptr, nullptr, nullptr, false), kWayland, true},
        // The embedded forms always take X11.
        ChoiceCase{"RootOrWindowIdBesideAWaylandDisplay",
                   Situation(kAny, true, nullptr, "wayland-1", ":0", true), kX11, false},
        ChoiceCase{"XscreensaverWindowBesideAWaylandDisplay",
                   Situation(kAny, false, "0x400007", "wayland-1", ":0", true), kX11, false},
        ChoiceCase{"XscreensaverWindowWithX11Asked",
                   Situation(kAskX11, false, "0x400007", "wayland-1", nullptr, true), kX11, false},
        ChoiceCase{"BlankXscreensaverWindowIsUnset",
                   Situation(kAny, false, "  ", "wayland-1", ":0", false), kWayland, false},
        // An inherited variable does not outweigh Wayland asked for by name.
        ChoiceCase{"WaylandAskedBesideXscreensaverWindow",
                   Situation(kAskWayland, false, "0x400007", nullptr, ":0", false), kWayland,
                   true}));

// A run as the entry sees it: the variables set (the others unset), and
// whether the runtime folder holds a socket wayland-0.
struct RunEnvironment {
  // In this and the next two fields null removes the variable from the process, whereas an empty
  // string would set it to empty.
  const char* xscreensaverWindow;
  const char* waylandDisplay;
  const char* display;
  bool socket;
};

RunEnvironment Env(const char* xscreensaverWindow, const char* waylandDisplay, const char* display,
                   bool socket) {
  return RunEnvironment{xscreensaverWindow, waylandDisplay, display, socket};
}

struct RunCase {
  // Becomes part of the test's name through the generator at the end of the table, so it must be
  // unique and hold only letters, digits and underscores.
  const char* name;
  // The arguments after the program name, separated by blanks.
  const char* arguments;
  RunEnvironment environment;
  Backend backend;
  bool waylandForced;
};

void PrintTo(const RunCase& c, std::ostream* out) {
  *out << c.name;
}

// Removing matters as much as setting: a DISPLAY or WAYLAND_DISPLAY inherited from the desktop
// that runs the tests would otherwise decide the case.
void SetOrUnset(const char* name, const char* value) {
  if (value != nullptr) {
    setenv(name, value, 1);
  } else {
    unsetenv(name);
  }
}

// Gives each case its own runtime folder and environment. The variables belong to the whole
// process, so SetUp writes all four every time and no case sees the values of the one before.
class RunBackendTest : public testing::TestWithParam<RunCase> {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so this must be a writable array, and runtime may copy it
    // only after the call.
    char pattern[] = "/tmp/lumora-runtime-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    runtime = pattern;
    const RunEnvironment& environment = GetParam().environment;
    // A plain file under the socket's name is enough for the rows that expect Wayland from it. The
    // temporary stream closes at the end of the statement, so the file exists before the test body
    // looks.
    if (environment.socket) std::ofstream(runtime + "/wayland-0").put('\n');
    // Set even when the case wants no socket: the empty folder then hides a real compositor's
    // socket in the user's own runtime folder.
    SetOrUnset("XDG_RUNTIME_DIR", runtime.c_str());
    SetOrUnset("XSCREENSAVER_WINDOW", environment.xscreensaverWindow);
    SetOrUnset("WAYLAND_DISPLAY", environment.waylandDisplay);
    SetOrUnset("DISPLAY", environment.display);
  }

  void TearDown() override {
    // With an error code remove_all reports failure without throwing, so a folder that can't be
    // deleted doesn't fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(runtime, ignored);
  }

  std::string runtime;
};

TEST_P(RunBackendTest, TheArgumentsAsReadAndTheEnvironmentChooseTheBackend) {
  // The program name takes the first place, as in a real argv: "--window-id 0x400007" arrives as
  // three words.
  std::vector<std::string> words = {"lumora"};
  std::istringstream arguments(GetParam().arguments);
  for (std::string word; arguments >> word;) words.push_back(word);
  std::vector<const char*> argv;
  // Pointers are taken only once words is complete, since a push_back that reallocates would leave
  // earlier ones dangling.
  for (const std::string& word : words) argv.push_back(word.c_str());
  const SaverArguments read = ReadSaverArguments(static_cast<int>(argv.size()), argv.data());
  // Stops a row with mistyped arguments here, with the reader's own message, instead of letting it
  // show up as a wrong backend.
  ASSERT_NE(read.run, SaverRun::kUsageError) << read.problem;
  const BackendChoice choice = ChooseBackend(SituationOfRun(read));
  EXPECT_EQ(choice.backend, GetParam().backend);
  EXPECT_EQ(choice.waylandForced, GetParam().waylandForced);
}

// The last two rows never say --wayland: --layer and --output each count as asking for it, so
// DISPLAY ":0" loses and waylandForced is true.
INSTANTIATE_TEST_SUITE_P(
    Runs, RunBackendTest,
    testing::Values(
        // The embedded forms draw into an X window: X11 at once, whatever
        // names a compositor.
        RunCase{"RootBesideAWaylandDisplay", "--root", Env(nullptr, "wayland-1", ":0", false), kX11,
                false},
        RunCase{"SingleDashRootBesideAWaylandDisplay", "-root",
                Env(nullptr, "wayland-1", ":0", true), kX11, false},
        RunCase{"RootBesideTheRuntimeSocketAlone", "--root", Env(nullptr, nullptr, nullptr, true),
                kX11, false},
        RunCase{"WindowIdBesideAWaylandDisplay", "--window-id 0x400007",
                Env(nullptr, "wayland-1", ":0", false), kX11, false},
        RunCase{"ScreensaverInsideXscreensaverWindow", "/s",
                Env("0x400007", "wayland-1", ":0", false), kX11, false},
        // Full screen: the environment, then the backend's own options.
        RunCase{"ScreensaverBesideBothDisplays", "/s", Env(nullptr, "wayland-1", ":0", false),
                kWayland, false},
        RunCase{"ScreensaverBesideTheRuntimeSocketAlone", "/s",
                Env(nullptr, nullptr, nullptr, true), kWayland, false},
        RunCase{"ScreensaverOnXAlone", "/s", Env(nullptr, nullptr, ":0", true), kX11, false},
        RunCase{"X11AskedBesideAWaylandDisplay", "--x11 /s", Env(nullptr, "wayland-1", ":0", false),
                kX11, false},
        RunCase{"LayerAsksForWayland", "--layer background", Env(nullptr, nullptr, ":0", false),
                kWayland, true},
        RunCase{"OutputAsksForWayland", "--output HEADLESS-2 /s",
                Env(nullptr, nullptr, ":0", false), kWayland, true}),
    [](const testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

}  // namespace

// The real executable on a private X server, driven by xdotool and judged by
// its exit code, the windows it shows, their pixels and the cursor: the mode
// switch, the configure box, and the screensaver's window, input and exit.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <ios>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "host/saver_window.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_test_client.h"

namespace {

const char kSaver[] = LUMORA_EXECUTABLE;
const char* const kSaverClass = kSaverWindowClass;
const char kBoxClass[] = "lumora-message-box";

pid_t Spawn(const std::vector<std::string>& argv, const char* directory = nullptr) {
  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (directory != nullptr && chdir(directory) != 0) _exit(126);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// The exit code, or -1 if the process did not end in time (it is killed),
// or -2 if it died of a signal.
int WaitForExit(pid_t pid, int timeoutMilliseconds = kWaitMilliseconds) {
  int status = 0;
  const bool ended = WaitUntil(
      "the process to end", [&] { return waitpid(pid, &status, WNOHANG) == pid; },
      [] { return "it still runs"; }, timeoutMilliseconds);
  if (!ended) {
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -2;
}

// Whether the process is still there; an ended one is left for WaitForExit.
bool Running(pid_t pid) {
  siginfo_t info = {};
  if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) return false;
  return info.si_pid == 0;
}

void Xdotool(std::vector<std::string> args) {
  args.insert(args.begin(), "xdotool");
  const pid_t pid = Spawn(args);
  // It closes its display on the way out, which waits for the server: the
  // server has taken its input once it has ended.
  ASSERT_EQ(WaitForExit(pid), 0) << "xdotool " << args[1];
}

std::string FolderOf(const std::string& path) {
  return path.substr(0, path.rfind('/'));
}

std::string WorkingDirectoryOf(pid_t pid) {
  char target[PATH_MAX] = {};
  const std::string link = "/proc/" + std::to_string(pid) + "/cwd";
  const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<size_t>(length)) : "";
}

class SaverExecutableTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(x.IsOpen()) << "run under with-xvfb.sh";
    // The pointer starts away from where the tests move it.
    Xdotool({"mousemove", "640", "700"});
  }

  void TearDown() override {
    if (pid > 0 && Running(pid)) WaitForExit(pid, 0);
  }

  // Waits until the saver window covers the screen with the pointer hidden
  // over it and the keyboard taken: the frame loop has started (the window
  // shows from its first frame on). From then on the frames drawn into the
  // window are counted.
  testing::AssertionResult WaitUntilRunning() {
    std::vector<unsigned long> windows;
    bool hidden = false;
    bool grabbed = false;
    const testing::AssertionResult shown = WaitUntil(
        "the saver window with the pointer hidden and the keyboard taken",
        [&] {
          windows = x.ShownWindowsOfClass(kSaverClass);
          hidden = x.CursorIsInvisible();
          grabbed = x.KeyboardIsGrabbedByAnother();
          return (windows.size() == 1 && hidden && grabbed) || !Running(pid);
        },
        [&] {
          return std::to_string(windows.size()) + " saver windows shown, the pointer " +
                 (hidden ? "hidden" : "shown") + ", the keyboard " +
                 (grabbed ? "taken" : "not taken");
        });
    if (!shown) return shown;
    if (!Running(pid)) {
      return testing::AssertionFailure()
             << "the saver ended with " << WaitForExit(pid, 0) << " before its window showed";
    }
    window = windows[0];
    if (!x.WatchDrawing(window)) return testing::AssertionFailure() << "no DAMAGE extension";
    return testing::AssertionSuccess();
  }

  testing::AssertionResult WaitForBox(unsigned long* box) {
    std::vector<unsigned long> boxes;
    const testing::AssertionResult shown = WaitUntil(
        "the message box",
        [&] {
          boxes = x.ShownWindowsOfClass(kBoxClass);
          return boxes.size() == 1 || !Running(pid);
        },
        [&] { return std::to_string(boxes.size()) + " boxes shown"; });
    if (!shown) return shown;
    if (boxes.size() != 1) {
      return testing::AssertionFailure()
             << "the saver ended with " << WaitForExit(pid, 0) << " before its box showed";
    }
    *box = boxes[0];
    return testing::AssertionSuccess();
  }

  // The box has drawn its text and button: more than the face colour shows.
  // The box paints once it has the keyboard, so input from here reaches it.
  testing::AssertionResult WaitForBoxPainted(unsigned long box) {
    const XTestClient::Geometry where = x.RootGeometry(box);
    size_t colours = 0;
    return WaitUntil(
        "the box's text and button",
        [&] {
          colours = x.ColourCount(box, 0, 0, where.width, where.height);
          return colours > 2;
        },
        [&] { return std::to_string(colours) + " colours"; });
  }

  // The saver has handled every input sent so far and runs on. Between two
  // frames the saver waits at least once for an answer from the server
  // (Mesa's software rasteriser asks for the window's geometry every frame),
  // so once the server has taken two frames after this client's round trip,
  // every event that came before that round trip is in the saver's queue;
  // the message pump after that frame handles them, and a third frame shows
  // that the saver went on drawing instead of closing.
  testing::AssertionResult HandledTheInputAndRunsOn() {
    x.StartCountingDrawings();
    int64_t frames = 0;
    const testing::AssertionResult drawn = WaitUntil(
        "three frames after the input",
        [&] {
          frames = x.DrawingsCounted();
          return frames >= 3 || !Running(pid);
        },
        [&] { return std::to_string(frames) + " frames"; });
    if (!drawn) return drawn;
    if (!Running(pid)) {
      return testing::AssertionFailure()
             << "the saver ended with " << WaitForExit(pid, 0) << " after " << frames << " frames";
    }
    if (x.ShownWindowsOfClass(kSaverClass).size() != 1) {
      return testing::AssertionFailure() << "the saver window is gone";
    }
    return testing::AssertionSuccess();
  }

  // The box has handled every input sent so far and is still open. The box
  // paints in answer to an exposure, its face first over the whole box, and
  // has painted already, so no paint is waiting. This client marks a pixel
  // that only the face covers, then exposes another pixel: the exposure
  // reaches the box after the input, so the mark is gone once the box has
  // handled the input and painted after it.
  testing::AssertionResult BoxHandledTheInput(unsigned long box) {
    const XTestClient::Geometry where = x.RootGeometry(box);
    const int markX = 1;
    const int markY = where.height - 2;
    constexpr uint32_t kMark = 0xff00ff;
    x.FillPixel(box, markX, markY, kMark);
    x.SendExposure(box, 0, 0, 1, 1);
    uint32_t pixel = kMark;
    const testing::AssertionResult painted = WaitUntil(
        "the box to paint over the mark",
        [&] {
          pixel = x.PixelAt(box, markX, markY);
          return pixel != kMark || !Running(pid);
        },
        [&] {
          std::ostringstream text;
          text << "pixel 0x" << std::hex << pixel;
          return text.str();
        });
    if (!painted) return painted;
    if (!Running(pid)) {
      return testing::AssertionFailure() << "the saver ended with " << WaitForExit(pid, 0);
    }
    if (x.ShownWindowsOfClass(kBoxClass).size() != 1) {
      return testing::AssertionFailure() << "the box is gone";
    }
    return testing::AssertionSuccess();
  }

  XTestClient x;
  pid_t pid = -1;
  unsigned long window = 0;
};

// Each configure switch shows the box; a different way of dismissing it each.
struct ConfigureCase {
  const char* commandSwitch;
  const char* dismissal;
};

void PrintTo(const ConfigureCase& c, std::ostream* out) {
  *out << c.commandSwitch << " dismissed by " << c.dismissal;
}

class ConfigureSwitchTest : public SaverExecutableTest,
                            public testing::WithParamInterface<ConfigureCase> {};

TEST_P(ConfigureSwitchTest, ShowsTheConfigureBoxAndExitsWhenItIsDismissed) {
  const ConfigureCase& c = GetParam();
  pid = Spawn({kSaver, c.commandSwitch});
  unsigned long box = 0;
  ASSERT_TRUE(WaitForBox(&box));
  bool exists = false;
  EXPECT_EQ(x.TextProperty(box, "_LUMORA_MESSAGE_TEXT", &exists), "No configuration available");
  EXPECT_EQ(x.TextProperty(box, "WM_NAME", &exists), "");
  EXPECT_TRUE(exists) << "the caption is empty, not missing";
  EXPECT_TRUE(x.ShownWindowsOfClass(kSaverClass).empty());
  const XTestClient::Geometry where = x.RootGeometry(box);
  ASSERT_TRUE(WaitForBoxPainted(box));

  const std::string dismissal = c.dismissal;
  if (dismissal == "click") {
    const std::vector<long> button = x.CardinalProperty(box, "_LUMORA_OK_BUTTON");
    ASSERT_EQ(button.size(), 4u);
    // A click beside the button does nothing.
    Xdotool({"mousemove", std::to_string(where.x + 2), std::to_string(where.y + 2), "click", "1"});
    ASSERT_TRUE(BoxHandledTheInput(box));
    Xdotool({"mousemove", std::to_string(where.x + button[0] + button[2] / 2),
             std::to_string(where.y + button[1] + button[3] / 2), "click", "1"});
  } else {
    // A key that is none of the dismissing ones does nothing.
    Xdotool({"key", "a"});
    ASSERT_TRUE(BoxHandledTheInput(box));
    Xdotool({"key", dismissal});
  }
  EXPECT_EQ(WaitForExit(pid), 0);
  EXPECT_TRUE(x.ShownWindowsOfClass(kBoxClass).empty());
  EXPECT_TRUE(x.ShownWindowsOfClass(kSaverClass).empty());
}

INSTANTIATE_TEST_SUITE_P(Switches, ConfigureSwitchTest,
                         testing::Values(ConfigureCase{"/c", "Return"},
                                         ConfigureCase{"-C", "click"}, ConfigureCase{"c", "space"},
                                         ConfigureCase{"/C", "Escape"}));

// The backend's options are the layer's: WinMain sees the switch alone.
TEST_F(SaverExecutableTest, BackendOptionsLeaveTheSwitchToWinMain) {
  pid = Spawn({kSaver, "--x11", "/c"});
  unsigned long box = 0;
  ASSERT_TRUE(WaitForBox(&box));
  bool exists = false;
  EXPECT_EQ(x.TextProperty(box, "_LUMORA_MESSAGE_TEXT", &exists), "No configuration available");
  ASSERT_TRUE(WaitForBoxPainted(box));
  Xdotool({"key", "Return"});
  EXPECT_EQ(WaitForExit(pid), 0);
}

class OtherCommandLineTest : public SaverExecutableTest,
                             public testing::WithParamInterface<std::vector<std::string>> {};

TEST_P(OtherCommandLineTest, ExitsAtOnceShowingNothing) {
  std::vector<std::string> argv = {kSaver};
  argv.insert(argv.end(), GetParam().begin(), GetParam().end());
  pid = Spawn(argv);
  // Looks for windows the whole time it runs.
  bool shown = false;
  EXPECT_TRUE(WaitUntil(
      "the saver to end",
      [&] {
        shown = shown || !x.ShownWindowsOfClass(kSaverClass).empty() ||
                !x.ShownWindowsOfClass(kBoxClass).empty();
        return !Running(pid);
      },
      [] { return "it still runs"; }));
  EXPECT_EQ(WaitForExit(pid, 0), 0);
  EXPECT_FALSE(shown);
}

INSTANTIATE_TEST_SUITE_P(Lines, OtherCommandLineTest,
                         testing::Values(std::vector<std::string>{"/s1"},
                                         std::vector<std::string>{"/s "},
                                         std::vector<std::string>{"/p", "1234"},
                                         std::vector<std::string>{"/c:1234"},
                                         std::vector<std::string>{}));

TEST_F(SaverExecutableTest, CoversTheScreenFromItsOwnFolderAndTheEighthMoveEndsIt) {
  pid = Spawn({kSaver, "/s"}, "/");
  ASSERT_TRUE(WaitUntilRunning());
  EXPECT_EQ(WorkingDirectoryOf(pid), FolderOf(kSaver));

  const XTestClient::Geometry screen = x.ScreenSize();
  const XTestClient::Geometry geometry = x.RootGeometry(window);
  EXPECT_EQ(geometry.x, 0);
  EXPECT_EQ(geometry.y, 0);
  EXPECT_EQ(geometry.width, screen.width);
  EXPECT_EQ(geometry.height, screen.height);
  EXPECT_TRUE(x.IsOverrideRedirect(window));
  EXPECT_TRUE(x.KeyboardIsGrabbedByAnother());
  // Frames are drawn: the cleared black replaces the white background.
  uint32_t corners[2] = {};
  EXPECT_TRUE(WaitUntil(
      "black corners",
      [&] {
        corners[0] = x.PixelAt(window, 1, 1);
        corners[1] = x.PixelAt(window, screen.width - 2, screen.height - 2);
        return corners[0] == 0x000000u && corners[1] == 0x000000u;
      },
      [&] {
        std::ostringstream text;
        text << std::hex << "corners 0x" << corners[0] << " and 0x" << corners[1];
        return text.str();
      }));

  for (int move = 1; move <= 7; ++move) {
    Xdotool({"mousemove", std::to_string(100 + 10 * move), "100"});
  }
  ASSERT_TRUE(HandledTheInputAndRunsOn()) << "seven moves";
  Xdotool({"mousemove", "300", "300"});
  EXPECT_EQ(WaitForExit(pid), 0);
  EXPECT_TRUE(x.ShownWindowsOfClass(kSaverClass).empty());
}

TEST_F(SaverExecutableTest, AKeyPressEndsIt) {
  pid = Spawn({kSaver, "-S"});
  ASSERT_TRUE(WaitUntilRunning());
  Xdotool({"key", "a"});
  EXPECT_EQ(WaitForExit(pid), 0);
}

class ButtonPressTest : public SaverExecutableTest, public testing::WithParamInterface<int> {};

TEST_P(ButtonPressTest, EndsIt) {
  pid = Spawn({kSaver, "s"});
  ASSERT_TRUE(WaitUntilRunning());
  Xdotool({"mousedown", std::to_string(GetParam())});
  EXPECT_EQ(WaitForExit(pid), 0);
  Xdotool({"mouseup", std::to_string(GetParam())});
}

INSTANTIATE_TEST_SUITE_P(Buttons, ButtonPressTest, testing::Values(1, 2, 3));

TEST_F(SaverExecutableTest, ReleasesWheelStepsAndSystemKeysDoNotEndIt) {
  // The button goes down before the saver starts, so that it sees only the release.
  Xdotool({"mousedown", "1"});
  pid = Spawn({kSaver, "/S"});
  ASSERT_TRUE(WaitUntilRunning());
  Xdotool({"mouseup", "1"});
  ASSERT_TRUE(HandledTheInputAndRunsOn()) << "a button release";
  Xdotool({"click", "4"});
  Xdotool({"click", "5"});
  ASSERT_TRUE(HandledTheInputAndRunsOn()) << "wheel steps";
  Xdotool({"key", "alt+x"});
  ASSERT_TRUE(HandledTheInputAndRunsOn()) << "Alt+X";
  Xdotool({"key", "F10"});
  ASSERT_TRUE(HandledTheInputAndRunsOn()) << "F10";
  Xdotool({"key", "Escape"});
  EXPECT_EQ(WaitForExit(pid), 0);
}

// What the executable prints and how it ends, with the test's display or
// without one: --version, the layer's messages (each starting with
// "lumora: ", the usage text after a usage error), exit 1 when the
// screensaver has no display to show its window on, and the silent exits of
// the Windows command lines, which need no display at all.
constexpr char kUnset[] = "";
struct OutputCase {
  const char* name;
  std::vector<std::string> arguments;
  // The DISPLAY to run with: nullptr for the test's own, kUnset for none.
  const char* display;
  int exitCode;
  std::string output;
  std::string errors;
  // The usage text follows the errors.
  bool usageFollows;
};

void PrintTo(const OutputCase& c, std::ostream* out) {
  *out << c.name;
}

struct Ran {
  int exitCode = -1;
  std::string output;
  std::string errors;
};

std::string ReadWhole(int descriptor) {
  std::string text;
  char buffer[4096];
  ssize_t got = 0;
  off_t at = 0;
  while ((got = pread(descriptor, buffer, sizeof buffer, at)) > 0) {
    text.append(buffer, static_cast<size_t>(got));
    at += got;
  }
  return text;
}

// Variables set in the saver's environment beside DISPLAY.
using Environment = std::vector<std::pair<std::string, std::string>>;

Ran RunCapturing(const std::vector<std::string>& arguments, const char* display,
                 const Environment& environment = {}) {
  char outputPath[] = "/tmp/lumora-stdout-XXXXXX";
  char errorPath[] = "/tmp/lumora-stderr-XXXXXX";
  const int outputFile = mkstemp(outputPath);
  const int errorFile = mkstemp(errorPath);
  Ran ran;
  if (outputFile < 0 || errorFile < 0) return ran;
  std::vector<std::string> argv = {kSaver};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  std::vector<char*> args;
  for (std::string& arg : argv) args.push_back(&arg[0]);
  args.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    if (display == kUnset) {
      unsetenv("DISPLAY");
    } else if (display != nullptr) {
      setenv("DISPLAY", display, 1);
    }
    for (const auto& variable : environment) {
      setenv(variable.first.c_str(), variable.second.c_str(), 1);
    }
    dup2(outputFile, 1);
    dup2(errorFile, 2);
    execv(kSaver, args.data());
    _exit(127);
  }
  ran.exitCode = WaitForExit(pid);
  ran.output = ReadWhole(outputFile);
  ran.errors = ReadWhole(errorFile);
  close(outputFile);
  close(errorFile);
  unlink(outputPath);
  unlink(errorPath);
  return ran;
}

class OutputTest : public testing::TestWithParam<OutputCase> {};

TEST_P(OutputTest, PrintsAndEndsAsLinuxProgramsDo) {
  const OutputCase& c = GetParam();
  const Ran ran = RunCapturing(c.arguments, c.display);
  EXPECT_EQ(ran.exitCode, c.exitCode) << ran.errors;
  EXPECT_EQ(ran.output, c.output);
  std::string errors = c.errors;
  if (c.usageFollows) {
    const Ran help = RunCapturing({"--help"}, nullptr);
    ASSERT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("lumora --version\n"), std::string::npos) << help.output;
    errors += help.output;
  }
  EXPECT_EQ(ran.errors, errors);
}

const char kNoDisplay[] = "lumora: cannot open the X display \"\"\n";

INSTANTIATE_TEST_SUITE_P(
    Cases, OutputTest,
    testing::Values(
        OutputCase{"Version", {"--version"}, nullptr, 0, "lumora " LUMORA_VERSION "\n", "", false},
        OutputCase{"VersionBeforeOthers",
                   {"/s", "--version", "--bogus"},
                   kUnset,
                   0,
                   "lumora " LUMORA_VERSION "\n",
                   "",
                   false},
        OutputCase{"ScreensaverWithoutDisplay", {"/s"}, kUnset, 1, "", kNoDisplay, false},
        OutputCase{"ScreensaverWithADisplayNobodyServes",
                   {"-S"},
                   ":9999",
                   1,
                   "",
                   "lumora: cannot open the X display \":9999\"\n",
                   false},
        // The configure box goes to standard error, and that is its showing.
        OutputCase{"ConfigureWithoutDisplay",
                   {"/c"},
                   kUnset,
                   0,
                   "",
                   std::string(kNoDisplay) + "lumora: No configuration available\n",
                   false},
        OutputCase{"PreviewWithoutDisplay", {"/p", "1234"}, kUnset, 0, "", "", false},
        OutputCase{"RootWithoutDisplay", {"--root"}, kUnset, 1, "", kNoDisplay, false},
        OutputCase{"UnknownOption",
                   {"--bogus"},
                   nullptr,
                   2,
                   "",
                   "lumora: unknown option \"--bogus\"\n",
                   true},
        OutputCase{"LayerThatIsNone",
                   {"--layer", "top", "/s"},
                   nullptr,
                   2,
                   "",
                   "lumora: --layer \"top\" is neither background nor overlay\n",
                   true},
        OutputCase{"X11BesideWayland",
                   {"--wayland", "--x11", "/s"},
                   nullptr,
                   2,
                   "",
                   "lumora: --x11 cannot be used with --wayland\n",
                   true},
        OutputCase{"WindowIdWithoutValue",
                   {"--window-id"},
                   nullptr,
                   2,
                   "",
                   "lumora: --window-id needs a window id\n",
                   true},
        OutputCase{"NotAWindowId",
                   {"-window-id", "zz"},
                   nullptr,
                   1,
                   "",
                   "lumora: --window-id \"zz\" is not a window id (hex with 0x, or decimal)\n",
                   false},
        OutputCase{"NoSuchWindow",
                   {"--window-id", "0x1fffffff"},
                   nullptr,
                   1,
                   "",
                   "lumora: --window-id \"0x1fffffff\" names no window\n",
                   false}),
    [](const testing::TestParamInfo<OutputCase>& info) { return info.param.name; });

// A compositor that cannot be reached: the saver falls back to X11 where
// $DISPLAY works, saying so in one line, unless Wayland was asked for by
// name; then, as without any display, one line and exit code 1.
class UnreachableCompositorTest : public testing::Test {
 protected:
  void SetUp() override {
    char folder[] = "/tmp/lumora-runtime-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    runtimeFolder_ = folder;
  }
  void TearDown() override { rmdir(runtimeFolder_.c_str()); }

  // No compositor's socket is in the private runtime folder.
  Environment NoCompositor() const {
    return {{"XDG_RUNTIME_DIR", runtimeFolder_}, {"WAYLAND_DISPLAY", "wayland-absent"}};
  }

  std::string runtimeFolder_;
};

// Exactly one line, one of the layer's.
testing::AssertionResult OneLayerLine(const std::string& errors) {
  if (errors.rfind("lumora: ", 0) == 0 && errors.find('\n') == errors.size() - 1) {
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "standard error: \"" << errors << "\"";
}

TEST_F(UnreachableCompositorTest, FallsBackToAWorkingDisplaySayingSo) {
  // The preview switch needs no window, so the run ends at once on X11.
  const Ran ran = RunCapturing({"/p", "1234"}, nullptr, NoCompositor());
  EXPECT_EQ(ran.exitCode, 0);
  EXPECT_TRUE(OneLayerLine(ran.errors));
  EXPECT_NE(ran.errors.find("falling back to X11"), std::string::npos) << ran.errors;
}

TEST_F(UnreachableCompositorTest, AskedForByNameItEndsWithOneLine) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--wayland", "/s"},
        std::vector<std::string>{"--layer", "background"}}) {
    const Ran ran = RunCapturing(arguments, nullptr, NoCompositor());
    EXPECT_EQ(ran.exitCode, 1) << arguments[0];
    EXPECT_TRUE(OneLayerLine(ran.errors)) << arguments[0];
    EXPECT_EQ(ran.errors.find("falling back"), std::string::npos) << ran.errors;
  }
}

TEST_F(UnreachableCompositorTest, WithoutADisplayItEndsWithOneLine) {
  const Ran ran = RunCapturing({"/s"}, kUnset, NoCompositor());
  EXPECT_EQ(ran.exitCode, 1);
  EXPECT_TRUE(OneLayerLine(ran.errors));
}

// An X server without GLX gives no pixel format and no context: the saver
// draws nothing, and its extension queries find no extensions, so it shows
// the box that names them and closes once the box is dismissed.
TEST_F(SaverExecutableTest, WithoutOpenGlItShowsTheMissingExtensionBox) {
  int numberPipe[2];
  ASSERT_EQ(pipe(numberPipe), 0);
  const pid_t server = fork();
  if (server == 0) {
    close(numberPipe[0]);
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, 2);
    const std::string fd = std::to_string(numberPipe[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "640x480x24", "-nolisten",
           "tcp", "-extension", "GLX", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(numberPipe[1]);
  // The number may arrive in more than one piece; it ends with a newline.
  std::string number;
  char c = 0;
  while (read(numberPipe[0], &c, 1) == 1 && c != '\n') number += c;
  close(numberPipe[0]);
  ASSERT_FALSE(number.empty()) << "Xvfb did not start";
  const std::string display = ":" + number;

  const std::string ownDisplay = std::getenv("DISPLAY");
  setenv("DISPLAY", display.c_str(), 1);
  pid = Spawn({kSaver, "/s"});
  // The client keeps its own connection, so the test's display comes back at
  // once, whatever the checks below find.
  std::unique_ptr<XTestClient> other;
  const testing::AssertionResult connected = WaitUntil(
      "a connection to the private server",
      [&] {
        other = std::make_unique<XTestClient>();
        return other->IsOpen();
      },
      [] { return "no connection"; });
  setenv("DISPLAY", ownDisplay.c_str(), 1);
  // Expectations only from here, so that the private server is always stopped.
  EXPECT_TRUE(connected);
  unsigned long box = 0;
  std::vector<unsigned long> boxes;
  EXPECT_TRUE(WaitUntil(
      "the missing-extension box",
      [&] {
        if (!other->IsOpen()) return true;
        boxes = other->ShownWindowsOfClass(kBoxClass);
        if (boxes.size() == 1) box = boxes[0];
        return box != 0 || !Running(pid);
      },
      [&] { return std::to_string(boxes.size()) + " boxes shown"; }));
  EXPECT_NE(box, 0u);
  if (box != 0) {
    bool exists = false;
    EXPECT_EQ(other->TextProperty(box, "WM_NAME", &exists), "Error");
    EXPECT_NE(
        other->TextProperty(box, "_LUMORA_MESSAGE_TEXT", &exists).find("GL_ATI_envmap_bumpmap"),
        std::string::npos);
    // The box paints once it has the keyboard: a key before that is lost.
    const XTestClient::Geometry where = other->RootGeometry(box);
    size_t colours = 0;
    EXPECT_TRUE(WaitUntil(
        "the box's text and button",
        [&] {
          colours = other->ColourCount(box, 0, 0, where.width, where.height);
          return colours > 2 || !Running(pid);
        },
        [&] { return std::to_string(colours) + " colours"; }));
    other->TapKey("Return");
  }
  EXPECT_EQ(WaitForExit(pid), 0);
  other.reset();
  kill(server, SIGTERM);
  waitpid(server, nullptr, 0);
}

}  // namespace

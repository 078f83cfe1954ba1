// The real executable on one 2560x1024 screen that RandR presents as two
// monitors, LEFT and RIGHT (`xrandr --setmonitor`, as tiled displays and
// some multi-head drivers present a screen): the coin on the primary
// monitor, the other one blanked by the layer's cover, input anywhere ending
// the run, both following the monitors when they change, and the
// rasterizer's threads counted for the primary monitor's pixels. Each test has
// a private X server of its own, started with -noreset, which the monitors
// need to outlive the xrandr that sets them.

#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/rasterizer/rasterizer_threads.h"
#include "tests/host/child_process.h"
#include "tests/host/coin_picture.h"
#include "tests/host/host_window_client.h"
#include "tests/host/private_x_server.h"
#include "tests/host/rasterizer_thread_count.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_test_client.h"

namespace {

const char kSaver[] = LUMORA_EXECUTABLE;
constexpr int kDeadline = 30000;
constexpr uint32_t kHostBackground = 0x3050a0;

struct Area {
  int x;
  int y;
  int width;
  int height;
  std::string Text() const {
    return std::to_string(width) + "x" + std::to_string(height) + "+" + std::to_string(x) + "+" +
           std::to_string(y);
  }
};

const Area kLeft = {0, 0, 1280, 1024};
const Area kRight = {1280, 0, 1280, 1024};
const Area kWhole = {0, 0, 2560, 1024};

bool SameArea(const XTestClient::Geometry& geometry, const Area& area) {
  return geometry.x == area.x && geometry.y == area.y && geometry.width == area.width &&
         geometry.height == area.height;
}

std::string TextOf(const XTestClient::Geometry& geometry) {
  return Area{geometry.x, geometry.y, geometry.width, geometry.height}.Text();
}

Picture Crop(const Picture& picture, const Area& area) {
  Picture part;
  if (area.x + area.width > picture.width || area.y + area.height > picture.height) return part;
  part.width = area.width;
  part.height = area.height;
  part.pixels.reserve(static_cast<size_t>(area.width) * area.height);
  for (int y = area.y; y < area.y + area.height; ++y) {
    for (int x = area.x; x < area.x + area.width; ++x) part.pixels.push_back(picture.At(x, y));
  }
  return part;
}

// The brightest channel anywhere in the picture: black is 0 (a little more
// allowed for the software rasteriser's edges, none of which are there).
int BrightestChannel(const Picture& picture) {
  int brightest = 0;
  for (uint32_t pixel : picture.pixels) {
    brightest = std::max({brightest, static_cast<int>((pixel >> 16) & 0xff),
                          static_cast<int>((pixel >> 8) & 0xff), static_cast<int>(pixel & 0xff)});
  }
  return brightest;
}

// What `xwininfo -root -children` lists, the way a user would look.
std::string WindowTree() {
  std::string text;
  FILE* listing = popen("xwininfo -root -children", "r");
  if (listing == nullptr) return text;
  char buffer[4096];
  size_t got = 0;
  while ((got = fread(buffer, 1, sizeof buffer, listing)) > 0) text.append(buffer, got);
  pclose(listing);
  return text;
}

int CoverCountInTree(const std::string& tree) {
  int count = 0;
  for (size_t at = tree.find("lumora-cover"); at != std::string::npos;
       at = tree.find("lumora-cover", at + 1)) {
    ++count;
  }
  return count;
}

class MonitorsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.IsRunning()) << "Xvfb did not start";
    // xdotool-free input, xwininfo and xrandr all go to $DISPLAY.
    setenv("DISPLAY", server.Name().c_str(), 1);
    client = std::make_unique<HostWindowClient>(server.Name());
    input = std::make_unique<XTestClient>();
    ASSERT_TRUE(client->IsOpen() && input->IsOpen());
    input->MovePointer(640, 900);
  }

  Environment SaverEnvironment() const { return SaverEnvironmentOn(server.Name()); }

  // xrandr with these arguments; its exit code.
  int Xrandr(const std::vector<std::string>& arguments) {
    std::vector<std::string> argv = {"xrandr"};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ChildProcess xrandr;
    if (!xrandr.Start(argv, SaverEnvironment())) return ChildProcess::kTimedOut;
    return xrandr.WaitForExit(kDeadline);
  }

  // LEFT and RIGHT, the screen's output given to the primary one and none to
  // the other, so that the output's own whole-screen monitor goes. LEFT is
  // primary as the first monitor, RIGHT by its mark.
  void Split(bool rightPrimary) {
    ASSERT_EQ(
        Xrandr({"--setmonitor", "LEFT", "1280/339x1024/271+0+0", rightPrimary ? "none" : "screen"}),
        0);
    ASSERT_EQ(Xrandr({"--setmonitor", rightPrimary ? "*RIGHT" : "RIGHT", "1280/339x1024/271+1280+0",
                      rightPrimary ? "screen" : "none"}),
              0);
  }

  void Unsplit() {
    ASSERT_EQ(Xrandr({"--delmonitor", "LEFT"}), 0);
    ASSERT_EQ(Xrandr({"--delmonitor", "RIGHT"}), 0);
  }

  // Setting monitors sends no event; turning the output off and on again,
  // as unplugging a monitor does, sends RandR's screen changes. (Xvfb
  // refuses the smaller screen size xrandr asks for with --off, and xrandr
  // says so, but the output does go off.)
  void AnnounceTheChange() {
    Xrandr({"--output", "screen", "--off"});
    ASSERT_EQ(Xrandr({"--output", "screen", "--auto"}), 0);
  }

  bool StartSaver(std::vector<std::string> arguments, const Environment& environment) {
    arguments.insert(arguments.begin(), kSaver);
    return saver.Start(arguments, environment, "/");
  }

  // The saver's own window (the one with its _NET_WM_PID), once shown.
  testing::AssertionResult WaitForSaverWindow() {
    return WaitUntil(
        "the saver window",
        [&] {
          window = client->WindowOfProcess(saver.Pid());
          return window != 0 || !saver.Running();
        },
        [&] { return saver.Running() ? "none yet" : "the saver ended: " + saver.ErrorOutput(); },
        kDeadline);
  }

  // The saver window covers `primary` and shows the coin centred in it;
  // every other monitor is black, under a cover of its own; `seen` tells
  // what was there otherwise.
  bool ShowsCoinOn(const Area& primary, const std::vector<Area>& others, std::string* seen) {
    if (!saver.Running()) {
      *seen = "the saver ended: " + saver.ErrorOutput();
      return false;
    }
    window = client->WindowOfProcess(saver.Pid());
    if (window == 0) {
      *seen = "no saver window";
      return false;
    }
    const XTestClient::Geometry where = input->RootGeometry(window);
    if (!SameArea(where, primary)) {
      *seen = "the saver window is at " + TextOf(where);
      return false;
    }
    std::vector<unsigned long> covers = input->ShownWindowsOfClass("lumora-cover");
    if (covers.size() != others.size()) {
      *seen = std::to_string(covers.size()) + " covers shown";
      return false;
    }
    for (const Area& other : others) {
      const bool covered = std::any_of(covers.begin(), covers.end(), [&](unsigned long cover) {
        return SameArea(input->RootGeometry(cover), other) && input->IsOverrideRedirect(cover);
      });
      if (!covered) {
        *seen = "no override-redirect cover at " + other.Text();
        return false;
      }
    }
    const Picture screen = client->Capture(client->Root());
    const Picture shown = Crop(screen, primary);
    if (!ShowsCoin(shown, seen) || !CoinIsCentred(shown, 0.1, seen)) return false;
    const LitBounds lit = LitBoundsOf(screen);
    if (lit.left < primary.x || lit.right > primary.x + primary.width) {
      *seen = "lit from x " + std::to_string(lit.left) + " to " + std::to_string(lit.right);
      return false;
    }
    for (const Area& other : others) {
      const int brightest = BrightestChannel(Crop(screen, other));
      if (brightest > 0) {
        *seen = other.Text() + " is not black: a channel of " + std::to_string(brightest);
        return false;
      }
    }
    return true;
  }

  testing::AssertionResult WaitForCoinOn(const Area& primary, const std::vector<Area>& others) {
    std::string seen;
    return WaitUntil(
               "the coin on " + primary.Text() + ", the other monitors black",
               [&] { return ShowsCoinOn(primary, others, &seen) || !saver.Running(); },
               [&] { return seen; }, kDeadline) &&
                   saver.Running()
               ? testing::AssertionSuccess()
               : testing::AssertionFailure() << seen;
  }

  // As the executable test judges it: every input sent so far is in the
  // saver's queue once the server has taken two frames after this client's
  // round trip, and the third frame shows that the saver drew on.
  testing::AssertionResult HandledTheInputAndRunsOn() {
    input->StartCountingDrawings();
    int64_t frames = 0;
    const testing::AssertionResult drawn = WaitUntil(
        "three frames after the input",
        [&] {
          frames = input->DrawingsCounted();
          return frames >= 3 || !saver.Running();
        },
        [&] { return std::to_string(frames) + " frames"; }, kDeadline);
    if (!drawn) return drawn;
    if (!saver.Running()) {
      return testing::AssertionFailure()
             << "the saver ended with " << saver.WaitForExit(0) << " after " << frames << " frames";
    }
    return testing::AssertionSuccess();
  }

  // Starts the saver on the split screen, LEFT primary, and waits for the
  // coin. With `grabRefused` this client holds the pointer grab while the
  // saver tries for it, and lets it go once the saver draws, so that
  // nobody holds it then.
  void StartOnTheSplitScreen(bool grabRefused) {
    Split(false);
    if (grabRefused) {
      ASSERT_TRUE(input->GrabPointer());
    }
    ASSERT_TRUE(StartSaver({"/s"}, SaverEnvironment()));
    ASSERT_TRUE(WaitForSaverWindow());
    ASSERT_TRUE(input->WatchDrawing(window));
    if (grabRefused) {
      // The saver maps its window and tries for the grabs at its first
      // frame, before that frame reaches the window; the pointer over the
      // window shows the window's cursor during this client's grab, hidden
      // once the frame loop runs.
      ASSERT_TRUE(WaitUntil(
          "a frame drawn and the pointer hidden",
          [&] {
            return (input->DrawingsCounted() > 0 && input->CursorIsInvisible()) ||
                   !saver.Running();
          },
          [&] {
            return std::to_string(input->DrawingsCounted()) + " frames, the pointer " +
                   (input->CursorIsInvisible() ? "hidden" : "shown");
          },
          kDeadline));
      ASSERT_TRUE(saver.Running()) << saver.ErrorOutput();
      input->UngrabPointer();
      // The saver holds no pointer grab: this client can take it again.
      ASSERT_TRUE(input->GrabPointer()) << "the saver took the pointer grab after all";
      input->UngrabPointer();
    }
    ASSERT_TRUE(WaitForCoinOn(kLeft, {kRight}));
    if (!grabRefused) {
      EXPECT_TRUE(input->KeyboardIsGrabbedByAnother());
    }
  }

  PrivateXServer server{{"2560x1024"}};
  std::unique_ptr<HostWindowClient> client;
  std::unique_ptr<XTestClient> input;
  ChildProcess saver;
  unsigned long window = 0;
};

class SplitScreenTest : public MonitorsTest, public testing::WithParamInterface<bool> {};

TEST_P(SplitScreenTest, TheCoinIsOnThePrimaryMonitorAndAClickOnTheOtherEndsIt) {
  const bool rightPrimary = GetParam();
  Split(rightPrimary);
  const Area primary = rightPrimary ? kRight : kLeft;
  const Area other = rightPrimary ? kLeft : kRight;
  ASSERT_TRUE(StartSaver({"/s"}, SaverEnvironment()));
  ASSERT_TRUE(WaitForCoinOn(primary, {other}));
  EXPECT_EQ(CoverCountInTree(WindowTree()), 1);
  input->MovePointer(other.x + 300, 500);
  input->PressButton(1);
  EXPECT_EQ(saver.WaitForExit(kDeadline), 0) << saver.ErrorOutput();
  input->ReleaseButton(1);
  EXPECT_EQ(CoverCountInTree(WindowTree()), 0) << "the cover went with the saver window";
  EXPECT_EQ(saver.ErrorOutput(), "");
}

INSTANTIATE_TEST_SUITE_P(Primary, SplitScreenTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "RightMarked" : "LeftFirst";
                         });

// Moves count wherever the pointer is: the saver window holds the pointer
// grab, so the server reports them to it; or another program held the grab
// when the saver started, and the moves over RIGHT reach the cover, which
// hands them to the saver window.
class SpreadMovesTest : public MonitorsTest, public testing::WithParamInterface<bool> {};

TEST_P(SpreadMovesTest, SevenMovesOverBothMonitorsLeaveItRunningAndTheEighthEndsIt) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheSplitScreen(GetParam()));
  for (int move = 1; move <= 7; ++move) {
    const int x = move % 2 == 1 ? 1400 + 20 * move : 200 + 20 * move;
    input->MovePointer(x, 400);
    if (move == 1) {
      EXPECT_TRUE(input->CursorIsInvisible()) << "the pointer shows over RIGHT";
    }
  }
  ASSERT_TRUE(HandledTheInputAndRunsOn()) << "seven moves";
  input->MovePointer(2000, 700);
  EXPECT_EQ(saver.WaitForExit(kDeadline), 0) << saver.ErrorOutput();
}

INSTANTIATE_TEST_SUITE_P(PointerGrab, SpreadMovesTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                           return info.param ? "RefusedToTheSaver" : "HeldByTheSaver";
                         });

// Without the pointer grab the click over RIGHT goes to the cover, which
// hands it to the saver window as it does the moves.
TEST_F(MonitorsTest, AClickOnTheCoverEndsItWhereAnotherProgramHeldThePointerGrab) {
  ASSERT_NO_FATAL_FAILURE(StartOnTheSplitScreen(true));
  // One move there first, which the saver takes and lives through, so that
  // the click is what ends the run.
  input->MovePointer(1800, 500);
  ASSERT_TRUE(HandledTheInputAndRunsOn()) << "the pointer moved over RIGHT";
  input->PressButton(1);
  EXPECT_EQ(saver.WaitForExit(kDeadline), 0) << saver.ErrorOutput();
  input->ReleaseButton(1);
}

// A monitor that shows part of the primary one (as a projector mirroring
// it) shows the saver already: only RIGHT is covered.
TEST_F(MonitorsTest, AMonitorInsideThePrimaryOneIsNotCovered) {
  Split(false);
  ASSERT_EQ(Xrandr({"--setmonitor", "INNER", "640/170x480/127+100+100", "none"}), 0);
  ASSERT_TRUE(StartSaver({"/s"}, SaverEnvironment()));
  ASSERT_TRUE(WaitForCoinOn(kLeft, {kRight}));
  const std::string tree = WindowTree();
  EXPECT_EQ(CoverCountInTree(tree), 1) << tree;
  input->TapKey("a");
  EXPECT_EQ(saver.WaitForExit(kDeadline), 0) << saver.ErrorOutput();
}

TEST_F(MonitorsTest, OnOneMonitorThereIsNoCover) {
  ASSERT_TRUE(StartSaver({"/s"}, SaverEnvironment()));
  ASSERT_TRUE(WaitForCoinOn(kWhole, {}));
  const std::string tree = WindowTree();
  EXPECT_EQ(CoverCountInTree(tree), 0) << tree;
  input->TapKey("a");
  EXPECT_EQ(saver.WaitForExit(kDeadline), 0) << saver.ErrorOutput();
}

// The saver window follows the primary monitor, with WM_SIZE when its size
// changes (the coin is centred in the new size only if the projection
// followed), and the covers follow the others.
TEST_F(MonitorsTest, FollowsTheMonitorsWhenTheScreenChanges) {
  Split(false);
  ASSERT_TRUE(StartSaver({"/s"}, SaverEnvironment()));
  ASSERT_TRUE(WaitForCoinOn(kLeft, {kRight}));

  Unsplit();
  Split(true);
  AnnounceTheChange();
  EXPECT_TRUE(WaitForCoinOn(kRight, {kLeft})) << "RIGHT made primary";

  Unsplit();
  AnnounceTheChange();
  EXPECT_TRUE(WaitForCoinOn(kWhole, {})) << "one monitor again";
  const std::string tree = WindowTree();
  EXPECT_EQ(CoverCountInTree(tree), 0) << tree;

  input->TapKey("a");
  EXPECT_EQ(saver.WaitForExit(kDeadline), 0) << saver.ErrorOutput();
}

// The software rasterizer's threads are chosen for the pixels the saver
// draws, the primary monitor's, which its window covers: on this screen
// half of what the whole screen would need.
TEST_F(MonitorsTest, TheRasterizerThreadsAreChosenForThePrimaryMonitor) {
  cpu_set_t processors;
  ASSERT_EQ(sched_getaffinity(0, sizeof processors, &processors), 0);
  const int usable = CPU_COUNT(&processors);
  // Xvfb reports no refresh rate: the rule takes 60 Hz.
  const int forMonitor = RasterizerThreadsFor(int64_t{kLeft.width} * kLeft.height, 60, usable);
  const int forScreen = RasterizerThreadsFor(int64_t{kWhole.width} * kWhole.height, 60, usable);
  if (forMonitor == forScreen) {
    GTEST_SKIP() << "on " << usable << " processors the rule gives " << forMonitor
                 << " threads for the monitor and the screen alike";
  }
  Split(false);
  Environment environment = SaverEnvironment();
  environment.Unset("LP_NUM_THREADS");
  ASSERT_TRUE(StartSaver({"/s"}, environment));
  // Every thread takes part in every frame, and names itself as it starts:
  // with the coin drawn, all of them are there.
  ASSERT_TRUE(WaitForCoinOn(kLeft, {kRight}));
  EXPECT_EQ(RasterizerThreadsOf(saver.Pid()), forMonitor)
      << "the whole screen's count is " << forScreen << ", on " << usable << " processors";
  saver.Signal(SIGTERM);
  EXPECT_EQ(saver.WaitForExit(kDeadline), 0) << saver.ErrorOutput();
}

// Inside a host window the host's owner decides what the other monitors
// show: the saver makes no covers.
struct EmbeddedCase {
  const char* name;
  bool throughEnvironment;
};

void PrintTo(const EmbeddedCase& c, std::ostream* out) {
  *out << c.name;
}

class EmbeddedOnSplitScreenTest : public MonitorsTest,
                                  public testing::WithParamInterface<EmbeddedCase> {};

TEST_P(EmbeddedOnSplitScreenTest, MakesNoCovers) {
  Split(false);
  const unsigned long host = client->CreateHost(0, 0, 640, 480, kHostBackground);
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", host);
  Environment environment = SaverEnvironment();
  if (GetParam().throughEnvironment) {
    environment.Set("XSCREENSAVER_WINDOW", id);
    ASSERT_TRUE(StartSaver({"--root"}, environment));
  } else {
    ASSERT_TRUE(StartSaver({"--window-id", id}, environment));
  }
  std::string seen;
  ASSERT_TRUE(WaitUntil(
      "the coin in the host",
      [&] { return ShowsCoin(client->Capture(host), &seen) || !saver.Running(); },
      [&] { return seen; }, kDeadline));
  ASSERT_TRUE(saver.Running()) << saver.ErrorOutput();
  const std::string tree = WindowTree();
  EXPECT_EQ(CoverCountInTree(tree), 0) << tree;
  EXPECT_TRUE(input->ShownWindowsOfClass("lumora-cover").empty());
  saver.Signal(SIGTERM);
  EXPECT_EQ(saver.WaitForExit(kDeadline), 0) << saver.ErrorOutput();
}

INSTANTIATE_TEST_SUITE_P(Hosts, EmbeddedOnSplitScreenTest,
                         testing::Values(EmbeddedCase{"WindowId", false},
                                         EmbeddedCase{"RootWithXscreensaverWindow", true}),
                         [](const testing::TestParamInfo<EmbeddedCase>& info) {
                           return info.param.name;
                         });

}  // namespace

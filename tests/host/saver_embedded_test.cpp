// The real executable inside windows of other programs, as screensaver
// daemons and lockers run it: the test makes the host windows itself on a
// private X server, drives input through XTest and watches the saver's
// drawing through DAMAGE. Judged by where the saver's window is, what it
// takes from the host, the pixels, the exit code and standard error.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "tests/host/child_process.h"
#include "tests/host/coin_picture.h"
#include "tests/host/host_window_client.h"
#include "tests/host/private_x_server.h"
#include "tests/host/x_connection_relay.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_test_client.h"

namespace {

const char kSaver[] = LUMORA_EXECUTABLE;
constexpr uint32_t kHostBackground = 0x3050a0;
constexpr int kDeadline = 20000;

std::string Hex(unsigned long id) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", id);
  return text;
}

std::string Decimal(unsigned long id) {
  return std::to_string(id);
}

int LineCount(const std::string& text) {
  int lines = 0;
  for (char c : text) lines += c == '\n' ? 1 : 0;
  return lines;
}

std::string FolderOf(const std::string& path) {
  return path.substr(0, path.rfind('/'));
}

std::string RealPath(const std::string& path) {
  char resolved[PATH_MAX] = {};
  return realpath(path.c_str(), resolved) != nullptr ? resolved : "";
}

std::string WorkingDirectoryOf(pid_t pid) {
  char target[PATH_MAX] = {};
  const std::string link = "/proc/" + std::to_string(pid) + "/cwd";
  const ssize_t length = readlink(link.c_str(), target, sizeof target - 1);
  return length > 0 ? std::string(target, static_cast<size_t>(length)) : "";
}

class EmbeddedRunTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.IsRunning()) << "Xvfb did not start";
    // The input client opens $DISPLAY.
    setenv("DISPLAY", server.Name().c_str(), 1);
    client = std::make_unique<HostWindowClient>(server.Name());
    input = std::make_unique<XTestClient>();
    ASSERT_TRUE(client->IsOpen() && input->IsOpen());
    input->MovePointer(790, 590);
  }

  // No host window unless a case names one.
  Environment SaverEnvironment() const { return SaverEnvironmentOn(server.Name()); }

  bool StartSaver(ChildProcess& saver, std::vector<std::string> arguments,
                  const Environment& environment, const std::string& program = kSaver) {
    arguments.insert(arguments.begin(), program);
    return saver.Start(arguments, environment, "/");
  }

  // Waits until the saver has a window inside `host` (or, with `host` 0,
  // anywhere) and that window shows the coin; 0 if that does not come.
  unsigned long WaitForCoin(const ChildProcess& saver, unsigned long host, std::string* seen) {
    *seen = "no window of the saver";
    const long long deadline = NowMilliseconds() + kDeadline;
    while (NowMilliseconds() < deadline) {
      if (!saver.Running()) {
        *seen = "the saver ended; it wrote: " + saver.ErrorOutput();
        return 0;
      }
      const unsigned long window = client->WindowOfProcess(saver.Pid());
      if (window != 0 && (host == 0 || client->ParentOf(window) == host)) {
        if (ShowsCoin(client->Capture(host != 0 ? host : window), seen)) return window;
      } else if (window != 0) {
        *seen = "the saver's window is not in the host";
      }
      PauseMilliseconds(20);
    }
    return 0;
  }

  // Waits until the saver's window has this size and the host shows the
  // coin filling it, centred: the window followed and the picture too.
  bool WaitForCoinFilling(unsigned long host, unsigned long window, int width, int height,
                          std::string* seen) {
    const auto filled = [&] {
      int w = 0;
      int h = 0;
      const Picture picture = client->Capture(host);
      if (!client->SizeOf(window, &w, &h) || w != width || h != height) {
        *seen = "the saver's window is " + std::to_string(w) + "x" + std::to_string(h);
        return false;
      }
      return ShowsCoin(picture, seen) && CoinIsCentred(picture, 0.1, seen);
    };
    return static_cast<bool>(WaitUntil(
        "the coin filling the resized window", filled, [&] { return *seen; }, kDeadline));
  }

  PrivateXServer server;
  std::unique_ptr<HostWindowClient> client;
  std::unique_ptr<XTestClient> input;
};

// The ways the hosts hand their window over.
enum class Handover { kHexArgument, kDecimalArgument, kDecimalVariable, kHexVariable };

struct HandoverCase {
  const char* name;
  Handover handover;
};

void PrintTo(const HandoverCase& c, std::ostream* out) {
  *out << c.name;
}

class HandoverTest : public EmbeddedRunTest, public testing::WithParamInterface<HandoverCase> {
 protected:
  bool StartIn(ChildProcess& saver, unsigned long host) {
    Environment environment = SaverEnvironment();
    switch (GetParam().handover) {
      case Handover::kHexArgument:
        return StartSaver(saver, {"--window-id", Hex(host)}, environment);
      case Handover::kDecimalArgument:
        return StartSaver(saver, {"-window-id", Decimal(host)}, environment);
      case Handover::kDecimalVariable:
        environment.Set("XSCREENSAVER_WINDOW", " " + Decimal(host) + " ");
        return StartSaver(saver, {"-root"}, environment);
      case Handover::kHexVariable:
        environment.Set("XSCREENSAVER_WINDOW", Hex(host));
        return StartSaver(saver, {"--root"}, environment);
    }
    return false;
  }
};

TEST_P(HandoverTest, DrawsInTheHostTakesNothingFromItAndEndsOnSigterm) {
  // Over the whole screen, as a daemon's window is: the saver still takes
  // neither the keyboard nor the pointer.
  const unsigned long host = client->CreateHost(0, 0, 800, 600, kHostBackground);
  ChildProcess saver;
  ASSERT_TRUE(StartIn(saver, host));
  std::string seen;
  const unsigned long window = WaitForCoin(saver, host, &seen);
  ASSERT_NE(window, 0u) << seen;

  int width = 0;
  int height = 0;
  ASSERT_TRUE(client->SizeOf(window, &width, &height));
  EXPECT_EQ(width, 800);
  EXPECT_EQ(height, 600);
  EXPECT_FALSE(client->IsOverrideRedirect(window));
  // Nothing selects input on the host or on the saver's window, so input
  // goes to the host's owner; nobody grabs the keyboard.
  EXPECT_FALSE(HostWindowClient::HoldsInput(client->EventMaskOfAll(host)));
  EXPECT_FALSE(HostWindowClient::HoldsInput(client->EventMaskOfAll(window)));
  EXPECT_FALSE(input->KeyboardIsGrabbedByAnother());
  // Over the saver the host's own cursor shows.
  input->MovePointer(400, 300);
  EXPECT_FALSE(input->CursorIsInvisible());

  // Input over the saver reaches the host, and the saver goes on drawing.
  client->SelectInput(host);
  client->Focus(host);
  ASSERT_TRUE(client->WatchDrawing(window));
  for (const char* key : {"a", "Escape", "space", "Return", "F10"}) input->TapKey(key);
  for (unsigned button = 1; button <= 3; ++button) {
    input->PressButton(button);
    input->ReleaseButton(button);
  }
  for (int step = 0; step < 40; ++step) input->MovePointer(100 + 15 * step, 100 + 10 * step);
  EXPECT_EQ(client->KeyPressesSeen(), 5);
  EXPECT_EQ(client->ButtonPressesSeen(), 3);
  ASSERT_TRUE(client->WaitForFreshDrawings(2, kDeadline)) << "the saver stopped drawing";
  ASSERT_TRUE(saver.Running()) << "input ended the run";

  saver.Signal(SIGTERM);
  EXPECT_EQ(saver.WaitForExit(kDeadline), 0);
  EXPECT_EQ(saver.ErrorOutput(), "");
}

TEST_P(HandoverTest, FollowsTheHostSizeAndEndsWithTheHost) {
  const unsigned long host = client->CreateHost(50, 50, 320, 240, kHostBackground);
  ChildProcess saver;
  ASSERT_TRUE(StartIn(saver, host));
  std::string seen;
  const unsigned long window = WaitForCoin(saver, host, &seen);
  ASSERT_NE(window, 0u) << seen;

  // Wider: the new far corner is drawn (black, not the host's blue), and the
  // coin sits in the middle of the new size, not of the old viewport.
  client->Resize(host, 600, 300);
  EXPECT_TRUE(WaitForCoinFilling(host, window, 600, 300, &seen)) << seen;
  client->Resize(host, 240, 320);
  EXPECT_TRUE(WaitForCoinFilling(host, window, 240, 320, &seen)) << seen;

  client->Destroy(host);
  EXPECT_EQ(saver.WaitForExit(kDeadline), 0);
  EXPECT_EQ(saver.ErrorOutput(), "") << "nothing, and no X error, is printed";
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, HandoverTest,
    testing::Values(HandoverCase{"WindowIdInHex", Handover::kHexArgument},
                    HandoverCase{"WindowIdInDecimal", Handover::kDecimalArgument},
                    HandoverCase{"VariableInDecimalWithRoot", Handover::kDecimalVariable},
                    HandoverCase{"VariableInHexWithRoot", Handover::kHexVariable}),
    [](const testing::TestParamInfo<HandoverCase>& info) { return info.param.name; });

// Each end signal closes any run through the ordinary teardown, exit 0:
// inside a host, full screen, and while a box waits for its answer.
enum class SignalledRun { kInHost, kFullScreen, kConfigureBox, kMissingExtensionBox };

struct SignalCase {
  const char* name;
  int number;
  SignalledRun run;
};

void PrintTo(const SignalCase& c, std::ostream* out) {
  *out << c.name;
}

class EndSignalTest : public EmbeddedRunTest, public testing::WithParamInterface<SignalCase> {
 protected:
  // Waits until the process shows a window of its own (the box).
  bool WaitForWindow(const ChildProcess& saver) {
    const long long deadline = NowMilliseconds() + kDeadline;
    while (NowMilliseconds() < deadline && saver.Running()) {
      if (client->WindowOfProcess(saver.Pid()) != 0) return true;
      PauseMilliseconds(20);
    }
    return false;
  }
};

TEST_P(EndSignalTest, EndsTheRunWithZero) {
  ChildProcess saver;
  Environment environment = SaverEnvironment();
  std::string seen;
  switch (GetParam().run) {
    case SignalledRun::kInHost: {
      const unsigned long host = client->CreateHost(0, 0, 320, 240, kHostBackground);
      ASSERT_TRUE(StartSaver(saver, {"--window-id", Hex(host)}, environment));
      ASSERT_NE(WaitForCoin(saver, host, &seen), 0u) << seen;
      break;
    }
    case SignalledRun::kFullScreen:
      ASSERT_TRUE(StartSaver(saver, {"/s"}, environment));
      ASSERT_NE(WaitForCoin(saver, 0, &seen), 0u) << seen;
      break;
    case SignalledRun::kConfigureBox:
      ASSERT_TRUE(StartSaver(saver, {"/c"}, environment));
      ASSERT_TRUE(WaitForWindow(saver)) << saver.ErrorOutput();
      break;
    case SignalledRun::kMissingExtensionBox:
      environment.Set("LUMORA_EXTENSION_OVERRIDE", "-GL_ATI_envmap_bumpmap");
      ASSERT_TRUE(StartSaver(saver, {"/s"}, environment));
      ASSERT_TRUE(WaitForWindow(saver)) << saver.ErrorOutput();
      break;
  }
  saver.Signal(GetParam().number);
  EXPECT_EQ(saver.WaitForExit(kDeadline), 0);
  EXPECT_EQ(saver.ErrorOutput(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EndSignalTest,
    testing::Values(SignalCase{"TermInHost", SIGTERM, SignalledRun::kInHost},
                    SignalCase{"IntInHost", SIGINT, SignalledRun::kInHost},
                    SignalCase{"HupInHost", SIGHUP, SignalledRun::kInHost},
                    SignalCase{"TermFullScreen", SIGTERM, SignalledRun::kFullScreen},
                    SignalCase{"IntFullScreen", SIGINT, SignalledRun::kFullScreen},
                    SignalCase{"HupFullScreen", SIGHUP, SignalledRun::kFullScreen},
                    SignalCase{"TermConfigureBox", SIGTERM, SignalledRun::kConfigureBox},
                    SignalCase{"TermMissingExtensionBox", SIGTERM,
                               SignalledRun::kMissingExtensionBox}),
    [](const testing::TestParamInfo<SignalCase>& info) { return info.param.name; });

// A window id that is not a number, is out of range or names no usable
// window: one line naming the value, a nonzero exit, and no window made.
struct BadHostCase {
  const char* name;
  std::vector<std::string> arguments;
  // XSCREENSAVER_WINDOW, or null to leave it unset.
  const char* variable;
  // What the line names; "GONE" and "INPUT_ONLY" stand for the ids of such
  // windows of the test.
  const char* value;
};

void PrintTo(const BadHostCase& c, std::ostream* out) {
  *out << c.name;
}

class BadHostTest : public EmbeddedRunTest, public testing::WithParamInterface<BadHostCase> {};

TEST_P(BadHostTest, SaysWhichValueAndDrawsNothing) {
  const std::string gone = Hex(client->GoneWindowId());
  const std::string inputOnly = Decimal(client->CreateInputOnly());
  const auto substitute = [&](const std::string& text) {
    if (text == "GONE") return gone;
    if (text == "INPUT_ONLY") return inputOnly;
    return text;
  };
  std::vector<std::string> arguments;
  for (const std::string& argument : GetParam().arguments) {
    arguments.push_back(substitute(argument));
  }
  Environment environment = SaverEnvironment();
  if (GetParam().variable != nullptr) {
    environment.Set("XSCREENSAVER_WINDOW", substitute(GetParam().variable));
  }
  const size_t windowsBefore = client->WindowCount();

  ChildProcess saver;
  ASSERT_TRUE(StartSaver(saver, arguments, environment));
  const int code = saver.WaitForExit(kDeadline);
  EXPECT_NE(code, 0);
  EXPECT_NE(code, ChildProcess::kTimedOut);
  EXPECT_NE(code, ChildProcess::kSignalled);
  const std::string said = saver.ErrorOutput();
  EXPECT_EQ(LineCount(said), 1) << said;
  EXPECT_NE(said.find(substitute(GetParam().value)), std::string::npos) << said;
  EXPECT_EQ(client->WindowCount(), windowsBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Values, BadHostTest,
    testing::Values(
        BadHostCase{"Word", {"--window-id", "lumora"}, nullptr, "lumora"},
        BadHostCase{"HexWithoutDigits", {"-window-id", "0x"}, nullptr, "0x"},
        BadHostCase{"TrailingGarbage", {"--window-id", "0x40000a q"}, nullptr, "0x40000a q"},
        BadHostCase{"Negative", {"--window-id", "-5"}, nullptr, "-5"},
        BadHostCase{"Zero", {"--window-id", "0"}, nullptr, "0"},
        BadHostCase{"Above29Bits", {"--window-id", "0x20000000"}, nullptr, "0x20000000"},
        BadHostCase{"Above32Bits", {"--window-id", "4294967296"}, nullptr, "4294967296"},
        BadHostCase{"VariableWord", {"-root"}, "0x12g", "0x12g"},
        BadHostCase{"VariableHuge", {"--root"}, "99999999999999999999", "99999999999999999999"},
        BadHostCase{"NoSuchWindow", {"--window-id", "GONE"}, nullptr, "GONE"},
        BadHostCase{"VariableNoSuchWindow", {"-root"}, "GONE", "GONE"},
        BadHostCase{"InputOnlyWindow", {"-window-id", "INPUT_ONLY"}, nullptr, "INPUT_ONLY"}),
    [](const testing::TestParamInfo<BadHostCase>& info) { return info.param.name; });

// --root without $XSCREENSAVER_WINDOW: the virtual root when the window
// manager offers one, else the root window itself. Beside a $WAYLAND_DISPLAY
// (a daemon on XWayland passes it on) the run is X11's at once: naming no
// compositor that exists, a try at Wayland first would say so on standard
// error as it fell back.
struct RootCase {
  const char* name;
  bool virtualRoot;
  bool waylandDisplay;
};

void PrintTo(const RootCase& c, std::ostream* out) {
  *out << c.name;
}

class RootHostTest : public EmbeddedRunTest, public testing::WithParamInterface<RootCase> {};

TEST_P(RootHostTest, DrawsInTheVirtualRootOrTheRoot) {
  unsigned long expectedParent = client->Root();
  if (GetParam().virtualRoot) {
    expectedParent = client->CreateHost(0, 0, 800, 600, kHostBackground);
    client->MarkVirtualRoot(expectedParent);
  }
  Environment environment = SaverEnvironment();
  char runtime[] = "/tmp/lumora-runtime-XXXXXX";
  ASSERT_NE(mkdtemp(runtime), nullptr);
  if (GetParam().waylandDisplay) {
    environment.Set("XDG_RUNTIME_DIR", runtime);
    environment.Set("WAYLAND_DISPLAY", "wayland-1");
  } else {
    environment.Unset("WAYLAND_DISPLAY");
  }
  ChildProcess saver;
  ASSERT_TRUE(StartSaver(saver, {"--root"}, environment));
  std::string seen;
  const unsigned long window = WaitForCoin(saver, 0, &seen);
  rmdir(runtime);
  ASSERT_NE(window, 0u) << seen;
  EXPECT_EQ(client->ParentOf(window), expectedParent);
  EXPECT_FALSE(client->IsOverrideRedirect(window));
  EXPECT_FALSE(input->KeyboardIsGrabbedByAnother());
  saver.Signal(SIGTERM);
  EXPECT_EQ(saver.WaitForExit(kDeadline), 0);
  EXPECT_EQ(saver.ErrorOutput(), "");
}

INSTANTIATE_TEST_SUITE_P(Roots, RootHostTest,
                         testing::Values(RootCase{"RootWindow", false, false},
                                         RootCase{"VirtualRoot", true, false},
                                         RootCase{"RootBesideAWaylandDisplay", false, true}),
                         [](const testing::TestParamInfo<RootCase>& info) {
                           return info.param.name;
                         });

TEST_F(EmbeddedRunTest, MissingExtensionGoesToStandardErrorAndTheRunEndsWithZero) {
  const unsigned long host = client->CreateHost(0, 0, 320, 240, kHostBackground);
  Environment environment = SaverEnvironment();
  environment.Set("LUMORA_EXTENSION_OVERRIDE", "-GL_ATI_envmap_bumpmap");
  ChildProcess saver;
  ASSERT_TRUE(StartSaver(saver, {"--window-id", Hex(host)}, environment));
  // A modal box would wait for someone to dismiss it; the run ends by itself.
  EXPECT_EQ(saver.WaitForExit(kDeadline), 0);
  const std::string said = saver.ErrorOutput();
  // The caption and the text, each as a message of the program's, the text
  // as the box would show it.
  EXPECT_EQ(said,
            "lumora: Error\n"
            "lumora: This screensaver requires the following OpenGL extensions:\n\n"
            "GL_ARB_multitexture\n"
            "GL_ARB_texture_env_combine or GL_EXT_texture_env_combine\n"
            "GL_ATI_envmap_bumpmap\n\n"
            "Updating the drivers may solve the problem\n");
  EXPECT_TRUE(client->ChildrenOf(host).empty());
}

// The host's owner may destroy it at any moment of the saver's start-up:
// the run ends with 0, and nothing, no X error above all, is printed.
enum class HostEnd { kAsTheSaverWindowIsMade, kAtTheFirstDrawing, kAtTheThirdDrawing };

struct HostEndCase {
  const char* name;
  HostEnd moment;
};

void PrintTo(const HostEndCase& c, std::ostream* out) {
  *out << c.name;
}

class HostEndTest : public EmbeddedRunTest, public testing::WithParamInterface<HostEndCase> {};

TEST_P(HostEndTest, EndsTheRunQuietly) {
  const unsigned long host = client->CreateHost(0, 0, 320, 240, kHostBackground);
  ChildProcess saver;
  ASSERT_TRUE(StartSaver(saver, {"--window-id", Hex(host)}, SaverEnvironment()));
  const unsigned long window = client->WaitForChildCreated(host, kDeadline);
  ASSERT_NE(window, 0u) << saver.ErrorOutput();
  if (GetParam().moment != HostEnd::kAsTheSaverWindowIsMade) {
    ASSERT_TRUE(client->WatchDrawing(window));
    const int drawings = GetParam().moment == HostEnd::kAtTheFirstDrawing ? 1 : 3;
    ASSERT_TRUE(client->WaitForFreshDrawings(drawings, kDeadline)) << saver.ErrorOutput();
  }
  client->Destroy(host);
  EXPECT_EQ(saver.WaitForExit(kDeadline), 0);
  EXPECT_EQ(saver.ErrorOutput(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Moments, HostEndTest,
    testing::Values(HostEndCase{"AsTheSaverWindowIsMade", HostEnd::kAsTheSaverWindowIsMade},
                    HostEndCase{"AtTheFirstDrawing", HostEnd::kAtTheFirstDrawing},
                    HostEndCase{"AtTheThirdDrawing", HostEnd::kAtTheThirdDrawing}),
    [](const testing::TestParamInfo<HostEndCase>& info) { return info.param.name; });

TEST_F(EmbeddedRunTest, SeveralInstancesEachDrawTheirOwnCoin) {
  const unsigned long hosts[] = {client->CreateHost(10, 10, 300, 220, kHostBackground),
                                 client->CreateHost(420, 300, 300, 220, kHostBackground)};
  ChildProcess savers[2];
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(StartSaver(savers[i], {"--window-id", Hex(hosts[i])}, SaverEnvironment()));
  }
  for (int i = 0; i < 2; ++i) {
    std::string seen;
    EXPECT_NE(WaitForCoin(savers[i], hosts[i], &seen), 0u) << "host " << i << ": " << seen;
  }
  for (ChildProcess& saver : savers) saver.Signal(SIGTERM);
  for (ChildProcess& saver : savers) EXPECT_EQ(saver.WaitForExit(kDeadline), 0);
}

TEST_F(EmbeddedRunTest, StartedThroughALinkFindsItsDataBesideTheRealExecutable) {
  char folder[] = "/tmp/lumora-link-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string link = std::string(folder) + "/lumora";
  ASSERT_EQ(symlink(kSaver, link.c_str()), 0);
  const unsigned long host = client->CreateHost(0, 0, 320, 240, kHostBackground);
  ChildProcess saver;
  ASSERT_TRUE(StartSaver(saver, {"--window-id", Hex(host)}, SaverEnvironment(), link));
  std::string seen;
  EXPECT_NE(WaitForCoin(saver, host, &seen), 0u) << seen;
  // The data folder is found from the working directory the saver enters.
  EXPECT_EQ(WorkingDirectoryOf(saver.Pid()), FolderOf(RealPath(kSaver)));
  saver.Signal(SIGTERM);
  EXPECT_EQ(saver.WaitForExit(kDeadline), 0);
  unlink(link.c_str());
  rmdir(folder);
}

// Losing the X server ends any run with one line on standard error and exit
// code 1. Mostly the saver finds the server gone when it reads; now and then
// it writes first, into a connection the server has just closed, and that
// write must fail rather than raise SIGPIPE, whose default ends the process
// before Xlib can say anything. Through a relay whose clients' writes the
// test refuses, every run takes that write-side path at once.
struct ServerLossCase {
  const char* name;
  bool embedded;
  bool writesRefused;  // through the relay, instead of stopping the server
};

void PrintTo(const ServerLossCase& c, std::ostream* out) {
  *out << c.name;
}

class ServerLossTest : public EmbeddedRunTest,
                       public testing::WithParamInterface<ServerLossCase> {};

TEST_P(ServerLossTest, EndsTheRunWithOneLine) {
  std::unique_ptr<XConnectionRelay> relay;
  Environment environment = SaverEnvironment();
  if (GetParam().writesRefused) {
    relay = std::make_unique<XConnectionRelay>(server.Name());
    ASSERT_TRUE(relay->IsListening());
    environment.Set("DISPLAY", relay->Name());
  }
  ChildProcess saver;
  unsigned long host = 0;
  if (GetParam().embedded) {
    host = client->CreateHost(0, 0, 320, 240, kHostBackground);
    ASSERT_TRUE(StartSaver(saver, {"--window-id", Hex(host)}, environment));
  } else {
    ASSERT_TRUE(StartSaver(saver, {"/s"}, environment));
  }
  std::string seen;
  ASSERT_NE(WaitForCoin(saver, host, &seen), 0u) << seen;
  if (GetParam().writesRefused) {
    EXPECT_GT(relay->Connections(), 0);
    relay->RefuseClientWrites();
  } else {
    // The test's own connections go first; Xlib would end the test with them.
    input.reset();
    client.reset();
    server.Stop();
  }
  const int code = saver.WaitForExit(kDeadline);
  EXPECT_NE(code, ChildProcess::kTimedOut);
  EXPECT_NE(code, ChildProcess::kSignalled) << "signal " << saver.EndingSignal();
  EXPECT_EQ(code, 1);
  const std::string said = saver.ErrorOutput();
  EXPECT_EQ(LineCount(said), 1) << said;
  EXPECT_NE(said.find("X server"), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(Runs, ServerLossTest,
                         testing::Values(ServerLossCase{"InHost", true, false},
                                         ServerLossCase{"FullScreen", false, false},
                                         ServerLossCase{"InHostWritesRefused", true, true},
                                         ServerLossCase{"FullScreenWritesRefused", false, true}),
                         [](const testing::TestParamInfo<ServerLossCase>& info) {
                           return info.param.name;
                         });

}  // namespace

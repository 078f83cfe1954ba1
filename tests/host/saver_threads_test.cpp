// The real executable's software rasterizer threads on a private 3840x2160
// Xvfb: without LP_NUM_THREADS the saver starts as many as the layer's rule
// gives for the pixels it draws (the whole screen, or the host window of an
// embedded run), the screen's rate (Xvfb reports none: 60 Hz), the
// processors it may use and the samples a pixel it draws with; an
// LP_NUM_THREADS of the user's stays as it is. The
// threads are counted from outside, by the names the driver gives them.

#include <gtest/gtest.h>
#include <sched.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/rasterizer/rasterizer_threads.h"
#include "tests/host/child_process.h"
#include "tests/host/host_window_client.h"
#include "tests/host/private_x_server.h"
#include "tests/host/rasterizer_thread_count.h"
#include "tests/support/wait_until.h"

namespace {

const char kSaver[] = LUMORA_EXECUTABLE;
constexpr int kScreenWidth = 3840;
constexpr int kScreenHeight = 2160;
constexpr double kXvfbHertz = 60.0;

int ProcessorsOf(const cpu_set_t& set) {
  return CPU_COUNT(&set);
}

class SaverThreadsTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(server.IsRunning()) << "Xvfb did not start";
    client = std::make_unique<HostWindowClient>(server.Name());
    ASSERT_TRUE(client->IsOpen());
    ASSERT_EQ(sched_getaffinity(0, sizeof processors, &processors), 0);
  }

  Environment SaverEnvironment() const {
    Environment environment;
    environment.Set("DISPLAY", server.Name());
    environment.Set("LIBGL_ALWAYS_SOFTWARE", "1");
    environment.Unset("LP_NUM_THREADS");
    environment.Unset("XSCREENSAVER_WINDOW");
    environment.Unset("vblank_mode");
    return environment;
  }

  // Starts the saver and answers its rasterizer threads once it draws with
  // them: the driver makes them with the rendering context and each names
  // itself as it starts, and every thread takes part in every frame, so once
  // they have appeared, a frame drawn after that has seen all of them named.
  // -1 if the saver did not get that far.
  int ThreadsOfRun(const std::vector<std::string>& arguments, const Environment& environment,
                   unsigned long watched) {
    ChildProcess saver;
    std::vector<std::string> argv = {kSaver};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    if (!saver.Start(argv, environment, "/") || !client->WatchDrawing(watched)) return -1;
    int threads = 0;
    const bool drew = WaitUntil(
        "a frame drawn after the rasterizer threads appeared",
        [&] {
          threads = RasterizerThreadsOf(saver.Pid());
          return (threads > 0 && client->WaitForFreshDrawings(1, 50)) || !saver.Running();
        },
        [&] { return std::to_string(threads) + " threads; it wrote: " + saver.ErrorOutput(); });
    EXPECT_TRUE(drew);
    EXPECT_TRUE(saver.Running()) << "the saver ended; it wrote: " << saver.ErrorOutput();
    if (!drew || !saver.Running()) return -1;
    return RasterizerThreadsOf(saver.Pid());
  }

  PrivateXServer server{{std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight)}};
  std::unique_ptr<HostWindowClient> client;
  cpu_set_t processors;
};

TEST_F(SaverThreadsTest, FullScreenRunTakesTheRulesCountForTheScreenAndTheUsableProcessors) {
  const int64_t pixels = int64_t{kScreenWidth} * kScreenHeight;
  const int all = ProcessorsOf(processors);
  EXPECT_EQ(ThreadsOfRun({"/s"}, SaverEnvironment(), client->Root()),
            RasterizerThreadsFor(pixels, kXvfbHertz, all))
      << all << " processors";

  // Fewer processors allowed than the machine has: the count follows them,
  // not the machine. Children inherit the test's affinity.
  if (all < 2) GTEST_SKIP() << "one processor only";
  cpu_set_t two;
  CPU_ZERO(&two);
  for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
    if (CPU_ISSET(cpu, &processors)) {
      CPU_SET(cpu, &two);
      ++taken;
    }
  }
  ASSERT_EQ(sched_setaffinity(0, sizeof two, &two), 0);
  const int threads = ThreadsOfRun({"/s"}, SaverEnvironment(), client->Root());
  sched_setaffinity(0, sizeof processors, &processors);
  EXPECT_EQ(threads, RasterizerThreadsFor(pixels, kXvfbHertz, 2)) << "on 2 of " << all;
}

TEST_F(SaverThreadsTest, EmbeddedRunTakesTheRulesCountForTheHostWindow) {
  constexpr int kHostWidth = 640;
  constexpr int kHostHeight = 480;
  const unsigned long host = client->CreateHost(0, 0, kHostWidth, kHostHeight, 0x3050a0);
  char id[32];
  std::snprintf(id, sizeof id, "0x%lx", host);
  EXPECT_EQ(ThreadsOfRun({"--window-id", id}, SaverEnvironment(), host),
            RasterizerThreadsFor(int64_t{kHostWidth} * kHostHeight, kXvfbHertz,
                                 ProcessorsOf(processors)));
}

// The samples asked for set the threads: 4 a pixel cost about three and a
// half times the work of one.
TEST_F(SaverThreadsTest, ThreadsFollowTheSamplesAskedFor) {
  const int64_t pixels = int64_t{kScreenWidth} * kScreenHeight;
  const int all = ProcessorsOf(processors);
  for (const int samples : {0, 4}) {
    EXPECT_EQ(ThreadsOfRun({"--samples", std::to_string(samples), "/s"}, SaverEnvironment(),
                           client->Root()),
              RasterizerThreadsForSamples(pixels, kXvfbHertz, all, samples))
        << samples << " samples on " << all << " processors";
  }
}

TEST_F(SaverThreadsTest, ExplicitSettingIsLeftAlone) {
  const int chosen = RasterizerThreadsFor(int64_t{kScreenWidth} * kScreenHeight, kXvfbHertz,
                                          ProcessorsOf(processors));
  // Any count other than the layer's own choice.
  const int explicitCount = chosen == 1 ? 2 : 1;
  Environment environment = SaverEnvironment();
  environment.Set("LP_NUM_THREADS", std::to_string(explicitCount));
  EXPECT_EQ(ThreadsOfRun({"/s"}, environment, client->Root()), explicitCount)
      << "the layer's own choice would be " << chosen;
}

}  // namespace

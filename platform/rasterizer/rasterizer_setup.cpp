// The software rasterizer's threads and samples, set before the driver starts.

#include "platform/rasterizer/rasterizer_setup.h"

#include <sched.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/rasterizer/rasterizer_threads.h"

namespace {

constexpr char kThreadsSetting[] = "LP_NUM_THREADS";

// The user's LP_NUM_THREADS as the driver reads it (a number, 0 meaning the
// application's own thread alone), or -1 where it is unset or no number.
int UserThreads() {
  const char* setting = std::getenv(kThreadsSetting);
  if (setting == nullptr) return -1;
  char* end = nullptr;
  const long value = std::strtol(setting, &end, 10);
  if (end == setting || value < 0) return -1;
  return value > 1024 ? 1024 : static_cast<int>(value);
}

}  // namespace

int UsableProcessors() {
  cpu_set_t allowed;
  CPU_ZERO(&allowed);
  if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) return CPU_COUNT(&allowed);
  // More processors than the set holds: the machine's count will do.
  return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
}

int PrepareSoftwareRasterizer(int64_t pixels, double hertz, int samplesAsked) {
  const int processors = UsableProcessors();
  const bool userSet = std::getenv(kThreadsSetting) != nullptr;
  int samples = samplesAsked;
  if (samples < 0) {
    // The user's threads decide what the frames can take; an unreadable
    // setting is the driver's to judge, and the rule then weighs one thread.
    const int threads = userSet ? UserThreads() : processors;
    samples = RasterizerSamplesFor(pixels, hertz, threads < 1 ? 1 : threads);
  }
  if (!userSet) {
    const int threads = RasterizerThreadsForSamples(pixels, hertz, processors, samples);
    setenv(kThreadsSetting, std::to_string(threads).c_str(), 0);
  }
  return samples;
}

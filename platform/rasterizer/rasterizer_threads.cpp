#include "platform/rasterizer/rasterizer_threads.h"

#include <cmath>

namespace {

// The saver's frame on the software rasterizer, unpaced, takes about
//   kFrameNanoseconds + pixels * (kSerialPerPixel + kRasterPerPixel / threads)
// nanoseconds: work that does not shrink with more threads (the frame's
// setup, the copy of the finished picture to the X server, a little of it
// per pixel) and the rasterizing, which the threads share.
//
// Measured with `saver_pacing_bench --curve` (the saver unpaced, vblank_mode=0,
// on Xvfb, LP_NUM_THREADS=1 to 12, 4 s a point after 1 s of warm-up) on a
// 15-processor x86-64 with Mesa 22.3's llvmpipe. The machine was shared
// (load averages 7 to 30), so each point was run seven times and the
// shortest frame time kept, in milliseconds, with the load average when it
// was measured:
//   threads            1      2      3      4      6      8     12
//   1920x1080 ms   16.95  10.20   7.58   6.43   4.23   3.57   3.10
//             load  19.0   13.2   14.5   13.1   17.9   17.2   15.1
//   2560x1440 ms   24.09  16.59  12.08   9.55   7.63   6.82   6.81
//             load  15.1   12.3   11.9   11.7   12.7   13.0    9.2
//   3840x2160 ms   51.94  26.32  20.00  16.88  13.52  12.05  10.00
//             load  13.0   11.0   10.7   11.7   11.7   13.7   12.8
// The least-squares fit of the model to those 21 points gives the three
// figures below. It comes out at most 13 % short of a measured time (2560x1440
// with 2 and with 12 threads) and within 10 % at the counts the rule picks;
// at 1920x1080 with 6 threads or more, which the rule never needs, it is up
// to half too long.
struct FrameCost {
  int samples;
  double frameNanoseconds;
  double serialPerPixel;
  double rasterPerPixel;
};

// TODO measured figures for 4 samples
constexpr FrameCost kCosts[] = {
    {0, 3.21e6, 0.278, 5.54},
    {4, 3.21e6, 0.278 * 1.5, 5.54 * 1.5},
};

// A frame may take this share of its period. A frame that misses its refresh
// waits for the next, a whole period lost, while more threads cost little:
// the shortest processor time per frame at 3840x2160 was 0.044 s with 3
// threads and 0.052 s with 12. The rest covers the model's error and a busy
// machine.
constexpr double kPeriodShare = 0.6;

constexpr double kFallbackHertz = 60.0;

// The cost of frames with `samples` samples a pixel: that of the fewest
// measured samples of at least as many, else of the most measured.
const FrameCost& CostOf(int samples) {
  for (const FrameCost& cost : kCosts) {
    if (cost.samples >= samples) return cost;
  }
  return kCosts[sizeof kCosts / sizeof kCosts[0] - 1];
}

double Budget(double hertz) {
  if (!(hertz >= 1.0 && hertz <= 1000.0)) hertz = kFallbackHertz;
  return 1e9 / hertz * kPeriodShare;
}

}  // namespace

int RasterizerThreadsFor(int64_t pixels, double hertz, int processors, int samples) {
  if (processors < 1) processors = 1;
  if (pixels <= 0) return 1;
  const FrameCost& cost = CostOf(samples);
  const double p = static_cast<double>(pixels);
  const double serial = cost.frameNanoseconds + p * cost.serialPerPixel;
  const double shared = p * cost.rasterPerPixel;
  const double budget = Budget(hertz);
  // Every refresh if the processors reach it, else every second, every
  // third...: the first whole number of periods that all of them reach; then
  // the fewest threads that reach it too.
  const double periods = std::ceil((serial + shared / processors) / budget);
  const double threads = std::ceil(shared / (periods * budget - serial));
  if (threads < 1) return 1;
  return threads < processors ? static_cast<int>(threads) : processors;
}

int RasterizerSamplesFor(int64_t pixels, double hertz, int threads) {
  if (threads < 1) threads = 1;
  const double p = pixels > 0 ? static_cast<double>(pixels) : 0.0;
  const double budget = Budget(hertz);
  int samples = 0;
  for (const FrameCost& cost : kCosts) {
    const double frame =
        cost.frameNanoseconds + p * (cost.serialPerPixel + cost.rasterPerPixel / threads);
    if (frame <= budget && cost.samples > samples) samples = cost.samples;
  }
  return samples;
}

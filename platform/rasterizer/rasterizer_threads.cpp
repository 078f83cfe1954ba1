#include "platform/rasterizer/rasterizer_threads.h"

#include <cmath>

namespace {

// The saver's frame on the software rasterizer, unpaced, takes about
//   frame + pixels * (serial + raster / threads)
// nanoseconds: work that does not shrink with more threads (the frame's
// setup, the copy of the finished picture to the X server, a little of it
// per pixel) and the rasterizing, which the threads share. With samples the
// rasterizer clears and fills four colours and depths a pixel and resolves
// them into one at each swap, all of it shared by the threads: about three
// and a half times the work (the resolve and the clears alone, measured on
// an empty frame of clear and swap, cost three times a whole single-sampled
// frame of the saver).
//
// Measured with `saver_pacing_bench --curve` (the saver unpaced, vblank_mode=0,
// on Xvfb, --samples 0 and --samples 4, LP_NUM_THREADS=1 to 12, 4 s a point
// after 1 s of warm-up) on a 15-processor x86-64 with Mesa 22.3's llvmpipe,
// which offers 4 samples a pixel and no other count, so 2 could not be
// measured. The machine was shared (load averages 3 to 18 at the points
// kept), so each point was run seven times and the shortest frame time kept,
// in milliseconds:
//   threads               1      2      3      4      6      8     12
//   1920x1080  0     10.41   5.89   4.13   3.22   2.60   2.20   2.05
//              4     33.61  21.27  14.81  11.30   8.73   6.14   5.89
//   2560x1440  0     17.93  10.25   7.52   5.95   4.02   3.35   2.75
//              4     56.33  37.03  25.15  19.32  13.60  11.02   8.05
//   3840x2160  0     31.25  19.14  14.03  11.53   8.73   7.32   5.33
//              4    133.31  86.94  57.14  43.47  29.41  23.53  18.10
// For each sample count, the fit of the model to its 21 points that makes
// the relative errors least (squares of model / measured - 1) gives the
// figures below. With one sample it comes out at most 11 % short of a
// measured time (2560x1440, 3 threads) and at most 6 % at the counts the
// rule picks, 20 % long with 1 thread at 3840x2160; with 4, at most 13 %
// short (3840x2160, 2 threads) and 15 % long (2560x1440, 1 thread).
struct FrameCost {
  int samples;
  double frameNanoseconds;
  double serialPerPixel;
  double rasterPerPixel;
};

constexpr FrameCost kCosts[] = {
    {0, 0.754e6, 0.221, 4.20},
    {4, 1.15e6, 0.663, 16.6},
};

// A frame may take this share of its period. A frame that misses its refresh
// waits for the next, a whole period lost, while more threads cost little:
// the shortest processor time of a frame at 3840x2160 was 0.036 s with 3
// threads and 0.041 s with 12, and with 4 samples 0.164 s and 0.171 s.
// The rest covers the model's error and a busy machine.
constexpr double kPeriodShare = 0.6;

constexpr double kFallbackHertz = 60.0;

// The cost of frames with `samples` samples a pixel: that of the fewest
// measured samples of at least as many, else of the most measured; 1 is
// one sample, as 0 is.
const FrameCost& CostOf(int samples) {
  if (samples < 2) return kCosts[0];
  for (const FrameCost& cost : kCosts) {
    if (cost.samples >= samples) return cost;
  }
  return kCosts[sizeof kCosts / sizeof kCosts[0] - 1];
}

// The model's two parts of a frame of `pixels`: the work that does not
// shrink with threads, and the work they share.
double SerialNanoseconds(const FrameCost& cost, double pixels) {
  return cost.frameNanoseconds + pixels * cost.serialPerPixel;
}

double SharedNanoseconds(const FrameCost& cost, double pixels) {
  return pixels * cost.rasterPerPixel;
}

double Budget(double hertz) {
  if (!(hertz >= 1.0 && hertz <= 1000.0)) hertz = kFallbackHertz;
  return 1e9 / hertz * kPeriodShare;
}

}  // namespace

int RasterizerThreadsForSamples(int64_t pixels, double hertz, int processors, int samples) {
  if (processors < 1) processors = 1;
  if (pixels <= 0) return 1;
  const FrameCost& cost = CostOf(samples);
  const double p = static_cast<double>(pixels);
  const double serial = SerialNanoseconds(cost, p);
  const double shared = SharedNanoseconds(cost, p);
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
    const double frame = SerialNanoseconds(cost, p) + SharedNanoseconds(cost, p) / threads;
    if (frame <= budget && cost.samples > samples) samples = cost.samples;
  }
  return samples;
}

int RasterizerThreadsFor(int64_t pixels, double hertz, int processors) {
  return RasterizerThreadsForSamples(pixels, hertz, processors,
                                     RasterizerSamplesFor(pixels, hertz, processors));
}

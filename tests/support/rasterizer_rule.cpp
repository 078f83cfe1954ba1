// The rasterizer rule's answer for the tests' scripts, which cannot call it:
// the samples a pixel a software driver's frames of PIXELS pixels take at
// HERTZ with THREADS threads (default: the processors this process may run
// on, as the saver counts them), and the threads the saver would start for
// them. Prints "samples S threads T".
//
// Usage: rasterizer_rule PIXELS HERTZ [THREADS]

#include <cstdio>
#include <cstdlib>

#include "platform/rasterizer/rasterizer_setup.h"
#include "platform/rasterizer/rasterizer_threads.h"

int main(int argc, char** argv) {
  if (argc != 3 && argc != 4) {
    std::fprintf(stderr, "usage: rasterizer_rule PIXELS HERTZ [THREADS]\n");
    return 2;
  }
  const int64_t pixels = std::strtoll(argv[1], nullptr, 10);
  const double hertz = std::strtod(argv[2], nullptr);
  const int processors = UsableProcessors();
  const int threads = argc == 4 ? std::atoi(argv[3]) : processors;
  const int samples = RasterizerSamplesFor(pixels, hertz, threads);
  std::printf(
      "samples %d threads %d\n", samples,
      argc == 4 ? threads : RasterizerThreadsForSamples(pixels, hertz, processors, samples));
  return 0;
}

// The layer's rasterizer thread rule as a command, for the tests' scripts:
// prints the count the layer chooses for frames of PIXELS pixels at HERTZ
// on PROCESSORS processors.
//
// Usage: rasterizer_threads_rule PIXELS HERTZ PROCESSORS

#include <cstdio>
#include <cstdlib>

#include "platform/rasterizer/rasterizer_threads.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: rasterizer_threads_rule PIXELS HERTZ PROCESSORS\n");
    return 2;
  }
  const long long pixels = std::strtoll(argv[1], nullptr, 10);
  const double hertz = std::strtod(argv[2], nullptr);
  const int processors = static_cast<int>(std::strtol(argv[3], nullptr, 10));
  std::printf("%d\n", RasterizerThreadsFor(pixels, hertz, processors));
  return 0;
}

#pragma once

// What the layer tells Mesa's software rasterizer before the driver first
// meets the display, which is when it reads LP_NUM_THREADS and starts that
// many threads: the count the rule (rasterizer_threads.h) gives for the
// pixels, the rate, the processors and the samples a pixel. Each window
// system calls it with the pixels and the rate it knows.

#include <cstdint>

// The processors this process may run on: its CPU affinity, which a
// container, a cgroup's cpuset or taskset may make fewer than the machine's.
int UsableProcessors();

// Sets LP_NUM_THREADS, unless the user has, to the rule's count for
// `samplesAsked` samples (a count of --samples or LUMORA_SAMPLES), or where
// none were asked (a negative count) for the samples the rule itself gives.
// Answers the samples a software driver's frames take: those asked, else
// the most that the threads draw at the rate, the user's thread count
// where LP_NUM_THREADS is set.
int PrepareSoftwareRasterizer(int64_t pixels, double hertz, int samplesAsked);

#pragma once

// How many threads Mesa's software rasterizer needs to draw the saver's
// frames at the display's rate, and how many samples a pixel those frames
// can afford. Nothing here knows a window system: the pixels, the rate and
// the processors come from the backend that knows them (rasterizer_setup.h),
// so that tests can ask the rule directly.

#include <cstdint>

// The fewest threads, from 1 to `processors`, whose frames of `pixels` with
// `samples` samples a pixel fit in a period of a display refreshing `hertz`
// times a second, with room to spare; where even `processors` threads
// cannot reach that rate, the fewest that reach the highest whole fraction
// of it (every second refresh, every third, ...), since the paced frames
// come only at refreshes. A rate that is unknown or no monitor's (below
// 1 Hz, above 1000 Hz) counts as 60 Hz, as the pacing counts it; fewer than
// one processor counts as one. 0 or 1 samples is one a pixel; a count the
// rule has no cost of costs as the next it has above it, else as the most
// it has.
int RasterizerThreadsForSamples(int64_t pixels, double hertz, int processors, int samples);

// The most samples a pixel, of those the rule has a cost of (0 and 4), whose
// frames `threads` threads draw at every refresh with the same room to
// spare; 0 when only single-sampled frames come that fast, or none do.
int RasterizerSamplesFor(int64_t pixels, double hertz, int threads);

// The threads the layer starts where nobody asked for samples or threads:
// those for the samples that `processors` threads can take.
int RasterizerThreadsFor(int64_t pixels, double hertz, int processors);

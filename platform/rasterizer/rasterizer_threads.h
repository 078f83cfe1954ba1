#pragma once

// How many threads Mesa's software rasterizer needs to draw the saver's
// frames at the display's rate. Nothing here knows a window system: the
// pixels, the rate and the processors come from the backend that knows them
// (x11/x11_rasterizer_threads.h), so that tests can ask the rule directly.

#include <cstdint>

// The fewest threads, from 1 to `processors`, whose frames of `pixels` fit
// in a period of a display refreshing `hertz` times a second, with room to
// spare; where even `processors` threads cannot reach that rate, the fewest
// that reach the highest whole fraction of it (every second refresh, every
// third, ...), since the paced frames come only at refreshes. A rate that is
// unknown or no monitor's (below 1 Hz, above 1000 Hz) counts as 60 Hz, as
// the pacing counts it; fewer than one processor counts as one.
int RasterizerThreadsFor(int64_t pixels, double hertz, int processors);

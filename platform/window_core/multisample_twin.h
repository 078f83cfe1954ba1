#pragma once

// The multisampled twin of a configuration, apart from any window system:
// the configuration a program chose, with samples it did not ask for, as a
// driver's "enhance the application's setting" gives it. Each GL system
// describes its driver's configurations as rows of traits.

#include <vector>

struct SampledConfig {
  // Everything besides the samples that tells two configurations apart for
  // a program (channels, depth, stencil, buffering and whatever else the GL
  // system compares), in an order of the GL system's own.
  std::vector<int> traits;
  // Samples a pixel; 0 and 1 both mean one, at the pixel's centre.
  int samples = 0;
  // Whether the window could take it at all.
  bool usable = false;
};

// Of the sample counts offered, the one for `wanted`: the fewest of at
// least `wanted`, as GLX, EGL and WGL choose for a request of samples;
// where every one is below it, the most there is. 0 when nothing above 1 is
// offered or wanted.
int ChooseSampleCount(const std::vector<int>& offered, int wanted);

// The usable configuration with the traits of configs[base] and the sample
// count that ChooseSampleCount gives for `wanted` among them (the first
// such in the order given); `base` itself when `wanted` is below 2 or no
// twin has samples.
int MultisampledTwin(const std::vector<SampledConfig>& configs, int base, int wanted);

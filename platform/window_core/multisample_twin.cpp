// The multisampled twin of a chosen configuration.

#include "platform/window_core/multisample_twin.h"

#include <cstddef>

int ChooseSampleCount(const std::vector<int>& offered, int wanted) {
  if (wanted < 2) return 0;
  int fewestEnough = 0;
  int most = 0;
  for (const int samples : offered) {
    if (samples < 2) continue;
    // Zero can mean "none yet" because counts below 2 were skipped; from 2, 4 and 8, wanting 3
    // gives 4, wanting 16 falls back to 8.
    if (samples >= wanted && (fewestEnough == 0 || samples < fewestEnough)) fewestEnough = samples;
    if (samples > most) most = samples;
  }
  return fewestEnough != 0 ? fewestEnough : most;
}

int MultisampledTwin(const std::vector<SampledConfig>& configs, int base, int wanted) {
  if (base < 0 || static_cast<size_t>(base) >= configs.size() || wanted < 2) return base;
  const std::vector<int>& traits = configs[static_cast<size_t>(base)].traits;
  std::vector<int> twins;
  std::vector<int> offered;
  for (size_t i = 0; i < configs.size(); ++i) {
    const SampledConfig& config = configs[i];
    if (!config.usable || config.samples < 2 || config.traits != traits) continue;
    // Both lists grow together, so offered[i] stays the count of configuration twins[i].
    twins.push_back(static_cast<int>(i));
    offered.push_back(config.samples);
  }
  const int samples = ChooseSampleCount(offered, wanted);
  for (size_t i = 0; i < twins.size(); ++i) {
    if (offered[i] == samples) return twins[i];
  }
  return base;
}

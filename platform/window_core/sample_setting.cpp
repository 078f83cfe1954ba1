// The samples asked for on the command line or in the environment.

#include "platform/window_core/sample_setting.h"

#include <cstdlib>
#include <string>

#include "platform/posix/posix_messages.h"
#include "platform/posix/posix_saver_arguments.h"

namespace {

constexpr char kSamplesVariable[] = "LUMORA_SAMPLES";

int samplesOption = kSamplesLayerChooses;
// The last setting said to be no count, so that each is said once.
std::string reportedSetting;

}  // namespace

void SetSamplesOption(int samples) {
  samplesOption = samples;
}

int SamplesAsked() {
  if (samplesOption != kSamplesLayerChooses) return samplesOption;
  const char* setting = std::getenv(kSamplesVariable);
  if (BlankOrMissing(setting)) return kSamplesLayerChooses;
  int samples = kSamplesLayerChooses;
  if (ReadSampleCount(setting, &samples)) return samples;
  if (reportedSetting != setting) {
    reportedSetting = setting;
    PrintLayerMessage("%s=\"%s\" is none of 0, 2, 4 and 8; the layer chooses", kSamplesVariable,
                      setting);
  }
  return kSamplesLayerChooses;
}

int SamplesToTake(bool softwareDriver, int softwareSamples) {
  const int asked = SamplesAsked();
  if (asked != kSamplesLayerChooses) return asked;
  return softwareDriver ? softwareSamples : kHardwareSamples;
}

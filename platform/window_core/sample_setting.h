#pragma once

// How many samples a pixel the layer asks of the driver for the saver's
// windows. The system's pixel format asks for none, as programs of its era
// did, leaving antialiasing to the driver's own settings; the layer stands in
// for a driver's "enhance the application's setting" and takes the
// multisampled twin of the configuration the system chose. The user decides
// with --samples N (which the entry hands over) or LUMORA_SAMPLES; otherwise
// a graphics card gets 4 and a software driver what its processors draw at
// the display's rate (platform/rasterizer).

// What nobody asked for: the layer chooses.
constexpr int kSamplesLayerChooses = -1;

// Samples on a driver that draws in hardware, where nothing is asked.
constexpr int kHardwareSamples = 4;

// --samples N, which wins over LUMORA_SAMPLES; kSamplesLayerChooses clears it.
void SetSamplesOption(int samples);

// --samples, else LUMORA_SAMPLES (0, 2, 4 or 8), else kSamplesLayerChooses. A
// LUMORA_SAMPLES that is none of those counts as unset, and is said so once
// on standard error.
int SamplesAsked();

// The samples to ask of a driver: those asked for, else on a software driver
// `softwareSamples` (the rasterizer rule's), else kHardwareSamples.
int SamplesToTake(bool softwareDriver, int softwareSamples);

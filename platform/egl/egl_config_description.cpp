// Descriptors of EGL configurations and the order they are offered in.

#include "platform/egl/egl_config_description.h"

#include <algorithm>

#include "platform/window_core/multisample_twin.h"
#include "platform/window_core/pixel_format_match.h"

namespace {

// The descriptor's bit and shift fields are single bytes, so values are clamped to 0..255; a plain
// cast would wrap 256 to 0.
BYTE Bits(int value) {
  return static_cast<BYTE>(value < 0 ? 0 : value > 255 ? 255 : value);
}

// Rounds the sum of the channels up: 24 or 30 becomes 32, 48 becomes 64, and a sum above 64 passes
// unchanged.
int StoredBits(int colourBits) {
  if (colourBits <= 16) return 16;
  if (colourBits <= 32) return 32;
  return colourBits <= 64 ? 64 : colourBits;
}

}  // namespace

PIXELFORMATDESCRIPTOR DescribeEglConfig(const EglConfigFacts& facts) {
  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.nSize = sizeof(PIXELFORMATDESCRIPTOR);
  pfd.nVersion = 1;
  if (facts.openGl) pfd.dwFlags |= PFD_SUPPORT_OPENGL;
  if (facts.window) pfd.dwFlags |= PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER;
  pfd.iPixelType = PFD_TYPE_RGBA;
  pfd.cColorBits = Bits(StoredBits(facts.red + facts.green + facts.blue + facts.alpha));
  pfd.cRedBits = Bits(facts.red);
  pfd.cGreenBits = Bits(facts.green);
  pfd.cBlueBits = Bits(facts.blue);
  pfd.cAlphaBits = Bits(facts.alpha);
  // Packed blue, green, red, alpha from the lowest bit up, as Wayland's
  // XRGB and ARGB formats lie in a little-endian word.
  pfd.cBlueShift = 0;
  // Each shift is the total width of the channels below it: 8-8-8-8 gives green 8, red 16 and
  // alpha 24.
  pfd.cGreenShift = Bits(facts.blue);
  pfd.cRedShift = Bits(facts.blue + facts.green);
  pfd.cAlphaShift = facts.alpha > 0 ? Bits(facts.blue + facts.green + facts.red) : 0;
  pfd.cDepthBits = Bits(facts.depth);
  pfd.cStencilBits = Bits(facts.stencil);
  pfd.iLayerType = PFD_MAIN_PLANE;
  return pfd;
}

std::vector<int> CandidateOrder(const std::vector<EglConfigFacts>& configs) {
  std::vector<int> order;
  for (size_t i = 0; i < configs.size(); ++i) {
    if (configs[i].window && configs[i].openGl) order.push_back(static_cast<int>(i));
  }
  auto rank = [&configs](int index) {
    const EglConfigFacts& facts = configs[static_cast<size_t>(index)];
    const bool deep = facts.red > 8 || facts.green > 8 || facts.blue > 8;
    // Samples outweigh deep colour, giving ranks 0 to 3: an 8-bit multisampled configuration (2)
    // comes after a 10-bit single-sampled one (1).
    return (facts.samples > 0 ? 2 : 0) + (deep ? 1 : 0);
  };
  // The sort has to be stable, because equal ranks must keep the order they have in `configs`.
  std::stable_sort(order.begin(), order.end(), [&rank](int a, int b) { return rank(a) < rank(b); });
  return order;
}

int ChooseEglConfig(const std::vector<EglConfigFacts>& configs, const PIXELFORMATDESCRIPTOR& wanted,
                    int samples) {
  const std::vector<int> order = CandidateOrder(configs);
  std::vector<PIXELFORMATDESCRIPTOR> offered;
  // `offered` runs parallel to `order`, so `best` is a position in `order`, not in `configs`;
  // order[best] translates it for the twin search.
  for (int index : order) offered.push_back(DescribeEglConfig(configs[static_cast<size_t>(index)]));
  const int best = BestPixelFormat(wanted, offered.data(), static_cast<int>(offered.size()));
  if (best < 0) return -1;
  // Unusable configurations get an entry too, marked as such, so that indices into `sampled` and
  // `configs` stay the same.
  std::vector<SampledConfig> sampled;
  for (const EglConfigFacts& facts : configs) {
    SampledConfig config;
    config.usable = facts.window && facts.openGl;
    config.traits = {facts.red, facts.green, facts.blue, facts.alpha, facts.depth, facts.stencil};
    config.samples = facts.samples;
    sampled.push_back(config);
  }
  return MultisampledTwin(sampled, order[static_cast<size_t>(best)], samples);
}

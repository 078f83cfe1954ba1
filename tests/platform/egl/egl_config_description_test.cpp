// Descriptors of EGL configurations, and the format ChoosePixelFormat takes
// for the saver's request among the configurations Mesa's EGL offers on a
// Wayland display (their order as it gives them).

#include "platform/egl/egl_config_description.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/posix_win32_types.h"

namespace {

EglConfigFacts Config(int red, int green, int blue, int alpha, int depth, int stencil,
                      int samples) {
  EglConfigFacts facts;
  facts.red = red;
  facts.green = green;
  facts.blue = blue;
  facts.alpha = alpha;
  facts.depth = depth;
  facts.stencil = stencil;
  facts.samples = samples;
  facts.window = true;
  facts.openGl = true;
  return facts;
}

// Mesa's order on Wayland: 10-bit colour first, each with and without
// multisampling, then 8-bit with alpha, then 8-bit without.
std::vector<EglConfigFacts> MesaWaylandConfigs() {
  std::vector<EglConfigFacts> configs;
  const int colours[4][4] = {{10, 10, 10, 2}, {10, 10, 10, 0}, {8, 8, 8, 8}, {8, 8, 8, 0}};
  const int depthStencil[5][2] = {{0, 0}, {16, 0}, {24, 0}, {24, 8}, {32, 0}};
  for (const auto& colour : colours) {
    for (int samples : {0, 4}) {
      for (const auto& ds : depthStencil) {
        configs.push_back(
            Config(colour[0], colour[1], colour[2], colour[3], ds[0], ds[1], samples));
      }
    }
  }
  return configs;
}

// The saver's own request: double-buffered RGBA window, 32 colour bits,
// 16 depth bits.
PIXELFORMATDESCRIPTOR SaverRequest() {
  PIXELFORMATDESCRIPTOR wanted = {};
  wanted.nSize = sizeof wanted;
  wanted.nVersion = 1;
  wanted.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
  wanted.iPixelType = PFD_TYPE_RGBA;
  wanted.cColorBits = 32;
  wanted.cDepthBits = 16;
  return wanted;
}

int Choose(const std::vector<EglConfigFacts>& configs, const PIXELFORMATDESCRIPTOR& wanted) {
  return ChooseEglConfig(configs, wanted, 0);
}

TEST(DescribeEglConfig, CountsThePaddedPixelAndPacksTheChannels) {
  const PIXELFORMATDESCRIPTOR opaque = DescribeEglConfig(Config(8, 8, 8, 0, 24, 8, 0));
  EXPECT_EQ(opaque.dwFlags,
            static_cast<DWORD>(PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER));
  EXPECT_EQ(opaque.iPixelType, PFD_TYPE_RGBA);
  EXPECT_EQ(opaque.cColorBits, 32);
  EXPECT_EQ(opaque.cRedShift, 16);
  EXPECT_EQ(opaque.cGreenShift, 8);
  EXPECT_EQ(opaque.cBlueShift, 0);
  EXPECT_EQ(opaque.cAlphaBits, 0);
  EXPECT_EQ(opaque.cDepthBits, 24);
  EXPECT_EQ(opaque.cStencilBits, 8);

  const PIXELFORMATDESCRIPTOR alpha = DescribeEglConfig(Config(8, 8, 8, 8, 0, 0, 0));
  EXPECT_EQ(alpha.cColorBits, 32);
  EXPECT_EQ(alpha.cAlphaShift, 24);
  EXPECT_EQ(DescribeEglConfig(Config(5, 6, 5, 0, 0, 0, 0)).cColorBits, 16);
  EXPECT_EQ(DescribeEglConfig(Config(10, 10, 10, 2, 0, 0, 0)).cColorBits, 32);
}

TEST(DescribeEglConfig, NoWindowNoOpenGlNoFlags) {
  EglConfigFacts facts = Config(8, 8, 8, 0, 0, 0, 0);
  facts.window = false;
  facts.openGl = false;
  EXPECT_EQ(DescribeEglConfig(facts).dwFlags, 0u);
}

// An alpha channel would make the compositor blend the saver with the
// desktop; 10-bit colour and multisampling cost a software rasterizer
// more; none of them is asked for.
TEST(ChooseAmongEglConfigs, SaverGetsOpaqueEightBitSingleSampledDepth16) {
  const std::vector<EglConfigFacts> configs = MesaWaylandConfigs();
  const int chosen = Choose(configs, SaverRequest());
  ASSERT_GE(chosen, 0);
  const EglConfigFacts& facts = configs[static_cast<size_t>(chosen)];
  EXPECT_EQ(facts.red, 8);
  EXPECT_EQ(facts.alpha, 0);
  EXPECT_EQ(facts.samples, 0);
  EXPECT_EQ(facts.depth, 16);
}

TEST(ChooseAmongEglConfigs, OnlyWindowOpenGlConfigsAreCandidates) {
  std::vector<EglConfigFacts> configs = {Config(8, 8, 8, 0, 16, 0, 0), Config(8, 8, 8, 0, 16, 0, 0),
                                         Config(8, 8, 8, 0, 16, 0, 0)};
  configs[0].window = false;
  configs[1].openGl = false;
  EXPECT_EQ(CandidateOrder(configs), std::vector<int>{2});
  EXPECT_EQ(Choose(configs, SaverRequest()), 2);
  EXPECT_EQ(Choose({}, SaverRequest()), -1);
}

TEST(ChooseAmongEglConfigs, OrderKeepsEglsOrderWithinEachGroup) {
  const std::vector<EglConfigFacts> configs = {
      Config(10, 10, 10, 0, 0, 0, 0), Config(8, 8, 8, 0, 0, 0, 4), Config(8, 8, 8, 0, 0, 0, 0),
      Config(8, 8, 8, 8, 0, 0, 0), Config(10, 10, 10, 0, 0, 0, 4)};
  EXPECT_EQ(CandidateOrder(configs), (std::vector<int>{2, 3, 0, 1, 4}));
}

// Where the layer asks for samples, the saver gets the same configuration
// with them: Mesa offers 4 a pixel alone, which a request of 2 or 8 gets too.
TEST(ChooseAmongEglConfigs, SamplesGiveTheMultisampledTwinOfTheChoice) {
  const std::vector<EglConfigFacts> configs = MesaWaylandConfigs();
  const int single = Choose(configs, SaverRequest());
  for (const int samples : {2, 4, 8}) {
    const int chosen = ChooseEglConfig(configs, SaverRequest(), samples);
    ASSERT_GE(chosen, 0) << samples << " samples";
    const EglConfigFacts& twin = configs[static_cast<size_t>(chosen)];
    const EglConfigFacts& base = configs[static_cast<size_t>(single)];
    EXPECT_EQ(twin.samples, 4) << samples << " samples";
    EXPECT_EQ(
        (std::vector<int>{twin.red, twin.green, twin.blue, twin.alpha, twin.depth, twin.stencil}),
        (std::vector<int>{base.red, base.green, base.blue, base.alpha, base.depth, base.stencil}))
        << samples << " samples";
  }
  EXPECT_EQ(ChooseEglConfig(configs, SaverRequest(), 0), single);
}

// A configuration with samples but other channels, depth or stencil is no
// twin: without a true twin the choice stays single-sampled.
TEST(ChooseAmongEglConfigs, NoTwinLeavesTheChoiceAlone) {
  std::vector<EglConfigFacts> configs = {
      Config(8, 8, 8, 0, 16, 0, 0), Config(8, 8, 8, 8, 16, 0, 4),    Config(8, 8, 8, 0, 24, 0, 4),
      Config(8, 8, 8, 0, 16, 8, 4), Config(10, 10, 10, 0, 16, 0, 4), Config(8, 8, 8, 0, 16, 0, 4)};
  configs[5].window = false;
  EXPECT_EQ(ChooseEglConfig(configs, SaverRequest(), 4), 0);
  configs[5].window = true;
  EXPECT_EQ(ChooseEglConfig(configs, SaverRequest(), 4), 5);
  EXPECT_EQ(ChooseEglConfig({}, SaverRequest(), 4), -1);
}

}  // namespace

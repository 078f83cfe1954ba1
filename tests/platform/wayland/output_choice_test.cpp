// The outputs' arithmetic: which output the coin goes on, buffer sizes at
// an output's scale, and input on one output as client coordinates of a
// window on another.

#include "platform/wayland/output_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

OutputFacts Output(const char* name, int x, int y, int width, int height, int scale) {
  OutputFacts facts;
  facts.name = name;
  facts.x = x;
  facts.y = y;
  facts.modeWidth = width;
  facts.modeHeight = height;
  facts.scale = scale;
  return facts;
}

const std::vector<OutputFacts> kTwoOutputs = {Output("HEADLESS-1", 0, 0, 1920, 1080, 1),
                                              Output("HEADLESS-2", 1920, 0, 2560, 1440, 2)};

TEST(ChooseOutput, EmptyNameTakesTheFirstAnnounced) {
  EXPECT_EQ(ChooseOutput(kTwoOutputs, ""), 0);
}

TEST(ChooseOutput, NameMatchesExactlyOrNotAtAll) {
  EXPECT_EQ(ChooseOutput(kTwoOutputs, "HEADLESS-2"), 1);
  EXPECT_EQ(ChooseOutput(kTwoOutputs, "headless-2"), -1);
  EXPECT_EQ(ChooseOutput(kTwoOutputs, "HEADLESS"), -1);
  EXPECT_EQ(ChooseOutput({}, ""), -1);
  EXPECT_EQ(ChooseOutput({}, "HEADLESS-1"), -1);
}

TEST(OutputNames, ListsEveryOutputForTheMessage) {
  EXPECT_EQ(OutputNames(kTwoOutputs), "HEADLESS-1, HEADLESS-2");
  EXPECT_EQ(OutputNames({Output("", 0, 0, 1, 1, 1)}), "(unnamed)");
}

TEST(SurfaceSize, ConfiguredSizeWinsElseTheOutputsLogicalSize) {
  EXPECT_EQ(SurfaceSideFrom(1280, 2560, 2), 1280);
  EXPECT_EQ(SurfaceSideFrom(0, 2560, 2), 1280);
  // A mode that is no multiple of the scale is still covered.
  EXPECT_EQ(SurfaceSideFrom(0, 1081, 2), 541);
  EXPECT_EQ(SurfaceSideFrom(0, 0, 2), 0);
  // A scale the compositor cannot mean counts as 1.
  EXPECT_EQ(SurfaceSideFrom(0, 1080, 0), 1080);
}

TEST(SurfaceSize, BufferIsThePhysicalPixels) {
  EXPECT_EQ(BufferSide(1280, 2), 2560);
  EXPECT_EQ(BufferSide(1920, 1), 1920);
  EXPECT_EQ(BufferSide(1920, -3), 1920);
  EXPECT_EQ(BufferSide(-1, 2), 0);
}

// Motion on a cover reaches the saver window as the covers on X11 report
// it: relative to the saver window's corner.
TEST(ClientCoordinate, CoverInputIsRelativeToTheSaverWindow) {
  // On the saver's own surface at scale 2: surface units times the scale.
  EXPECT_EQ(ClientCoordinate(10.5, 0, 0, 2), 21);
  // On an output right of the saver's (logical x 1920), saver at scale 1.
  EXPECT_EQ(ClientCoordinate(5, 1920, 0, 1), 1925);
  // On an output left of the saver's: negative client coordinates.
  EXPECT_EQ(ClientCoordinate(5, 0, 1920, 1), -1915);
  EXPECT_EQ(ClientCoordinate(0.5, 0, 1920, 2), -3839);
}

TEST(RefreshHertz, MilliHertzOrUnknown) {
  OutputFacts facts = Output("A", 0, 0, 1, 1, 1);
  facts.refreshMilliHertz = 59940;
  EXPECT_DOUBLE_EQ(RefreshHertz(facts), 59.94);
  facts.refreshMilliHertz = 0;
  EXPECT_EQ(RefreshHertz(facts), 0);
}

}  // namespace

// One function turns a logical size and a scale in 120ths into the buffer:
// whole scales multiply, fractional ones round half away from zero, and
// only whole scales reach set_buffer_scale.
TEST(SurfaceScale, BufferSizeFromLogicalSizeAndScale) {
  struct Case {
    int logical;
    int per120;
    int buffer;
    int bufferScale;
  };
  const Case cases[] = {
      {512, 240, 1024, 2}, {800, 120, 800, 1}, {640, 180, 960, 1}, {333, 150, 416, 1},
      {1, 180, 2, 1},      {0, 240, 0, 2},     {-5, 240, 0, 2},    {100, 0, 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BufferSideAt(c.logical, SurfaceScale{c.per120}), c.buffer)
        << c.logical << " at " << c.per120;
    EXPECT_EQ(IntegerBufferScale(SurfaceScale{c.per120}), c.bufferScale) << c.per120;
  }
  EXPECT_EQ(IntegerScale(2).per120, 240);
  EXPECT_EQ(IntegerScale(0).per120, 120);
}

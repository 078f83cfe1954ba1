// The outputs' arithmetic: which output the coin goes on, the mode an
// output is in, which outputs get covers, buffer sizes at an output's scale,
// and input on one output as client coordinates of a window on another.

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

// The modes of one output as a compositor that lists every mode of the
// monitor sends them (headless sway and weston send the current one alone,
// so the tests' compositors never show this), and the size and refresh the
// facts hold after them.
TEST(NoteOutputMode, OnlyTheCurrentModeIsTheOutputs) {
  struct Mode {
    uint32_t flags;
    int width, height, refresh;
  };
  struct Listing {
    const char* what;
    std::vector<Mode> modes;
    int width, height, refresh;
  };
  constexpr uint32_t kCurrent = kOutputModeCurrent;
  constexpr uint32_t kPreferred = kOutputModePreferred;
  const Listing listings[] = {
      {"the current mode alone", {{kCurrent, 1024, 768, 60000}}, 1024, 768, 60000},
      {"the monitor's preferred mode first, another in use",
       {{kPreferred, 3840, 2160, 60000},
        {kCurrent, 1920, 1080, 59940},
        {0, 1280, 720, 75000},
        {0, 640, 480, 60000}},
       1920,
       1080,
       59940},
      {"the preferred mode in use",
       {{0, 2560, 1440, 144000}, {kCurrent | kPreferred, 1920, 1200, 59950}},
       1920,
       1200,
       59950},
      {"no mode marked current", {{kPreferred, 1920, 1080, 60000}, {0, 800, 600, 0}}, 0, 0, 0},
      {"a mode change: the new current mode follows the old",
       {{kCurrent, 1920, 1080, 60000}, {0, 1280, 1024, 75000}, {kCurrent, 1280, 1024, 75000}},
       1280,
       1024,
       75000},
  };
  for (const Listing& listing : listings) {
    OutputFacts facts;
    for (const Mode& mode : listing.modes)
      NoteOutputMode(facts, mode.flags, mode.width, mode.height, mode.refresh);
    EXPECT_EQ(facts.modeWidth, listing.width) << listing.what;
    EXPECT_EQ(facts.modeHeight, listing.height) << listing.what;
    EXPECT_EQ(facts.refreshMilliHertz, listing.refresh) << listing.what;
  }
}

// Every output but the coin's gets one cover, once its size is known. On
// sway a cover over the coin's own output lies under the saver's surface and
// shows nothing; a compositor that stacks newer surfaces on top would show
// it over the coin.
TEST(WantsCover, EveryDescribedOutputButTheCoinsOnce) {
  struct Row {
    bool described, showsCoin, coveredAlready, wanted;
  };
  const Row rows[] = {
      {true, false, false, true},  {true, true, false, false},   {true, false, true, false},
      {true, true, true, false},   {false, false, false, false}, {false, true, false, false},
      {false, false, true, false}, {false, true, true, false},
  };
  for (const Row& row : rows) {
    CoverQuestion question;
    question.described = row.described;
    question.showsCoin = row.showsCoin;
    question.coveredAlready = row.coveredAlready;
    EXPECT_EQ(WantsCover(question), row.wanted)
        << "described " << row.described << ", shows the coin " << row.showsCoin
        << ", covered already " << row.coveredAlready;
  }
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

// The outputs' arithmetic: which output the coin goes on, the mode an
// output is in, which outputs get covers, buffer sizes at an output's scale,
// and input on one output as client coordinates of a window on another.

#include "platform/wayland/output_choice.h"

#include <gtest/gtest.h>

#include <string>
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
  EXPECT_EQ(ClientCoordinate(10.5, 0, 0, 2, 1), 21);
  // On an output right of the saver's (logical x 1920), saver at scale 1.
  EXPECT_EQ(ClientCoordinate(5, 1920, 0, 1, 1), 1925);
  // On an output left of the saver's: negative client coordinates.
  EXPECT_EQ(ClientCoordinate(5, 0, 1920, 1, 1), -1915);
  EXPECT_EQ(ClientCoordinate(0.5, 0, 1920, 2, 1), -3839);
  // At 1.5: 1280 surface units drawn into 1920 pixels.
  EXPECT_EQ(ClientCoordinate(10.5, 0, 0, 1920, 1280), 15);
  EXPECT_EQ(ClientCoordinate(5, 1280, 0, 1920, 1280), 1927);
  EXPECT_EQ(ClientCoordinate(-0.5, 0, 0, 1920, 1280), -1);
  // Sizes not known yet: a pixel a unit.
  EXPECT_EQ(ClientCoordinate(7.5, 0, 0, 0, 0), 7);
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

namespace {

OutputFacts Described(int modeWidth, int modeHeight, int scale, int logicalWidth, int logicalHeight,
                      bool turned = false) {
  OutputFacts facts = Output("OUT", 0, 0, modeWidth, modeHeight, scale);
  facts.logicalWidth = logicalWidth;
  facts.logicalHeight = logicalHeight;
  facts.quarterTurned = turned;
  return facts;
}

const char* PathName(ScalePath path) {
  switch (path) {
    case ScalePath::kFractional:
      return "fractional";
    case ScalePath::kViewport:
      return "viewport";
    case ScalePath::kInteger:
      return "integer";
  }
  return "?";
}

}  // namespace

// Which outputs' logical sizes tell of a fraction, and the output's own
// scale that the sharpest output is chosen by.
TEST(SurfaceScale, FractionalOutputsByTheirLogicalSize) {
  struct Case {
    const char* what;
    OutputFacts output;
    bool fractional;
    int per120;
  };
  const Case cases[] = {
      {"1.5, reported as 2", Described(1920, 1080, 2, 1280, 720), true, 180},
      {"1.25, reported as 2", Described(1920, 1080, 2, 1536, 864), true, 150},
      {"1.75, reported as 2", Described(1920, 1080, 2, 1097, 617), true, 210},
      {"2.5, reported as 3", Described(3840, 2160, 3, 1536, 864), true, 300},
      {"0.5, reported as 1", Described(1920, 1080, 1, 3840, 2160), true, 60},
      {"turned a quarter at 1.5", Described(1920, 1080, 2, 720, 1280, true), true, 180},
      {"a whole 2", Described(1920, 1080, 2, 960, 540), false, 240},
      {"1", Described(1920, 1080, 1, 1920, 1080), false, 120},
      {"logical space in physical pixels, at 2", Described(1920, 1200, 2, 1920, 1200), false, 240},
      {"no logical size", Described(1920, 1080, 2, 0, 0), false, 240},
      {"no mode", Described(0, 0, 2, 1280, 720), false, 240},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HasFractionalScale(c.output), c.fractional) << c.what;
    EXPECT_EQ(OutputScalePer120(c.output), c.per120) << c.what;
  }
}

// The one scale step's arithmetic: the path the offer and the output allow,
// the surface's logical size (a configure of 0 is the output's), and the
// buffer at the output's physical pixels, rounded half away from zero.
TEST(SurfaceScale, EachPathGivesThePhysicalPixels) {
  const ScaleOffer none;
  ScaleOffer viewporter;
  viewporter.viewporter = true;
  auto preferred = [](int per120) {
    ScaleOffer offer;
    offer.viewporter = true;
    offer.preferred = SurfaceScale{per120};
    return offer;
  };
  ScaleOffer preferredAlone;
  preferredAlone.preferred = SurfaceScale{180};
  const OutputFacts at150 = Described(1920, 1080, 2, 1280, 720);
  const OutputFacts at125 = Described(1920, 1080, 2, 1536, 864);
  const OutputFacts at175 = Described(1920, 1080, 2, 1097, 617);
  const OutputFacts odd150 = Described(1366, 769, 2, 911, 513);
  const OutputFacts whole2 = Described(1920, 1080, 2, 960, 540);
  struct Case {
    const char* what;
    int configuredWidth, configuredHeight;
    OutputFacts output;
    ScaleOffer offer;
    ScalePath path;
    int surfaceWidth, surfaceHeight, bufferWidth, bufferHeight, bufferScale;
    bool viewport;
  };
  const Case cases[] = {
      {"fractional 1.5", 1280, 720, at150, preferred(180), ScalePath::kFractional, 1280, 720, 1920,
       1080, 1, true},
      {"fractional 1.25", 1536, 864, at125, preferred(150), ScalePath::kFractional, 1536, 864, 1920,
       1080, 1, true},
      {"fractional 1.75", 1097, 617, at175, preferred(210), ScalePath::kFractional, 1097, 617, 1920,
       1080, 1, true},
      {"fractional 1.25, odd sides", 1093, 615, at125, preferred(150), ScalePath::kFractional, 1093,
       615, 1366, 769, 1, true},
      {"fractional 1.5, odd sides", 853, 481, at150, preferred(180), ScalePath::kFractional, 853,
       481, 1280, 722, 1, true},
      {"fractional 1.75, odd sides", 333, 1, at175, preferred(210), ScalePath::kFractional, 333, 1,
       583, 2, 1, true},
      {"fractional, the output's logical size", 0, 0, at150, preferred(180), ScalePath::kFractional,
       1280, 720, 1920, 1080, 1, true},
      {"fractional, no logical size: the mode at the scale, rounded up", 0, 0,
       Described(1366, 769, 2, 0, 0), preferred(180), ScalePath::kFractional, 911, 513, 1367, 770,
       1, true},
      {"fractional at a whole 2", 960, 540, whole2, preferred(240), ScalePath::kFractional, 960,
       540, 1920, 1080, 1, true},
      {"viewport at 1.5", 1280, 720, at150, viewporter, ScalePath::kViewport, 1280, 720, 1920, 1080,
       1, true},
      {"viewport at 1.25", 1536, 864, at125, viewporter, ScalePath::kViewport, 1536, 864, 1920,
       1080, 1, true},
      {"viewport at 1.75", 0, 0, at175, viewporter, ScalePath::kViewport, 1097, 617, 1920, 1080, 1,
       true},
      {"viewport, odd mode: the mode itself", 911, 513, odd150, viewporter, ScalePath::kViewport,
       911, 513, 1366, 769, 1, true},
      {"viewport, less than the output", 1280, 680, at150, viewporter, ScalePath::kViewport, 1280,
       680, 1920, 1020, 1, true},
      {"viewport, less than the output at 1.75, rounded", 1001, 501, at175, viewporter,
       ScalePath::kViewport, 1001, 501, 1752, 877, 1, true},
      {"viewport, turned a quarter", 720, 1280, Described(1920, 1080, 2, 720, 1280, true),
       viewporter, ScalePath::kViewport, 720, 1280, 1080, 1920, 1, true},
      {"integer fallback at 1.5: the next whole scale", 1280, 720, at150, none, ScalePath::kInteger,
       1280, 720, 2560, 1440, 2, false},
      {"integer: a preferred scale needs the viewporter", 1280, 720, at150, preferredAlone,
       ScalePath::kInteger, 1280, 720, 2560, 1440, 2, false},
      {"integer: no logical size to scale by", 1280, 720, Described(1920, 1080, 2, 0, 0),
       viewporter, ScalePath::kInteger, 1280, 720, 2560, 1440, 2, false},
      {"integer: a whole scale", 0, 0, whole2, viewporter, ScalePath::kInteger, 960, 540, 1920,
       1080, 2, false},
      {"integer: logical space in physical pixels", 960, 600, Described(1920, 1200, 2, 1920, 1200),
       viewporter, ScalePath::kInteger, 960, 600, 1920, 1200, 2, false},
      {"integer: an odd mode at 2, rounded up", 0, 0, Described(1081, 769, 2, 0, 0), none,
       ScalePath::kInteger, 541, 385, 1082, 770, 2, false},
      {"integer: no output known", 640, 480, OutputFacts(), none, ScalePath::kInteger, 640, 480,
       640, 480, 1, false},
  };
  for (const Case& c : cases) {
    const SurfaceScaling scaling =
        ScaleSurface(c.configuredWidth, c.configuredHeight, c.output, c.offer);
    EXPECT_EQ(PathName(scaling.path), std::string(PathName(c.path))) << c.what;
    EXPECT_EQ(scaling.surfaceWidth, c.surfaceWidth) << c.what;
    EXPECT_EQ(scaling.surfaceHeight, c.surfaceHeight) << c.what;
    EXPECT_EQ(scaling.bufferWidth, c.bufferWidth) << c.what;
    EXPECT_EQ(scaling.bufferHeight, c.bufferHeight) << c.what;
    EXPECT_EQ(scaling.bufferScale, c.bufferScale) << c.what;
    EXPECT_EQ(scaling.viewport, c.viewport) << c.what;
  }
}

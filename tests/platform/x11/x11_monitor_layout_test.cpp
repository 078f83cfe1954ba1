// The monitors and the primary one across RandR's versions, from answers
// of servers the tests do not run: RandR 1.5 monitors present or absent,
// marked primary or not; outputs whose primary one shows on a CRTC or none.

#include "platform/x11/x11_monitor_layout.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Two areas side by side: kRight begins at x 1280, where kLeft ends, so together they cover the
// 2560x1024 of kWhole. The test gives kWhole's size as the screen's, and cases with nothing better
// to go by expect it as the single monitor.
const X11Monitor kLeft = {0, 0, 1280, 1024};
const X11Monitor kRight = {1280, 0, 1280, 1024};
const X11Monitor kWhole = {0, 0, 2560, 1024};
// An area of zero size; a monitor answered with it must not appear in the layout, marked primary
// or not.
const X11Monitor kNoArea = {0, 0, 0, 0};

// The ids only need to differ from one another and from 0, which the cases use for a server that
// names no primary output.
constexpr unsigned long kLeftOutput = 0x41;
constexpr unsigned long kRightOutput = 0x42;
constexpr unsigned long kMirrorOutput = 0x43;

X11RandrMonitorFacts Monitor(const X11Monitor& area, bool primary) {
  X11RandrMonitorFacts monitor;
  monitor.area = area;
  monitor.primary = primary;
  return monitor;
}

// An output that is not showing keeps the default area whatever the caller passed, so a case can
// name kLeft for a dark output without handing that area to the layout.
X11RandrOutputFacts Output(unsigned long id, bool connected, bool showing, const X11Monitor& area) {
  X11RandrOutputFacts output;
  output.id = id;
  output.connected = connected;
  output.showing = showing;
  output.area = showing ? area : X11Monitor();
  return output;
}

// LEFT and RIGHT as outputs, each on a CRTC of its own.
std::vector<X11RandrOutputFacts> TwoOutputs() {
  return {Output(kLeftOutput, true, true, kLeft), Output(kRightOutput, true, true, kRight)};
}

// One server's answers and the layout they must give. The primary output is given by id, but
// expectedPrimary is an index into `expected`, not into the answers: in
// Randr1_5MonitorWithoutAreaLeftOut the marked monitor is the third answered and index 1 of the
// result, because the one before them without an area is dropped.
struct LayoutCase {
  const char* name;
  X11RandrVersion randr;
  std::vector<X11RandrMonitorFacts> monitors;
  std::vector<X11RandrOutputFacts> outputs;
  unsigned long primaryOutput;
  std::vector<X11Monitor> expected;
  size_t expectedPrimary;
};

// GoogleTest finds this through the argument's namespace, so it has to stay in the same one as
// LayoutCase; without it a failure would print the struct's raw bytes.
void PrintTo(const LayoutCase& c, std::ostream* out) {
  *out << c.name;
}

// Comparing text checks size, position and order at once, needs no comparison operator for
// X11Monitor, and makes a failure readable. kLeft then kRight gives " 1280x1024+0+0
// 1280x1024+1280+0".
std::string Text(const std::vector<X11Monitor>& monitors) {
  std::string text;
  for (const X11Monitor& m : monitors) {
    text += " " + std::to_string(m.width) + "x" + std::to_string(m.height) + "+" +
            std::to_string(m.x) + "+" + std::to_string(m.y);
  }
  return text.empty() ? " none" : text;
}

// Holds nothing of its own; it only ties the suite to its parameter type.
class MonitorLayoutTest : public testing::TestWithParam<LayoutCase> {};

// The order of preference the cases pin down: monitors with an area from RandR 1.5 on, else the
// areas of showing outputs from 1.3 on, else the whole screen. The primary index is checked apart
// from the list, since a right list can still have the wrong primary.
TEST_P(MonitorLayoutTest, TakesTheFirstKindTheServerHasAndItsPrimary) {
  const LayoutCase& c = GetParam();
  X11ScreenFacts facts;
  facts.randr = c.randr;
  facts.monitors = c.monitors;
  facts.outputs = c.outputs;
  facts.primaryOutput = c.primaryOutput;
  facts.screenWidth = kWhole.width;
  facts.screenHeight = kWhole.height;
  const X11MonitorLayout layout = X11ChooseMonitorLayout(facts);
  EXPECT_EQ(Text(layout.monitors), Text(c.expected));
  EXPECT_EQ(layout.primary, c.expectedPrimary);
}

// Several cases carry answers that must be ignored: Randr1_4PrimaryOutputSecond marks kLeft as the
// primary monitor and still expects index 1, from the output. The case names become test names, so
// they must be unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Servers, MonitorLayoutTest,
    testing::Values(
        // RandR 1.5 and later: the monitors, the primary one by its mark.
        LayoutCase{"Randr1_5MonitorMarkedPrimary",
                   {1, 5},
                   {Monitor(kLeft, false), Monitor(kRight, true)},
                   TwoOutputs(),
                   kLeftOutput,
                   {kLeft, kRight},
                   1},
        LayoutCase{"Randr1_6NoneMarkedTheFirst",
                   {1, 6},
                   {Monitor(kRight, false), Monitor(kLeft, false)},
                   TwoOutputs(),
                   kLeftOutput,
                   {kRight, kLeft},
                   0},
        LayoutCase{"Randr1_5MonitorWithoutAreaLeftOut",
                   {1, 5},
                   {Monitor(kNoArea, false), Monitor(kLeft, false), Monitor(kRight, true)},
                   {},
                   0,
                   {kLeft, kRight},
                   1},
        // No monitors answered, or none of any size: the outputs.
        LayoutCase{"Randr1_5WithoutMonitorsTakesThePrimaryOutput",
                   {1, 5},
                   {},
                   TwoOutputs(),
                   kRightOutput,
                   {kLeft, kRight},
                   1},
        LayoutCase{"Randr1_5MonitorsWithoutAreaTakeThePrimaryOutput",
                   {1, 5},
                   {Monitor(kNoArea, true)},
                   TwoOutputs(),
                   kRightOutput,
                   {kLeft, kRight},
                   1},
        // Before RandR 1.5: the outputs' CRTCs, the primary output's first.
        LayoutCase{"Randr1_4PrimaryOutputSecond",
                   {1, 4},
                   {Monitor(kLeft, true)},
                   TwoOutputs(),
                   kRightOutput,
                   {kLeft, kRight},
                   1},
        LayoutCase{"Randr1_3PrimaryOutputSecond",
                   {1, 3},
                   {},
                   TwoOutputs(),
                   kRightOutput,
                   {kLeft, kRight},
                   1},
        LayoutCase{
            "Randr1_3NoPrimaryOutputTheFirst", {1, 3}, {}, TwoOutputs(), 0, {kLeft, kRight}, 0},
        LayoutCase{
            "Randr1_3PrimaryOutputOnNoCrtcTheFirst",
            {1, 3},
            {},
            {Output(kLeftOutput, true, true, kLeft), Output(kRightOutput, true, true, kRight),
             Output(kMirrorOutput, true, false, kLeft)},
            kMirrorOutput,
            {kLeft, kRight},
            0},
        LayoutCase{
            "Randr1_3PrimaryOutputDisconnectedTheFirst",
            {1, 3},
            {},
            {Output(kLeftOutput, true, true, kLeft), Output(kRightOutput, false, false, kRight)},
            kRightOutput,
            {kLeft},
            0},
        // Outputs that mirror one another show one monitor, the primary
        // output's being the area it shares.
        LayoutCase{
            "Randr1_3PrimaryOutputMirrorsAnEarlierOne",
            {1, 3},
            {},
            {Output(kRightOutput, true, true, kRight), Output(kLeftOutput, true, true, kLeft),
             Output(kMirrorOutput, true, true, kLeft)},
            kMirrorOutput,
            {kRight, kLeft},
            1},
        LayoutCase{"Randr2_0PrimaryOutputSecond",
                   {2, 0},
                   {},
                   TwoOutputs(),
                   kRightOutput,
                   {kLeft, kRight},
                   1},
        // Nothing showing, or a version without either: the whole screen.
        LayoutCase{
            "Randr1_3NoOutputShowing",
            {1, 3},
            {},
            {Output(kLeftOutput, true, false, kLeft), Output(kRightOutput, false, false, kRight)},
            kLeftOutput,
            {kWhole},
            0},
        LayoutCase{
            "Randr1_2IgnoresTheOutputs", {1, 2}, {}, TwoOutputs(), kRightOutput, {kWhole}, 0},
        LayoutCase{"WithoutRandr",
                   {0, 0},
                   {Monitor(kRight, true)},
                   TwoOutputs(),
                   kRightOutput,
                   {kWhole},
                   0}),
    [](const testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

}  // namespace

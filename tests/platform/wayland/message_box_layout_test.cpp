/*
 * Checks the arithmetic that turns measured text into the rectangles of a message box, then the
 * measuring itself. Most of the tests feed made-up metrics to LayMessageBox, so the expected sizes
 * follow from fixed numbers and no font matters. The last test goes through MakeMessageBoxText and
 * MeasureMessageBox with a real font, and so compares sizes with each other or with loose bounds
 * rather than with exact pixels.
 */
#include "platform/wayland/message_box_layout.h"

#include <gtest/gtest.h>

#include "platform/wayland/message_box_painting.h"

namespace {

MessageBoxMetrics Metrics(std::vector<int> lineWidths) {
  MessageBoxMetrics metrics;
  metrics.lineWidths = std::move(lineWidths);
  metrics.lineHeight = 15;
  metrics.ascent = 11;
  metrics.buttonTextWidth = 14;
  return metrics;
}

// The widest line decides the width: 300 and two margins of 16 give 332. The height is 16 + 30 +
// 16 + 27 + 16 = 105, which puts the button's top at 105 - 16 - 27 = 62.
TEST(MessageBoxLayout, SizesTheBoxToItsTextMarginsAndButton) {
  const MessageBoxLayout box = LayMessageBox(Metrics({300, 120}), false, 1920, 1080);
  EXPECT_EQ(box.width, 300 + 2 * 16);
  // Margin, two lines, margin, button (a line and 12), margin.
  EXPECT_EQ(box.height, 16 + 2 * 15 + 16 + 27 + 16);
  EXPECT_EQ(box.titleHeight, 0);
  EXPECT_EQ(box.visibleLines, 2);
  EXPECT_EQ(box.text.x, 16);
  EXPECT_EQ(box.text.y, 16);
  EXPECT_EQ(box.text.width, 300);
  // The button's text is only 14 wide, so the button keeps its minimum width of 80.
  EXPECT_EQ(box.text.height, 30);
  // The button is centred at the bottom, a margin above the edge.
  EXPECT_EQ(box.button.width, 80);
  EXPECT_EQ(box.button.height, 27);
  EXPECT_EQ(box.button.x, (332 - 80) / 2);
  EXPECT_EQ(box.button.y + box.button.height + 16, box.height);
  // The text ends a margin above the button.
  EXPECT_EQ(box.text.y + box.text.height + 16, box.button.y);
}

TEST(MessageBoxLayout, ShortTextsAndWideButtonTextsKeepTheMinimumWidths) {
  // A line of 10 is widened to the minimum of 160, giving a box of 192.
  EXPECT_EQ(LayMessageBox(Metrics({10}), false, 1920, 1080).width, 160 + 2 * 16);
  MessageBoxMetrics wideButton = Metrics({10});
  wideButton.buttonTextWidth = 200;
  const MessageBoxLayout box = LayMessageBox(wideButton, false, 1920, 1080);
  EXPECT_EQ(box.button.width, 200 + 2 * 16);
  // Here the button, not the text, sets the width: 200 + 32 = 232 for the button and 264 for the
  // box, which leaves the button exactly one margin from the left.
  EXPECT_EQ(box.width, box.button.width + 2 * 16);
  EXPECT_EQ(box.button.x, 16);
}

TEST(MessageBoxLayout, TheBoxsOwnTitleBarPushesEverythingDown) {
  const MessageBoxLayout plain = LayMessageBox(Metrics({200}), false, 1920, 1080);
  const MessageBoxLayout titled = LayMessageBox(Metrics({200}), true, 1920, 1080);
  // The title bar is one line and 10 more, 25 here, and text and button move down by just that
  // much.
  EXPECT_EQ(titled.titleHeight, 15 + 10);
  EXPECT_EQ(titled.height, plain.height + titled.titleHeight);
  EXPECT_EQ(titled.text.y, plain.text.y + titled.titleHeight);
  EXPECT_EQ(titled.button.y, plain.button.y + titled.titleHeight);
}

TEST(MessageBoxLayout, ATextLargerThanTheOutputIsCutOffAtItsEdges) {
  // 200 lines of 15 would need 3000 pixels in height and 5000 in width, far beyond the 800 by 600
  // output.
  const MessageBoxLayout box = LayMessageBox(Metrics(std::vector<int>(200, 5000)), false, 800, 600);
  EXPECT_EQ(box.width, 800);
  EXPECT_EQ(box.height, 600);
  // The button stays whole and inside; only the lines above it are drawn.
  EXPECT_EQ(box.button.y + box.button.height + 16, 600);
  EXPECT_GE(box.button.x, 0);
  EXPECT_EQ(box.visibleLines, (box.button.y - 16) / 15 + 1);
  EXPECT_LE(box.text.x + box.text.width, 800);
}

TEST(MessageBoxLayout, ADegenerateOutputStillGivesABoxOfAPixel) {
  // Zero and negative sides are both raised to 1, so the box has a size even then.
  const MessageBoxLayout box = LayMessageBox(Metrics({100}), true, 0, -5);
  EXPECT_EQ(box.width, 1);
  EXPECT_EQ(box.height, 1);
}

TEST(MessageBoxLayout, TheButtonTakesPointsOnItsEdgesButNotPastThem) {
  const MessageBoxLayout box = LayMessageBox(Metrics({200}), false, 1920, 1080);
  const MessageBoxRectangle& b = box.button;
  struct Case {
    double x, y;
    bool inside;
  } cases[] = {
      {b.x + 0.0, b.y + 0.0, true},
      {b.x + b.width - 0.5, b.y + b.height - 0.5, true},
      {b.x - 0.5, b.y + 5.0, false},
      {b.x + b.width + 0.0, b.y + 5.0, false},
      {b.x + 5.0, b.y + b.height + 0.0, false},
      {b.x + 5.0, b.y - 0.5, false},
  };
  // The rectangle is half open: its left and top edges belong to it, its right and bottom ones do
  // not. With the button at x 76 and 80 wide, 155.5 is inside and 156 is not.
  for (const Case& c : cases) EXPECT_EQ(InsideButton(box, c.x, c.y), c.inside) << c.x << "," << c.y;
}

// The real font: a longer line makes a wider box, every line gets the same
// height, and text that is not valid UTF-8 is measured rather than dropped.
TEST(MessageBoxMeasure, MeasuresTheTextWithTheBoxsFont) {
  const MessageBoxLayout one =
      MeasureMessageBox(MakeMessageBoxText("A line long enough to be wider than the minimum", "C"),
                        false, 4096, 4096);
  const MessageBoxLayout longer = MeasureMessageBox(
      MakeMessageBoxText("A line long enough to be wider than the minimum, and more", "C"), false,
      4096, 4096);
  EXPECT_GT(one.width, 160 + 2 * 16);
  EXPECT_GT(longer.width, one.width);
  EXPECT_GE(one.lineHeight, 10);
  // The empty line between the two breaks counts as a line and takes its height.
  const MessageBoxLayout three =
      MeasureMessageBox(MakeMessageBoxText("x\n\ny", "C"), false, 4096, 4096);
  EXPECT_EQ(three.visibleLines, 3);
  EXPECT_EQ(three.text.height, 3 * three.lineHeight);
  // The bytes ff and fe cannot occur in UTF-8, and the null caption is replaced by "Error".
  const MessageBoxText broken =
      MakeMessageBoxText("bad \xff\xfe bytes and a long tail of text", nullptr);
  EXPECT_EQ(broken.caption, "Error");
  EXPECT_GT(MeasureMessageBox(broken, false, 4096, 4096).text.width, 100);
}

}  // namespace

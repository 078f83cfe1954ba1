#pragma once

// Where the parts of a message box go, from the sizes of its text: the
// lines, the margins, the OK button and, over the saver, the title bar the
// box draws itself. The same rule as the X11 box, so that both hosts' boxes
// look alike. Sizes are in surface units; the painter scales them.

#include <string>
#include <vector>

struct MessageBoxMetrics {
  // The drawn width of each line of the text, in order.
  std::vector<int> lineWidths;
  // One line's height, and where its baseline lies below its top.
  int lineHeight = 13;
  int ascent = 10;
  int buttonTextWidth = 0;
};

struct MessageBoxRectangle {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};

struct MessageBoxLayout {
  int width = 0;
  int height = 0;
  // 0 when the window system draws the title.
  int titleHeight = 0;
  int lineHeight = 13;
  int ascent = 10;
  // The top left of the first line.
  int textX = 0;
  int textY = 0;
  // The lines that fit above the button; a text too tall is cut off there.
  int visibleLines = 0;
  // Where the text's lines are drawn (the first visibleLines of them).
  MessageBoxRectangle text;
  MessageBoxRectangle button;
};

// Lays the box out within maxWidth x maxHeight (the output it shows on); a
// text too large for it is cut off at the edges.
MessageBoxLayout LayMessageBox(const MessageBoxMetrics& metrics, bool drawsTitle, int maxWidth,
                               int maxHeight);

// Whether a point in the box lies on the OK button.
bool InsideButton(const MessageBoxLayout& layout, double x, double y);

/*
 * Turns measured text sizes into the places of a message box's parts, and tests points against the
 * button. The layout stacks title, text and button from the top to find the wanted height, clamps
 * the box to the output, and then places the button from the bottom of the clamped box. The text
 * gets what room is left, so a box cut short loses lines and not its button. Both functions work
 * on their arguments alone.
 */
#include "platform/wayland/message_box_layout.h"

#include <algorithm>

#include "platform/window_core/message_box_look.h"

MessageBoxLayout LayMessageBox(const MessageBoxMetrics& metrics, bool drawsTitle, int maxWidth,
                               int maxHeight) {
  MessageBoxLayout layout;
  layout.lineHeight = std::max(1, metrics.lineHeight);
  layout.ascent = std::clamp(metrics.ascent, 0, layout.lineHeight);
  int textWidth = kMessageBoxMinimumTextWidth;
  for (int width : metrics.lineWidths) textWidth = std::max(textWidth, width);
  layout.button.width =
      std::max(kMessageBoxMinimumButtonWidth, metrics.buttonTextWidth + 2 * kMessageBoxMargin);
  layout.button.height = layout.lineHeight + 12;
  layout.titleHeight = drawsTitle ? layout.lineHeight + 10 : 0;
  const long lines = static_cast<long>(metrics.lineWidths.size());
  // Summed as long and narrowed only after the clamp to maxHeight.
  const long height = layout.titleHeight + kMessageBoxMargin + lines * layout.lineHeight +
                      kMessageBoxMargin + layout.button.height + kMessageBoxMargin;
  layout.width =
      std::max(1, std::min(std::max(textWidth, layout.button.width) + 2 * kMessageBoxMargin,
                           std::max(1, maxWidth)));
  layout.height =
      static_cast<int>(std::max(1L, std::min(height, static_cast<long>(std::max(1, maxHeight)))));
  layout.button.x = (layout.width - layout.button.width) / 2;
  // Uses the clamped height, so this must follow the clamp above.
  layout.button.y = layout.height - kMessageBoxMargin - layout.button.height;

  layout.textX = kMessageBoxMargin;
  layout.textY = layout.titleHeight + kMessageBoxMargin;
  // A line is drawn while its top lies above the button's, as the X11 box
  // draws it.
  int visible = 0;
  // With textY 20, lineHeight 13 and the button at 50, lines start at 20, 33 and 46; the next, at
  // 59, ends the loop with three visible.
  int widest = 0;
  for (int width : metrics.lineWidths) {
    if (layout.textY + visible * layout.lineHeight > layout.button.y) break;
    widest = std::max(widest, width);
    ++visible;
  }
  layout.visibleLines = visible;
  layout.text = {layout.textX, layout.textY, std::min(widest, layout.width - layout.textX),
                 visible * layout.lineHeight};
  return layout;
}

bool InsideButton(const MessageBoxLayout& layout, double x, double y) {
  const MessageBoxRectangle& b = layout.button;
  // The left and top edges belong to the button, the right and bottom ones do not: at x 10 and
  // width 80, 10 is inside and 90 is outside.
  return x >= b.x && x < b.x + b.width && y >= b.y && y < b.y + b.height;
}

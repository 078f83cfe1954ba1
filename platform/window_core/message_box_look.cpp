/*
 * Builds the lines in one pass, so "a\r\nb\n" gives "a", "b" and a final empty line.
 */
#include "platform/window_core/message_box_look.h"

std::vector<std::string> SplitMessageLines(const char* text) {
  std::vector<std::string> lines(1);
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\n') {
      lines.emplace_back();
    } else if (*p != '\r') {
      lines.back() += *p;
    }
  }
  return lines;
}

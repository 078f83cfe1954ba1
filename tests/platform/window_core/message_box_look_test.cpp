/*
 * Checks how a message's text is split into lines: carriage returns vanish, and empty lines, even
 * a last one, are kept.
 */
#include "platform/window_core/message_box_look.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageBoxLines, SplitAtLineBreaksDroppingCarriageReturns) {
  EXPECT_EQ(SplitMessageLines(""), std::vector<std::string>{""});
  EXPECT_EQ(SplitMessageLines("one\r\ntwo\n"), (std::vector<std::string>{"one", "two", ""}));
  EXPECT_EQ(SplitMessageLines("\n\n"), (std::vector<std::string>{"", "", ""}));
}

}  // namespace

// The thread's message queue: Win32's retrieval order and filters.

#include "platform/window_core/message_queue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Turns a number into a handle. No window exists behind it, so these tests need no window core.
HWND Window(uintptr_t n) {
  return reinterpret_cast<HWND>(n);
}

// The fields not given stay zero.
MSG Message(HWND hwnd, UINT message, WPARAM wParam = 0) {
  MSG m = {};
  m.hwnd = hwnd;
  m.message = message;
  m.wParam = wParam;
  return m;
}

// Gives each test a fresh queue and two distinct handles. Drain asks for one message at a time
// until Peek finds none, so its result shows the retrieval order and leaves the messages outside
// its filter in the queue.
class MessageQueueTest : public testing::Test {
 protected:
  // Every message the queue gives for the filter, removing each.
  std::vector<UINT> Drain(HWND filter = nullptr, UINT first = 0, UINT last = 0) {
    std::vector<UINT> order;
    // A null window and a range from 0 to 0 mean no filter.
    MSG m;
    while (queue.Peek(&m, filter, first, last, true)) order.push_back(m.message);
    return order;
  }

  MessageQueue queue;
  const HWND a = Window(0x100);
  const HWND b = Window(0x200);
};

TEST_F(MessageQueueTest, PostedMessagesComeBeforeInputAndQuitComesLast) {
  // The kinds are posted interleaved on purpose: the result must be ordered by kind first and,
  // within a kind, by time of posting.
  queue.PostInput(Message(a, WM_MOUSEMOVE));
  queue.PostQuit(0);
  queue.Post(Message(a, WM_CLOSE));
  queue.PostInput(Message(a, WM_KEYDOWN));
  queue.Post(Message(nullptr, WM_NULL));
  EXPECT_EQ(Drain(), (std::vector<UINT>{WM_CLOSE, WM_NULL, WM_MOUSEMOVE, WM_KEYDOWN, WM_QUIT}));
  MSG m;
  EXPECT_FALSE(queue.Peek(&m, nullptr, 0, 0, true));
}

TEST_F(MessageQueueTest, QuitCarriesTheExitCodeAndIsGivenOnce) {
  queue.PostQuit(3);
  MSG m;
  // A look without removal must not use up the quit message, so the second Peek still finds it and
  // only the third fails.
  ASSERT_TRUE(queue.Peek(&m, nullptr, 0, 0, false));
  EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
  EXPECT_EQ(m.hwnd, nullptr);
  EXPECT_EQ(m.wParam, 3u);
  ASSERT_TRUE(queue.Peek(&m, nullptr, 0, 0, true));
  EXPECT_FALSE(queue.Peek(&m, nullptr, 0, 0, true));
}

TEST_F(MessageQueueTest, PeekingWithoutRemovingLeavesTheMessage) {
  queue.Post(Message(a, WM_CLOSE, 7));
  MSG m;
  ASSERT_TRUE(queue.Peek(&m, nullptr, 0, 0, false));
  ASSERT_TRUE(queue.Peek(&m, nullptr, 0, 0, false));
  EXPECT_EQ(m.wParam, 7u);
  EXPECT_TRUE(queue.Contains(a, WM_CLOSE));
  // Contains turns false once the message has been removed.
  EXPECT_EQ(Drain(), std::vector<UINT>{WM_CLOSE});
  EXPECT_FALSE(queue.Contains(a, WM_CLOSE));
}

TEST_F(MessageQueueTest, WindowAndRangeFiltersTakeOnlyTheirMessages) {
  queue.Post(Message(a, WM_CLOSE));
  queue.Post(Message(b, WM_SIZE));
  queue.Post(Message(nullptr, WM_NULL));
  queue.PostInput(Message(b, WM_LBUTTONDOWN));
  queue.PostInput(Message(a, WM_KEYDOWN));
  queue.PostQuit(0);

  // The drains follow one another on one queue, so each sees only what the earlier ones left. The
  // last, unfiltered one finds just the WM_CLOSE of the first window, which no filter had matched.
  EXPECT_EQ(Drain(b), (std::vector<UINT>{WM_SIZE, WM_LBUTTONDOWN}));
  EXPECT_EQ(Drain(nullptr, WM_KEYDOWN, WM_KEYUP), std::vector<UINT>{WM_KEYDOWN});
  // -1 stands for the thread's own messages, which include WM_QUIT.
  EXPECT_EQ(Drain(reinterpret_cast<HWND>(static_cast<intptr_t>(-1))),
            (std::vector<UINT>{WM_NULL, WM_QUIT}));
  EXPECT_EQ(Drain(), std::vector<UINT>{WM_CLOSE});
}

TEST_F(MessageQueueTest, AWindowFilterDoesNotSeeTheQuitMessage) {
  queue.PostQuit(0);
  MSG m;
  // The quit message has no window and its number lies outside the key range, so either filter
  // hides it. The drain afterwards shows that it was kept, not lost.
  EXPECT_FALSE(queue.Peek(&m, a, 0, 0, true));
  EXPECT_FALSE(queue.Peek(&m, nullptr, WM_KEYDOWN, WM_KEYUP, true));
  EXPECT_EQ(Drain(), std::vector<UINT>{WM_QUIT});
}

TEST_F(MessageQueueTest, DiscardingAWindowDropsOnlyItsMessages) {
  queue.Post(Message(a, WM_CLOSE));
  queue.Post(Message(b, WM_CLOSE));
  queue.PostInput(Message(a, WM_MOUSEMOVE));
  queue.PostInput(Message(b, WM_MOUSEMOVE));
  // Takes the window's messages out of both the posted ones and the input; one of each remains for
  // the other window.
  queue.DiscardWindow(a);
  MSG m;
  std::vector<HWND> left;
  while (queue.Peek(&m, nullptr, 0, 0, true)) left.push_back(m.hwnd);
  EXPECT_EQ(left, (std::vector<HWND>{b, b}));
}

TEST_F(MessageQueueTest, NullOutputIsRefused) {
  queue.Post(Message(a, WM_CLOSE));
  // The call asks for removal, yet the message must stay, since there was nowhere to copy it.
  EXPECT_FALSE(queue.Peek(nullptr, nullptr, 0, 0, true));
  EXPECT_TRUE(queue.Contains(a, WM_CLOSE));
}

}  // namespace

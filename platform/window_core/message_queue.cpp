// The thread's message queue: Win32's retrieval order without a window system.

#include "platform/window_core/message_queue.h"

#include <algorithm>
#include <cstdint>

namespace {

HWND ThreadMessagesOnly() {
  return reinterpret_cast<HWND>(static_cast<intptr_t>(-1));
}

bool Matches(const MSG& message, HWND window, UINT first, UINT last) {
  if (window == ThreadMessagesOnly()) {
    if (message.hwnd != nullptr) return false;
  } else if (window != nullptr && message.hwnd != window) {
    return false;
  }
  // Only the pair 0, 0 lifts the number filter; first 5 with last 0 matches nothing.
  if (first == 0 && last == 0) return true;
  return message.message >= first && message.message <= last;
}

// Scans from the front, so the oldest match wins even with older, non-matching messages ahead of
// it; *out stays untouched when nothing matches.
bool TakeFrom(std::deque<MSG>& list, MSG* out, HWND window, UINT first, UINT last, bool remove) {
  const auto found = std::find_if(list.begin(), list.end(), [&](const MSG& message) {
    return Matches(message, window, first, last);
  });
  if (found == list.end()) return false;
  *out = *found;
  if (remove) list.erase(found);
  return true;
}

}  // namespace

void MessageQueue::Post(const MSG& message) {
  posted_.push_back(message);
}

void MessageQueue::PostInput(const MSG& message) {
  input_.push_back(message);
}

// A second call before retrieval replaces the code, so a single WM_QUIT comes out with the latest
// one.
void MessageQueue::PostQuit(int exitCode) {
  quitPending_ = true;
  quitCode_ = exitCode;
}

bool MessageQueue::Peek(MSG* out, HWND window, UINT first, UINT last, bool remove) {
  if (out == nullptr) return false;
  // A match here returns before input_ is searched, even when a matching input message arrived
  // earlier.
  if (TakeFrom(posted_, out, window, first, last, remove)) return true;
  if (TakeFrom(input_, out, window, first, last, remove)) return true;
  // WM_QUIT belongs to the thread, not to a window: a filter naming one
  // window does not see it.
  if (!quitPending_ || (window != nullptr && window != ThreadMessagesOnly())) return false;
  MSG quit = {};
  quit.message = WM_QUIT;
  // A negative exit code is sign-extended: -1 sets every bit of wParam.
  quit.wParam = static_cast<WPARAM>(static_cast<intptr_t>(quitCode_));
  // The window was settled above, so null leaves just the number range to test; a range without
  // WM_QUIT keeps the quit pending.
  if (!Matches(quit, nullptr, first, last)) return false;
  *out = quit;
  if (remove) quitPending_ = false;
  return true;
}

// Compares the window exactly: null here means thread messages, not every window as in Peek, and a
// pending quit is not counted.
bool MessageQueue::Contains(HWND window, UINT message) const {
  const auto same = [&](const MSG& m) { return m.hwnd == window && m.message == message; };
  return std::any_of(posted_.begin(), posted_.end(), same) ||
         std::any_of(input_.begin(), input_.end(), same);
}

// The messages that remain keep their order, and a pending quit survives.
void MessageQueue::DiscardWindow(HWND window) {
  const auto ofWindow = [&](const MSG& m) { return m.hwnd == window; };
  posted_.erase(std::remove_if(posted_.begin(), posted_.end(), ofWindow), posted_.end());
  input_.erase(std::remove_if(input_.begin(), input_.end(), ofWindow), input_.end());
}

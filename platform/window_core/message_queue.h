#pragma once

// The thread's message queue as Win32 keeps it, with no window system behind
// it: messages posted with PostMessageA, input messages made from the window
// system's events, and the quit flag that PostQuitMessage sets.

#include <deque>

#include "platform/posix_win32_types.h"

class MessageQueue {
 public:
  // A message posted by the program (PostMessageA, or a thread message).
  void Post(const MSG& message);
  // A keyboard, mouse or size message made from a window-system event.
  void PostInput(const MSG& message);
  // Sets the quit flag; WM_QUIT with this code comes once nothing else is left.
  void PostQuit(int exitCode);

  // Retrieval in Win32's order: posted messages first, then input messages,
  // each oldest first, and WM_QUIT only when no other message matches.
  // `window` null takes every message of the thread; the value -1 takes only
  // thread messages (no window); any other value only that window's. With
  // both bounds 0 every message number matches, else only first..last.
  // `remove` false leaves the message (and the quit flag) in place.
  bool Peek(MSG* out, HWND window, UINT first, UINT last, bool remove);

  // Whether a message with this window and number is waiting.
  bool Contains(HWND window, UINT message) const;
  // Drops every waiting message of a window that is being destroyed.
  void DiscardWindow(HWND window);

 private:
  std::deque<MSG> posted_;
  std::deque<MSG> input_;
  bool quitPending_ = false;
  int quitCode_ = 0;
};

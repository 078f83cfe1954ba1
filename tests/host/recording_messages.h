#pragma once

// Stand-ins for the two Win32 calls the scene start-up makes, MessageBoxA and
// PostMessageA, linked into the scene tests in place of the platform layer.
// Each call is appended to one ordered log with what the saver's state was
// at that moment.

#include <string>
#include <vector>

#include "platform/win32.h"

struct MessageEvent {
  std::string call;  // "MessageBoxA" or "PostMessageA"
  HWND hwnd = nullptr;
  std::string text;     // MessageBoxA
  std::string caption;  // MessageBoxA
  UINT type = 0;        // MessageBoxA style, or PostMessageA message
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  bool renderingEnabled = false;  // saverState.renderingEnabled at the call
};

std::vector<MessageEvent>& MessageEvents();

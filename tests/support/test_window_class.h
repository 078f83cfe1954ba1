#pragma once

// The window class a test's windows are made of, registered once per process
// however many suites of the test ask for it.

#include <set>
#include <string>

#include "platform/win32.h"

struct TestWindowClass {
  const char* name = nullptr;
  WNDPROC procedure = nullptr;
  bool whiteBackground = false;
  bool arrowCursor = false;
};

// Registers the class the first time its name is asked for; true when it is
// registered, now or before.
inline bool RegisterTestWindowClass(const TestWindowClass& wanted) {
  static std::set<std::string> registered;
  if (registered.count(wanted.name) != 0) return true;
  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = wanted.procedure;
  if (wanted.arrowCursor) windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
  if (wanted.whiteBackground) {
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
  }
  windowClass.lpszClassName = wanted.name;
  if (RegisterClassA(&windowClass) == 0) return false;
  registered.insert(wanted.name);
  return true;
}

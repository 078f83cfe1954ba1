#pragma once

// Everything the window core keeps for the run, in one record: the window
// classes and windows, the device-context
// and rendering-context handles, the cursor counter, the keyboard, the end
// request and the thread's message queue. Nothing in it outlives the
// process, so there is no close step.

#include <cstdint>
#include <map>
#include <vector>

#include "platform/posix_win32_types.h"
#include "platform/window_core/message_queue.h"
#include "platform/window_core/window_core.h"

// A WGL rendering context: the GL system's context and the pixel format of
// the device context it was made on.
struct RenderingContextRecord {
  void* context = nullptr;
  int pixelFormat = 0;
};

// The chosen window and GL systems are kept apart from this record
// (window_classes.cpp), constant-initialized, so that a choice made before
// main() holds whatever the order of initialization.
struct WindowCoreState {
  bool windowWantedWithoutDisplay = false;

  // Classes and windows. Windows are keyed by handle value, which grows with
  // each window: map order is creation order.
  std::vector<WindowClassRecord> classes;
  ATOM nextAtom = 0xC000;  // where Win32 starts the atoms of registered classes
  std::map<uintptr_t, WindowRecord> windows;
  uintptr_t nextHandle = 0x10000;
  POINT pointer = {0, 0};

  // Device contexts and rendering contexts (window_core_gl.cpp), keyed by
  // handle value; a handle is a number, never dereferenced.
  uintptr_t nextDc = 0x20000;
  std::map<uintptr_t, RenderingContextRecord> contexts;
  uintptr_t nextContext = 0x30000;

  // Win32's cursor display counter.
  int cursorDisplayCounter = 0;

  // The keyboard (window_input.cpp): keys held, by scan code, for the
  // repeat bit, and whether Alt was pressed with no other key since.
  bool keysDown[256] = {};
  bool altAlone = false;

  // An end signal has arrived (window_messages.cpp).
  bool endRequested = false;

  // The one queue of the one thread the system runs on.
  MessageQueue messageQueue;
};

extern WindowCoreState windowCore;

#pragma once

// What a window-system backend gives the host-neutral window core: the
// core keeps classes, handles, the thread's queue, the cursor counter and
// the order of the messages Win32 delivers; a backend makes, shows and
// destroys the window system's own windows and turns its events into
// messages through the core (window_core.h). A table of functions rather
// than a base class: one backend is chosen per run, at the process entry.

#include <string>

#include "platform/posix_win32_types.h"

struct WindowRecord;

// What CreateWindowExA and the layer's own windows are made with, beside the
// record the core has already filled.
struct WindowCreation {
  std::string title;
  // Win32 screen coordinates: the primary monitor's corner is the origin.
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  // Background fill, 0xRRGGBB, or none.
  bool hasBackground = false;
  unsigned long background = 0;
  // The window class's name and the program's, for window managers.
  std::string className;
  std::string instanceName;
};

struct WindowSystem {
  // For messages: "X11", "Wayland".
  const char* name;
  // Makes the window system's window for a record the core has just added
  // (handle, procedure, owner, size, popup and class cursor set). The
  // backend sets the record's place and size to what the window really has
  // and, where it covers the primary monitor, fullScreen. False when it
  // cannot: the core drops the record and CreateWindowExA answers null.
  // A backend that cannot reach its display says so with
  // NoteWindowWantedWithoutDisplay (window_core.h) before answering false.
  bool (*create)(WindowRecord& record, const WindowCreation& creation);
  // Shows or hides the window (visible is set by the core afterwards).
  void (*show)(WindowRecord& record);
  void (*hide)(WindowRecord& record);
  // Destroys the window system's window, after WM_DESTROY and before the
  // core forgets the record.
  void (*destroy)(WindowRecord& record);
  // Moves every event the window system has delivered into the thread's
  // queue, without waiting, and posts what its own state asks for (the X11
  // backend: WM_CLOSE once the host window of an embedded run has gone).
  // PeekMessageA calls it first, then posts the end requests.
  void (*pumpEvents)();
  // Blocks until the window system has events, an end signal has arrived
  // (EndSignalDescriptor), or timeoutMilliseconds pass (negative: no limit).
  void (*waitForEvents)(int timeoutMilliseconds);
  // Win32's display counter has crossed zero: cursors are hidden or shown
  // again (CursorHidden in window_core.h says which).
  void (*cursorVisibilityChanged)();
  // The primary monitor's size in pixels (GetSystemMetrics); 0 when unknown.
  int (*screenWidth)();
  int (*screenHeight)();
  // MessageBoxA, the whole modal box; answers IDOK.
  int (*messageBox)(HWND owner, const char* text, const char* caption, UINT type);
};

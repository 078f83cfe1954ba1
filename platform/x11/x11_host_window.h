#pragma once

// Embedded runs: the saver drawn inside a window of another program, as
// screensaver daemons and screen lockers host their savers. The layer checks
// the host window, makes the saver's full-screen popup a child of it that
// fills it (with the layer's own visual and colormap, so any host visual
// works), follows the host's size, and notices the host's end. Only
// StructureNotify is selected on the host: its owner keeps the input.

#include <X11/Xlib.h>

#include <cstdint>

#include "platform/posix_win32_types.h"

enum class X11HostChoice {
  kReady,
  // No X display: X11Display has said why.
  kNoDisplay,
  kNoSuchWindow,
  // Not on the screen $DISPLAY names, whose visuals the layer uses.
  kOtherScreen,
  // An input-only window can hold no picture.
  kInputOnly,
};

// Makes the window `id` the host of this run.
X11HostChoice X11ChooseHostWindow(uint32_t id);
// Makes the virtual root of the default screen the host, if the window
// manager offers one (__SWM_VROOT), else the root window.
X11HostChoice X11ChooseRootHost();

// Whether this run draws inside a host window.
bool X11Embedded();

// For the saver window: the host it is made in and the host's size now;
// false when the run has no host or its window is already made.
bool X11HostPlacement(Window* parent, int* width, int* height);
// The saver window has been made inside the host.
void X11AdoptWindowInHost(HWND hwnd);

// Handles an event of the host window (its size or its end); false for the
// events of any other window.
bool X11TakeHostEvent(const XEvent& event);

// Once the host is gone, posts WM_CLOSE to the saver window, once.
void X11CloseIfHostLost();

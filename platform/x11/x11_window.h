#pragma once

// The layer's windows (X11Window, in x11_state.h): making them, finding the
// record of a handle, X window or device context, and their grabs.

#include <X11/Xlib.h>

#include <string>

#include "platform/posix_win32_types.h"
#include "platform/x11/x11_state.h"

// What the layer's own windows (the message box) are made with, beside what
// CreateWindowExA takes.
struct X11WindowOptions {
  WNDPROC procedure = nullptr;
  std::string title;
  // Win32 screen coordinates: the primary monitor's corner is the origin.
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool popup = false;
  HWND owner = nullptr;
  // Background fill, 0xRRGGBB, or none.
  bool hasBackground = false;
  unsigned long background = 0;
  Cursor cursor = None;
  // WM_CLASS: instance and class name.
  std::string instanceName;
  std::string className;
  // Made inside the host window of an embedded run, filling it; position and
  // size are then the host's.
  bool inHost = false;
};

// Makes the window and delivers WM_CREATE and then WM_SIZE to its procedure
// before returning; null when there is no display, or WM_CREATE answered -1.
HWND X11CreateWindow(const X11WindowOptions& options);

// Whether a window was asked for while no display could be opened: the
// run showed nothing.
bool X11WindowWantedWithoutDisplay();

// The record of a live window, or of the window whose X window or device
// context this is; null when there is none. A record stays valid until that
// window is destroyed, so look it up again after calling its procedure.
X11Window* X11FindWindow(HWND hwnd);
X11Window* X11FindWindowOfX(Window window);
X11Window* X11FindWindowOfDc(HDC dc);

// Calls the window's procedure at once, as SendMessage does on one thread;
// 0 when the window does not exist.
LRESULT X11SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The window that holds the keyboard and pointer grabs, if any, and moving
// the grabs to another shown window (false if the server refused them).
HWND X11GrabbingWindow();
bool X11TakeGrabs(HWND hwnd);

// The pixel value of a colour 0xRRGGBB in the visual of the layer's windows.
unsigned long X11PixelOf(unsigned long rgb);

// The MSG of a message for a window, stamped with the time and the last
// known pointer position.
MSG X11MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void X11SetPointerPosition(int x, int y);

#pragma once

// The host-neutral half of the layer's windowing: Win32's window classes,
// window handles and their records, device-context handles, the thread's
// message queue, the cursor display counter, the order of the messages a
// window receives, end signals as WM_CLOSE, and the Win32 functions over all
// of these (RegisterClassA, CreateWindowExA, ShowWindow, DestroyWindow,
// PeekMessageA, DispatchMessageA, PostMessageA, PostQuitMessage,
// DefWindowProcA, ShowCursor, LoadCursorA, LoadIconA, GetStockObject,
// GetSystemMetrics, MessageBoxA, GetDC, ReleaseDC). The window system itself
// is a backend's (window_system.h): X11 or Wayland, chosen once per run.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/posix_win32_types.h"
#include "platform/window_core/message_queue.h"
#include "platform/window_core/window_system.h"

// Win32 numbers the layer needs beyond those the system uses.
constexpr UINT kWmPaint = 0x000F;
constexpr UINT kWmMouseWheel = 0x020A;
constexpr UINT kWmXButtonDown = 0x020B;
constexpr UINT kWmXButtonUp = 0x020C;
constexpr UINT kWmMouseHWheel = 0x020E;

constexpr WPARAM kVkReturn = 0x0D;
constexpr WPARAM kVkEscape = 0x1B;
constexpr WPARAM kVkSpace = 0x20;
constexpr WPARAM kVkF4 = 0x73;

constexpr WPARAM kMkLButton = 0x0001;
constexpr WPARAM kMkRButton = 0x0002;
constexpr WPARAM kMkShift = 0x0004;
constexpr WPARAM kMkControl = 0x0008;
constexpr WPARAM kMkMButton = 0x0010;
constexpr int kWheelDelta = 120;

// Bit 29 of a key message's lParam: Alt was held.
constexpr LPARAM kKeyAltHeld = LPARAM{1} << 29;

// A registered window class.
struct WindowClassRecord {
  ATOM atom = 0;
  std::string name;
  WNDPROC procedure = nullptr;
  HCURSOR cursor = nullptr;
  HBRUSH background = nullptr;
};

// The core's record of each window. A handle is a number that names a
// record; it is never dereferenced, so a stale handle finds nothing. A
// record stays at its address until its window is destroyed; look it up
// again after calling any window procedure.
struct WindowRecord {
  HWND hwnd = nullptr;
  WNDPROC procedure = nullptr;
  HWND owner = nullptr;
  // Where the window is: Win32 screen coordinates as asked; the backend
  // keeps it from then on, in the coordinates it works in (the X11 backend:
  // the root window's, or the host's for a window in a host).
  int x = 0;
  int y = 0;
  // Client size as Win32 reports it in WM_SIZE.
  int width = 0;
  int height = 0;
  bool popup = false;
  bool visible = false;
  // A shown popup over the whole primary monitor: the saver window. The
  // backend decides and sets it in create.
  bool fullScreen = false;
  // Set while a modal message box is open over it: input is not delivered.
  bool disabled = false;
  bool destroying = false;
  // An end signal has asked it to close.
  bool closeRequestedByEnd = false;
  HCURSOR classCursor = nullptr;
  // Device context: one per window, counted while handed out.
  HDC dc = nullptr;
  int dcUses = 0;
  // Pixel format, 0 while unset (the GL backend's numbering).
  int pixelFormat = 0;
};

// Chooses the window system of the run; the process entry calls it once,
// before WinMain. Until then every window call finds no window system and
// behaves as with no display.
void UseWindowSystem(const WindowSystem* system);
const WindowSystem* ActiveWindowSystem();

// Whether a window was asked for while no window system was chosen or the
// chosen one could make none: the run showed nothing.
bool WindowWantedWithoutDisplay();
void NoteWindowWantedWithoutDisplay();

// Makes a window as CreateWindowExA does, with the layer's own procedure
// (message boxes): WM_CREATE and then WM_SIZE are delivered before it returns;
// null when the backend cannot make it or WM_CREATE answered -1.
HWND CreateLayerWindow(WNDPROC procedure, HWND owner, bool popup, HCURSOR cursor,
                       const WindowCreation& creation);

// Records: of a handle, or of the window a device context belongs to; null
// when there is none. Every record, in creation order (handles grow).
WindowRecord* FindWindowRecord(HWND hwnd);
WindowRecord* FindWindowRecordOfDc(HDC dc);
std::map<uintptr_t, WindowRecord>& WindowRecords();

// Calls the window's procedure at once, as SendMessage does on one thread;
// 0 when the window does not exist.
LRESULT SendToWindow(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

// The MSG of a message, stamped with the time and the last pointer position
// (Win32 screen coordinates), and the two ways into the thread's queue.
MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void SetPointerPosition(int x, int y);
void PostToQueue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
void QueueInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Whether a message with this window and number is waiting.
bool QueueContains(HWND hwnd, UINT message);

// Input as Win32 delivers it, shared by the backends so that both make the
// same messages of the same input.
//
// A key, by its keysym (the X and xkb value) and scan code (the evdev code
// of the key): WM_KEYDOWN, WM_KEYUP, or their system forms with Alt (but not
// with Ctrl as well, which is AltGr), of Alt itself, and of F10; releasing
// Alt is a system key only when nothing was pressed with it. lParam carries
// the repeat count 1, the scan code, Alt, the previous state and release.
void QueueKey(HWND hwnd, uint32_t keysym, uint32_t scanCode, bool press, bool altHeld,
              bool controlHeld);
// Win32's virtual-key code of a keysym; 0 for a key that has none.
WPARAM VirtualKeyOf(uint32_t keysym);
// A button in X's numbering: 1, 2, 3 left, middle, right; 4 to 7 the wheel's
// steps (up, down, left, right: one wheel message each press, releases
// dropped); 8 and 9 the side buttons. x and y are client coordinates, for the
// wheel screen coordinates. keys holds the MK_ bits before this button.
void QueueButton(HWND hwnd, int button, bool press, WPARAM keys, int x, int y);
// Pointer motion in client coordinates.
void QueueMotion(HWND hwnd, WPARAM keys, int x, int y);
// A new client size: WM_SIZE, unless the size is what the record has.
void QueueResize(HWND hwnd, int width, int height);
// WM_PAINT, once while one is waiting.
void QueuePaint(HWND hwnd);
// The window system asks the window to close (its close button).
void QueueClose(HWND hwnd);

// Whether an end signal (SIGTERM, SIGINT, SIGHUP) has asked the run to end;
// takes a waiting signal into the core's record of it first, so that a modal
// loop of a backend that sees it leaves it for the windows still open.
bool EndRequested();

// Win32's cursor display counter: below zero, no cursor shows on the
// layer's windows.
bool CursorHidden();
// The stock arrow's handle, as LoadCursorA gives it.
HCURSOR ArrowCursorHandle();

#pragma once

// X events into Win32 messages (and, for an embedded run, the host window's
// size changes and the end of windows another program destroyed), and the
// Win32 numbers the layer's own code needs beyond those the system uses.

#include "platform/posix_win32_types.h"

constexpr UINT kWmPaint = 0x000F;
constexpr UINT kWmMouseWheel = 0x020A;
constexpr UINT kWmXButtonDown = 0x020B;
constexpr UINT kWmXButtonUp = 0x020C;
constexpr UINT kWmMouseHWheel = 0x020E;

constexpr WPARAM kVkReturn = 0x0D;
constexpr WPARAM kVkEscape = 0x1B;
constexpr WPARAM kVkSpace = 0x20;
constexpr WPARAM kVkF4 = 0x73;

// Bit 29 of a key message's lParam: Alt was held.
constexpr LPARAM kKeyAltHeld = LPARAM{1} << 29;

// Moves every event the X connection has received into the thread's queue:
// keys, buttons, motion, size changes, exposure and window-manager close
// requests of the layer's windows become their messages; the rest is dropped.
void X11PumpEvents();

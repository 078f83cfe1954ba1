#pragma once

#include "platform/win32.h"

// The name of the saver's window class.
constexpr char kSaverWindowClass[] = "ROZU";

// The window procedure of the saver's window class.
LRESULT CALLBACK SaverWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

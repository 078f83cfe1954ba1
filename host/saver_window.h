#pragma once

#include "platform/win32.h"

// The window procedure of the "ROZU" class.
LRESULT CALLBACK SaverWndProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

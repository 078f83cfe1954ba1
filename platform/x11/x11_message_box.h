#pragma once

// MessageBoxA on X (x11_message_box.cpp): a modal dialog, or standard error
// where nobody could dismiss one.

#include "platform/posix_win32_types.h"

int X11ShowMessageBox(HWND owner, const char* text, const char* caption, UINT type);

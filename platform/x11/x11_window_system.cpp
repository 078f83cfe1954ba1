// The X11 backend's table for the window core.

#include "platform/x11/x11_window_system.h"

#include "platform/window_core/window_core.h"
#include "platform/window_core/window_system.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_host_window.h"
#include "platform/x11/x11_input.h"
#include "platform/x11/x11_message_box.h"
#include "platform/x11/x11_window.h"

namespace {

// The host's loss is noticed among the events; its WM_CLOSE follows them.
void PumpEvents() {
  // Events are handled before the check, so a loss that this round brings in is acted on in the
  // same pump.
  X11PumpEvents();
  X11CloseIfHostLost();
}

int ScreenWidth() {
  return X11PrimaryMonitor().width;
}

int ScreenHeight() {
  return X11PrimaryMonitor().height;
}

// Designated initialisers have to follow the declaration order of WindowSystem; a member left out
// here would be value-initialised, so a missing function pointer would be null.
const WindowSystem kX11WindowSystem = {
    .name = "X11",
    .create = X11CreateWindow,
    .show = X11ShowWindow,
    .hide = X11HideWindow,
    .destroy = X11DestroyWindow,
    .pumpEvents = PumpEvents,
    .waitForEvents = X11WaitForEvents,
    .cursorVisibilityChanged = X11ApplyCursors,
    .screenWidth = ScreenWidth,
    .screenHeight = ScreenHeight,
    .messageBox = X11ShowMessageBox,
};

}  // namespace

// The table has static storage, so the pointer stays valid and nobody frees it. Asking for it does
// not choose it.
const WindowSystem* X11WindowSystem() {
  return &kX11WindowSystem;
}

void UseX11WindowSystem() {
  UseWindowSystem(&kX11WindowSystem);
}

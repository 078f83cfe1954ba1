// The window system's table over the Wayland backend: event pumping and
// waiting, the cursor, the screen's size and the message box.

#include "platform/wayland/wayland_window_system.h"

#include "platform/posix/posix_messages.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_cover.h"
#include "platform/wayland/wayland_dispatch.h"
#include "platform/wayland/wayland_input.h"
#include "platform/wayland/wayland_message_box.h"
#include "platform/wayland/wayland_settle.h"
#include "platform/wayland/wayland_shell_surface.h"
#include "platform/wayland/wayland_state.h"
#include "platform/wayland/wayland_window.h"
#include "platform/win32.h"
#include "platform/window_core/window_core.h"

namespace {

void PumpEvents() {
  WaylandDispatch(0, false);
  WaylandSettle();
}

void WaitForEvents(int timeoutMilliseconds) {
  WaylandDispatch(timeoutMilliseconds, true);
  WaylandSettle();
}

// The saver's covers are laid as it shows.
void ShowAndCover(WindowRecord& record) {
  WaylandShowWindow(record);
  WaylandSettle();
}

void CursorVisibilityChanged() {
  WaylandApplyCursor();
  WaylandFlushRequests();
}

// The box of the Wayland desktop (wayland_message_box.h); in background
// mode, where nobody may be at the screen to dismiss it, the caption and the
// text go to standard error, as in the embedded X11 mode. Over the saver the
// box is an overlay surface of its own; sway 1.7 stacks a newer overlay
// surface under an older one, so the saver and the covers step down to the
// top layer while the box shows (still over every window): the compositor
// may put the box on any output. The owner takes no input
// meanwhile, as under Win32's modal box.
int MessageBox(HWND owner, const char* text, const char* caption, UINT) {
  wl_display* display = WaylandDisplay();
  if (display == nullptr || WaylandBackgroundMode()) {
    if (caption != nullptr && *caption != '\0') PrintLayerMessage("%s", caption);
    PrintLayerMessage("%s", text != nullptr ? text : "");
    return IDOK;
  }
  WaylandWindow* saver = WaylandSaverWindow();
  const WindowRecord* saverRecord = saver != nullptr ? FindWindowRecord(saver->hwnd) : nullptr;
  const bool overSaver = saverRecord != nullptr && saverRecord->visible;
  const HWND saverHandle = overSaver ? saver->hwnd : nullptr;
  if (overSaver) {
    WaylandShowBlackUntilFirstFrame(*saver);
    WaylandMoveToLayer(saver->shell, false);
    WaylandMoveCoversToLayer(false);
  }
  WindowRecord* ownerRecord = FindWindowRecord(owner);
  const bool ownerWasDisabled = ownerRecord != nullptr && ownerRecord->disabled;
  if (ownerRecord != nullptr) ownerRecord->disabled = true;

  waylandLayer.boxShowing = true;
  const int answer = WaylandMessageBox(display, text, caption, overSaver);
  waylandLayer.boxShowing = false;

  // Records may have gone while the box showed; they are looked up anew.
  if (WindowRecord* stillOwner = FindWindowRecord(owner)) stillOwner->disabled = ownerWasDisabled;
  if (WaylandWindow* stillSaver = WaylandFindWindow(saverHandle)) {
    WaylandMoveToLayer(stillSaver->shell, true);
    WaylandMoveCoversToLayer(true);
  }
  return answer;
}

const WindowSystem kWaylandWindowSystem = {
    .name = "Wayland",
    .create = WaylandCreateWindow,
    .show = ShowAndCover,
    .hide = WaylandHideWindow,
    .destroy = WaylandDestroyWindow,
    .pumpEvents = PumpEvents,
    .waitForEvents = WaitForEvents,
    .cursorVisibilityChanged = CursorVisibilityChanged,
    .screenWidth = WaylandScreenWidth,
    .screenHeight = WaylandScreenHeight,
    .messageBox = MessageBox,
};

}  // namespace

const WindowSystem* WaylandWindowSystem() {
  return &kWaylandWindowSystem;
}

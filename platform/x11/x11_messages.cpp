// Posting, retrieving and dispatching messages, and the default window
// procedure, over the thread's queue and the X connection.

#include "platform/posix/posix_end_signals.h"
#include "platform/win32.h"
#include "platform/x11/message_queue.h"
#include "platform/x11/x11_host_window.h"
#include "platform/x11/x11_input.h"
#include "platform/x11/x11_state.h"
#include "platform/x11/x11_window.h"

namespace {

// An end signal (SIGTERM, SIGINT, SIGHUP) asks each window the user could
// close now to close, as its close button would: every window that no modal
// box disables and whose owner, if it has one, is disabled by it. So an open
// box closes first, and its owner once it is enabled again; each window is
// asked once.
void PostEndRequests() {
  if (TakeEndSignal()) x11Layer.endRequested = true;
  if (!x11Layer.endRequested) return;
  for (auto& entry : x11Layer.windows) {
    X11Window& window = entry.second;
    if (window.disabled || window.destroying || window.closeRequestedByEnd) continue;
    const X11Window* owner = X11FindWindow(window.owner);
    if (owner != nullptr && !owner->disabled) continue;
    window.closeRequestedByEnd = true;
    x11Layer.messageQueue.Post(X11MakeMessage(window.hwnd, WM_CLOSE, 0, 0));
  }
}

}  // namespace

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // Without a window the message belongs to the thread, as PostThreadMessage.
  if (hWnd != nullptr && X11FindWindow(hWnd) == nullptr) return FALSE;
  x11Layer.messageQueue.Post(X11MakeMessage(hWnd, Msg, wParam, lParam));
  return TRUE;
}

BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (lpMsg == nullptr) return FALSE;
  X11PumpEvents();
  PostEndRequests();
  X11CloseIfHostLost();
  // PM_NOYIELD has nothing to yield to on one thread.
  const bool remove = (wRemoveMsg & PM_REMOVE) != 0;
  return x11Layer.messageQueue.Peek(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove) ? TRUE
                                                                                       : FALSE;
}

LRESULT DispatchMessageA(const MSG* lpMsg) {
  if (lpMsg == nullptr || lpMsg->hwnd == nullptr) return 0;
  return X11SendMessage(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

void PostQuitMessage(int nExitCode) {
  x11Layer.messageQueue.PostQuit(nExitCode);
}

LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  switch (Msg) {
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 asks the window to close, as the system menu's Close does.
      if (wParam == kVkF4 && (lParam & kKeyAltHeld) != 0) X11SendMessage(hWnd, WM_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}

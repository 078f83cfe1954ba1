// Posting, retrieving and dispatching messages, the default window
// procedure, end signals as WM_CLOSE, and MessageBoxA handed to the window
// system, over the thread's queue.

#include <time.h>

#include <cstdint>

#include "platform/posix/posix_end_signals.h"
#include "platform/posix/posix_messages.h"
#include "platform/win32.h"
#include "platform/window_core/window_core.h"
#include "platform/window_core/window_core_state.h"

namespace {

// An end signal (SIGTERM, SIGINT, SIGHUP) asks each window the user could
// close now to close, as its close button would: every window that no modal
// box disables and whose owner, if it has one, is disabled by it. So an open
// box closes first, and its owner once it is enabled again; each window is
// asked once.
void PostEndRequests() {
  if (!EndRequested()) return;
  for (auto& entry : windowCore.windows) {
    WindowRecord& window = entry.second;
    if (window.disabled || window.destroying || window.closeRequestedByEnd) continue;
    const WindowRecord* owner = FindWindowRecord(window.owner);
    if (owner != nullptr && !owner->disabled) continue;
    window.closeRequestedByEnd = true;
    PostToQueue(window.hwnd, WM_CLOSE, 0, 0);
  }
}

}  // namespace

MSG MakeMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  MSG result = {};
  result.hwnd = hwnd;
  result.message = message;
  result.wParam = wParam;
  result.lParam = lParam;
  timespec now = {};
  clock_gettime(CLOCK_MONOTONIC, &now);
  result.time = static_cast<DWORD>(static_cast<uint64_t>(now.tv_sec) * 1000u +
                                   static_cast<uint64_t>(now.tv_nsec) / 1000000u);
  result.pt = windowCore.pointer;
  return result;
}

void SetPointerPosition(int x, int y) {
  windowCore.pointer.x = x;
  windowCore.pointer.y = y;
}

void PostToQueue(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  windowCore.messageQueue.Post(MakeMessage(hwnd, message, wParam, lParam));
}

void QueueInput(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  windowCore.messageQueue.PostInput(MakeMessage(hwnd, message, wParam, lParam));
}

bool QueueContains(HWND hwnd, UINT message) {
  return windowCore.messageQueue.Contains(hwnd, message);
}

bool EndRequested() {
  if (TakeEndSignal()) windowCore.endRequested = true;
  return windowCore.endRequested;
}

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  // Without a window the message belongs to the thread, as PostThreadMessage.
  if (hWnd != nullptr && FindWindowRecord(hWnd) == nullptr) return FALSE;
  PostToQueue(hWnd, Msg, wParam, lParam);
  return TRUE;
}

// The window system's events first, then the end requests, so that a close
// the window system asked for comes before the one an end signal asks for.
BOOL PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg) {
  if (lpMsg == nullptr) return FALSE;
  if (ActiveWindowSystem() != nullptr) ActiveWindowSystem()->pumpEvents();
  PostEndRequests();
  // PM_NOYIELD has nothing to yield to on one thread.
  const bool remove = (wRemoveMsg & PM_REMOVE) != 0;
  return windowCore.messageQueue.Peek(lpMsg, hWnd, wMsgFilterMin, wMsgFilterMax, remove) ? TRUE
                                                                                         : FALSE;
}

LRESULT DispatchMessageA(const MSG* lpMsg) {
  if (lpMsg == nullptr || lpMsg->hwnd == nullptr) return 0;
  return SendToWindow(lpMsg->hwnd, lpMsg->message, lpMsg->wParam, lpMsg->lParam);
}

void PostQuitMessage(int nExitCode) {
  windowCore.messageQueue.PostQuit(nExitCode);
}

LRESULT DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  switch (Msg) {
    case WM_CLOSE:
      DestroyWindow(hWnd);
      return 0;
    case WM_SYSKEYDOWN:
      // Alt+F4 asks the window to close, as the system menu's Close does.
      if (wParam == kVkF4 && (lParam & kKeyAltHeld) != 0) SendToWindow(hWnd, WM_CLOSE, 0, 0);
      return 0;
    default:
      return 0;
  }
}

// Without a window system nobody could see a box: the caption and the text
// go to standard error, as the window systems' own boxes do where they
// cannot show one.
int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  if (ActiveWindowSystem() != nullptr) {
    return ActiveWindowSystem()->messageBox(hWnd, lpText, lpCaption, uType);
  }
  const char* caption = lpCaption != nullptr ? lpCaption : "Error";
  if (*caption != '\0') PrintLayerMessage("%s", caption);
  PrintLayerMessage("%s", lpText != nullptr ? lpText : "");
  return IDOK;
}

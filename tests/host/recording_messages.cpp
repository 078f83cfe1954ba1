/*
 * Takes the place of both calls without showing or posting anything: each appends a MessageEvent
 * to one shared log and reports success.
 */
#include "tests/host/recording_messages.h"

#include "host/saver_state.h"

std::vector<MessageEvent>& MessageEvents() {
  static std::vector<MessageEvent> events;
  return events;
}

int MessageBoxA(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
  MessageEvent e;
  e.call = "MessageBoxA";
  e.hwnd = hWnd;
  e.text = lpText != nullptr ? lpText : "(null)";
  e.caption = lpCaption != nullptr ? lpCaption : "(null)";
  e.type = uType;
  e.renderingEnabled = saverState.renderingEnabled;
  MessageEvents().push_back(e);
  // Answers at once as if OK had been pressed, so no test waits for a click.
  return IDOK;
}

BOOL PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
  MessageEvent e;
  e.call = "PostMessageA";
  e.hwnd = hWnd;
  e.type = Msg;
  e.wParam = wParam;
  e.lParam = lParam;
  e.renderingEnabled = saverState.renderingEnabled;
  MessageEvents().push_back(e);
  return TRUE;
}

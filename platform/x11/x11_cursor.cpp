// LoadCursorA and ShowCursor on X: the arrow, and an invisible cursor on the
// layer's windows while Win32's display counter is below zero.

#include "platform/x11/x11_cursor.h"

#include <X11/cursorfont.h>

#include <cstdint>

#include "platform/win32.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_window.h"

namespace {

// The handle LoadCursorA gives for the arrow: a token, never dereferenced.
const HCURSOR kArrowHandle = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(0x7f00));

int displayCounter = 0;
Cursor arrowCursor = None;
Cursor invisibleCursor = None;

Cursor InvisibleCursor(Display* display) {
  if (invisibleCursor != None) return invisibleCursor;
  const char emptyBits[1] = {0};
  const Pixmap empty = XCreateBitmapFromData(display, DefaultRootWindow(display), emptyBits, 1, 1);
  XColor black = {};
  invisibleCursor = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
  XFreePixmap(display, empty);
  return invisibleCursor;
}

}  // namespace

// Only the stock arrow exists: the system has no cursor resources.
HCURSOR LoadCursorA(HINSTANCE hInstance, LPCSTR lpCursorName) {
  if (hInstance != nullptr || lpCursorName != IDC_ARROW) return nullptr;
  return kArrowHandle;
}

Cursor X11CursorOfHandle(HCURSOR cursor) {
  Display* display = X11Display();
  if (cursor != kArrowHandle || display == nullptr) return None;
  if (arrowCursor == None) arrowCursor = XCreateFontCursor(display, XC_left_ptr);
  return arrowCursor;
}

void X11ApplyCursor(X11Window& window) {
  Display* display = X11OpenedDisplay();
  if (display == nullptr || window.window == None) return;
  const Cursor cursor = displayCounter < 0 ? InvisibleCursor(display) : window.classCursor;
  if (cursor == None) {
    XUndefineCursor(display, window.window);
  } else {
    XDefineCursor(display, window.window, cursor);
  }
}

int ShowCursor(BOOL bShow) {
  const bool wasHidden = displayCounter < 0;
  displayCounter += bShow ? 1 : -1;
  if (wasHidden != (displayCounter < 0)) {
    X11ForEachWindow(X11ApplyCursor);
    // A round trip, so that the pointer has changed by the time ShowCursor
    // returns, for the user and for anyone asking the server.
    if (Display* display = X11OpenedDisplay()) XSync(display, False);
  }
  return displayCounter;
}

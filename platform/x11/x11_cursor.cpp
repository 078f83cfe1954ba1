// LoadCursorA on X and the cursors of the layer's windows: the arrow, and an
// invisible cursor while Win32's display counter is below zero.

#include "platform/x11/x11_cursor.h"

#include <X11/cursorfont.h>

#include <cstdint>

#include "platform/win32.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_state.h"

namespace {

// The handle LoadCursorA gives for the arrow: a token, never dereferenced.
const HCURSOR kArrowHandle = reinterpret_cast<HCURSOR>(static_cast<uintptr_t>(0x7f00));

Cursor InvisibleCursor(Display* display) {
  if (x11Layer.invisibleCursor != None) return x11Layer.invisibleCursor;
  const char emptyBits[1] = {0};
  const Pixmap empty = XCreateBitmapFromData(display, DefaultRootWindow(display), emptyBits, 1, 1);
  XColor black = {};
  x11Layer.invisibleCursor = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
  XFreePixmap(display, empty);
  return x11Layer.invisibleCursor;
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
  if (x11Layer.arrowCursor == None) x11Layer.arrowCursor = XCreateFontCursor(display, XC_left_ptr);
  return x11Layer.arrowCursor;
}

int X11StepCursorCounter(bool show) {
  x11Layer.cursorDisplayCounter += show ? 1 : -1;
  return x11Layer.cursorDisplayCounter;
}

bool X11CursorHidden() {
  return x11Layer.cursorDisplayCounter < 0;
}

Cursor X11CursorToShow(Cursor classCursor) {
  Display* display = X11OpenedDisplay();
  if (display == nullptr) return None;
  return X11CursorHidden() ? InvisibleCursor(display) : classCursor;
}

// The cursors of the layer's windows on X: the arrow, and an invisible
// cursor while Win32's display counter is below zero.

#include "platform/x11/x11_cursor.h"

#include <X11/cursorfont.h>

#include "platform/window_core/window_core.h"
#include "platform/x11/x11_display.h"
#include "platform/x11/x11_state.h"

namespace {

// Built on the first call and kept in x11Layer, so later calls reuse the one cursor.
Cursor InvisibleCursor(Display* display) {
  if (x11Layer.invisibleCursor != None) return x11Layer.invisibleCursor;
  const char emptyBits[1] = {0};
  // The single 0 bit serves as both source and mask; a 0 in the mask leaves its pixel undrawn, so
  // the black given below never shows.
  const Pixmap empty = XCreateBitmapFromData(display, DefaultRootWindow(display), emptyBits, 1, 1);
  XColor black = {};
  x11Layer.invisibleCursor = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
  // The cursor no longer needs its pixmap once created.
  XFreePixmap(display, empty);
  return x11Layer.invisibleCursor;
}

}  // namespace

Cursor X11CursorOfHandle(HCURSOR cursor) {
  Display* display = X11Display();
  // Any handle but the arrow's gives None, not just null.
  if (cursor != ArrowCursorHandle() || display == nullptr) return None;
  if (x11Layer.arrowCursor == None) x11Layer.arrowCursor = XCreateFontCursor(display, XC_left_ptr);
  return x11Layer.arrowCursor;
}

Cursor X11CursorToShow(Cursor classCursor) {
  // Unlike X11CursorOfHandle, this never opens the connection.
  Display* display = X11OpenedDisplay();
  if (display == nullptr) return None;
  return CursorHidden() ? InvisibleCursor(display) : classCursor;
}

#include "tests/support/layer_pump.h"

#include "platform/x11/x11_display.h"

void DispatchEverythingSent() {
  // The events the server sent before its answer arrive ahead of it and wait
  // in Xlib's queue, where the next PeekMessageA finds them.
  if (Display* display = X11OpenedDisplay()) XSync(display, False);
  DispatchArrivedMessages();
}

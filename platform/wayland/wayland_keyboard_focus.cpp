// The keyboard beside the saver: ended when another client takes it,
// paced as unseen while another client holds it from the start.

#include "platform/wayland/wayland_keyboard_focus.h"

#include "platform/posix/posix_messages.h"
#include "platform/wayland/wayland_state.h"
#include "platform/window_core/window_core.h"

namespace {

// The compositor gives an exclusive-keyboard layer surface the keyboard as
// it maps, unless a client above holds the screen; a full-screen window of
// the desktop shell may be left without it by rule (focus-stealing
// prevention), so only the layer surface's lack of it says anything.
bool WantsKeyboardExclusively(const WaylandWindow& window) {
  return window.saver && window.shell.layer != nullptr && window.shell.request.takesKeyboard &&
         waylandLayer.keyboard != nullptr;
}

}  // namespace

void WaylandKeyboardEntered(wl_surface* surface) {
  if (WaylandWindow* window = WaylandFindWindowOfSurface(surface)) window->pacer.KeyboardHere();
}

void WaylandKeyboardLeft(wl_surface* surface) {
  WaylandWindow* window = WaylandFindWindowOfSurface(surface);
  if (window == nullptr || !window->saver || !window->shown || !window->shell.request.takesKeyboard)
    return;
  // The box takes the keyboard through a connection of its own; a closed
  // surface (its output going) loses it to no one.
  if (waylandLayer.boxShowing || window->shell.closed) return;
  window->keyboardTaken = true;
}

void WaylandNoteFrameShown(WaylandWindow& window) {
  if (!WantsKeyboardExclusively(window)) return;
  if (waylandLayer.keyboardSurface == window.shell.surface) {
    window.pacer.KeyboardHere();
  } else {
    window.pacer.ShownWithoutKeyboard();
  }
}

void WaylandEndWhenKeyboardTaken() {
  WaylandWindow* saver = WaylandSaverWindow();
  if (saver == nullptr || !saver->keyboardTaken) return;
  saver->keyboardTaken = false;
  if (saver->shell.closed || saver->outputsGone) return;
  // A compositor may hand the keyboard on to one of the covers (mutter
  // focuses the newest full-screen window); the leave and the enter come
  // together, so by this pump the keyboard is on the cover, whose keys count
  // as the saver window's.
  if (waylandLayer.keyboardSurface != nullptr &&
      WaylandOutputCoveredBy(waylandLayer.keyboardSurface) != nullptr)
    return;
  PrintLayerMessage("another Wayland client took the keyboard; the saver ends");
  QueueClose(saver->hwnd);
}

// After the events: outputs that went, covers, sizes.

#include "platform/wayland/wayland_settle.h"

#include "platform/posix/posix_messages.h"
#include "platform/wayland/wayland_cover.h"
#include "platform/wayland/wayland_dispatch.h"
#include "platform/wayland/wayland_keyboard_focus.h"
#include "platform/wayland/wayland_state.h"
#include "platform/wayland/wayland_window.h"
#include "platform/window_core/window_core.h"

namespace {

// The output the coin goes to when its own has gone: the first announced
// whose description is whole, as at the start. Decided here: one the coin
// left is not taken back when it returns.
WaylandOutput* NextCoinOutput() {
  for (const auto& output : waylandLayer.outputs) {
    if (output->done) return output.get();
  }
  return nullptr;
}

// The compositor closes a layer surface whose output goes before it removes
// the output's global, in the same burst of events; a round trip brings a
// removal already sent, so that a close of that kind is told from a close
// of the surface alone.
bool OutputStaysAfterClose(HWND hwnd) {
  wl_display_roundtrip(waylandLayer.display);
  WaylandCheckConnection();
  const WaylandWindow* saver = WaylandFindWindow(hwnd);
  return saver != nullptr && WaylandFindOutput(saver->shell.request.outputName) != nullptr;
}

// As X11 moves the saver window when its monitor goes: the coin moves to
// another output, which loses its cover. With none left the run ends.
void FollowCoinOutput() {
  WaylandWindow* saver = WaylandSaverWindow();
  if (saver == nullptr || saver->outputsGone) return;
  const HWND hwnd = saver->hwnd;
  const bool closedLayer = saver->shell.closed && saver->shell.layer != nullptr;
  if (WaylandFindOutput(saver->shell.request.outputName) != nullptr) {
    if (!closedLayer) return;
    if (OutputStaysAfterClose(hwnd)) {
      // Closed for itself, as a window is closed: WM_CLOSE, once.
      if (WaylandWindow* still = WaylandFindWindow(hwnd)) still->shell.closed = false;
      QueueClose(hwnd);
      return;
    }
  }
  WaylandOutput* next = NextCoinOutput();
  saver = WaylandFindWindow(hwnd);
  if (saver == nullptr) return;
  if (next == nullptr) {
    saver->outputsGone = true;
    PrintLayerMessage("the last Wayland output has gone; the saver ends");
    QueueClose(hwnd);
    return;
  }
  waylandLayer.coinOutputName = next->globalName;
  WaylandDestroyCover(*next);
  if (!WaylandMoveWindow(hwnd, next->globalName)) {
    PrintLayerMessage("the saver cannot be drawn on the Wayland output \"%s\"; it ends",
                      next->facts.name.c_str());
    if (WaylandWindow* still = WaylandFindWindow(hwnd)) still->outputsGone = true;
    QueueClose(hwnd);
  }
}

// Covers over every output but the coin's while the saver shows; each
// output is looked up again, since covering one never waits but the walk
// must not trust a list that events may change.
void LayCovers() {
  const WaylandWindow* saver = WaylandSaverWindow();
  const bool showing = saver != nullptr && saver->shown && !saver->outputsGone;
  for (uint32_t name : WaylandOutputNames()) {
    WaylandOutput* output = WaylandFindOutput(name);
    if (output == nullptr) continue;
    if (!showing) {
      WaylandDestroyCover(*output);
      continue;
    }
    // An output the coin moves to loses its cover then (FollowCoinOutput).
    CoverQuestion question;
    question.described = output->done;
    question.showsCoin = name == waylandLayer.coinOutputName;
    question.coveredAlready = output->cover != nullptr;
    if (WantsCover(question)) WaylandCoverOutput(*output);
    WaylandRefreshCover(*output);
  }
}

// Shown windows only: a hidden one maps again through a configure of its
// own (WaylandShowWindow), and one not yet shown takes its size there.
void SettleWindows() {
  for (HWND hwnd : WaylandWindowHandles()) {
    WaylandWindow* window = WaylandFindWindow(hwnd);
    if (window != nullptr && window->shown) WaylandSettleWindowSize(*window, true);
  }
}

}  // namespace

void WaylandSettle() {
  if (waylandLayer.display == nullptr) return;
  FollowCoinOutput();
  WaylandEndWhenKeyboardTaken();
  LayCovers();
  SettleWindows();
  WaylandFlushRequests();
}

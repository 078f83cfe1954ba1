/*
 * Counts drawing reports on a connection of its own: the constructor creates the damage object,
 * CountFor polls the connection until its time is up, and Drain turns queued events into frames_.
 * Reset comes first in each count, so earlier drawing is left out.
 */
#include "tests/host/damage_frame_counter.h"

#include <X11/Xlib.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>

namespace {

Display* AsDisplay(void* display) {
  return static_cast<Display*>(display);
}

}  // namespace

DamageFrameCounter::DamageFrameCounter(unsigned long window) {
  Display* d = XOpenDisplay(nullptr);
  if (d == nullptr) return;
  display_ = d;
  int errorBase = 0;
  int major = 1;
  int minor = 1;
  if (!XDamageQueryExtension(d, &eventBase_, &errorBase) ||
      !XDamageQueryVersion(d, &major, &minor)) {
    // damage_ stays 0, so IsOpen answers false, yet the destructor still closes the connection.
    return;
  }
  // Raw rectangles: one report per drawing request, each a burst of
  // rectangles whose last has `more` clear; no repair request is needed.
  damage_ =
      XDamageCreate(d, window != 0 ? window : DefaultRootWindow(d), XDamageReportRawRectangles);
  XSync(d, False);
}

DamageFrameCounter::~DamageFrameCounter() {
  if (display_ == nullptr) return;
  if (damage_ != 0) XDamageDestroy(AsDisplay(display_), damage_);
  XCloseDisplay(AsDisplay(display_));
}

void DamageFrameCounter::Drain() {
  Display* d = AsDisplay(display_);
  while (XPending(d) > 0) {
    XEvent event;
    XNextEvent(d, &event);
    if (event.type != eventBase_ + XDamageNotify) continue;
    // A burst of three rectangles carries `more` as 1, 1, 0 and so adds one frame.
    if (!reinterpret_cast<const XDamageNotifyEvent&>(event).more) ++frames_;
  }
}

void DamageFrameCounter::Reset() {
  if (!IsOpen()) return;
  // The round trip brings in the events the server has already sent, so Drain discards them before
  // the count restarts.
  XSync(AsDisplay(display_), False);
  Drain();
  frames_ = 0;
}

int64_t DamageFrameCounter::CountFor(int milliseconds) {
  if (!IsOpen()) return 0;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(milliseconds);
  Reset();
  pollfd connection = {};
  connection.fd = ConnectionNumber(AsDisplay(display_));
  connection.events = POLLIN;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
    // Less than a whole millisecond rounds down to 0 and ends the count.
    if (left <= 0) break;
    poll(&connection, 1, static_cast<int>(left));
    Drain();
  }
  return frames_;
}

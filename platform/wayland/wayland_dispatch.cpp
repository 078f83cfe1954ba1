// The backend's one reader of the connection: announce the read, flush,
// wait, then read or cancel, and dispatch whatever came.

#include "platform/wayland/wayland_dispatch.h"

#include <errno.h>
#include <poll.h>
#include <string.h>

#include <cstdlib>

#include "platform/posix/posix_end_signals.h"
#include "platform/posix/posix_messages.h"
#include "platform/wayland/wayland_flush.h"
#include "platform/wayland/wayland_state.h"

void WaylandCheckConnection() {
  wl_display* display = waylandLayer.display;
  if (display == nullptr) return;
  const int error = wl_display_get_error(display);
  if (error == 0) return;
  // Only a protocol error has an interface and a code to ask for; any other error is a plain errno
  // that strerror can word.
  if (error == EPROTO) {
    const wl_interface* interface = nullptr;
    uint32_t id = 0;
    const uint32_t code = wl_display_get_protocol_error(display, &interface, &id);
    PrintLayerMessage("the Wayland compositor ended the connection: error %u on %s", code,
                      interface != nullptr ? interface->name : "the display");
  } else {
    PrintLayerMessage("lost the connection to the Wayland compositor: %s", strerror(error));
  }
  std::exit(1);
}

void WaylandFlushRequests() {
  if (waylandLayer.display == nullptr) return;
  WaylandFlush(waylandLayer.display, EndSignalDescriptor());
}

void WaylandDispatch(int timeoutMilliseconds, bool wakeOnEndSignal) {
  wl_display* display = waylandLayer.display;
  if (display == nullptr) return;
  while (wl_display_prepare_read(display) != 0) wl_display_dispatch_pending(display);
  // Sent before the wait, since the event waited for may be the answer to a request still queued.
  // timeoutMilliseconds limits only the poll below.
  WaylandFlush(display, wakeOnEndSignal ? EndSignalDescriptor() : -1);
  pollfd watched[2] = {{wl_display_get_fd(display), POLLIN, 0},
                       {wakeOnEndSignal ? EndSignalDescriptor() : -1, POLLIN, 0}};
  const nfds_t count = watched[1].fd >= 0 ? 2 : 1;
  // An error or hang-up counts as readable too, so that the read meets the failure and the check
  // at the end finds it.
  if (poll(watched, count, timeoutMilliseconds) > 0 &&
      (watched[0].revents & (POLLIN | POLLERR | POLLHUP)) != 0) {
    wl_display_read_events(display);
  } else {
    // Reached on a timeout, an end signal alone or an interrupted poll: a prepared read must end
    // in a read or a cancel.
    wl_display_cancel_read(display);
  }
  // Reading only fills the queue; the listeners run here.
  wl_display_dispatch_pending(display);
  WaylandCheckConnection();
}

/*
 * Pushes queued requests into the socket, polling between attempts until all are sent, the wake
 * descriptor fires or the connection fails.
 */
#include "platform/wayland/wayland_flush.h"

#include <poll.h>
#include <wayland-client.h>

#include <cerrno>

bool WaylandFlush(wl_display* display, int wakeDescriptor) {
  if (display == nullptr) return false;
  while (wl_display_flush(display) < 0) {
    if (errno != EAGAIN) return false;
    pollfd watched[2] = {{wl_display_get_fd(display), POLLOUT, 0}, {wakeDescriptor, POLLIN, 0}};
    const nfds_t count = wakeDescriptor >= 0 ? 2 : 1;
    // An interrupted poll leaves both revents zero, so the loop simply flushes again.
    if (poll(watched, count, -1) < 0 && errno != EINTR) return false;
    if (count == 2 && (watched[1].revents & POLLIN) != 0) return true;
    if ((watched[0].revents & (POLLERR | POLLHUP)) != 0) return false;
  }
  return true;
}

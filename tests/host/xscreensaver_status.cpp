/*
 * Asks an X server what the xscreensaver daemon is doing and turns the answer into a small value
 * that tests can query and print. XscreensaverStatusOn opens a connection of its own, searches the
 * root's children for the daemon's window, then decodes the status property by position. A display
 * that does not open, or a missing property, leaves the defaults standing.
 */
#include "tests/host/xscreensaver_status.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

// The daemon's windows may go between two looks; the error is no failure.
int IgnoreError(Display*, XErrorEvent*) {
  return 0;
}

// The values of a property of 32-bit items, empty where it is missing.
std::vector<long> LongsOf(Display* d, Window window, Atom property, Atom type) {
  std::vector<long> values;
  Atom actual = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // The length counts 32-bit units, so at most 64 items arrive. A property of another type
  // succeeds with no items, which also gives an empty result.
  if (XGetWindowProperty(d, window, property, 0, 64, False, type, &actual, &format, &items, &after,
                         &data) == Success &&
      format == 32) {
    // Xlib returns items of format 32 as C longs, even where a long has 64 bits.
    const long* longs = reinterpret_cast<const long*>(data);
    values.assign(longs, longs + items);
  }
  if (data != nullptr) XFree(data);
  return values;
}

bool HasProperty(Display* d, Window window, Atom property) {
  Atom actual = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  // Asking for zero length fetches no data; the actual type stays None only where the property is
  // missing.
  const bool found = XGetWindowProperty(d, window, property, 0, 0, False, AnyPropertyType, &actual,
                                        &format, &items, &after, &data) == Success &&
                     actual != None;
  if (data != nullptr) XFree(data);
  return found;
}

// The daemon's window is a child of the first screen's root.
bool DaemonWindowExists(Display* d) {
  const Atom version = XInternAtom(d, "_SCREENSAVER_VERSION", False);
  Window root = None;
  Window parent = None;
  Window* children = nullptr;
  unsigned count = 0;
  bool found = false;
  if (XQueryTree(d, RootWindow(d, 0), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count && !found; ++i) found = HasProperty(d, children[i], version);
  }
  if (children != nullptr) XFree(children);
  return found;
}

}  // namespace

std::string XscreensaverStatus::Text() const {
  if (!running) return "not running";
  std::string text = blanked ? "blanked, hacks" : "not blanked, hacks";
  for (long hack : hacks) text += " " + std::to_string(hack);
  return text;
}

bool XscreensaverStatus::RunsHacksOn(int screens) const {
  // The size check keeps the indexing below in range.
  if (!blanked || static_cast<int>(hacks.size()) < screens) return false;
  for (int screen = 0; screen < screens; ++screen) {
    if (hacks[static_cast<size_t>(screen)] == 0) return false;
  }
  return true;
}

XscreensaverStatus XscreensaverStatusOn(const std::string& displayName) {
  XscreensaverStatus status;
  // Xlib's default handler would exit the process if a window vanished during the search.
  XSetErrorHandler(IgnoreError);
  Display* d = XOpenDisplay(displayName.c_str());
  if (d == nullptr) return status;
  status.running = DaemonWindowExists(d);
  const std::vector<long> values =
      LongsOf(d, RootWindow(d, 0), XInternAtom(d, "_SCREENSAVER_STATUS", False), XA_INTEGER);
  if (!values.empty()) {
    const long state = values[0];
    status.blanked = state == static_cast<long>(XInternAtom(d, "BLANK", False)) ||
                     state == static_cast<long>(XInternAtom(d, "LOCK", False));
  }
  // Items BLANK, time, 1, 0 give hacks 1 and 0.
  if (values.size() > 2) status.hacks.assign(values.begin() + 2, values.end());
  XCloseDisplay(d);
  return status;
}

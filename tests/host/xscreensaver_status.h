#pragma once

// What the xscreensaver daemon says about itself on the X server, where its
// own command program looks: whether it runs (a window of its own carries
// _SCREENSAVER_VERSION) and what it does (_SCREENSAVER_STATUS on the first
// screen's root: BLANK or LOCK while it blanks, then a time, then the number
// of the hack on each screen, 0 for none).

#include <string>
#include <vector>

struct XscreensaverStatus {
  bool running = false;
  bool blanked = false;
  // One entry a screen, once the daemon has said anything.
  std::vector<long> hacks;

  // "not running", or "blanked, hacks 1 1", for a test's failure message.
  std::string Text() const;
  // Blanked, with a hack on each of `screens` screens.
  bool RunsHacksOn(int screens) const;
};

// The status as the server holds it now; not running when the display
// does not open.
XscreensaverStatus XscreensaverStatusOn(const std::string& displayName);

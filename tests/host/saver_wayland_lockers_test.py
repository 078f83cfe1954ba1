#!/usr/bin/env python3
"""The real saver on Wayland beside what covers it: the desktop's wallpaper,
a screen locker, an opaque layer surface. Each case starts a private
headless sway of its own (tests/support/wayland_compositor.py); the locker is
Debian's swaylock, which on sway 1.7 holds the screen with an overlay layer
surface and an input inhibitor, and whose own libwayland log (WAYLAND_DEBUG)
tells the keys it gets.

Cases (one output of 1024x768):
  wallpaper          sway on Debian's /etc/sway/config, its wallpaper drawn
                     by swaybg: `lumora --layer background` is seen above the
                     wallpaper and under the bar, its surface on the bottom
                     layer; SIGTERM ends it with 0 and the wallpaper is back
  lock-over-saver    swaylock started over a running `lumora /s`: the saver
                     ends with 0 and one line, the lock screen is what
                     shows, and a key goes to the locker
  saver-under-lock   `lumora /s` started while swaylock holds the screen:
                     the lock screen is what shows, the saver draws at the
                     hidden pace behind it (its commits counted over a stated
                     period), a key goes to the locker and leaves the saver
                     running; once the locker ends, the coin shows, at the
                     display's rate again, and a key ends it with 0
  curtain            an opaque layer surface over the whole output, over
                     `lumora --layer background`: the hidden pace while it
                     is there, the display's rate again once it goes
"""

import argparse
import os
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from saver_wayland_test import (HIDDEN_FRAMES_AT_MOST, HIDDEN_SECONDS, MODE,  # noqa: E402
                                Saver, SwayRun, coin_drawn, end_by_key, end_by_signal)
from wait_until import TimedOut, wait_until  # noqa: E402
from case_checks import Failure, check, run_case  # noqa: E402
from wayland_compositor import (SWAY_DESKTOP, CompositorError, SwayDesktop,  # noqa: E402
                                SwayLock, TestPanel, count_colour)

LOCK = (0x80, 0x30, 0xa0)
CURTAIN = (0x10, 0xa0, 0x40)
# At most what a pointer's arrow covers.
CURSOR_PIXELS = 64 * 64
# The strip at the top of the output that sway's default bar may take.
BAR_ROWS = 40
# The frames a saver under a locker still draws at the display's rate before
# it judges them unseen (FramePacer::kFramesWithoutKeyboard), and one more.
FRAMES_BEFORE_JUDGED = 4


def hex_colour(rgb):
    return "%02x%02x%02x" % rgb


def covered_by(picture, colour, but=0):
    """The picture is all `colour`, but for `but` pixels at most."""
    w, h = picture.size
    return count_colour(picture, colour) >= w * h - but


class Locker(SwayLock):
    """swaylock in the tests' lock colour, with the checks the cases make."""

    def __init__(self, compositor):
        super().__init__(compositor, hex_colour(LOCK))

    def wait_until_shown(self, output="HEADLESS-1"):
        seen = ["nothing"]

        def look():
            if not self.running():
                raise Failure("swaylock ended (code %s)" % self.process.returncode)
            picture = self.compositor.picture(output)
            seen[0] = "%d pixels of the lock's colour" % count_colour(picture, LOCK)
            return covered_by(picture, LOCK)
        wait_until("the lock screen over all of %s" % output, look, lambda: seen[0])

    def takes_key(self, key="a"):
        """A key typed goes to the locker."""
        before = self.key_presses()
        self.compositor.type_key(key)
        wait_until("swaylock's key press", lambda: self.key_presses() > before,
                   lambda: "%d presses" % self.key_presses())


def saver_surface(saver):
    surfaces = [s for s in saver.protocol().surfaces if s.role == "layer"]
    return surfaces[0] if surfaces else None


def saver_commits(saver):
    """How many times the saver has committed its one layer surface."""
    surface = saver_surface(saver)
    return surface.commits if surface is not None else 0


def saver_drawn(saver):
    """How many of those commits brought a new buffer, a frame drawn."""
    surface = saver_surface(saver)
    return surface.drawn if surface is not None else 0


def frames_over_period(saver, drawn=None):
    """The saver's commits over HIDDEN_SECONDS, counted from now; with
    `drawn` (a list), the frames among them drawn into a new buffer are
    appended to it."""
    start, start_drawn = saver_commits(saver), saver_drawn(saver)
    # Counting what does happen over a stated period; the caller has seen a
    # frame drawn in the same state first.
    time.sleep(HIDDEN_SECONDS)
    if drawn is not None:
        drawn.append(saver_drawn(saver) - start_drawn)
    return saver_commits(saver) - start


def check_hidden_pace(saver, where):
    # The judgement comes a few frames in; from the first frame committed
    # without a new buffer on, every frame is unseen.
    bare = saver_commits(saver) - saver_drawn(saver)
    saver.wait_for("a frame %s committed without drawing" % where,
                   lambda: saver_commits(saver) - saver_drawn(saver) > bare,
                   lambda: "%d frames, %d drawn" % (saver_commits(saver), saver_drawn(saver)))
    drawn = []
    counted = frames_over_period(saver, drawn)
    print("%d frames in %g s %s, %d of them drawn" % (counted, HIDDEN_SECONDS, where, drawn[0]))
    check(saver.running(), "the saver ended %s; its errors: %s" % (where, saver.error_output()))
    check(counted <= HIDDEN_FRAMES_AT_MOST, "%d frames in %g s %s: not the hidden pace"
          % (counted, HIDDEN_SECONDS, where))
    # Frames nobody sees are committed again, not drawn: no new buffer.
    check(drawn[0] == 0, "%d of the frames %s drawn into a new buffer" % (drawn[0], where))


def check_display_rate(saver, where):
    counted = frames_over_period(saver)
    print("%d frames in %g s %s" % (counted, HIDDEN_SECONDS, where))
    check(counted > HIDDEN_FRAMES_AT_MOST, "%d frames in %g s %s: still the hidden pace"
          % (counted, HIDDEN_SECONDS, where))


def wait_for_more_frames(saver, count, what):
    start = saver_commits(saver)
    saver.wait_for(what, lambda: saver_commits(saver) >= start + count,
                   lambda: "%d frames" % (saver_commits(saver) - start))


def below_bar(picture):
    w, h = picture.size
    return picture.crop((0, BAR_ROWS, w, h))


def wallpaper_shown(picture):
    """sway's wallpaper below the bar: none of sway's empty grey, and the
    corners lit (the coin's frame has them black)."""
    part = below_bar(picture)
    w, h = part.size
    grey = part.convert("L")
    corners = [grey.getpixel(p) for p in ((2, 2), (w - 3, 2), (2, h - 3), (w - 3, h - 3))]
    return count_colour(part, SWAY_DESKTOP) == 0 and min(corners) > 16


def case_wallpaper(args):
    sway = SwayDesktop(mode="%dx%d" % MODE)
    saver = None
    try:
        seen = ["nothing"]

        def wallpaper():
            picture = sway.picture("HEADLESS-1")
            seen[0] = "%d pixels of sway's grey" % count_colour(picture, SWAY_DESKTOP)
            return wallpaper_shown(picture)
        wait_until("swaybg's wallpaper (%s)" % sway.wallpaper(), wallpaper, lambda: seen[0])
        saver = Saver(args.saver, sway, ("--layer", "background"), trace=True)

        def coin():
            seen[0] = coin_drawn(below_bar(sway.picture("HEADLESS-1")))
            return seen[0] is None
        saver.wait_for("the coin above the wallpaper", coin, lambda: seen[0])
        layers = [s.layer for s in saver.protocol().surfaces if s.role == "layer"]
        check(layers == ["bottom"], "the saver's layer surfaces: %s" % layers)
        code, seconds = end_by_signal(saver, signal.SIGTERM)
        check(code == 0, "exit code %d after SIGTERM" % code)
        wait_until("the wallpaper back", wallpaper, lambda: seen[0])
    finally:
        if saver is not None:
            saver.close()
        sway.stop()


def case_lock_over_saver(args):
    run = SwayRun(args, outputs=1)
    locker = None
    try:
        run.wait_for_coin_on("HEADLESS-1")
        locker = Locker(run.sway)
        start = time.monotonic()
        code = run.saver.exit_code()
        print("the saver ended %.2f s after swaylock started" % (time.monotonic() - start))
        errors = run.saver.error_output()
        check(code == 0, "exit code %d under swaylock; errors: %s" % (code, errors))
        check(errors == "lumora: another Wayland client took the keyboard; the saver ends\n",
              "what the saver said: %r" % errors)
        locker.wait_until_shown()
        locker.takes_key()
        check(locker.running(), "swaylock ended")
    finally:
        if locker is not None:
            locker.close()
        run.close()


def case_saver_under_lock(args):
    lockers = []

    def lock(sway):
        lockers.append(Locker(sway))
        lockers[0].wait_until_shown()
        return lockers

    run = SwayRun(args, outputs=1, desktop=lock, trace=True)
    locker = lockers[0]
    try:
        wait_for_more_frames(run.saver, FRAMES_BEFORE_JUDGED, "the saver's frames under the lock")
        check(covered_by(run.sway.picture("HEADLESS-1"), LOCK),
              "the saver shows over the lock screen")
        check_hidden_pace(run.saver, "under the lock")
        check(covered_by(run.sway.picture("HEADLESS-1"), LOCK),
              "the saver shows over the lock screen")
        locker.takes_key()
        # The key has reached the compositor and the locker; a frame drawn
        # after it shows the saver has pumped its events since.
        wait_for_more_frames(run.saver, 1, "a frame after the key")
        check(run.saver.running(), "the key at the lock screen ended the saver")
        locker.close()
        run.wait_for_coin_on("HEADLESS-1")
        check_display_rate(run.saver, "once the lock has gone")
        end_by_key(run)
    finally:
        run.close()


def case_curtain(args):
    run = SwayRun(args, saver_args=("--layer", "background"), outputs=1, trace=True)
    curtain = None
    try:
        run.wait_for_coin_on("HEADLESS-1")
        curtain = TestPanel(args.panel, run.sway, "HEADLESS-1", hex_colour(CURTAIN),
                            "full-overlay")
        # The curtain sets no cursor: sway draws its arrow over it.
        wait_until("the curtain over the saver", lambda: covered_by(
            run.sway.picture("HEADLESS-1"), CURTAIN, but=CURSOR_PIXELS))
        wait_for_more_frames(run.saver, 1, "a frame under the curtain")
        check_hidden_pace(run.saver, "under the curtain")
        curtain.close()
        curtain = None
        run.wait_for_coin_on("HEADLESS-1")
        check_display_rate(run.saver, "once the curtain has gone")
        code, _ = end_by_signal(run.saver, signal.SIGTERM)
        check(code == 0, "exit code %d after SIGTERM" % code)
    finally:
        if curtain is not None:
            curtain.close()
        run.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--saver", required=True)
    parser.add_argument("--pointer", required=True)
    parser.add_argument("--panel", required=True)
    args = parser.parse_args()
    cases = {
        "wallpaper": lambda: case_wallpaper(args),
        "lock-over-saver": lambda: case_lock_over_saver(args),
        "saver-under-lock": lambda: case_saver_under_lock(args),
        "curtain": lambda: case_curtain(args),
    }
    return run_case(cases[args.case], (CompositorError, TimedOut))


if __name__ == "__main__":
    sys.exit(main())

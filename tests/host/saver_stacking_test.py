#!/usr/bin/env python3
"""What the real saver lets the user see: nothing of another program above
it while it shows, and nothing white before its first frame. On a private
Xvfb of each case's own (with openbox where a window manager is named), or
on headless sway.

Cases:
  popup-x11           an override-redirect window (a notification, an
                      on-screen display) mapped over the running saver
  managed-x11         under openbox, a managed window mapped, raised and
                      activated over the running saver
  notification-sway   a notification of the tests' own on the top layer
                      over the running saver
                      (each: none of its pixels shows 0.5 s later, after the
                      saver has drawn frames since, and the saver runs on)
  first-frames-x11    the screen read at every drawing (DAMAGE on the root)
  first-frames-x11-embedded   the same inside a black host window, as
                      xscreensaver and XSecureLock run it
  first-frames-sway   every output picture grim takes from the start
  first-frames-sway-background   the same for --layer background
                      (each: three starts; no picture before the first
                      frame with the coin is mostly white)
"""

import argparse
import os
import select
import subprocess
import sys
import time

from PIL import ImageChops
from Xlib import X
from Xlib.ext import damage

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wait_until import TimedOut, wait_until  # noqa: E402
from case_checks import Failure, check, run_case  # noqa: E402
from private_x_server import PrivateXServer, XServerError  # noqa: E402
from wayland_compositor import CompositorError, Sway, count_colour  # noqa: E402
from x_screen import DAMAGE_MORE  # noqa: E402
from saver_wayland_test import Saver  # noqa: E402
from saver_ending_test import MODE, frame_with_coin, wait_for_coin  # noqa: E402

RED = (255, 0, 0)
POPUP = (400, 150)
# How long another program's window is watched once the saver has had its
# chance to answer it.
OBSERVED_SECONDS = 0.5
STARTS = 3
# Near white, and a picture of which more than this share is near white.
WHITE_LEVEL = 224
MOSTLY = 0.5


class XSession:
    backend = "x11"

    def __init__(self, window_manager=False):
        self.server = PrivateXServer(*MODE)
        if window_manager:
            self.server.start_window_manager()
        self.display = self.server.client

    def picture(self):
        return self.server.picture()

    def close(self):
        self.server.stop()


class SwaySession:
    backend = "sway"

    def __init__(self):
        self.server = Sway(outputs=1, mode="%dx%d" % MODE)
        self.keyboard = self.server.hold_keyboard()

    def picture(self):
        return self.server.picture("HEADLESS-1")

    def close(self):
        self.keyboard.close()
        self.server.stop()


def saver_window(session, saver):
    def find():
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                              str(saver.process.pid)], capture_output=True, text=True,
                             env=session.server.client_env()).stdout.split()
        return int(out[0]) if out else None
    return saver.wait_for("the saver's window", find)


class DrawingWatch:
    """Drawings into a window as DAMAGE reports them to the case's client."""

    def __init__(self, display, window):
        self.display = display
        display.damage_query_version()
        self.damage = display.create_resource_object("window", window).damage_create(
            damage.DamageReportRawRectangles)
        display.sync()
        self.notify = display.extension_event.DamageNotify

    def drawings(self):
        """How many drawings were reported since the last call."""
        count = 0
        while self.display.pending_events():
            event = self.display.next_event()
            count += event.type == self.notify and not event.level & DAMAGE_MORE
        return count

    def wait(self, timeout):
        select.select([self.display.fileno()], [], [], timeout)

    def close(self):
        self.display.damage_destroy(self.damage)
        self.display.sync()


def wait_for_drawings(saver, watch, count):
    """Returns once the saver has drawn `count` frames since the call: it
    pumps its events before every frame, so by then it has taken every event
    the server sent it before."""
    watch.drawings()
    seen = [0]

    def look():
        watch.wait(0.05)
        seen[0] += watch.drawings()
        return seen[0] >= count
    saver.wait_for("%d frames of the saver" % count, look, lambda: "%d" % seen[0])


def red_pixels(picture, box):
    return count_colour(picture.crop(box), RED, tolerance=8)


def other_window(session, override_redirect):
    """A red window of the case's client, 400x150, in the top right corner."""
    screen = session.display.screen()
    window = screen.root.create_window(
        MODE[0] - POPUP[0], 0, POPUP[0], POPUP[1], 0, screen.root_depth, X.InputOutput,
        X.CopyFromParent, background_pixel=0xff0000, override_redirect=override_redirect)
    window.set_wm_name("lumora-test-popup")
    return window


def judge_shown_over_saver(session, saver, watch, box, what):
    wait_for_drawings(saver, watch, 3)
    time.sleep(OBSERVED_SECONDS)
    visible = red_pixels(session.picture(), box)
    print("%s: %d of its %d pixels visible %.1f s after the saver's next frames"
          % (what, visible, POPUP[0] * POPUP[1], OBSERVED_SECONDS))
    check(visible == 0, "%d pixels of the %s show over the saver" % (visible, what))
    check(saver.running(), "the saver ended (code %s)" % saver.process.returncode)


def window_over_saver_x11(args, window_manager, show, what):
    """The saver running on X11, another program's red window shown over it
    by show(session, window), which answers where on the screen the window
    lies; then judged."""
    session = XSession(window_manager=window_manager)
    saver = Saver(args.saver, session.server)
    try:
        wait_for_coin(session, saver)
        watch = DrawingWatch(session.display, saver_window(session, saver))
        window = other_window(session, not window_manager)
        window.map()
        session.display.sync()
        box = show(session, window)
        judge_shown_over_saver(session, saver, watch, box, what)
        watch.close()
    finally:
        saver.close()
        session.close()


def popup_place(session, window):
    return (MODE[0] - POPUP[0], 0, MODE[0], POPUP[1])


def raise_managed(session, window):
    """Framed by the window manager, then raised and activated, as a new
    window that wants attention is."""
    root = session.display.screen().root
    wait_until("the window framed", lambda: window.query_tree().parent != root)
    window.configure(stack_mode=X.Above)
    subprocess.run(["xdotool", "windowactivate", str(window.id)],
                   env=session.server.client_env(), capture_output=True)
    session.display.sync()
    geometry = window.translate_coords(root, 0, 0)
    left, top = -geometry.x, -geometry.y
    return (max(0, left), max(0, top), min(MODE[0], left + POPUP[0]),
            min(MODE[1], top + POPUP[1]))


def case_notification_sway(args):
    session = SwaySession()
    saver = Saver(args.saver, session.server)
    notification = None
    try:
        wait_for_coin(session, saver)
        notification = subprocess.Popen([args.notification, "ff0000"], stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, text=True,
                                        env=session.server.client_env())
        line = notification.stdout.readline().strip()
        check(line == "shown", "the notification client said %r" % line)
        # The saver's next frames, each a changed picture of the turning
        # coin, then the time a user would see it in.
        last = [session.picture()]
        changes = [0]

        def changed():
            picture = session.picture()
            if ImageChops.difference(picture, last[0]).getbbox():
                changes[0] += 1
                last[0] = picture
            return changes[0] >= 3
        saver.wait_for("3 more frames", changed, lambda: "%d" % changes[0])
        time.sleep(OBSERVED_SECONDS)
        box = (MODE[0] - POPUP[0], 0, MODE[0], POPUP[1])
        visible = red_pixels(session.picture(), box)
        print("top-layer notification: %d of its %d pixels visible" % (visible,
                                                                        POPUP[0] * POPUP[1]))
        check(visible == 0, "%d pixels of the notification show over the saver" % visible)
        check(saver.running(), "the saver ended (code %s)" % saver.process.returncode)
    finally:
        if notification is not None:
            notification.stdin.close()
            notification.wait()
        saver.close()
        session.close()


def whiteness(picture):
    """The share of near-white pixels, and the mean grey."""
    grey = picture.convert("L")
    histogram = grey.histogram()
    total = sum(histogram)
    return (sum(histogram[WHITE_LEVEL:]) / total,
            sum(level * n for level, n in enumerate(histogram)) / total)


def judge_start(samples, what):
    """samples: (seconds since the start, picture) up to the first frame
    with the coin."""
    before = [(t, whiteness(p)) for t, p in samples]
    if before:
        t, (white, mean) = max(before, key=lambda s: s[1][1])
        print("%s: %d pictures before the first coin frame; the brightest at %.3f s, "
              "mean grey %.1f, %.1f%% near white" % (what, len(before), t, mean, 100 * white))
    else:
        print("%s: the first picture already shows the coin" % what)
    white = [(t, w) for t, (w, _) in before if w > MOSTLY]
    check(not white, "%s: mostly white pictures before the first frame at %s"
          % (what, ", ".join("%.3f s (%.0f%%)" % (t, 100 * w) for t, w in white)))


def x11_start(session, saver_args, args, host=None):
    """Every picture of the screen from the start up to the first frame with
    the coin, read as each drawing is reported on the root."""
    watch = DrawingWatch(session.display, session.display.screen().root.id)
    start = time.monotonic()
    saver = Saver(args.saver, session.server, saver_args)
    samples = []
    try:
        def look():
            watch.wait(0.05)
            if not watch.drawings():
                return False
            picture = session.picture()
            if frame_with_coin(picture) is None:
                return True
            samples.append((time.monotonic() - start, picture))
            return False
        saver.wait_for("the first frame with the coin", look, lambda: "%d pictures"
                       % len(samples))
    finally:
        saver.close()
        watch.close()
    return samples


def case_first_frames_x11(args, embedded):
    session = XSession()
    try:
        saver_args = ("/s",)
        what = "full screen on X11"
        if embedded:
            screen = session.display.screen()
            host = screen.root.create_window(0, 0, MODE[0], MODE[1], 0, screen.root_depth,
                                             X.InputOutput, X.CopyFromParent,
                                             background_pixel=screen.black_pixel)
            host.map()
            session.display.sync()
            saver_args = ("--window-id", hex(host.id))
            what = "in a black host window on X11"
        for run in range(STARTS):
            judge_start(x11_start(session, saver_args, args), "%s, start %d" % (what, run + 1))
    finally:
        session.close()


def case_first_frames_sway(args, background):
    session = SwaySession()
    try:
        saver_args = ("--layer", "background") if background else ("/s",)
        what = "in sway's background mode" if background else "full screen on sway"
        for run in range(STARTS):
            start = time.monotonic()
            saver = Saver(args.saver, session.server, saver_args)
            samples = []
            try:
                def look():
                    picture = session.picture()
                    if frame_with_coin(picture) is None:
                        return True
                    samples.append((time.monotonic() - start, picture))
                    return False
                saver.wait_for("the first frame with the coin", look,
                               lambda: "%d pictures" % len(samples))
            finally:
                saver.close()
            judge_start(samples, "%s, start %d" % (what, run + 1))
    finally:
        session.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--saver", required=True)
    parser.add_argument("--notification")
    args = parser.parse_args()
    args.saver = os.path.abspath(args.saver)
    cases = {
        "popup-x11": lambda: window_over_saver_x11(args, False, popup_place,
                                                   "override-redirect popup"),
        "managed-x11": lambda: window_over_saver_x11(args, True, raise_managed,
                                                     "managed window"),
        "notification-sway": lambda: case_notification_sway(args),
        "first-frames-x11": lambda: case_first_frames_x11(args, False),
        "first-frames-x11-embedded": lambda: case_first_frames_x11(args, True),
        "first-frames-sway": lambda: case_first_frames_sway(args, False),
        "first-frames-sway-background": lambda: case_first_frames_sway(args, True),
    }
    return run_case(cases[args.case], (CompositorError, XServerError, TimedOut))


if __name__ == "__main__":
    sys.exit(main())

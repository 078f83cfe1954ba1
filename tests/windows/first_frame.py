#!/usr/bin/env python3
"""The first frame a saver shows, caught from outside, and two such frames
compared; for scripts/wine-check.sh, on the X server it runs under.

capture OUT.png COMMAND...
    Starts COMMAND (a saver under "/s"), saves the screen as its first frame
    shows it to OUT.png, waits for a later frame that differs from it, then
    ends the run with a key as a user would. Prints one line: what was seen
    and the exit code. Exit 0 when all of that happened and the saver exited
    with 0; 3 when the first frame could not be told apart from the second
    (two frames came before this client saw either: run again); 1 otherwise.

compare FIRST.png SECOND.png MAX_PIXELS MAX_DIFFERENCE
    Prints "N of M pixels differ, at most D" (D: the largest difference of
    one channel) and exits 1 when N exceeds MAX_PIXELS or D MAX_DIFFERENCE.

How the first frame is caught: DAMAGE on the root window reports every
drawing into any window; each frame is one drawing (the swap puts the whole
back buffer). At each report the server is grabbed, so that no client draws
while the screen is read; the reports that came meanwhile are counted. A
frame is on the screen when its corners are black and its middle is lit
(the coin fills the middle of every frame). The first report after which the
screen shows a frame, if it is the only drawing since the previous look, is
the first frame; if more drawings came together, the one seen may be the
second, and the capture says so instead of guessing.
"""

import os
import select
import subprocess
import sys
import time

from PIL import Image, ImageChops
from Xlib import display as xdisplay
from Xlib.ext import damage

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from x_screen import DAMAGE_MORE, frame_shown_by, screen_picture  # noqa: E402

DEADLINE = 60.0
KEY_DEADLINE = 30.0


class Screen:
    def __init__(self):
        self.display = xdisplay.Display()
        self.display.damage_query_version()
        self.root = self.display.screen().root
        self.root.damage_create(damage.DamageReportRawRectangles)
        self.display.sync()
        self.notify = self.display.extension_event.DamageNotify
        geometry = self.root.get_geometry()
        self.width, self.height = geometry.width, geometry.height

    def drawings(self, timeout):
        """How many drawings were reported, waiting up to `timeout` for one."""
        if not self.display.pending_events():
            select.select([self.display.fileno()], [], [], timeout)
        count = 0
        while self.display.pending_events():
            event = self.display.next_event()
            if event.type == self.notify and not event.level & DAMAGE_MORE:
                count += 1
        return count

    def picture(self, x=0, y=0, width=None, height=None):
        width = self.width if width is None else width
        height = self.height if height is None else height
        return screen_picture(self.root, x, y, width, height)

    def gray(self, x, y):
        return self.picture(x, y, 1, 1).convert("L").getpixel((0, 0))

    def shows_frame(self):
        return frame_shown_by(lambda point: self.gray(*point), self.width, self.height)


def end_with_key(process):
    """Presses Escape on the saver's window until it exits; its exit code."""
    deadline = time.monotonic() + KEY_DEADLINE
    while time.monotonic() < deadline:
        windows = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Lumora$"],
                                 capture_output=True, text=True).stdout.split()
        if windows:
            subprocess.run(["xdotool", "windowfocus", "--sync", windows[0], "key", "Escape"],
                           capture_output=True)
        try:
            return process.wait(timeout=1.0)
        except subprocess.TimeoutExpired:
            pass
    process.kill()
    process.wait()
    return "none (still running %d s after the first key)" % KEY_DEADLINE


def capture(out, command):
    screen = Screen()
    process = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    first = None
    ambiguous = False
    deadline = time.monotonic() + DEADLINE
    while first is None and time.monotonic() < deadline and process.poll() is None:
        drawn = screen.drawings(0.05)
        if drawn == 0:
            continue
        screen.display.grab_server()
        screen.display.sync()
        drawn += screen.drawings(0)
        if screen.shows_frame():
            if drawn == 1:
                first = screen.picture()
            else:
                ambiguous = True
        screen.display.ungrab_server()
        screen.display.sync()
        if ambiguous:
            break
    if first is None:
        if process.poll() is None:
            process.kill()
        code = process.wait()
        if ambiguous:
            print("the first frame came together with the next one")
            return 3
        print("no frame in %d s (exit %s)" % (DEADLINE, code))
        return 1
    first.save(out)

    later = None
    deadline = time.monotonic() + DEADLINE
    while later is None and time.monotonic() < deadline and process.poll() is None:
        if screen.drawings(0.05) == 0:
            continue
        picture = screen.picture()
        if ImageChops.difference(picture, first).getbbox() is not None:
            later = picture
    code = end_with_key(process)
    if later is None:
        print("first frame caught; no later frame differed from it; exit %s" % code)
        return 1
    print("first frame caught; a later frame differs from it; exit %s" % code)
    return 0 if code == 0 else 1


def compare(first_path, second_path, max_pixels, max_difference):
    first = Image.open(first_path).convert("RGB")
    second = Image.open(second_path).convert("RGB")
    if first.size != second.size:
        print("the pictures are %dx%d and %dx%d" % (first.size + second.size))
        return 1
    difference = ImageChops.difference(first, second)
    channels = difference.split()
    largest = max(channel.getextrema()[1] for channel in channels)
    # A pixel differs when any of its channels does.
    mask = ImageChops.lighter(ImageChops.lighter(channels[0], channels[1]), channels[2])
    differing = sum(mask.point(lambda v: 1 if v else 0).histogram()[1:])
    total = first.size[0] * first.size[1]
    print("%d of %d pixels differ, at most %d" % (differing, total, largest))
    return 0 if differing <= max_pixels and largest <= max_difference else 1


def main(argv):
    if len(argv) >= 3 and argv[0] == "capture":
        return capture(argv[1], argv[2:])
    if len(argv) == 5 and argv[0] == "compare":
        return compare(argv[1], argv[2], int(argv[3]), int(argv[4]))
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

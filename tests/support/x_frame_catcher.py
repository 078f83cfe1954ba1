"""The frames a saver shows on the X screen, caught one by one from outside
by a client of the tests' own.

DAMAGE on the root window reports every drawing into any window; each of a
saver's frames is one drawing (the swap puts the whole back buffer). At each
report the server is grabbed, so that no client draws while the screen is
read, and the reports that came meanwhile are counted. A frame is on the
screen when its corners are black and its middle is lit (the coin fills the
middle of every frame). The first report after which the screen shows a
frame, if it is the only drawing since the previous look, is frame 1; each
drawing after it is the next frame, so every picture read later is known by
its number, even where a look came after two drawings (and the earlier of
them was not seen). If more drawings came together before frame 1 was
seen, the one seen may be the second, and the catcher says so instead of
guessing.
"""

import select

from Xlib import display as xdisplay
from Xlib.ext import damage

from x_screen import DAMAGE_MORE, frame_shown_by, screen_picture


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

    def close(self):
        self.display.close()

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


class Ambiguous(Exception):
    """The first frame came together with the next one: run again."""


def catch_frames(screen, running, last, timed_out):
    """{number: picture} of the frames 1 to `last` that the screen showed
    alone at a look, until frame `last` or a later one has come, `running()`
    is false or `timed_out()` is true. Raises Ambiguous where frame 1 cannot
    be told from frame 2."""
    frames = {}
    # Drawings counted before frame 1 (the window's background, say).
    before = None
    total = 0
    while running() and not timed_out():
        drawn = screen.drawings(0.05)
        if drawn == 0:
            continue
        screen.display.grab_server()
        screen.display.sync()
        try:
            drawn += screen.drawings(0)
            total += drawn
            if before is None:
                if not screen.shows_frame():
                    continue
                if drawn != 1:
                    raise Ambiguous()
                before = total - 1
            number = total - before
            if number <= last:
                frames[number] = screen.picture()
            if number >= last:
                break
        finally:
            screen.display.ungrab_server()
            screen.display.sync()
    return frames

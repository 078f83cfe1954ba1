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

How the first frame is caught: tests/support/x_frame_catcher.py.
"""

import os
import subprocess
import sys
import time

from PIL import Image, ImageChops

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from x_frame_catcher import Ambiguous, Screen, catch_frames  # noqa: E402

DEADLINE = 60.0
KEY_DEADLINE = 30.0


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
    deadline = time.monotonic() + DEADLINE
    ambiguous = False
    try:
        first = catch_frames(screen, lambda: process.poll() is None, 1,
                             lambda: time.monotonic() > deadline).get(1)
    except Ambiguous:
        first = None
        ambiguous = True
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

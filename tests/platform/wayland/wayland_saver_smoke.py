#!/usr/bin/env python3
"""The real saver on real headless compositors, each started for this test
with a runtime folder of its own (tests/support/wayland_compositor.py): on
sway, which offers the layer shell, `/s` draws the coin over one output and
covers the other in black; on weston, which does not, it draws full screen
over the desktop and its panel; an output plugged into sway while the saver
shows is covered black too. SIGTERM ends every run with exit code 0.

usage: wayland_saver_smoke.py sway|sway-new-output|weston --saver PATH
"""

import argparse
import os
import signal
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
from wait_until import wait_until  # noqa: E402
from wayland_compositor import SWAY_DESKTOP, Sway, Weston  # noqa: E402


def coin_shown(picture):
    """A frame clears to black: the corners are black, the centre is the
    coin, and no pixel of sway's grey desktop is left."""
    w, h = picture.size
    corners = [picture.getpixel(p) for p in ((2, 2), (w - 3, 2), (2, h - 3), (w - 3, h - 3))]
    centre = picture.getpixel((w // 2, h // 2))
    grey_left = any(colour == SWAY_DESKTOP for _, colour in picture.getcolors(w * h))
    return max(max(c) for c in corners) <= 4 and max(centre) > 16 and not grey_left


def all_black(picture):
    return max(high for _, high in picture.getextrema()) <= 4


def start_saver(compositor, saver):
    return subprocess.Popen([saver, "--wayland", "/s"], env=compositor.client_env(),
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def still_running(saver):
    if saver.poll() is not None:
        raise AssertionError("the saver ended with %d: %s" % (saver.returncode,
                                                              saver.stderr.read()))


def end_by_signal(saver):
    saver.send_signal(signal.SIGTERM)
    _, err = saver.communicate(timeout=30)
    if saver.returncode != 0:
        raise AssertionError("SIGTERM gave exit code %d; stderr: %s" % (saver.returncode, err))


def check_sway(saver_path):
    with Sway(outputs=2, mode="1280x720") as sway:
        saver = start_saver(sway, saver_path)
        seen = {}

        def drawn():
            still_running(saver)
            first = sway.picture("HEADLESS-1")
            second = sway.picture("HEADLESS-2")
            seen["centre of HEADLESS-1"] = first.getpixel((640, 360))
            seen["HEADLESS-2 extrema"] = second.getextrema()
            return coin_shown(first) and all_black(second)
        wait_until("the coin on HEADLESS-1 and black on HEADLESS-2", drawn, lambda: str(seen),
                   seconds=60)
        end_by_signal(saver)


def check_sway_new_output(saver_path):
    with Sway(outputs=1, mode="800x600") as sway:
        saver = start_saver(sway, saver_path)
        seen = {}

        def drawn():
            still_running(saver)
            return coin_shown(sway.picture("HEADLESS-1"))
        wait_until("the coin on HEADLESS-1", drawn, seconds=60)
        sway.swaymsg("create_output")

        def covered():
            still_running(saver)
            if "HEADLESS-2" not in sway.output_names():
                return False
            seen["HEADLESS-2 extrema"] = sway.picture("HEADLESS-2").getextrema()
            return all_black(sway.picture("HEADLESS-2"))
        wait_until("the new output HEADLESS-2 black", covered, lambda: str(seen))
        end_by_signal(saver)


def check_weston(saver_path):
    with Weston(width=1024, height=640) as weston:
        saver = start_saver(weston, saver_path)
        seen = {}

        def drawn():
            still_running(saver)
            picture = weston.picture()
            seen["centre"] = picture.getpixel((512, 320))
            # Where weston draws its panel, the frame's black.
            seen["top strip extrema"] = picture.crop((0, 0, 1024, 32)).getextrema()
            return coin_shown(picture) and all_black(picture.crop((0, 0, 1024, 32)))
        wait_until("the coin over the whole of weston's output", drawn, lambda: str(seen),
                   seconds=60)
        end_by_signal(saver)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("compositor", choices=("sway", "sway-new-output", "weston"))
    parser.add_argument("--saver", required=True)
    args = parser.parse_args()
    checks = {"sway": check_sway, "sway-new-output": check_sway_new_output,
              "weston": check_weston}
    checks[args.compositor](args.saver)
    print("ok")


if __name__ == "__main__":
    main()

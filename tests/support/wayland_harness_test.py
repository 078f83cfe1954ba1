#!/usr/bin/env python3
"""The Wayland harness itself, on programs other than the saver: each case
starts a private compositor, drives it as the saver's tests do and checks
that what it drives really happens, so a failing saver test points at the
saver.

Cases:
  sway-outputs   two outputs of sway's grey, pictured one by one with grim,
                 the pointer in the picture where the tests' pointer put it
  sway-input     the tests' window gets the virtual pointer's absolute and
                 relative motion and its clicks, and wtype's keys; a held
                 key's press and no release while it is held
  sway-panel     the tests' panel along the top of the output it names, a
                 window tiled below it, outputs set to a mode and a scale
  sway-nested    a nested sway's output fills the parent's, pictured with
                 grim; closing it unplugs it
  sway-egl       es2gears_wayland draws through Mesa's EGL on sway
  weston-egl     weston-simple-egl, full screen, covers weston's panel
  weston-outputs a nested weston's two outputs side by side, each with the
                 shell's panel
  gnome-monitors gnome-shell's two virtual monitors pictured at their modes'
                 sizes; weston-simple-egl, full screen, fills one of them
                 (no overview in the way, no desktop around it); a layout of
                 one monitor at scale 2 leaves clients one wl_output, of
                 scale 2
  kwin-outputs   KWin's two virtual outputs at 1.5 pictured at their modes'
                 sizes, each 1.5 times its logical size, the pointer in the
                 picture where the fake input put it; the tests' window gets
                 the fake input's absolute and relative motion, its clicks
                 and its keys; the fractional scale and the viewporter
                 offered
"""

import argparse
import os
import re
import subprocess
import sys

from PIL import Image, ImageChops

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wait_until import TimedOut, wait_until  # noqa: E402
from case_checks import Failure, check, run_case  # noqa: E402
from wayland_compositor import (SWAY_DESKTOP, GnomeShell, KWin, Pointer, Sway,  # noqa: E402
                                TestPanel, TestWindow, Weston, count_colour, globals_of)

WINDOW = (0x20, 0x60, 0xc0)
PANEL = (0xe0, 0x10, 0x10)


def case_sway_outputs(args):
    with Sway(outputs=2, mode="800x600") as sway:
        names = sway.output_names()
        check(names == ["HEADLESS-1", "HEADLESS-2"], "outputs %s" % names)
        for name in names:
            picture = sway.picture(name)
            check(picture.size == (800, 600), "%s pictured at %s" % (name, picture.size))
            grey = count_colour(picture, SWAY_DESKTOP)
            check(grey == 800 * 600, "%s: %d of its pixels are the desktop's grey" % (name, grey))
        # The pointer shows in grim's pictures (sway draws it into the output
        # on a headless backend): what the saver's tests see hidden is
        # hidden indeed.
        pointer = Pointer(args.pointer, sway)
        try:
            pointer.to("HEADLESS-2", 400, 300)
            arrow = wait_until("the pointer in HEADLESS-2's picture", lambda: ImageChops.difference(
                sway.picture("HEADLESS-2"), Image.new("RGB", (800, 600), SWAY_DESKTOP)).getbbox())
            check(arrow[0] >= 395 and arrow[1] >= 295 and arrow[2] <= 440 and arrow[3] <= 340,
                  "something other than the pointer drawn at %s" % (arrow,))
        finally:
            pointer.close()
        offered = dict(globals_of(args.pointer, sway))
        for needed in ("zwlr_layer_shell_v1", "zwlr_virtual_pointer_manager_v1",
                       "zwp_virtual_keyboard_manager_v1", "zwlr_screencopy_manager_v1"):
            check(needed in offered, "sway offers no %s" % needed)


def moves_clicks_and_keys(window, pointer, at, by, type_key):
    """The tests' window, with the pointer over it at `at`, gets the
    pointer's relative motion `by`, a click's press and release, and the
    press and release of the key that type_key() types."""
    x, y = at
    dx, dy = by
    mark = window.mark()
    pointer.move(dx, dy)
    window.wait_for("relative motion by %d,%d" % by,
                    lambda l: l == "motion %d %d" % (x + dx, y + dy), mark)
    mark = window.mark()
    pointer.click()
    window.wait_for("the press", lambda l: l == "button 272 1", mark)
    window.wait_for("the release", lambda l: l == "button 272 0", mark)
    mark = window.mark()
    type_key()
    window.wait_for("a key press", lambda l: l.startswith("key ") and l.endswith(" 1"), mark)
    window.wait_for("its release", lambda l: l.startswith("key ") and l.endswith(" 0"), mark)


def case_sway_input(args):
    with Sway(outputs=2, mode="800x600") as sway:
        pointer = Pointer(args.pointer, sway)
        # The seat has a keyboard before the window starts: the press of a
        # keyboard that wtype makes just for it may come before the window
        # has taken the seat's keyboard, and is lost then.
        keyboard = sway.hold_keyboard()
        window = TestWindow(args.window, sway)
        try:
            # The window fills HEADLESS-1 (sway tiles it), less its border.
            shown = sway.picture("HEADLESS-1")
            check(count_colour(shown, WINDOW) > 0.9 * 800 * 600, "the window is not shown")

            mark = window.mark()
            pointer.to("HEADLESS-1", 400, 300)
            line = window.wait_for("motion to 400,300", lambda l: l.startswith("motion"), mark)
            x, y = (int(v) for v in line.split()[1:3])
            # Surface coordinates: the output's point less the border's offset.
            check((x, y) == (400, 300), "absolute motion reached %d,%d" % (x, y))

            # wtype's keyboard has a keymap of its own: any code will do.
            moves_clicks_and_keys(window, pointer, (x, y), (-30, 20),
                                  lambda: sway.type_key("space"))

            # A held key: its press comes, and no release while it is held,
            # though a click after it has come through.
            mark = window.mark()
            held = sway.hold_key("Return")
            try:
                press = window.wait_for("the held key's press",
                                        lambda l: l.startswith("key ") and l.endswith(" 1"), mark)
                pointer.click()
                window.wait_for("a click after it", lambda l: l == "button 272 0", mark)
                release = press[:-1] + "0"
                check(release not in window.events(mark), "the held key was let go")
            finally:
                held.close()

            # Absolute motion to the other output leaves the window.
            mark = window.mark()
            pointer.to("HEADLESS-2", 400, 300)
            window.wait_for("the pointer's leave", lambda l: l == "pointer-leave", mark)
        finally:
            window.close()
            keyboard.close()
            pointer.close()


def case_sway_panel(args):
    with Sway(outputs=2, mode="800x600") as sway:
        sway.configure_output("HEADLESS-1", mode="640x480")
        sway.configure_output("HEADLESS-2", scale=2)
        sizes = {o["name"]: (o["rect"]["width"], o["rect"]["height"]) for o in sway.outputs()}
        check(sizes == {"HEADLESS-1": (640, 480), "HEADLESS-2": (400, 300)},
              "logical sizes %s" % sizes)
        panel = TestPanel(args.panel, sway, "HEADLESS-2", "%02x%02x%02x" % PANEL, 20)
        window = None
        try:
            check(panel.events() == ["configured 400 20"], "the panel: %s" % panel.events())
            sway.swaymsg("focus", "output", "HEADLESS-2")
            window = TestWindow(args.window, sway)
            # The panel's zone is kept: the window is tiled below it.
            window.wait_for("its tiled size below the panel", lambda l: l == "configured 400 280")
            # Physical pixels: the panel's 20 rows are 40 at scale 2, and the
            # window fills the rest.
            def shown():
                picture = sway.picture("HEADLESS-2")
                return (count_colour(picture.crop((0, 0, 800, 40)), PANEL) == 800 * 40 and
                        count_colour(picture.crop((0, 40, 800, 600)), WINDOW) == 800 * 560)
            wait_until("the panel on HEADLESS-2 and the window below it", shown)
            first = sway.picture("HEADLESS-1")
            check(count_colour(first, SWAY_DESKTOP) == 640 * 480, "HEADLESS-1 is not bare")
        finally:
            if window is not None:
                window.close()
            panel.close()


def case_sway_nested(args):
    with Sway.nested(outputs=1, mode="640x480") as sway:
        check(sway.output_names() == ["WL-1"], "outputs %s" % sway.output_names())
        picture = sway.picture("WL-1")
        check(picture.size == (640, 480), "WL-1 pictured at %s" % (picture.size,))
        check(count_colour(picture, SWAY_DESKTOP) == 640 * 480, "WL-1 is not sway's grey")
        sway.unplug("WL-1")
        check(sway.running(), "the nested sway ended with its output")


def lit_fraction(picture, background):
    """The fraction of pixels that are none of the background colours."""
    total = picture.size[0] * picture.size[1]
    return 1 - sum(count_colour(picture, colour, 2) for colour in background) / total


def case_sway_egl(args):
    with Sway(mode="640x480") as sway:
        gears = subprocess.Popen(["es2gears_wayland"], env=sway.client_env(),
                                 stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            def drawn():
                if gears.poll() is not None:
                    raise Failure("es2gears_wayland ended: %s" % gears.stderr.read())
                return lit_fraction(sway.picture("HEADLESS-1"), [SWAY_DESKTOP, (0, 0, 0)]) > 0.05
            wait_until("the gears drawn", drawn)
        finally:
            gears.terminate()
            gears.wait()


def case_weston_egl(args):
    with Weston(width=640, height=480) as weston:
        check(weston.panel_shown(weston.picture()), "no panel")
        egl = subprocess.Popen(["weston-simple-egl", "-f"], env=weston.client_env(),
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            def covered():
                if egl.poll() is not None:
                    raise Failure("weston-simple-egl ended: %s" % egl.stderr.read())
                picture = weston.picture()
                # Full screen: the panel's strip shows the client's black too.
                strip = picture.crop((0, 0, 640, weston.PANEL_HEIGHT))
                return (max(hi for _, hi in strip.getextrema()) == 0 and
                        picture.getpixel((320, 240)) != (0, 0, 0))
            wait_until("weston-simple-egl over the whole output", covered)
        finally:
            egl.terminate()
            egl.wait()


def case_weston_outputs(args):
    with Weston(width=320, height=240, outputs=2) as weston:
        check(weston.output_names() == ["wayland0", "wayland1"],
              "outputs %s" % weston.output_names())
        picture = weston.picture()
        check(picture.size == (640, 240), "pictured at %s" % (picture.size,))
        for index in range(2):
            check(weston.panel_shown(picture, index), "no panel on wayland%d" % index)


def case_gnome_monitors(args):
    with GnomeShell(monitors=("1280x1024", "1920x1200")) as shell:
        sizes = {"Meta-0": (1280, 1024), "Meta-1": (1920, 1200)}
        check(sorted(shell.output_names()) == sorted(sizes), "monitors %s" % shell.output_names())
        pictures = shell.pictures()
        for name, size in sizes.items():
            check(pictures[name].size == size, "%s pictured at %s" % (name, pictures[name].size))
        outputs = [n for n, _ in globals_of(args.pointer, shell) if n == "wl_output"]
        check(len(outputs) == 2, "%d wl_output globals for two monitors" % len(outputs))
        # The shell's desktop around windows: its background and its panel.
        desktop = pictures["Meta-0"].getpixel((640, 512))
        egl = subprocess.Popen(["weston-simple-egl", "-f", "-o"], env=shell.client_env(),
                               stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        try:
            seen = ["nothing"]

            def filled():
                if egl.poll() is not None:
                    raise Failure("weston-simple-egl ended: %s" % egl.stderr.read())
                pictures = shell.pictures()
                seen[0] = "desktop pixels: %s" % {n: count_colour(p, desktop, 2)
                                                  for n, p in pictures.items()}
                return [n for n, p in pictures.items()
                        if count_colour(p, desktop, 2) == 0 and p.getbbox() is not None]
            wait_until("weston-simple-egl filling a monitor", filled, lambda: seen[0])
        finally:
            egl.terminate()
            egl.wait()
        shell.apply([("Meta-1", 0, 0, 2)])

        def scales():
            out = subprocess.run(["wayland-info", "-i", "wl_output"], capture_output=True,
                                 text=True, env=shell.client_env()).stdout
            return re.findall(r"scale: (\d+)", out)
        wait_until("one wl_output of scale 2", lambda: scales() == ["2"],
                   lambda: "scales %s" % scales())


def case_kwin_outputs(args):
    with KWin(width=640, height=400, scale=1.5, outputs=2) as kwin:
        mode = (960, 600)
        check(kwin.mode() == mode, "KWin's mode %s" % (kwin.mode(),))
        empty = {}
        for name in kwin.output_names():
            empty[name] = kwin.picture(name)
            check(empty[name].size == mode, "%s pictured at %s" % (name, empty[name].size))
        offered = dict(globals_of(args.pointer, kwin))
        for needed in ("zwlr_layer_shell_v1", "wp_fractional_scale_manager_v1", "wp_viewporter",
                       "zxdg_output_manager_v1", "org_kde_kwin_fake_input"):
            check(needed in offered, "KWin offers no %s" % needed)
        pointer = Pointer(args.fake_input, kwin)
        window = None
        try:
            # The arrow shows in the screenshot where the pointer is: what
            # the saver's tests see hidden is hidden indeed.
            pointer.to("Virtual-1", 480, 300)

            def arrow():
                return ImageChops.difference(kwin.picture("Virtual-1"),
                                             empty["Virtual-1"]).getbbox()
            box = wait_until("the pointer in Virtual-1's picture", arrow)
            check(box[0] >= 470 and box[1] >= 290 and box[2] <= 540 and box[3] <= 360,
                  "something other than the pointer drawn at %s" % (box,))
            window = TestWindow(args.window, kwin)
            seen = ["nothing"]

            def placed():
                for name in kwin.output_names():
                    picture = kwin.picture(name)
                    mask = Image.new("RGB", picture.size, WINDOW)
                    found = ImageChops.difference(picture, mask).convert("L").point(
                        lambda v: 255 if v == 0 else 0).getbbox()
                    seen[0] = "%s: %s" % (name, found)
                    if found is not None:
                        return name, found
                return None
            name, (left, top, right, bottom) = wait_until("the tests' window shown", placed,
                                                          lambda: seen[0])
            # KWin places a new window under the pointer, which may enter it
            # as it maps. 30 pixels into its corner are 20 surface units at
            # 1.5 (the window draws one buffer pixel a unit).
            mark = window.mark()
            pointer.to(name, left + 30, top + 30)
            window.wait_for("the pointer's enter", lambda l: l == "pointer-enter")
            line = window.wait_for("motion", lambda l: l.startswith("motion"), mark)
            x, y = (int(v) for v in line.split()[1:3])
            check(abs(x - 20) <= 1 and abs(y - 20) <= 1, "absolute motion reached %d,%d" % (x, y))
            moves_clicks_and_keys(window, pointer, (x, y), (-10, 8),
                                  lambda: pointer.send("key 57"))
        finally:
            if window is not None:
                window.close()
            pointer.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--pointer", required=True)
    parser.add_argument("--window", required=True)
    parser.add_argument("--panel", required=True)
    parser.add_argument("--fake-input")
    args = parser.parse_args()
    cases = {
        "sway-outputs": case_sway_outputs,
        "sway-input": case_sway_input,
        "sway-panel": case_sway_panel,
        "sway-nested": case_sway_nested,
        "sway-egl": case_sway_egl,
        "weston-egl": case_weston_egl,
        "weston-outputs": case_weston_outputs,
        "gnome-monitors": case_gnome_monitors,
        "kwin-outputs": case_kwin_outputs,
    }
    return run_case(lambda: cases[args.case](args), (TimedOut,))


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The real saver on Wayland at the output's physical pixels, at fractional
scales and on the compositors that offer them. Each case starts a private
headless compositor of its own (tests/support/wayland_compositor.py), runs
the saver with libwayland's request log (WAYLAND_DEBUG), and checks, on
every output:

- the buffers the saver committed on its surfaces there: each one the
  output's mode in physical pixels, at buffer scale 1 with the viewport's
  destination the output's logical size where the scale is a fraction (or
  the compositor sends a fractional scale), by the path the compositor
  allows: wp_fractional_scale_v1 where offered, else the viewporter with
  xdg-output's logical size;
- the picture: the coin on its output, drawn at those pixels (its outline
  unsmoothed), every other output black;
- no pointer arrow over the saver: the pointer put over each output, and
  the pictures, which draw the arrow where it is shown, black there;
- a key ends `/s` with 0.

What each case saw (the shell path, the sizes, frames a second and
processor time over the run) is printed as a line of the compositor's
table.

Cases (outputs of 960x600 pixels):
  sway-1.25  headless sway 1.7, two outputs at 1.25 (768x480 logical): the
             viewporter and xdg-output, no wp_fractional_scale_v1 (the
             case checks that sway offers none); wtype's key
  sway-1.5   the same at 1.5 (640x400 logical)
  kwin-one   headless KWin 5.27 (virtual), one output at scale 1; its fake
             input's key (org_kde_kwin_fake_input)
  kwin-two   two outputs at scale 1
  kwin-1.5   two outputs of 640x400 logical at --scale 1.5, where KWin
             offers wp_fractional_scale_v1 and sends 1.5 (180) for each
             surface
"""

import argparse
import os
import re
import sys
import time

from PIL import ImageChops

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from saver_wayland_test import (Saver, SwayRun, brightest, coin_drawn,  # noqa: E402
                                soft_outline)
from wait_until import TimedOut, wait_until  # noqa: E402
from case_checks import Failure, check, run_case  # noqa: E402
from wayland_compositor import CompositorError, KWin, Pointer, globals_of  # noqa: E402
from wayland_trace import CommittedBuffers, messages, object_number  # noqa: E402

# Single-sampled, so that a soft outline can only be the compositor's
# scaling, never the layer's antialiasing.
SINGLE_SAMPLED = ("--samples", "0", "/s")
MODE = (960, 600)
# Linux's key code of Escape, for the fake input.
KEY_ESCAPE = 1
TICKS = os.sysconf("SC_CLK_TCK")


class ScaleLog:
    """The saver's log (WAYLAND_DEBUG) replayed per surface: each commit of
    a buffer with the buffer's size, the buffer scale and the viewport's
    destination in force then; and the preferred scales the compositor
    sent."""

    def __init__(self, text):
        self.commits = {}    # surface -> [(buffer size, buffer scale, destination)]
        self.preferred = {}  # surface -> [scale in 120ths, as sent]
        fraction_of = {}     # wp_fractional_scale_v1 -> surface
        buffers = CommittedBuffers()
        for parts in messages(text):
            request, interface, number, message, argv = parts
            committed = buffers.take(*parts)
            if request and message == "create_surface":
                surface = object_number(argv[0])
                for kept in (self.commits, self.preferred):
                    kept.pop(surface, None)
            elif request and message == "get_fractional_scale":
                fraction_of[object_number(argv[0])] = object_number(argv[1])
            elif not request and message == "preferred_scale" and number in fraction_of:
                self.preferred.setdefault(fraction_of[number], []).append(int(argv[0]))
            elif committed is not None:
                self.commits.setdefault(committed[0], []).append(committed[1:])


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # utime and stime, fields 14 and 15 of the line, in clock ticks.
    return (int(fields[11]) + int(fields[12])) / TICKS


class Pace:
    """Frames a second and processor time of the saver from now until
    done(): its commits counted in its request log, its utime + stime."""

    COMMIT = re.compile(r"-> wl_surface@(\d+)\.commit\(\)")

    def __init__(self, saver):
        self.saver = saver
        self.start = time.monotonic()
        self.cpu = cpu_seconds(saver.process.pid)
        self.commits = len(self.COMMIT.findall(saver.log_output()))

    def done(self):
        wall = time.monotonic() - self.start
        cpu = cpu_seconds(self.saver.process.pid) - self.cpu
        counts = {}
        for surface in self.COMMIT.findall(self.saver.log_output())[self.commits:]:
            counts[surface] = counts.get(surface, 0) + 1
        # The saver's own surface commits a frame at a time, a cover once a
        # configure.
        return max(counts.values() or [0]) / wall, cpu / wall


def wait_for_pictures(saver, pictures, coin):
    """The pictures of every output once `coin` shows a frame of the coin,
    in any pose, and every other output is black."""
    seen = ["nothing"]

    def look():
        shots = pictures()
        why = coin_drawn(shots[coin])
        if why is None:
            lit = [n for n in shots if n != coin and brightest(shots[n]) > 4]
            why = "%s not black" % lit if lit else None
        seen[0] = why
        return shots if why is None else None
    return saver.wait_for("the coin on %s, the other outputs black" % coin, look,
                          lambda: seen[0])


def wait_for_new_frames(saver, picture, count=3):
    """Returns once the coin's output has shown `count` more frames (the coin
    turns); the saver pumps its messages before every frame, so it has taken
    every event the compositor sent before this call."""
    last = [picture()]
    changes = [0]

    def look():
        now = picture()
        if ImageChops.difference(now, last[0]).getbbox():
            changes[0] += 1
            last[0] = now
        return changes[0] >= count
    saver.wait_for("%d more frames" % count, look, lambda: "%d" % changes[0])


def no_arrow(saver, pointer, pictures, coin, names):
    """The pointer put over the middle of every output but the coin's and
    over the black corner of the coin's: a compositor draws its arrow into
    the picture there, and nothing but black shows. These are moves 1 to n
    of the seven the saver lets pass."""
    w, h = MODE
    for name in names:
        if name != coin:
            pointer.to(name, w // 2, h // 2)
    pointer.to(coin, 40, 40)
    wait_for_new_frames(saver, lambda: pictures()[coin])
    shots = pictures()
    for name in names:
        if name != coin:
            check(brightest(shots[name]) <= 4, "something shows over %s's cover: %s"
                  % (name, shots[name].getbbox()))
    corner = shots[coin].crop((0, 0, 120, 120))
    check(brightest(corner) <= 4, "the pointer shows over the coin's output %s" % coin)
    check(saver.running(), "the saver ended after the pointer's moves")


def shown_size(commit):
    """The size a committed buffer shows at, in logical units: the
    viewport's destination, else the buffer over its buffer scale."""
    size, scale, destination = commit
    if destination is not None:
        return destination
    return (size[0] // scale, size[1] // scale) if size is not None else None


def buffers_at_physical_pixels(saver, names, logical, fractional):
    """Every buffer the saver committed on each output's surfaces is the
    output's mode and shows at the output's logical size (through the
    viewport's destination where the scale is a fraction); with
    `fractional`, each surface was sent the scale the compositor has for
    the output (in 120ths). Returns what each output's surfaces committed,
    for the table."""
    protocol = saver.protocol()
    log = ScaleLog(saver.log_output())
    seen = {}
    for name in names:
        surfaces = protocol.surfaces_on(name)
        check(len(surfaces) == 1 and surfaces[0].role == "layer",
              "the saver's surfaces on %s: %s" % (name, [(s.role, s.layer) for s in surfaces]))
        surface = str(surfaces[0].number)
        commits = log.commits.get(surface, [])
        check(commits, "no buffer committed on %s" % name)
        kinds = sorted(set(commits), key=str)
        check(all(size == MODE and shown_size((size, scale, destination)) == logical
                  for size, scale, destination in kinds),
              "buffers on %s (size, buffer scale, destination): %s, where the output's pixels "
              "are %s at %s logical" % (name, kinds, MODE, logical))
        if logical != MODE:
            check(all(scale == 1 and destination == logical for _, scale, destination in kinds),
                  "buffers on %s at a fractional scale without the viewport: %s" % (name, kinds))
        preferred = log.preferred.get(surface, [])
        if fractional is not None:
            check(preferred and preferred[-1] == fractional,
                  "the compositor's scales for %s's surface: %s, not ending at %d"
                  % (name, preferred, fractional))
        seen[name] = (len(commits), preferred, sorted(set(d for _, _, d in kinds), key=str))
    return seen


def say_row(compositor, case, coin, names, logical, seen, pace):
    fps, cores = pace
    for name in names:
        count, preferred, destinations = seen[name]
        what = "coin" if name == coin else "cover"
        path = ("wp_fractional_scale_v1 %s" % "/".join(str(p) for p in preferred)
                if preferred else "wp_viewporter + xdg-output")
        shown = ", ".join("%dx%d" % d if d else "none" for d in destinations)
        print("%s | %s | %s (%s) | layer shell, overlay | buffers %dx%d, destination %s, "
              "output %dx%d (%dx%d logical) | %s | %d commits%s" % (
                  compositor, case, name, what, MODE[0], MODE[1], shown, MODE[0], MODE[1],
                  logical[0], logical[1], path, count,
                  " | %.1f fps, %.2f cores" % (fps, cores) if name == coin else ""))


def case_sway(args, scale):
    """sway 1.7 at a fractional scale: it reports the next whole scale (2)
    in wl_output, the logical size in xdg-output, and offers the viewporter
    but not the fractional scale protocol."""
    names = ["HEADLESS-1", "HEADLESS-2"]
    mode = "%dx%d" % MODE
    logical = (int(MODE[0] / scale), int(MODE[1] / scale))
    run = SwayRun(args, SINGLE_SAMPLED, modes={n: mode for n in names},
                  scales={n: scale for n in names}, pointer_at=(MODE[0] // 2, MODE[1] // 2),
                  trace=True)
    try:
        offered = dict(globals_of(args.pointer, run.sway))
        check("wp_viewporter" in offered and "zxdg_output_manager_v1" in offered,
              "sway offers no viewporter or no xdg-output")
        check("wp_fractional_scale_manager_v1" not in offered,
              "sway offers wp_fractional_scale_v1: this case no longer tries the viewport alone")
        shots = wait_for_pictures(run.saver, run.pictures, names[0])
        pace = Pace(run.saver)
        soft = soft_outline(shots[names[0]])
        print("%.3f of the coin's outline soft" % soft)
        check(soft < 0.2, "the coin is drawn at other pixels than the output's and smoothed")
        no_arrow(run.saver, run.pointer, run.pictures, names[0], names)
        seen = buffers_at_physical_pixels(run.saver, names, logical, None)
        rates = pace.done()
        run.sway.type_key("Escape")
        code = run.saver.exit_code()
        check(code == 0, "exit code %d after Escape; errors: %s"
              % (code, run.saver.error_output()[-2000:]))
        say_row("sway 1.7", "scale %g" % scale, names[0], names, logical, seen, rates)
    finally:
        run.close()


def case_kwin(args, outputs, scale):
    """KWin's virtual outputs: the saver on the first (Virtual-0), a cover
    on each other; KWin sends each surface its fractional scale (120 at
    scale 1) once the surface is on its output."""
    logical = (int(round(MODE[0] / scale)), int(round(MODE[1] / scale)))
    kwin = KWin(width=logical[0], height=logical[1], scale=scale, outputs=outputs)
    pointer = saver = None
    try:
        check(kwin.mode() == MODE, "KWin's outputs are %s" % (kwin.mode(),))
        names = kwin.output_names()
        # The pointer is there before the saver starts, so that it has the
        # seat's pointer from its first frame on.
        pointer = Pointer(args.fake_input, kwin)
        pointer.to(names[0], MODE[0] // 2, MODE[1] // 2)
        saver = Saver(args.saver, kwin, SINGLE_SAMPLED, trace=True)
        shots = wait_for_pictures(saver, kwin.pictures, names[0])
        pace = Pace(saver)
        soft = soft_outline(shots[names[0]])
        print("%.3f of the coin's outline soft" % soft)
        check(soft < 0.2, "the coin is drawn at other pixels than the output's and smoothed")
        no_arrow(saver, pointer, kwin.pictures, names[0], names)
        seen = buffers_at_physical_pixels(saver, names, logical, round(120 * scale))
        rates = pace.done()
        pointer.send("key %d" % KEY_ESCAPE)
        code = saver.exit_code()
        check(code == 0, "exit code %d after Escape; errors: %s"
              % (code, saver.error_output()[-2000:]))
        say_row("KWin 5.27", "%d output%s, scale %g" % (outputs, "s" if outputs > 1 else "", scale),
                names[0], names, logical, seen, rates)
    finally:
        if saver is not None:
            saver.close()
        if pointer is not None:
            pointer.close()
        kwin.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--saver", required=True)
    parser.add_argument("--pointer", required=True)
    parser.add_argument("--fake-input", required=True)
    args = parser.parse_args()
    cases = {
        "sway-1.25": lambda: case_sway(args, 1.25),
        "sway-1.5": lambda: case_sway(args, 1.5),
        "kwin-one": lambda: case_kwin(args, 1, 1),
        "kwin-two": lambda: case_kwin(args, 2, 1),
        "kwin-1.5": lambda: case_kwin(args, 2, 1.5),
    }
    return run_case(cases[args.case], (CompositorError, TimedOut))


if __name__ == "__main__":
    sys.exit(main())

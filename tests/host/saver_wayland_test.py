#!/usr/bin/env python3
"""The real saver on Wayland: each case starts a private headless compositor
(tests/support/wayland_compositor.py), runs the executable beside its
Velantrix folder against it, looks at the outputs with grim (sway) or
weston's screenshooter, and drives it with wtype and the tests' own
virtual pointer.

Cases (sway with two outputs unless named otherwise):
  sway-coin            the coin on HEADLESS-1, HEADLESS-2 black, no grey of
                       the desktop anywhere, the pointer hidden over both,
                       one surface of the saver's on each output (none over
                       the coin); a key ends it with 0 as it goes down
  sway-click           the left, right and middle buttons, over the cover
                       and over the coin, each end it with 0
  sway-moves           seven moves over both outputs leave it running, the
                       eighth ends it with 0
  sway-desktop         a panel (top layer, an exclusive zone) and a window on
                       each output: the saver hides them all
  sway-output          --output HEADLESS-2, the larger output: the coin there
                       at its size, HEADLESS-1 black, the rasterizer's
                       threads the layer's rule for HEADLESS-2
  sway-hidpi           on outputs of scale 2 as of scale 1, the coin drawn at
                       the physical pixels (its outline unsmoothed, no pixel
                       repeated), the other output all black
  sway-closed          a nested sway's one output unplugged: sway closes the
                       saver's surface and the run ends with 0
  weston-coin          weston (no layer shell): the coin over the whole
                       output, the shell's panel included; SIGTERM ends it
                       with 0
  weston-output        weston with two outputs, --output wayland1: the coin
                       full screen there, wayland0 black
  background           --layer background under an ordinary window: drawn
                       behind it, the window gets the pointer and the keys,
                       the saver none; SIGTERM ends it with 0, cleanly
  background-hidden    the same mode under a full-screen window: about two
                       frames a second, still drawn; SIGTERM ends it with 0
  background-sigint    the same mode on two outputs, both drawn, ends with 0
  background-sighup    on SIGINT and on SIGHUP
  configure            /c: the box with its text (the picture of the box as
                       the layer draws it offscreen), dismissed by Return
  error-box            GL_ATI_envmap_bumpmap hidden: the "Error" box with
                       its text over the saver, dismissed by Return
  no-compositor        WAYLAND_DISPLAY names a missing socket, or is unset
                       with no wayland-0; no DISPLAY: one line on standard
                       error, a nonzero exit
  choice-wayland       WAYLAND_DISPLAY and DISPLAY both set: Wayland
                       (run under a private X server)
  choice-x11           the same with --x11: X11
  choice-wayland-0     neither set, wayland-0 in XDG_RUNTIME_DIR: Wayland
                       (weston's case, on that socket)
"""

import argparse
import os
import signal
import subprocess
import sys
import tempfile
import time

from PIL import Image, ImageChops, ImageFilter, ImageStat

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from wait_until import TimedOut, wait_until  # noqa: E402
from case_checks import Failure, check, run_case  # noqa: E402
from wayland_compositor import (FLOATING_APP_ID, FLOATING_WINDOW, SWAY_DESKTOP,  # noqa: E402
                                CompositorError, Pointer, Sway, TestPanel, TestWindow, Weston,
                                count_colour)
from wayland_trace import WaylandTrace, is_trace_line  # noqa: E402

OVERRIDE = "LUMORA_EXTENSION_OVERRIDE"
MODE = (1024, 768)
WINDOW = (0x20, 0x60, 0xc0)
PANEL = (0xe0, 0x10, 0x10)
PANEL_HEIGHT = 40
# Linux's button codes.
BUTTONS = {"left": 272, "right": 273, "middle": 274}


class Saver:
    """One run of the executable against a compositor, started from another
    working folder (it finds its Velantrix folder beside itself). With
    `trace`, libwayland logs the run's requests and events (WAYLAND_DEBUG)
    beside its errors, and protocol() reads them. `unset` names variables
    of the environment the run goes without."""

    def __init__(self, exe, compositor, args=("/s",), env=None, keep_display=False,
                 override=None, trace=False, unset=()):
        self.errors = tempfile.NamedTemporaryFile(mode="w+", prefix="lumora-saver-")
        self.trace = WaylandTrace(self.errors.name) if trace else None
        if env is None:
            env = compositor.client_env()
            if keep_display and "DISPLAY" in os.environ:
                env["DISPLAY"] = os.environ["DISPLAY"]
        for name in (OVERRIDE, "WAYLAND_DEBUG") + tuple(unset):
            env.pop(name, None)
        if override is not None:
            env[OVERRIDE] = override
        if trace:
            env["WAYLAND_DEBUG"] = "1"
        # The run writes through a description of its own, in append mode:
        # sharing the test's would share its offset, and a line written while
        # the test reads from the start would land over older lines.
        with open(self.errors.name, "a") as errors:
            self.process = subprocess.Popen([exe] + list(args), cwd="/", env=env,
                                            stdout=subprocess.DEVNULL, stderr=errors,
                                            start_new_session=True)

    def running(self):
        return self.process.poll() is None

    def error_output(self):
        """What the run wrote to standard error, less libwayland's log."""
        self.errors.seek(0)
        return "".join(line for line in self.errors if not is_trace_line(line))

    def log_output(self):
        """What the run wrote to standard error, libwayland's log included."""
        self.errors.seek(0)
        return self.errors.read()

    def protocol(self):
        """The run's Wayland requests and events so far (with `trace`)."""
        return self.trace.update()

    def wait_for(self, what, predicate, seen=None):
        """predicate()'s first true answer; fails if the saver ends first."""
        def look():
            if not self.running():
                raise Failure("the saver ended (code %s) while waiting for %s; its errors: %s"
                              % (self.process.returncode, what, self.error_output()))
            return predicate()
        try:
            return wait_until(what, look, seen)
        except TimedOut as timed_out:
            raise Failure(str(timed_out))

    def exit_code(self):
        try:
            return self.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("the saver did not end; its errors: %s" % self.error_output())

    def close(self):
        if self.running():
            os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait()
        self.errors.close()


def brightest(picture):
    return max(hi for _, hi in picture.getextrema())


def coin_drawn(picture):
    """A frame with the coin, turned any way: the corners black, the middle
    lit, the lit pixels a coin in the middle whose longest side (its
    diameter, seen at any angle) is about two thirds of the height, with the
    bump map's highlights. None, or why not. The coin turns a little every
    frame, face-on only in its first half second or so, which a loaded
    machine's first picture may miss."""
    w, h = picture.size
    grey = picture.convert("L")
    corners = [grey.getpixel((x, y)) for x, y in ((2, 2), (w - 3, 2), (2, h - 3), (w - 3, h - 3))]
    if max(corners) > 4 or grey.getpixel((w // 2, h // 2)) <= 16:
        return "no frame: corners %s, middle %d" % (corners, grey.getpixel((w // 2, h // 2)))
    box = grey.point(lambda v: 255 if v > 12 else 0).getbbox()
    left, top, right, bottom = box
    # 75 degrees of view, the face 95 units away, radius 50: 0.686 of the
    # height face-on; turned, perspective and the rim make it 0.61 to 0.76.
    if not 0.58 <= max(right - left, bottom - top) / h <= 0.8:
        return "the coin is %.3f of the height (%s)" % (max(right - left, bottom - top) / h, box)
    # Turned, the rim shifts the lit box up to a tenth of the height.
    if abs((left + right) / 2 - w / 2) > 0.1 * w or abs((top + bottom) / 2 - h / 2) > 0.12 * h:
        return "the coin is off the middle: %s" % (box,)
    r = int(0.3 * h)
    face = grey.crop((w // 2 - r, h // 2 - r, w // 2 + r, h // 2 + r))
    if ImageStat.Stat(face).stddev[0] <= 15:
        return "the middle has too little contrast for the bump map's highlights"
    return None


def coin_shown(picture):
    """A frame with the coin face-on, as in its first frames, as the X11
    tests judge one: the lit pixels a coin about two thirds of the height,
    as wide as high, in the very middle. None, or why not."""
    why = coin_drawn(picture)
    if why is not None:
        return why
    w, h = picture.size
    left, top, right, bottom = box = picture.convert("L").point(
        lambda v: 255 if v > 12 else 0).getbbox()
    # The picture may show a frame some seconds after the first, and the
    # coin turns slowly: a little less, a little narrower.
    if not 0.6 <= (bottom - top) / h <= 0.75:
        return "the coin is %.3f of the height (%s)" % ((bottom - top) / h, box)
    if not 0.8 <= (right - left) / (bottom - top) <= 1.15:
        return "the coin is not face-on: %s" % (box,)
    if abs((left + right) / 2 - w / 2) > 0.03 * w or abs((top + bottom) / 2 - h / 2) > 0.03 * h:
        return "the coin is off the middle: %s" % (box,)
    r = int(0.3 * h)
    face = picture.convert("L").crop((w // 2 - r, h // 2 - r, w // 2 + r, h // 2 + r))
    if ImageStat.Stat(face).stddev[0] <= 25:
        return "the face has too little contrast for the bump map's highlights"
    return None


class SwayRun:
    """A sway of two outputs, the tests' pointer and a held keyboard, and the
    saver on it. Before the saver starts, outputs take the `modes` and
    `scales` given by name, and `desktop(sway)` opens what should be on the
    desktop then (the clients it returns close with the run). `nested`:
    a nested sway, whose one output can be unplugged."""

    def __init__(self, args, saver_args=("/s",), outputs=2, override=None,
                 pointer_at=(MODE[0] // 2, MODE[1] // 2), modes=None, scales=None,
                 desktop=None, nested=False, trace=False, unset=()):
        mode = "%dx%d" % MODE
        self.sway = Sway.nested(outputs=outputs, mode=mode) if nested else Sway(outputs, mode)
        self.pointer = None
        self.keyboard = None
        self.saver = None
        self.peers = []
        try:
            for name, mode in (modes or {}).items():
                self.sway.configure_output(name, mode=mode)
            for name, scale in (scales or {}).items():
                self.sway.configure_output(name, scale=scale)
            # Input devices exist before the saver starts, so that it has the
            # seat's pointer and keyboard from its first frame on.
            self.pointer = Pointer(args.pointer, self.sway)
            self.pointer.to(self.sway.output_names()[0], *pointer_at)
            self.keyboard = self.sway.hold_keyboard()
            if desktop is not None:
                self.peers = desktop(self.sway)
            self.saver = Saver(args.saver, self.sway, saver_args, override=override, trace=trace,
                               unset=unset)
        except BaseException:
            self.close()
            raise

    def pictures(self):
        return {name: self.sway.picture(name) for name in self.sway.output_names()}

    def wait_for_coin_on(self, name):
        """The pictures of every output once the coin is on `name` and every
        other output is black."""
        seen = ["nothing"]

        def look():
            pictures = self.pictures()
            why = coin_drawn(pictures[name])
            if why is None:
                others = [n for n in pictures if n != name and brightest(pictures[n]) > 4]
                why = "%s not black" % others if others else None
            seen[0] = why
            return pictures if why is None else None
        return self.saver.wait_for("the coin on %s, the other outputs black" % name, look,
                                   lambda: seen[0])

    def wait_for_new_frames(self, count=3):
        """Returns once the saver has drawn `count` more frames (the coin
        turns, so each shows a changed picture). It pumps its messages
        before every frame, so by then it has taken every event the
        compositor sent before this call."""
        last = [self.sway.picture("HEADLESS-1")]
        changes = [0]

        def look():
            picture = self.sway.picture("HEADLESS-1")
            if ImageChops.difference(picture, last[0]).getbbox():
                changes[0] += 1
                last[0] = picture
            return changes[0] >= count
        self.saver.wait_for("%d more frames" % count, look, lambda: "%d" % changes[0])

    def close(self):
        for part in [self.saver, self.pointer, self.keyboard] + self.peers:
            if part is not None:
                part.close()
        self.sway.stop()


def no_desktop_visible(pictures):
    for name, picture in pictures.items():
        grey = count_colour(picture, SWAY_DESKTOP)
        check(grey == 0, "%d pixels of the desktop's grey on %s" % (grey, name))


def one_surface_on_each_output(run):
    """Of the saver's surfaces, each output has one on the overlay layer,
    the coin's own surface or a cover: none lies over the coin's (sway 1.7
    stacks a newer one under it, so only the protocol shows one)."""
    protocol = run.saver.protocol()
    for name in run.sway.output_names():
        on = [(s.role, s.layer) for s in protocol.surfaces_on(name)]
        check(on == [("layer", "overlay")], "the saver's surfaces on %s: %s" % (name, on))


def end_by_key(run, key="Escape"):
    """A key pressed and let go ends the run with 0."""
    run.sway.type_key(key)
    code = run.saver.exit_code()
    check(code == 0, "exit code %d after %s; errors: %s" % (code, key, run.saver.error_output()))


def end_by_held_key(run, key="space"):
    """A key pressed and held down ends the run with 0 before it is let go:
    the saver ends on the press, as Win32's WM_KEYDOWN ends it."""
    held = run.sway.hold_key(key)
    try:
        try:
            code = run.saver.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("%s held down for 30 s did not end the saver; its errors: %s"
                          % (key, run.saver.error_output()))
        check(held.running(), "the key's holder ended before the saver did")
        check(code == 0, "exit code %d after %s went down; errors: %s"
              % (code, key, run.saver.error_output()))
    finally:
        held.close()


def case_sway_coin(args):
    run = SwayRun(args, trace=True)
    try:
        pictures = run.wait_for_coin_on("HEADLESS-1")
        if args.screenshot:
            pictures["HEADLESS-1"].save(args.screenshot)
        no_desktop_visible(pictures)
        # The pointer hidden: over the cover's middle and over the coin
        # output's black corner, where sway would draw its arrow into the
        # picture, nothing but black. It moves there first: these are moves 1
        # and 2 of the seven the saver lets pass.
        w, h = MODE
        run.pointer.to("HEADLESS-2", w // 2, h // 2)
        run.pointer.to("HEADLESS-1", 40, 40)
        run.wait_for_new_frames()
        cover = run.sway.picture("HEADLESS-2")
        check(brightest(cover) <= 4, "something shows over the cover: %s" % (cover.getbbox(),))
        corner = run.sway.picture("HEADLESS-1").crop((0, 0, 120, 120))
        check(brightest(corner) <= 4, "the pointer shows over the coin's output")
        check(run.saver.running(), "the saver ended after two moves")
        one_surface_on_each_output(run)
        end_by_held_key(run)
    finally:
        run.close()


def case_sway_click(args):
    """Every button the saver maps ends it, wherever it is pressed: over the
    cover (after one move there, of the seven that pass) and over the coin."""
    for button in ("left", "right", "middle"):
        for output in ("HEADLESS-2", "HEADLESS-1"):
            run = SwayRun(args)
            try:
                run.wait_for_coin_on("HEADLESS-1")
                if output != "HEADLESS-1":
                    run.pointer.to(output, MODE[0] // 2, MODE[1] // 2)
                run.pointer.click(BUTTONS[button])
                try:
                    code = run.saver.exit_code()
                except Failure as failure:
                    raise Failure("the %s button over %s: %s" % (button, output, failure))
                check(code == 0, "exit code %d after the %s button over %s"
                      % (code, button, output))
            finally:
                run.close()


def case_sway_moves(args):
    run = SwayRun(args)
    try:
        run.wait_for_coin_on("HEADLESS-1")
        w, h = MODE
        for i in range(4):
            run.pointer.move(5, 3)
        for i in range(3):
            run.pointer.to("HEADLESS-2", w // 2 + 10 * i, h // 2)
        run.wait_for_new_frames()
        check(run.saver.running(), "seven moves ended the saver (code %s)"
              % run.saver.process.returncode)
        run.pointer.to("HEADLESS-2", w // 2, h // 2 + 40)
        code = run.saver.exit_code()
        check(code == 0, "exit code %d after the eighth move" % code)
    finally:
        run.close()


def case_sway_desktop(args):
    """A desktop in use on both outputs: along the top of each a panel of the
    tests' own on the top layer, whose exclusive zone keeps its rows free of
    windows, and a window below it. The saver hides all of it: its surface
    and the covers lie on the overlay layer, above windows and panels, and
    over the whole output, the panels' rows included."""
    w, h = MODE

    def desktop(sway):
        peers = []
        try:
            for name in sway.output_names():
                peers.append(TestPanel(args.panel, sway, name, "%02x%02x%02x" % PANEL,
                                       PANEL_HEIGHT))
                sway.swaymsg("focus", "output", name)
                peers.append(TestWindow(args.window, sway))
            for name in sway.output_names():
                def shown():
                    picture = sway.picture(name)
                    return (count_colour(picture.crop((0, 0, w, PANEL_HEIGHT)), PANEL)
                            == w * PANEL_HEIGHT and
                            count_colour(picture.crop((0, PANEL_HEIGHT, w, h)), WINDOW)
                            == w * (h - PANEL_HEIGHT))
                wait_until("the panel and a window below it on %s" % name, shown)
        except BaseException:
            for peer in peers:
                peer.close()
            raise
        return peers

    run = SwayRun(args, desktop=desktop)
    try:
        pictures = run.wait_for_coin_on("HEADLESS-1")
        for name, picture in pictures.items():
            for what, colour in (("the panel", PANEL), ("the window", WINDOW)):
                shown = count_colour(picture, colour)
                check(shown == 0, "%d pixels of %s show on %s" % (shown, what, name))
        end_by_key(run)
    finally:
        run.close()


def rasterizer_threads(pid):
    """The software rasterizer's threads of a process, by the names it gives
    them (llvmpipe-0, llvmpipe-1, ...)."""
    count = 0
    for task in os.listdir("/proc/%d/task" % pid):
        try:
            with open("/proc/%d/task/%s/comm" % (pid, task)) as comm:
                count += comm.read().startswith("llvmpipe-")
        except OSError:
            pass
    return count


def threads_rule(args, width, height, hertz=60):
    """The layer's thread count for frames of that size on the processors
    this process (and so the saver) may run on: the rule's answer,
    "samples S threads T"."""
    out = subprocess.run([args.threads_rule, str(width * height), str(hertz)],
                         capture_output=True, text=True, check=True).stdout
    return int(out.split()[3])


def case_sway_output(args):
    """--output HEADLESS-2, the larger of two outputs: the coin full screen
    there at HEADLESS-2's size (the screen's size is the chosen output's),
    HEADLESS-1 black, and as many rasterizer threads as the layer's rule
    gives for HEADLESS-2's pixels, set before EGL started them."""
    small, large = (800, 600), (1920, 1080)
    run = SwayRun(args, saver_args=("--output", "HEADLESS-2", "/s"),
                  modes={"HEADLESS-1": "%dx%d" % small, "HEADLESS-2": "%dx%d" % large},
                  unset=("LP_NUM_THREADS",))
    try:
        pictures = run.wait_for_coin_on("HEADLESS-2")
        no_desktop_visible(pictures)
        check(pictures["HEADLESS-2"].size == large, "HEADLESS-2 pictured at %s"
              % (pictures["HEADLESS-2"].size,))
        # The driver starts its threads when EGL meets the display, before
        # the first frame: all of them are there once one is drawn.
        threads = rasterizer_threads(run.saver.process.pid)
        wanted = threads_rule(args, *large)
        print("%d rasterizer threads; the rule gives %d for HEADLESS-2, %d for HEADLESS-1, "
              "on %d processors" % (threads, wanted, threads_rule(args, *small),
                                    len(os.sched_getaffinity(0))))
        check(threads == wanted, "%d rasterizer threads where the rule gives %d"
              % (threads, wanted))
        end_by_key(run)
    finally:
        run.close()


def soft_outline(picture):
    """The share of the coin's outline (the lit pixels beside the black
    around it) that are less than half as bright as the brightest pixel
    beside them: next to none where the coin is drawn at the output's
    pixels (the driver draws its edges unsmoothed), nearly all where a
    picture drawn at half the size is scaled up smoothly. The coin may be
    turned any way."""
    grey = picture.convert("L")
    beside_black = grey.point(lambda v: 255 if v <= 2 else 0).filter(ImageFilter.MaxFilter(3))
    outline = ImageChops.multiply(beside_black, grey.point(lambda v: 255 if v > 2 else 0))
    # v < b / 2 for the brightest neighbour b, in whole numbers.
    limit = grey.filter(ImageFilter.MaxFilter(3)).point(lambda b: (b + 1) // 2)
    dim = ImageChops.subtract(limit, grey).point(lambda d: 255 if d > 0 else 0)
    pixels = outline.histogram()[255]
    return ImageChops.multiply(outline, dim).histogram()[255] / max(pixels, 1)


def uniform_blocks(picture):
    """The share of the coin's 2x2 blocks of pixels (those not all of the
    black around it) that are one grey: all of them in a picture scaled up
    twice by repeating pixels, at most about half in the coin drawn at full
    size, however it is turned."""
    grey = picture.convert("L")
    pixels = grey.load()
    w, h = grey.size
    blocks = uniform = 0
    for y in range(0, h - 1, 2):
        for x in range(0, w - 1, 2):
            block = (pixels[x, y], pixels[x + 1, y], pixels[x, y + 1], pixels[x + 1, y + 1])
            if max(block) <= 12:
                continue
            blocks += 1
            uniform += min(block) == max(block)
    return uniform / max(blocks, 1)


def case_sway_hidpi(args):
    """On outputs of scale 2 the coin is drawn at the output's physical
    pixels, as on outputs of scale 1: the whole output's height, its outline
    unsmoothed and its pixels not repeated, where a picture drawn at half the
    size and scaled up by the compositor is smoothed (sway's software
    renderer repeats pixels). The other output is black all over: its
    cover's buffer has its physical pixels. The scales are set before the
    saver starts (a change while it runs is a case of its own)."""
    for scale in (1, 2):
        # Single-sampled, so that a soft outline can only be the
        # compositor's smoothing, never the layer's antialiasing.
        run = SwayRun(args, ("--samples", "0", "/s"),
                      scales={"HEADLESS-1": scale, "HEADLESS-2": scale})
        try:
            pictures = run.wait_for_coin_on("HEADLESS-1")
            no_desktop_visible(pictures)
            picture = pictures["HEADLESS-1"]
            check(picture.size == MODE, "the picture of HEADLESS-1 is %s" % (picture.size,))
            soft, blocky = soft_outline(picture), uniform_blocks(picture)
            print("scale %d: %.3f of the outline soft, %.2f of 2x2 blocks one grey"
                  % (scale, soft, blocky))
            check(soft < 0.2, "the coin is drawn at half the size and smoothed at scale %d"
                  % scale)
            check(blocky < 0.7, "the coin is drawn at half the size and its pixels repeated "
                  "at scale %d" % scale)
        finally:
            run.close()


def case_sway_closed(args):
    """sway closes the saver's surface when its output goes (the one output
    of a nested sway, unplugged): the run ends with 0."""
    run = SwayRun(args, outputs=1, nested=True)
    try:
        run.wait_for_coin_on("WL-1")
        run.sway.unplug("WL-1")
        code = run.saver.exit_code()
        check(code == 0, "exit code %d after its surface was closed; errors: %s"
              % (code, run.saver.error_output()))
    finally:
        run.close()


def case_weston_coin(args, socket=None, outputs=1):
    """With a socket: weston listens on that name in its runtime folder and
    the saver is told nothing but the folder (no WAYLAND_DISPLAY, no
    DISPLAY). With two outputs: without the layer shell --output still
    chooses; the saver is full screen on wayland1, the second, and
    wayland0's cover full screen on wayland0, so neither shows weston's
    desktop or its panel."""
    weston = Weston(width=MODE[0], height=MODE[1], outputs=outputs,
                    **({"socket": socket} if socket else {}))
    saver = None
    try:
        env = None
        if socket is not None:
            env = weston.client_env()
            del env["WAYLAND_DISPLAY"]
        names = weston.output_names()
        coin = len(names) - 1
        saver = Saver(args.saver, weston, ("--output", names[coin], "/s") if outputs > 1
                      else ("/s",), env=env)
        seen = ["nothing"]

        def look():
            picture = weston.picture()
            pictures = [weston.output_picture(picture, i) for i in range(len(names))]
            seen[0] = coin_drawn(pictures[coin])
            others = [names[i] for i in range(len(names))
                      if i != coin and brightest(pictures[i]) > 4]
            if seen[0] is None and others:
                seen[0] = "%s not black" % others
            return pictures[coin] if seen[0] is None else None
        picture = saver.wait_for("the coin over weston's %s, the others black" % names[coin],
                                 look, lambda: seen[0])
        panel = picture.crop((0, 0, MODE[0], weston.PANEL_HEIGHT))
        check(brightest(panel) <= 4, "the panel shows through: %s" % (panel.getbbox(),))
        saver.process.send_signal(signal.SIGTERM)
        code = saver.exit_code()
        check(code == 0, "exit code %d after SIGTERM" % code)
    finally:
        if saver is not None:
            saver.close()
        weston.stop()


class BackgroundRun:
    """The saver in background mode on one output of sway, a small floating
    window of the tests' own in the top left corner above it, which sway
    places so as it maps."""

    def __init__(self, args, outputs=1):
        self.run = SwayRun(args, saver_args=("--layer", "background"), outputs=outputs)
        self.window = None
        try:
            self.window = TestWindow(args.window, self.run.sway, app_id=FLOATING_APP_ID)
            self.window.wait_for("its floating size",
                                 lambda l: l == "configured %d %d" % FLOATING_WINDOW)
        except BaseException:
            self.close()
            raise

    def wait_for_drawing(self):
        """The picture once the coin is drawn around the window."""
        seen = ["nothing"]

        def look():
            picture = self.run.sway.picture("HEADLESS-1")
            blue = count_colour(picture.crop((0, 0) + FLOATING_WINDOW), WINDOW)
            if blue != FLOATING_WINDOW[0] * FLOATING_WINDOW[1]:
                seen[0] = "%d of the window's pixels show it" % blue
                return None
            # The window covers the top left corner the coin's check reads.
            w, h = picture.size
            grey = picture.convert("L")
            corners = [grey.getpixel(p) for p in ((w - 3, 2), (2, h - 3), (w - 3, h - 3))]
            middle = grey.getpixel((w // 2, h // 2))
            seen[0] = "corners %s, middle %d" % (corners, middle)
            return picture if max(corners) <= 4 and middle > 16 else None
        return self.run.saver.wait_for("the coin under the window", look, lambda: seen[0])

    def close(self):
        if self.window is not None:
            self.window.close()
        self.run.close()


def end_by_signal(saver, number):
    """Sends the signal and returns the exit code and the seconds until the
    process had ended, as its parent saw it (polled at most 50 ms apart)."""
    start = time.monotonic()
    saver.process.send_signal(number)
    code = saver.exit_code()
    return code, time.monotonic() - start


def case_background(args):
    background = BackgroundRun(args)
    run, window = background.run, background.window
    try:
        background.wait_for_drawing()
        # The pointer into the window, a click there, a key: all the window's.
        mark = window.mark()
        run.pointer.to("HEADLESS-1", 100, 100)
        window.wait_for("the pointer", lambda l: l == "motion 100 100", mark)
        run.pointer.move(5, 5)
        run.pointer.click()
        window.wait_for("the click", lambda l: l == "button 272 0", mark)
        run.sway.type_key("space")
        window.wait_for("the key", lambda l: l.startswith("key ") and l.endswith(" 0"), mark)
        # Moves and a click over the saver's own surface reach no one.
        for i in range(9):
            run.pointer.to("HEADLESS-1", 600 + 10 * i, 500)
        run.pointer.click()
        run.wait_for_new_frames()
        check(run.saver.running(), "input ended the background saver")
        code, seconds = end_by_signal(run.saver, signal.SIGTERM)
        print("ended %.3f s after SIGTERM" % seconds)
        check(code == 0, "exit code %d after SIGTERM" % code)
        # Within the grace time, by its own teardown: the run ending itself
        # after the grace time says so.
        check("did not finish cleanly" not in run.saver.error_output(),
              "the run outlasted its grace time: %s" % run.saver.error_output())
    finally:
        background.close()


# How long a hidden saver's frames are counted, and the most it may draw
# meanwhile: its waits for frame callbacks that never come grow to half a
# second, about two frames a second, where they would stay at a tenth of a
# second (some ten frames a second) if they did not.
HIDDEN_SECONDS = 4.0
HIDDEN_FRAMES_AT_MOST = 12


def case_background_hidden(args):
    """--layer background under a full-screen window: sway sends a surface
    under a full-screen window no frame callbacks, so the saver's waits run
    out; it then draws about two frames a second and still draws, and
    SIGTERM ends it with 0. (EGL's swap interval is 0: Mesa's own wait for a
    frame callback, at interval 1, would never end there.)"""
    run = SwayRun(args, saver_args=("--layer", "background"), outputs=1, trace=True)
    window = None
    try:
        run.wait_for_coin_on("HEADLESS-1")
        window = TestWindow(args.window, run.sway)
        run.sway.swaymsg("[app_id=lumora-test-window] fullscreen enable")
        w, h = MODE
        wait_until("the window full screen over the saver",
                   lambda: count_colour(run.sway.picture("HEADLESS-1"), WINDOW) == w * h)
        surface = next(s for s in run.saver.protocol().surfaces if s.role == "layer")

        def commits():
            run.saver.protocol()
            return surface.commits

        # A frame drawn after the window covered it, then the frames of a
        # stated period, then one more: it goes on drawing.
        covered = commits()
        stalled = None
        try:
            run.saver.wait_for("a frame under the window", lambda: commits() > covered,
                               lambda: "%d frames" % (commits() - covered))
            # Counting what does happen over a stated period, once the frame
            # above has shown that the saver draws under the window.
            start = commits()
            time.sleep(HIDDEN_SECONDS)
            counted = commits() - start
            print("%d frames in %g s under the window" % (counted, HIDDEN_SECONDS))
            check(counted <= HIDDEN_FRAMES_AT_MOST, "%d frames in %g s under the window"
                  % (counted, HIDDEN_SECONDS))
            last = commits()
            run.saver.wait_for("another frame under the window", lambda: commits() > last)
        except Failure as failure:
            stalled = failure
        if run.saver.running():
            run.saver.process.send_signal(signal.SIGTERM)
            try:
                code = run.saver.exit_code()
            except Failure as failure:
                raise Failure("%s%s" % (failure, "; before SIGTERM: %s" % stalled
                                        if stalled else ""))
            check(code == 0, "exit code %d after SIGTERM" % code)
        if stalled is not None:
            raise stalled
    finally:
        if window is not None:
            window.close()
        run.close()


def case_background_signal(args, number):
    """Also: the background of every output is the saver's, the desktop's
    grey nowhere."""
    background = BackgroundRun(args, outputs=2)
    try:
        background.wait_for_drawing()
        background.run.saver.wait_for(
            "HEADLESS-2's background drawn",
            lambda: count_colour(background.run.sway.picture("HEADLESS-2"), SWAY_DESKTOP) == 0)
        code, seconds = end_by_signal(background.run.saver, number)
        print("ended %.3f s after signal %d" % (seconds, number))
        check(code == 0, "exit code %d after signal %d" % (code, number))
    finally:
        background.close()


def views(tree):
    """Every window (xdg_toplevel) in sway's tree."""
    found = []
    for node in tree.get("nodes", []) + tree.get("floating_nodes", []):
        if node.get("type") in ("con", "floating_con") and node.get("pid"):
            found.append(node)
        found.extend(views(node))
    return found


MISSING_EXTENSIONS = ("This screensaver requires the following OpenGL extensions:\n\n"
                      "GL_ARB_multitexture\n"
                      "GL_ARB_texture_env_combine or GL_EXT_texture_env_combine\n"
                      "GL_ATI_envmap_bumpmap\n\n"
                      "Updating the drivers may solve the problem")


def drawn_box(box_client, text, caption, over_saver):
    """The box with that text and caption as the layer draws it offscreen
    (the message box's own test client), at scale 1."""
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "box.png")
        subprocess.run([box_client, "render", text.replace("\n", "\\n"), caption, "1", path]
                       + (["over-saver"] if over_saver else []), check=True)
        with Image.open(path) as image:
            return image.convert("RGB")


def differing_pixels(a, b):
    if a.size != b.size:
        return a.size[0] * a.size[1]
    return ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v > 8 else 0) \
        .histogram()[255]


def case_box(args, override, text, caption):
    """The box on the screen is, pixel for pixel, the box with that text as
    the layer draws it offscreen: /c's as a window of its own, the "Error"
    box over the saver in the middle of the output, the saver's surface
    around it one colour (no frame drawn). The pointer waits in a corner,
    away from the box."""
    over_saver = override is not None
    reference = drawn_box(args.box_client, text, caption, over_saver)
    run = SwayRun(args, saver_args=("/s",) if over_saver else ("/c",), outputs=1,
                  override=override, pointer_at=(0, 0))
    try:
        w, h = MODE
        bw, bh = reference.size
        last = {"differing": None, "where": None}

        def places():
            if over_saver:
                # Centred: the compositor rounds half a pixel either way.
                x, y = (w - bw) // 2, (h - bh) // 2
                return [(x + dx, y + dy) for dx in (0, 1) for dy in (0, 1)]
            own = [v for v in views(run.sway.tree()) if v["pid"] == run.saver.process.pid]
            last["where"] = "windows of the saver: %s" % [(v.get("name"), v["rect"]) for v in own]
            return [(v["rect"]["x"] + v["window_rect"]["x"], v["rect"]["y"] + v["window_rect"]["y"])
                    for v in own]

        def shown():
            picture = run.sway.picture("HEADLESS-1")
            found = places()
            if not found:
                return False
            last["differing"] = min(differing_pixels(picture.crop((x, y, x + bw, y + bh)),
                                                     reference) for x, y in found)
            below = picture.crop((0, h - 60, w, h)).getcolors()
            if over_saver and (below is None or len(below) != 1):
                last["where"] = "below the box, the saver's surface is not one colour"
                return False
            return last["differing"] == 0
        run.saver.wait_for("the box with its text", shown,
                           lambda: "%s pixels differ; %s" % (last["differing"], last["where"]))
        run.sway.type_key("Return")
        code = run.saver.exit_code()
        check(code == 0, "exit code %d after Return" % code)
    finally:
        run.close()


def case_no_compositor(args):
    """Neither a compositor nor an X display: named by WAYLAND_DISPLAY but
    missing, or not named and no wayland-0 in the runtime folder."""
    for wayland_display in ("lumora-missing-socket", None):
        runtime = tempfile.mkdtemp(prefix="lumora-no-compositor-")
        try:
            env = dict(os.environ)
            env.pop("DISPLAY", None)
            env.pop("WAYLAND_DISPLAY", None)
            env["XDG_RUNTIME_DIR"] = runtime
            if wayland_display is not None:
                env["WAYLAND_DISPLAY"] = wayland_display
            result = subprocess.run([args.saver, "/s"], env=env, capture_output=True, text=True,
                                    timeout=30, cwd="/")
        finally:
            os.rmdir(runtime)
        lines = result.stderr.splitlines()
        print("WAYLAND_DISPLAY %s: exit %d, standard error %r" % (wayland_display,
                                                               result.returncode, result.stderr))
        check(result.returncode != 0, "exit code 0 without a compositor")
        check(len(lines) == 1 and lines[0].startswith("lumora: "),
              "standard error is not one line of the saver's: %r" % result.stderr)


def x_window_of(pid):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                         capture_output=True, text=True).stdout.split()
    return out[0] if out else None


def case_choice(args, forced_x11):
    check("DISPLAY" in os.environ, "run this case under a private X server")
    sway = Sway(outputs=1, mode="%dx%d" % MODE)
    saver = None
    try:
        saver_args = ("--x11", "/s") if forced_x11 else ("/s",)
        saver = Saver(args.saver, sway, saver_args, keep_display=True)
        if forced_x11:
            saver.wait_for("the saver's X window", lambda: x_window_of(saver.process.pid))
            grey = count_colour(sway.picture("HEADLESS-1"), SWAY_DESKTOP)
            check(grey == MODE[0] * MODE[1], "something drawn on sway")
        else:
            seen = ["nothing"]

            def look():
                seen[0] = coin_drawn(sway.picture("HEADLESS-1"))
                return seen[0] is None
            saver.wait_for("the coin on sway", look, lambda: seen[0])
            check(x_window_of(saver.process.pid) is None, "the saver shows an X window too")
        saver.process.send_signal(signal.SIGTERM)
        code = saver.exit_code()
        check(code == 0, "exit code %d after SIGTERM" % code)
    finally:
        if saver is not None:
            saver.close()
        sway.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--saver", required=True)
    parser.add_argument("--pointer", required=True)
    parser.add_argument("--window", required=True)
    parser.add_argument("--box-client", required=True)
    parser.add_argument("--panel", required=True)
    parser.add_argument("--threads-rule", required=True)
    parser.add_argument("--screenshot")
    args = parser.parse_args()
    cases = {
        "sway-coin": lambda: case_sway_coin(args),
        "sway-click": lambda: case_sway_click(args),
        "sway-moves": lambda: case_sway_moves(args),
        "sway-desktop": lambda: case_sway_desktop(args),
        "sway-output": lambda: case_sway_output(args),
        "sway-hidpi": lambda: case_sway_hidpi(args),
        "sway-closed": lambda: case_sway_closed(args),
        "weston-coin": lambda: case_weston_coin(args),
        "weston-output": lambda: case_weston_coin(args, outputs=2),
        "choice-wayland-0": lambda: case_weston_coin(args, "wayland-0"),
        "background": lambda: case_background(args),
        "background-hidden": lambda: case_background_hidden(args),
        "background-sigint": lambda: case_background_signal(args, signal.SIGINT),
        "background-sighup": lambda: case_background_signal(args, signal.SIGHUP),
        "configure": lambda: case_box(args, None, "No configuration available", ""),
        "error-box": lambda: case_box(args, "-GL_ATI_envmap_bumpmap", MISSING_EXTENSIONS,
                                      "Error"),
        "no-compositor": lambda: case_no_compositor(args),
        "choice-wayland": lambda: case_choice(args, False),
        "choice-x11": lambda: case_choice(args, True),
    }
    return run_case(cases[args.case], (CompositorError, TimedOut))


if __name__ == "__main__":
    sys.exit(main())

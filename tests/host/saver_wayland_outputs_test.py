#!/usr/bin/env python3
"""The real saver on Wayland while its outputs change under it: plugged in,
unplugged, given another mode or scale. Each case starts a compositor of its
own (tests/support/wayland_compositor.py): headless sway, a nested sway
whose outputs are windows of an outer headless sway, so that closing one
unplugs the output for real, or headless gnome-shell, whose virtual monitors
are laid out through mutter's display configuration.

Cases:
  plug-during-configure  an output plugged in while the first cover is laid
                         (its global reaches the saver before the cover's
                         configure): the run goes on, the new output is
                         covered, a key ends it with 0 and nothing is
                         reported (in the sanitizer tree: no memory error,
                         no leak)
  mode-change            a covered output's mode changes: no desktop on it
  scale-change           a covered output's scale goes 2 -> 1, then 1 -> 2:
                         no desktop on it after either
  unplug-coin            nested sway: the coin's output unplugged; the coin is
                         drawn on the other output, no desktop anywhere, a key
                         ends it with 0
  unplug-background      the same with --layer background; SIGTERM ends it
  unplug-all             nested sway: both outputs unplugged one after the
                         other; the run ends with 0 and one line
  scale-up               the coin's output goes from scale 1 to 2 while the
                         saver runs: the coin as sharp as at scale 1, buffers
                         of the output's pixels at buffer scale 2, and no
                         commit of a buffer other than the last acknowledged
                         configure times the scale (the client's requests, as
                         WAYLAND_DEBUG logs them)
  box-output-plugged     the missing-extension box over the saver while an
                         output is plugged in: the backend binds the new
                         output while the box shows; Return ends the run
                         with 0
  gnome-unplug           gnome-shell: a layout without the coin's monitor; the
                         coin on the other one, nothing above it, no desktop;
                         SIGTERM ends it with 0
  gnome-mixed-scale      gnome-shell: a 2x monitor beside a 1x one, the coin
                         on each in turn; every buffer the configured size
                         times its scale, each surface ending at its monitor's
                         pixels, the other monitor black
"""

import argparse
import os
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time

from PIL import Image, ImageDraw

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from saver_wayland_test import (OVERRIDE, Saver, SwayRun, brightest,  # noqa: E402
                                coin_drawn, soft_outline, uniform_blocks)
from wait_until import TimedOut, wait_until  # noqa: E402
from case_checks import Failure, check, run_case  # noqa: E402
from wayland_compositor import (STOP_SECONDS, SWAY_DESKTOP, CompositorError,  # noqa: E402
                                GnomeShell, Pointer, Sway, count_colour)
from wayland_trace import CommittedBuffers, messages, object_number  # noqa: E402

MODE = (800, 600)
# zwlr_layer_shell_v1's layer numbers.
TOP_LAYER = 2
SANITIZER_REPORTS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:")


class Run(SwayRun):
    """SwayRun's parts on a sway of the case's own (headless, or nested for
    outputs that can be unplugged): a held keyboard, the tests' pointer, and
    the saver."""

    def __init__(self, args, sway, saver_args=("/s",), env=None, saver=None):
        self.sway = sway
        self.pointer = None
        self.keyboard = None
        self.saver = None
        self.peers = []
        try:
            self.pointer = Pointer(args.pointer, sway)
            self.pointer.to(sway.output_names()[0], 10, 10)
            self.keyboard = sway.hold_keyboard()
            saver_env = sway.client_env(**(env or {}))
            if saver is not None:
                self.saver = saver(saver_env)
            else:
                self.saver = Saver(args.saver, sway, saver_args, env=saver_env)
        except BaseException:
            self.close()
            raise

    def wait_for_coin_on(self, name):
        """The pictures once `name` shows a frame of the coin, in whatever
        pose (the coin turns, and under load slowly), and every other
        output is black."""
        seen = ["nothing"]

        def look():
            pictures = self.pictures()
            why = coin_drawn(pictures[name]) if name in pictures else "no output %s" % name
            if why is None:
                others = [n for n in pictures if n != name and brightest(pictures[n]) > 4]
                why = "%s not black" % others if others else None
            seen[0] = why
            return pictures if why is None else None
        return self.saver.wait_for("the coin on %s, the other outputs black" % name, look,
                                   lambda: seen[0])


def desktop_share(picture):
    w, h = picture.size
    return count_colour(picture, SWAY_DESKTOP) / float(w * h)


def no_desktop_visible(pictures):
    for name, picture in pictures.items():
        share = desktop_share(picture)
        check(share == 0, "%.1f %% of %s shows the desktop" % (100 * share, name))


def wait_for_black(run, name, size, what):
    """Waits until output `name` is pictured at `size` and black, and says
    how much of it showed the desktop at the first look after the change."""
    first = [None]
    seen = ["nothing"]

    def look():
        picture = run.sway.picture(name)
        if picture.size != size:
            seen[0] = "pictured at %s" % (picture.size,)
            return None
        share = desktop_share(picture)
        if first[0] is None:
            first[0] = share
        seen[0] = "%.1f %% desktop, brightest %d" % (100 * share, brightest(picture))
        return share == 0 and brightest(picture) <= 4
    run.saver.wait_for("%s black at %s after %s" % (name, size, what), look, lambda: seen[0])
    print("%s: %s at first %.1f %% desktop, then none" % (what, name, 100 * first[0]))


def end_by_key(run):
    run.sway.type_key("space")
    code = run.saver.exit_code()
    check(code == 0, "exit code %d after a key; errors: %s"
          % (code, run.saver.error_output()[-2000:]))


def end_by_signal(saver):
    saver.process.send_signal(signal.SIGTERM)
    code = saver.exit_code()
    check(code == 0, "exit code %d after SIGTERM; errors: %s"
          % (code, saver.error_output()[-2000:]))


def no_sanitizer_report(saver):
    errors = saver.error_output()
    for report in SANITIZER_REPORTS:
        at = errors.find(report)
        check(at < 0, "the saver reported: %s" % errors[max(0, at - 200):at + 3000])


class LoggedSaver(Saver):
    """The saver logging its requests and events (WAYLAND_DEBUG) to standard
    error, which a thread of the test's reads line by line as it comes. With
    a trigger (a pattern), action(the output so far) runs as soon as a line
    matches, within microseconds, where the harness's polls take tens of
    milliseconds."""

    def __init__(self, exe, env, args=("/s",), trigger=None, action=None, override=None):
        self.lines = []
        self.lock = threading.Lock()
        env = dict(env, WAYLAND_DEBUG="client")
        env.pop(OVERRIDE, None)
        if override is not None:
            env[OVERRIDE] = override
        self.process = subprocess.Popen([exe] + list(args), cwd="/", env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        text=True, errors="replace", start_new_session=True)
        self.thread = threading.Thread(target=self._read, args=(trigger, action), daemon=True)
        self.thread.start()

    def _read(self, trigger, action):
        for line in self.process.stderr:
            if trigger is not None and re.search(trigger, line):
                action(self.error_output())
                trigger = None
            with self.lock:
                self.lines.append(line)

    def error_output(self):
        with self.lock:
            return "".join(self.lines)

    def close(self):
        if self.running():
            os.killpg(self.process.pid, signal.SIGKILL)
        self.process.wait()
        self.thread.join(timeout=STOP_SECONDS)


def case_plug_during_configure(args):
    """An output plugged in while the saver lays its first cover, so that
    the new output's global reaches the saver before the cover's
    configure: the compositor is stopped as soon as the saver has
    acknowledged its own surface's configure, the saver as soon as it has
    asked for the first cover; the compositor then runs alone, takes the
    cover's requests and makes the new output, and the saver goes on with
    both waiting for it in one read. The coin is on HEADLESS-2, so that the
    first cover is HEADLESS-1's and a walk over the outputs has one more to
    go when the list of them grows (from two to three, which moves a vector
    of two to new storage)."""
    surfaces = re.compile(r"-> zwlr_layer_shell_v1@\d+\.get_layer_surface\(new id "
                          r"zwlr_layer_surface_v1@\d+, wl_surface@(\d+),")
    sway = Sway(outputs=2, mode="%dx%d" % MODE)
    held = []

    def hold(log_so_far):
        os.kill(sway.process.pid, signal.SIGSTOP)
        held.append(len(surfaces.findall(log_so_far)))

    def cover_committed():
        log = run.saver.error_output()
        found = surfaces.findall(log)
        if len(found) < 2:
            return False
        after = log[log.rindex("get_layer_surface"):]
        return re.search(r"-> wl_surface@%s\.commit\(\)" % found[1], after) is not None
    run = Run(args, sway, saver=lambda env: LoggedSaver(
        args.saver, env, ("--output", "HEADLESS-2", "/s"),
        r"-> zwlr_layer_surface_v1@\d+\.ack_configure", hold))
    try:
        saver_held = False
        try:
            run.saver.wait_for("the compositor stopped after the saver's configure",
                               lambda: held)
            print("the compositor held with %d layer surface(s) asked for" % held[0])
            check(held[0] == 1, "the compositor was held too late")
            run.saver.wait_for("the first cover asked for and committed", cover_committed)
            os.kill(run.saver.process.pid, signal.SIGSTOP)
            saver_held = True
        finally:
            os.kill(sway.process.pid, signal.SIGCONT)
        try:
            sway.swaymsg("create_output")
            wait_until("HEADLESS-3", lambda: "HEADLESS-3" in sway.output_names())
        finally:
            if saver_held:
                os.kill(run.saver.process.pid, signal.SIGCONT)
        # An output made later has sway's default mode until told.
        sway.swaymsg("output", "HEADLESS-3", "mode", "%dx%d@60Hz" % MODE)
        no_desktop_visible(run.wait_for_coin_on("HEADLESS-2"))
        end_by_key(run)
        no_sanitizer_report(run.saver)
    except Failure:
        # A report ends the saver: that is what to say, not the wait it cut.
        no_sanitizer_report(run.saver)
        raise
    finally:
        run.close()


def case_mode_change(args):
    run = Run(args, Sway(outputs=2, mode="%dx%d" % MODE))
    try:
        no_desktop_visible(run.wait_for_coin_on("HEADLESS-1"))
        run.sway.swaymsg("output", "HEADLESS-2", "mode", "1280x1024@60Hz")
        wait_for_black(run, "HEADLESS-2", (1280, 1024), "HEADLESS-2's mode 1280x1024")
        no_desktop_visible(run.wait_for_coin_on("HEADLESS-1"))
        end_by_key(run)
    finally:
        run.close()


def case_scale_change(args):
    sway = Sway(outputs=2, mode="%dx%d" % MODE)
    sway.swaymsg("output", "HEADLESS-2", "scale", "2")
    run = Run(args, sway)
    try:
        no_desktop_visible(run.wait_for_coin_on("HEADLESS-1"))
        for scale in (1, 2):
            run.sway.swaymsg("output", "HEADLESS-2", "scale", str(scale))
            wait_for_black(run, "HEADLESS-2", MODE, "HEADLESS-2's scale %d" % scale)
        no_desktop_visible(run.wait_for_coin_on("HEADLESS-1"))
        end_by_key(run)
    finally:
        run.close()


def unplug_coin_output(run):
    """WL-1, the coin's, unplugged: the coin on WL-2, the only output, with
    no desktop; says how long that took."""
    no_desktop_visible(run.wait_for_coin_on("WL-1"))
    start = time.monotonic()
    run.sway.unplug("WL-1")
    # The coin is drawn at once; the full judgement waits for it face-on.
    run.saver.wait_for("the coin drawn on WL-2",
                       lambda: brightest(run.sway.picture("WL-2").crop((350, 250, 450, 350))) > 16)
    print("the coin drawn on WL-2 %.2f s after WL-1 went" % (time.monotonic() - start))
    no_desktop_visible(run.wait_for_coin_on("WL-2"))
    check(run.saver.running(), "the saver ended when WL-1 went")


def case_unplug_coin(args):
    run = Run(args, Sway.nested(outputs=2, mode="%dx%d" % MODE))
    try:
        unplug_coin_output(run)
        end_by_key(run)
    finally:
        run.close()


def case_unplug_background(args):
    run = Run(args, Sway.nested(outputs=2, mode="%dx%d" % MODE),
              saver_args=("--layer", "background"))
    try:
        unplug_coin_output(run)
        end_by_signal(run.saver)
    finally:
        run.close()


def case_unplug_all(args):
    run = Run(args, Sway.nested(outputs=2, mode="%dx%d" % MODE))
    try:
        unplug_coin_output(run)
        start = time.monotonic()
        run.sway.unplug("WL-2")
        code = run.saver.exit_code()
        seconds = time.monotonic() - start
        lines = [l for l in run.saver.error_output().splitlines() if l.strip()]
        print("ended %.2f s after the last output went, code %d: %r" % (seconds, code, lines))
        check(code == 0, "exit code %d when the last output went" % code)
        check(len(lines) == 1 and lines[0].startswith("lumora: "),
              "standard error is not one line of the saver's: %r" % lines)
    finally:
        run.close()


class RequestLog:
    """The configures of the client's layer surfaces and xdg_surfaces and
    its requests on their surfaces, as WAYLAND_DEBUG logs them, replayed:
    every commit that attaches a buffer is checked against the surface's
    last acknowledged configure times its buffer scale."""

    def __init__(self, text):
        self.commits = []  # (surface, buffer size, scale, acknowledged size)
        self.violations = []
        # surface -> the sizes of the configures it acknowledged, in order
        self.acknowledged = {}
        role_of = {}       # layer surface or xdg_surface id -> wl_surface id
        xdg_of = {}        # xdg_toplevel id -> xdg_surface id
        toplevel_size = {}  # xdg_surface id -> its toplevel's last size
        configures = {}    # (role id, serial) -> size
        acknowledged = {}  # surface -> size
        buffers = CommittedBuffers()
        for parts in messages(text):
            request, interface, number, message, argv = parts
            committed = buffers.take(*parts)
            if request and message == "create_surface":
                acknowledged.pop(object_number(argv[0]), None)
            elif request and message in ("get_layer_surface", "get_xdg_surface"):
                role_of[object_number(argv[0])] = object_number(argv[1])
            elif request and message == "get_toplevel":
                xdg_of[object_number(argv[0])] = number
            elif not request and interface == "zwlr_layer_surface_v1" and message == "configure":
                configures[(number, argv[0])] = (int(argv[1]), int(argv[2]))
            elif not request and interface == "xdg_toplevel" and message == "configure":
                toplevel_size[xdg_of.get(number)] = (int(argv[0]), int(argv[1]))
            elif not request and interface == "xdg_surface" and message == "configure":
                configures[(number, argv[0])] = toplevel_size.get(number, (0, 0))
            elif request and message == "ack_configure":
                surface = role_of.get(number)
                if surface is not None and (number, argv[0]) in configures:
                    acknowledged[surface] = configures[(number, argv[0])]
                    self.acknowledged.setdefault(surface, []).append(acknowledged[surface])
            elif committed is not None and committed[0] in acknowledged:
                _, size, factor, _ = committed
                wanted = tuple(v * factor for v in acknowledged[number])
                self.commits.append((number, size, factor, acknowledged[number]))
                if 0 not in acknowledged[number] and size != wanted:
                    self.violations.append("wl_surface@%s: a %s buffer at scale %d after a %s "
                                           "configure" % (number, size, factor,
                                                          acknowledged[number]))

    def last_commits(self):
        """Each surface's last commit of a buffer, (size, scale), and how many
        it made, by surface."""
        last = {}
        for surface, size, factor, _ in self.commits:
            count = last.get(surface, (None, 0))[1]
            last[surface] = ((size, factor), count + 1)
        return last


def sharpness(run, name, count=8):
    """The mean share of the coin's outline that is soft and of its 2x2
    blocks that are one grey, over `count` pictures (the judgement of
    sway-hidpi, which holds for the coin turned any way)."""
    softs, blocks = [], []
    for _ in range(count):
        picture = run.sway.picture(name)
        check(picture.size == MODE, "the picture of %s is %s" % (name, picture.size))
        softs.append(soft_outline(picture))
        blocks.append(uniform_blocks(picture))
    return sum(softs) / count, sum(blocks) / count


def case_scale_up(args):
    sway = Sway(outputs=1, mode="%dx%d" % MODE)
    # Single-sampled, so that a soft outline can only be the compositor's
    # smoothing, never the layer's antialiasing.
    run = Run(args, sway,
              saver=lambda env: LoggedSaver(args.saver, env, ("--samples", "0", "/s")))
    try:
        run.wait_for_coin_on("HEADLESS-1")
        before = sharpness(run, "HEADLESS-1")
        run.sway.swaymsg("output", "HEADLESS-1", "scale", "2")
        wait_until("HEADLESS-1 at scale 2",
                   lambda: run.sway.outputs()[0]["rect"]["width"] == MODE[0] // 2)

        # Buffers are made once and reused: the whole log says their sizes.
        def drawn_at_scale_2():
            log = RequestLog(run.saver.error_output())
            return any(size == MODE and factor == 2 for _, size, factor, _ in log.commits)
        run.saver.wait_for("a frame of %dx%d at buffer scale 2" % MODE, drawn_at_scale_2)
        after = sharpness(run, "HEADLESS-1")
        print("%.3f and %.3f of the outline soft, %.2f and %.2f of 2x2 blocks one grey, at "
              "scale 1 and 2" % (before[0], after[0], before[1], after[1]))
        # Drawn at half the size and scaled up by the compositor, the outline
        # is smoothed or the pixels come in fours.
        check(after[0] < 0.2, "the coin is drawn at half the size and smoothed at scale 2")
        check(after[1] < 0.7, "the coin is drawn at half the size and its pixels repeated")
        end_by_key(run)
        log = RequestLog(run.saver.error_output())
        sizes = sorted(set((size, factor) for _, size, factor, _ in log.commits))
        print("committed buffers (size, scale): %s" % sizes)
        check(not log.violations, "; ".join(log.violations[:5]))
        check(sizes and all(size == MODE for size, _ in sizes),
              "buffers other than the output's %dx%d pixels were committed" % MODE)
    finally:
        run.close()


def case_box_output_plugged(args):
    """The missing-extension box over the saver while an output is plugged
    in: the backend's own registry binds the new output while the box still
    shows (its requests, as WAYLAND_DEBUG logs them), not once the box has
    gone, and covers it on the top layer, where the other covers wait under
    the box; Return then dismisses the box and the run ends with 0."""
    sway = Sway(outputs=2, mode="%dx%d" % MODE)
    run = Run(args, sway, saver=lambda env: LoggedSaver(args.saver, env,
                                                        override="-GL_ATI_envmap_bumpmap"))
    try:
        def log():
            return run.saver.error_output()

        def box_painted():
            found = re.search(r"get_layer_surface\(new id zwlr_layer_surface_v1@(\d+), "
                              r"wl_surface@(\d+), [^)]*\"lumora-message-box\"\)", log())
            if found is None:
                return None
            after = log()[found.end():]
            configured = re.search(r"zwlr_layer_surface_v1@%s\.configure\(" % found.group(1), after)
            if configured and re.search(r"-> wl_surface@%s\.attach\(wl_buffer"
                                        % found.group(2), after[configured.end():]):
                return found.group(1)
            return None
        box = run.saver.wait_for("the box painted over the saver", box_painted, lambda: (
            "the box's layer surface asked for" if "lumora-message-box" in log()
            else "no layer surface of the box's"))
        # The backend's registry is the run's first (the box and the driver
        # get theirs later).
        registry = re.search(r"-> wl_display@1\.get_registry\(new id wl_registry@(\d+)\)",
                             log()).group(1)
        run.sway.swaymsg("create_output")

        def bound():
            # The third wl_output global the backend's registry was told of.
            told = re.findall(r"wl_registry@%s\.global\((\d+), \"wl_output\"" % registry, log())
            return len(told) >= 3 and re.search(r"-> wl_registry@%s\.bind\((%s), \"wl_output\""
                                                % (registry, told[2]), log())
        run.saver.wait_for("the backend's registry binding the new output while the box shows",
                           bound, lambda: "outputs %s; the backend's registry told of %s; %s" % (
                               run.sway.output_names(), re.findall(
                                   r"wl_registry@%s\.global\((\d+), \"wl_output\"" % registry,
                                   log()), "the box's surface destroyed already" if re.search(
                                   r"-> zwlr_layer_surface_v1@%s\.destroy\(\)" % box, log())
                               else "the box still up"))
        check(not re.search(r"-> zwlr_layer_surface_v1@%s\.destroy\(\)" % box, log()),
              "the box went before the new output was bound")
        # Its cover is laid while the box shows, on the top layer with the
        # other covers, under the box.
        proxy = re.search(r"-> wl_registry@%s\.bind\(%s, \"wl_output\", \d+, new id "
                          r"\[unknown\]@(\d+)\)" % (registry, bound().group(1)), log()).group(1)

        def covered():
            cover = re.search(r"get_layer_surface\(new id zwlr_layer_surface_v1@(\d+), "
                              r"wl_surface@\d+, wl_output@%s," % proxy, log())
            return cover and re.search(r"-> zwlr_layer_surface_v1@%s\.set_layer\(%d\)"
                                       % (cover.group(1), TOP_LAYER), log())
        run.saver.wait_for("the new output's cover on the top layer while the box shows",
                           covered)
        check(not re.search(r"-> zwlr_layer_surface_v1@%s\.destroy\(\)" % box, log()),
              "the box went before the new output was covered")
        run.sway.type_key("Return")
        code = run.saver.exit_code()
        check(code == 0, "exit code %d after the box" % code)
    finally:
        run.close()


# gnome-shell's virtual monitors: Meta-0, the first announced (the coin's
# unless --output says otherwise), and Meta-1, which can take scale 2 (mutter
# offers a scale only where the logical size stays at least 800x480).
GNOME_MONITORS = (("Meta-0", 1280, 1024), ("Meta-1", 1920, 1200))


def lit_share(picture, spare_coin=False):
    """The share of the picture's pixels that are not black: the desktop
    showing through, where the saver should be black. With spare_coin, of
    those outside the circle as wide as the picture is high about its
    middle, which holds the coin in every pose (face-on it is two thirds of
    the height, tilted towards the viewer at most about four fifths)."""
    w, h = picture.size
    lit = picture.convert("L").point(lambda v: 255 if v > 4 else 0)
    counted = w * h
    if spare_coin:
        ImageDraw.Draw(lit).ellipse(((w - h) // 2, 0, (w + h) // 2 - 1, h - 1), fill=0)
        spared = Image.new("L", (w, h), 0)
        ImageDraw.Draw(spared).ellipse(((w - h) // 2, 0, (w + h) // 2 - 1, h - 1), fill=255)
        counted -= spared.histogram()[255]
    return lit.histogram()[255] / float(counted)


def wait_for_gnome_coin(saver, shell, name):
    """The pictures once the coin is drawn on monitor `name`, nothing but
    black around it, and every other monitor black; and each monitor's
    share of lit pixels (outside the coin) at the first look."""
    first = {}
    seen = ["nothing"]
    last = {}

    def look():
        pictures = shell.pictures()
        last.clear()
        last.update(pictures)
        if name not in pictures:
            seen[0] = "no monitor %s among %s" % (name, sorted(pictures))
            return None
        shares = {n: lit_share(p, spare_coin=(n == name)) for n, p in pictures.items()}
        for n, share in shares.items():
            first.setdefault(n, share)
        why = coin_drawn(pictures[name])
        lit = ["%s %.1f %%" % (n, 100 * share) for n, share in sorted(shares.items()) if share]
        if why is None and lit:
            why = "lit where the saver should be black: %s" % ", ".join(lit)
        seen[0] = why
        return pictures if why is None else None
    try:
        pictures = saver.wait_for("the coin on %s, black everywhere else" % name, look,
                                  lambda: seen[0])
    except Failure as failure:
        # What the monitors showed last, kept for a look at what went wrong.
        folder = tempfile.mkdtemp(prefix="lumora-gnome-coin-")
        for n, picture in last.items():
            picture.save(os.path.join(folder, "%s.png" % n))
        raise Failure("%s (the last pictures are in %s)" % (failure, folder))
    return pictures, first


def case_gnome_unplug(args):
    """gnome-shell: a monitor configuration that leaves Meta-1 alone drops
    Meta-0, the coin's. Mutter moves full-screen windows of a monitor that
    goes onto one that stays: the saver's own surface and the cover both
    land on Meta-1. The coin is drawn there, nothing above it, and no
    desktop shows."""
    shell = GnomeShell(monitors=["%dx%d" % (w, h) for _, w, h in GNOME_MONITORS])
    saver = None
    try:
        saver = Saver(args.saver, shell)
        wait_for_gnome_coin(saver, shell, "Meta-0")
        start = time.monotonic()
        shell.apply([("Meta-1", 0, 0, 1)])
        _, first = wait_for_gnome_coin(saver, shell, "Meta-1")
        print("Meta-0 dropped: at the first look %.1f %% of Meta-1 lit outside the coin; the "
              "coin alone on Meta-1 %.2f s after the change" % (100 * first["Meta-1"],
                                                                 time.monotonic() - start))
        check(saver.running(), "the saver ended when Meta-0 went")
        end_by_signal(saver)
    finally:
        if saver is not None:
            saver.close()
        shell.stop()


def case_gnome_mixed_scale(args):
    """gnome-shell: Meta-1 at scale 2 beside Meta-0 at scale 1, the coin on
    each in turn. Mutter configures a full-screen window first as the
    primary monitor's scale would have it, then again for its own monitor's
    (the 1x monitor's cover at 640x512, then 1280x1024): the saver and the
    cover follow each configure, their buffers always the configured size
    times their buffer scale, and end at their monitors' physical pixels at
    their scales; the coin's monitor shows the coin, the other is black."""
    shell = GnomeShell(monitors=["%dx%d" % (w, h) for _, w, h in GNOME_MONITORS])
    try:
        shell.apply([("Meta-1", 0, 0, 2), ("Meta-0", 1920, 0, 1)])
        scales = {m["name"]: int(m["scale"]) for m in shell.monitors()}
        sizes = {name: (w, h) for name, w, h in GNOME_MONITORS}
        for coin, cover in (("Meta-1", "Meta-0"), ("Meta-0", "Meta-1")):
            saver = LoggedSaver(args.saver, shell.client_env(), ("--output", coin, "/s"))
            try:
                _, first = wait_for_gnome_coin(saver, shell, coin)
                log = RequestLog(saver.error_output())
                last = log.last_commits()
                # The saver commits a frame at a time, the cover once a
                # configure.
                order = sorted(last, key=lambda surface: last[surface][1], reverse=True)
                print("coin on %s: at the first look %s lit; configures acknowledged: %s; "
                      "last buffers (size, scale): %s" % (
                          coin, ", ".join("%s %.1f %%" % (n, 100 * v)
                                          for n, v in sorted(first.items())),
                          "; ".join("wl_surface@%s %s" % (n, log.acknowledged.get(n))
                                    for n in order),
                          ", ".join("wl_surface@%s %s" % (n, last[n][0]) for n in order)))
                check(not log.violations, "; ".join(log.violations[:5]))
                check(len(order) == 2, "buffers on %d surfaces, not the saver's and one cover"
                      % len(order))
                for surface, monitor in zip(order, (coin, cover)):
                    wanted = (sizes[monitor], scales[monitor])
                    check(last[surface][0] == wanted, "wl_surface@%s on %s ends with a %s "
                          "buffer at scale %d, not %s at %d" % (
                              (surface, monitor) + last[surface][0] + wanted))
                end_by_signal(saver)
            finally:
                saver.close()
    finally:
        shell.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--saver", required=True)
    parser.add_argument("--pointer", required=True)
    args = parser.parse_args()
    cases = {
        "plug-during-configure": lambda: case_plug_during_configure(args),
        "mode-change": lambda: case_mode_change(args),
        "scale-change": lambda: case_scale_change(args),
        "unplug-coin": lambda: case_unplug_coin(args),
        "unplug-background": lambda: case_unplug_background(args),
        "unplug-all": lambda: case_unplug_all(args),
        "scale-up": lambda: case_scale_up(args),
        "box-output-plugged": lambda: case_box_output_plugged(args),
        "gnome-unplug": lambda: case_gnome_unplug(args),
        "gnome-mixed-scale": lambda: case_gnome_mixed_scale(args),
    }
    return run_case(cases[args.case], (CompositorError, TimedOut))


if __name__ == "__main__":
    sys.exit(main())

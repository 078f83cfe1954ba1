#!/usr/bin/env python3
"""The real saver on the desktops whose shells keep the screen and the keys
for themselves: headless gnome-shell 43 (mutter), with its Activities
overview and the pointer it shows; cage, a kiosk compositor with the saver
as its one client; and sway's own key bindings. Each case starts a
compositor of its own (tests/support/wayland_compositor.py).

gnome-shell offers its clients no protocol for virtual input: keys and
motion come through mutter's remote-desktop interface on the shell's
private bus. cage offers none either and its seat has no devices, so no
input reaches the saver there: the case checks the frames, their size, the
absence of any arrow, and that a signal ends the run.

Cases:
  gnome-one        one monitor, the pointer at rest over the corner the
                   saver appears under: the coin at the monitor's pixels,
                   black around it; the cursor hidden with the first serial
                   the saver gets before any pointer enter (the request mutter
                   refuses while it has not given the saver the pointer); the
                   first move leaves no arrow; a key ends it with 0
  gnome-two        two monitors: the coin on Meta-0, Meta-1 black; moved onto
                   Meta-1, no arrow there; a key ends it with 0
  gnome-scale-2    Meta-1 at scale 2 beside Meta-0 at scale 1, the coin on
                   Meta-1: drawn at its physical pixels (the outline
                   unsmoothed, no pixel repeated), Meta-0 black, no arrow after
                   a move; a key ends it with 0
  gnome-overview   started while the shell shows its overview, as right after
                   login, with no token and with one in XDG_ACTIVATION_TOKEN:
                   the overview goes, the coin is the whole monitor (no top bar,
                   no dash), no arrow without any move, the token handed to
                   xdg-activation on the saver's own surface after its first
                   frame, and a key ends it with 0
  gnome-deaf-bus   a session bus that takes the connection and never answers:
                   the saver's ask to leave the overview gives up, its frames
                   go on, and a key ends it with 0
  cage             the saver as cage's one client: the coin at the output's
                   pixels (the mode cage announces), no arrow drawn, SIGTERM
                   ends it with 0 and cage with it
  sway-shell-keys  sway bound to Super+PageDown: without the saver the binding
                   runs; over the saver the compositor keeps its shortcuts
                   (keyboard-shortcuts-inhibit), so the same keys end the saver
                   with 0 and the binding does not run
"""

import argparse
import os
import re
import signal
import socket
import shutil
import subprocess
import sys
import tempfile
import time

from PIL import ImageChops

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from saver_wayland_test import (Saver, brightest, coin_drawn, soft_outline,  # noqa: E402
                                uniform_blocks)
from saver_wayland_outputs_test import (GNOME_MONITORS, Run,  # noqa: E402
                                        wait_for_gnome_coin)
from wait_until import TimedOut, wait_until  # noqa: E402
from case_checks import Failure, check, run_case  # noqa: E402
from wayland_compositor import Cage, CompositorError, GnomeShell, Sway  # noqa: E402

# Keysyms.
SPACE = 0x20
# Where the pointer rests, from a monitor's top left corner: outside the
# circle that holds the coin in every pose, where the saver is black.
REST = (40, 40)
# The corner judged for an arrow: the resting place and a move from it,
# with the arrow's size, at scale 1 or 2.
CORNER = (0, 0, 160, 160)
# A scale-2 monitor's coin over this many pictures (as sway-hidpi judges it).
SHARPNESS_PICTURES = 6


def request_log(saver):
    """All that a traced run (Saver with `trace`) wrote to standard error,
    libwayland's log of its requests and events included."""
    with open(saver.errors.name, errors="replace") as log:
        return log.read()


def set_cursor_before_enter(saver):
    """The saver's first wl_pointer.set_cursor and first wl_pointer.enter,
    as its libwayland log has them: (the request's line, or None; whether
    it came before any enter)."""
    log = request_log(saver)
    request = re.search(r"-> wl_pointer@\d+\.set_cursor\((\d+), nil, 0, 0\)", log)
    enter = re.search(r"\bwl_pointer@\d+\.enter\(", log)
    if request is None:
        return None, False
    return request.group(0), enter is None or request.start() < enter.start()


def park_pointer(remote, monitor):
    """Moves the pointer to REST on `monitor`: first into the stage's top
    left corner (mutter holds it inside the monitors), then across."""
    remote.move(-100000, -100000)
    remote.move(monitor["x"] + REST[0], monitor["y"] + REST[1])


def arrow_in_corner(shell, name):
    """The brightest pixel of the corner of `name` in a picture with the
    cursor drawn in (0 to 4 where only the saver's black is there)."""
    return brightest(shell.pictures(cursor=True)[name].crop(CORNER))


def wait_for_no_arrow(saver, shell, name, what):
    seen = ["nothing"]

    def look():
        level = arrow_in_corner(shell, name)
        seen[0] = "the corner's brightest pixel %d" % level
        return level <= 4
    saver.wait_for("no arrow over %s %s" % (name, what), look, lambda: seen[0])


def end_by_key(saver, remote):
    remote.tap(SPACE)
    code = saver.exit_code()
    check(code == 0, "exit code %d after a key; errors: %s"
          % (code, saver.error_output()[-2000:]))


def close_gnome_run(shell, saver, remote):
    """Ends what a GNOME case started (the saver and the remote input where
    they were made), then the shell."""
    for part in (saver, remote):
        if part is not None:
            part.close()
    shell.stop()


def sharpness(shell, name):
    softs, blocks = [], []
    for _ in range(SHARPNESS_PICTURES):
        picture = shell.picture(name)
        softs.append(soft_outline(picture))
        blocks.append(uniform_blocks(picture))
    return sum(softs) / len(softs), sum(blocks) / len(blocks)


# Each monitor case: the monitors' modes, the layout applied before the
# saver starts (None: the shell's own, side by side from Meta-0), the coin's
# monitor, and the monitor the pointer moves onto.
GNOME_CASES = {
    "gnome-one": (("1280x1024",), None, "Meta-0", "Meta-0"),
    "gnome-two": (tuple("%dx%d" % (w, h) for _, w, h in GNOME_MONITORS), None, "Meta-0",
                  "Meta-1"),
    "gnome-scale-2": (tuple("%dx%d" % (w, h) for _, w, h in GNOME_MONITORS),
                      [("Meta-1", 0, 0, 2), ("Meta-0", 1920, 0, 1)], "Meta-1", "Meta-1"),
}


def case_gnome_monitors(args, name):
    modes, layout, coin, moved_onto = GNOME_CASES[name]
    shell = GnomeShell(monitors=modes)
    remote = saver = None
    try:
        if layout is not None:
            shell.apply(layout)
        monitors = {m["name"]: m for m in shell.monitors()}
        remote = shell.remote_input()
        park_pointer(remote, monitors[coin])
        # Single-sampled, so that a soft outline can only be the
        # compositor's smoothing, never the layer's antialiasing.
        saver = Saver(args.saver, shell, ("--samples", "0", "--output", coin, "/s"),
                      env=shell.client_env(), trace=True)
        pictures, _ = wait_for_gnome_coin(saver, shell, coin)
        wanted = (monitors[coin]["width"], monitors[coin]["height"])
        check(pictures[coin].size == wanted, "%s pictured at %s, not its mode %s"
              % (coin, pictures[coin].size, wanted))
        if monitors[coin]["scale"] != 1:
            soft, blocky = sharpness(shell, coin)
            print("scale %g: %.3f of the outline soft, %.2f of 2x2 blocks one grey"
                  % (monitors[coin]["scale"], soft, blocky))
            check(soft < 0.2, "the coin is drawn at half the size and smoothed")
            check(blocky < 0.7, "the coin is drawn at half the size and its pixels repeated")
        # At rest: the saver hides the cursor with the serial of its
        # keyboard's enter or its full-screen configure, before the pointer's
        # enter, which mutter sends no window appearing under a resting
        # pointer; mutter then shows the arrow until the first motion.
        request, early = set_cursor_before_enter(saver)
        check(request is not None and early,
              "no set_cursor with a null surface before the pointer's enter: %s" % request)
        entered = re.search(r"\bwl_pointer@\d+\.enter\(", request_log(saver)) is not None
        print("at rest: %s; the pointer's enter %s; the corner's brightest pixel %d with the "
              "cursor drawn in" % (request, "came" if entered else "did not come",
                                   arrow_in_corner(shell, coin)))
        # One move of the seven that pass: onto the monitor named, at its
        # resting place.
        if moved_onto != coin:
            remote.move(monitors[moved_onto]["x"] - monitors[coin]["x"],
                        monitors[moved_onto]["y"] - monitors[coin]["y"])
        else:
            remote.move(5, 5)
        wait_for_no_arrow(saver, shell, moved_onto, "after a move")
        if moved_onto != coin:
            check(brightest(shell.picture(moved_onto)) <= 4, "%s is not black" % moved_onto)
        check(saver.running(), "the saver ended after one move")
        end_by_key(saver, remote)
    finally:
        close_gnome_run(shell, saver, remote)


TOKEN = "lumora-test-token"


def case_gnome_overview(args):
    """The shell starts in its overview; the saver starts under it, with no
    token (as an idle daemon starts it) and with one (as a launcher does)."""
    for token in (None, TOKEN):
        shell = GnomeShell(monitors=("1280x1024",), overview=True)
        remote = saver = None
        try:
            shell._wait("the overview open at the start", shell.overview_active)
            remote = shell.remote_input()
            park_pointer(remote, shell.monitors()[0])
            extra = {"XDG_ACTIVATION_TOKEN": token} if token else {}
            saver = Saver(args.saver, shell, ("/s",), env=shell.client_env(**extra), trace=True)
            start = time.monotonic()
            saver.wait_for("the overview gone", lambda: not shell.overview_active())
            # Black all around the coin: no top bar, no dash, no thumbnail.
            wait_for_gnome_coin(saver, shell, "Meta-0")
            print("token %s: the overview gone and the coin alone %.2f s after the start"
                  % (token, time.monotonic() - start))
            # The overview's going tells the saver's window the pointer's
            # enter: no move is needed.
            wait_for_no_arrow(saver, shell, "Meta-0", "at rest")
            log = request_log(saver)
            handed = re.findall(r"-> xdg_activation_v1@\d+\.activate\(\"([^\"]*)\", "
                                r"wl_surface@(\d+)\)", log)
            print("activations asked: %s" % handed)
            if token is None:
                check(not handed, "an activation without a token: %s" % handed)
            else:
                check([t for t, _ in handed] == [token], "the token handed over as %s" % handed)
                surface = handed[0][1]
                toplevel = re.search(r"-> xdg_wm_base@\d+\.get_xdg_surface\(new id "
                                     r"xdg_surface@\d+, wl_surface@(\d+)\)", log)
                check(toplevel is not None and toplevel.group(1) == surface,
                      "the token was handed over for wl_surface@%s, not the saver's" % surface)
                activate_at = log.index("xdg_activation_v1@")
                check(re.search(r"-> wl_surface@%s\.attach\(wl_buffer" % surface,
                                log[:activate_at]) is not None,
                      "the activation was asked before the first frame")
            end_by_key(saver, remote)
        finally:
            close_gnome_run(shell, saver, remote)


def case_gnome_deaf_bus(args):
    """The session bus the saver is given accepts connections (the
    kernel's backlog does) and never reads or answers: the saver's
    connection waits for its authentication there. The wait is bounded:
    frames after the first go on, and a key ends the run."""
    folder = tempfile.mkdtemp(prefix="lumora-deaf-bus-")
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    shell = GnomeShell(monitors=("1280x1024",))
    remote = saver = None
    try:
        path = os.path.join(folder, "bus")
        listener.bind(path)
        listener.listen(8)
        remote = shell.remote_input()
        saver = Saver(args.saver, shell, ("/s",),
                      env=shell.client_env(DBUS_SESSION_BUS_ADDRESS="unix:path=" + path))
        wait_for_gnome_coin(saver, shell, "Meta-0")
        # The coin turns a little every frame: the pictures keep changing.
        last = [shell.picture("Meta-0")]
        changes = [0]

        def turned():
            picture = shell.picture("Meta-0")
            if ImageChops.difference(picture, last[0]).getbbox():
                changes[0] += 1
                last[0] = picture
            return changes[0] >= 3
        saver.wait_for("three more frames", turned, lambda: "%d" % changes[0])
        end_by_key(saver, remote)
    finally:
        close_gnome_run(shell, saver, remote)
        listener.close()
        shutil.rmtree(folder, ignore_errors=True)


# The saver as cage's client, through a script in the runtime folder that
# records its process id and, when it ends, its exit code (cage's own is
# always 0), with its standard error and libwayland's log beside them.
CAGE_RUN = ('#!/bin/sh\nWAYLAND_DEBUG=1 "$@" 2> "$XDG_RUNTIME_DIR/errors" &\n'
            'echo $! > "$XDG_RUNTIME_DIR/pid"\nwait $!\necho $? > "$XDG_RUNTIME_DIR/code"\n')


def case_cage(args):
    cage = Cage(["sh", "-c", 'exec "$XDG_RUNTIME_DIR/run-saver" "$0" /s', args.saver],
                scripts={"run-saver": CAGE_RUN})

    def read(name):
        try:
            with open(os.path.join(cage.runtime, name)) as f:
                return f.read()
        except OSError:
            return None
    try:
        seen = ["nothing"]

        def look():
            if read("code") is not None:
                raise Failure("the saver ended (code %s): %s" % (read("code").strip(),
                                                                read("errors")))
            picture = cage.picture(cursor=True)
            seen[0] = coin_drawn(picture)
            return picture if seen[0] is None else None
        picture = wait_until("the coin over cage's output", look, lambda: seen[0])
        errors = read("errors") or ""
        mode = re.search(r"wl_output@\d+\.mode\(\d+, (\d+), (\d+), \d+\)", errors)
        check(mode is not None, "cage announced no mode")
        wanted = (int(mode.group(1)), int(mode.group(2)))
        check(picture.size == wanted, "cage's output pictured at %s, not its mode %s"
              % (picture.size, wanted))
        # Nothing but the coin and black, the cursor drawn in: no arrow over
        # the saver (cage's seat has no pointer).
        check(brightest(picture.crop(CORNER)) <= 4, "something drawn in the corner")
        capabilities = re.findall(r"wl_seat@\d+\.capabilities\((\d+)\)", errors)
        print("cage: the coin at %s; the seat's capabilities %s" % (wanted, capabilities))
        pid = int(wait_until("the saver's process id", lambda: read("pid")).strip())
        os.kill(pid, signal.SIGTERM)
        code = wait_until("the saver's exit code", lambda: read("code")).strip()
        check(code == "0", "exit code %s after SIGTERM; errors: %s"
              % (code, (read("errors") or "")[-2000:]))
        try:
            cage.process.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("cage did not end with its one client")
    finally:
        cage.stop()


def case_sway_shell_keys(args):
    """sway's binding for Super+PageDown touches a file. Without the saver
    it runs; over the saver the compositor's shortcuts are kept from it and
    the keys reach the saver, whose first key ends it. That the binding did
    not run is seen once the saver has ended, which shows that sway took
    the keys, and after a request that sway answers after them."""
    # sway runs its bindings as nobody: a folder anyone may write.
    folder = tempfile.mkdtemp(prefix="lumora-sway-keys-")
    os.chmod(folder, 0o777)
    marker = os.path.join(folder, "bound")
    sway = Sway(outputs=1, mode="1024x768", rules=["bindsym Mod4+Next exec touch %s" % marker])
    run = None

    def press():
        subprocess.run(["wtype", "-M", "logo", "-k", "Next", "-m", "logo"], check=True,
                       env=sway.client_env(), capture_output=True)
    try:
        press()
        wait_until("the binding run without the saver", lambda: os.path.exists(marker))
        os.remove(marker)
        run = Run(args, sway, saver=lambda env: Saver(args.saver, sway, ("/s",), env=env,
                                                      trace=True))
        run.wait_for_coin_on("HEADLESS-1")
        asked = re.search(r"-> zwp_keyboard_shortcuts_inhibit_manager_v1@\d+\."
                          r"inhibit_shortcuts\(", request_log(run.saver)) is not None
        press()
        try:
            code = run.saver.exit_code()
        except Failure as failure:
            raise Failure("%s; the binding %s; an inhibitor %s" % (
                failure, "ran" if os.path.exists(marker) else "did not run",
                "was asked for" if asked else "was not asked for"))
        check(code == 0, "exit code %d after Super+PageDown; errors: %s"
              % (code, run.saver.error_output()[-2000:]))
        sway.swaymsg("exec", "true")
        check(not os.path.exists(marker), "sway ran its binding over the saver")
    finally:
        if run is not None:
            run.close()
        else:
            sway.stop()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--saver", required=True)
    parser.add_argument("--pointer", required=True)
    args = parser.parse_args()
    cases = {name: (lambda name=name: case_gnome_monitors(args, name)) for name in GNOME_CASES}
    cases.update({
        "gnome-overview": lambda: case_gnome_overview(args),
        "gnome-deaf-bus": lambda: case_gnome_deaf_bus(args),
        "cage": lambda: case_cage(args),
        "sway-shell-keys": lambda: case_sway_shell_keys(args),
    })
    return run_case(cases[args.case], (CompositorError, TimedOut))


if __name__ == "__main__":
    sys.exit(main())

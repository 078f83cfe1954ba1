#!/usr/bin/env python3
"""How a run of the real saver ends, on X11 (a private Xvfb of each case's
own) and on headless sway: end signals as daemons and scripts send them, a
display server that stops answering, and image files that are no files.

Cases, each as CASE-x11 and CASE-sway:
  two-signals      SIGTERM twice, 1 ms apart, once the coin shows: 20 runs,
                   each ends with 0 (never by the signal itself)
  stopped-server   the X server or the compositor stopped (SIGSTOP) under
                   the saver, then SIGTERM: it ends with 0 and its one line
                   that it did not finish cleanly, no process of it left
  fifo-image       a FIFO in place of coinFront.png: the coin still draws,
  directory-image  a directory in its place likewise; a key ends the run
                   with 0, and in a second run SIGTERM alone ends it with 0
                   through the ordinary teardown
"""

import argparse
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from wait_until import TimedOut  # noqa: E402
from case_checks import Failure, check, run_case  # noqa: E402
from private_x_server import PrivateXServer, XServerError  # noqa: E402
from wayland_compositor import CompositorError, Sway  # noqa: E402
from saver_wayland_test import Saver, coin_shown  # noqa: E402

RUNS = 20
UNCLEAN = "did not finish cleanly"
MODE = (800, 600)
# Frames that show a coin even without one of its colour images: the
# corners black and the middle lit.
CORNER_LIMIT = 4
MIDDLE_LIMIT = 16


class Session:
    """A display server of the case's own and what the case does to it."""

    def __init__(self, backend):
        self.backend = backend
        if backend == "x11":
            self.server = PrivateXServer(*MODE)
        else:
            self.server = Sway(outputs=1, mode="%dx%d" % MODE)
            self.keyboard = self.server.hold_keyboard()

    def picture(self):
        if self.backend == "x11":
            return self.server.picture()
        return self.server.picture("HEADLESS-1")

    def press_key(self):
        if self.backend == "x11":
            subprocess.run(["xdotool", "key", "--clearmodifiers", "space"], check=True,
                           env=self.server.client_env())
        else:
            self.server.type_key("space")

    def pause(self):
        if self.backend == "x11":
            self.server.pause()
        else:
            self.server.process.send_signal(signal.SIGSTOP)

    def resume(self):
        if self.backend == "x11":
            self.server.resume()
        else:
            self.server.process.send_signal(signal.SIGCONT)

    def close(self):
        self.resume()
        if self.backend == "sway":
            self.keyboard.close()
        self.server.stop()


def frame_with_coin(picture):
    """None when the picture shows a frame with the coin, else why not."""
    w, h = picture.size
    grey = picture.convert("L")
    corners = [grey.getpixel((x, y)) for x, y in ((2, 2), (w - 3, 2), (2, h - 3), (w - 3, h - 3))]
    middle = grey.getpixel((w // 2, h // 2))
    if max(corners) > CORNER_LIMIT or middle <= MIDDLE_LIMIT:
        return "corners %s, middle %d" % (corners, middle)
    return None


def wait_for_coin(session, saver, judge=frame_with_coin):
    seen = ["nothing"]

    def look():
        seen[0] = judge(session.picture())
        return seen[0] is None
    saver.wait_for("the coin", look, lambda: seen[0])


def wait_for_exit(saver, seconds=30.0):
    """The exit code and the seconds it took, as the parent saw it."""
    start = time.monotonic()
    try:
        code = saver.process.wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        raise Failure("the saver had not ended %g s later; its errors: %r"
                      % (seconds, saver.error_output()))
    return code, time.monotonic() - start


def describe(code):
    return "killed by signal %d" % -code if code < 0 else "exit %d" % code


def case_two_signals(session, args):
    codes = []
    for run in range(RUNS):
        saver = Saver(args.saver, session.server)
        try:
            wait_for_coin(session, saver)
            os.kill(saver.process.pid, signal.SIGTERM)
            time.sleep(0.001)
            os.kill(saver.process.pid, signal.SIGTERM)
            code, _ = wait_for_exit(saver)
            codes.append(code)
            if code != 0:
                print("run %d: %s; errors: %r" % (run + 1, describe(code), saver.error_output()))
        finally:
            saver.close()
    ok = codes.count(0)
    print("two signals 1 ms apart: exit 0 in %d of %d runs (%s)"
          % (ok, RUNS, ", ".join(sorted(set(describe(c) for c in codes)))))
    check(ok == RUNS, "%d of %d runs did not end with 0" % (RUNS - ok, RUNS))


def group_alive(pgid):
    try:
        os.killpg(pgid, 0)
        return True
    except ProcessLookupError:
        return False


def processor_ticks(pid):
    """The processor time all threads of the process have used, in ticks."""
    total = 0
    folder = "/proc/%d/task" % pid
    for task in os.listdir(folder):
        try:
            with open(os.path.join(folder, task, "stat")) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        total += int(fields[11]) + int(fields[12])
    return total


def wait_until_held(saver):
    """Returns once the saver has used no processor time for a whole second:
    it has drawn what it could without the server and now waits for it (on
    Wayland, once the stopped compositor holds every buffer)."""
    last = [processor_ticks(saver.process.pid), time.monotonic()]

    def held():
        ticks, now = processor_ticks(saver.process.pid), time.monotonic()
        if ticks != last[0]:
            last[:] = [ticks, now]
            return False
        return now - last[1] >= 1.0
    saver.wait_for("the saver held by the stopped server", held,
                   lambda: "%d ticks of processor time" % last[0])


def case_stopped_server(session, args):
    saver = Saver(args.saver, session.server)
    try:
        wait_for_coin(session, saver)
        session.pause()
        wait_until_held(saver)
        os.kill(saver.process.pid, signal.SIGTERM)
        code, seconds = wait_for_exit(saver)
        said = saver.error_output()
        print("server stopped, then SIGTERM: %s after %.2f s; errors: %r"
              % (describe(code), seconds, said))
        check(code == 0, "%s with the server stopped" % describe(code))
        one_line = said.count("\n") == 1 and said.startswith("lumora: ") and UNCLEAN in said
        if session.backend == "x11":
            check(one_line, "not one line saying it did not finish cleanly: %r" % said)
        else:
            # A stopped compositor sends no frame callbacks: the saver takes
            # its frames as unseen and no longer swaps them, so nothing may
            # hold it and it ends through its own teardown; held in the
            # driver's swap all the same, the grace timer ends it, with the
            # line.
            check(said == "" or one_line, "neither a clean end nor the one line: %r" % said)
        check(not group_alive(saver.process.pid), "a process of the saver is left")
    finally:
        session.resume()
        saver.close()


def saver_folder_with(args, name, kind):
    """A copy of the executable beside a Velantrix folder whose `name` is a
    FIFO or a directory."""
    folder = tempfile.mkdtemp(prefix="lumora-ending-")
    exe = os.path.join(folder, "lumora")
    shutil.copy2(args.saver, exe)
    shutil.copytree(args.data, os.path.join(folder, "Velantrix"))
    path = os.path.join(folder, "Velantrix", name)
    os.remove(path)
    if kind == "fifo":
        os.mkfifo(path)
    else:
        os.mkdir(path)
    return folder, exe


def case_not_a_file(session, args, kind):
    folder, exe = saver_folder_with(args, "coinFront.png", kind)
    try:
        for ending in ("key", "SIGTERM"):
            saver = Saver(exe, session.server)
            try:
                wait_for_coin(session, saver)
                if ending == "key":
                    session.press_key()
                else:
                    os.kill(saver.process.pid, signal.SIGTERM)
                code, seconds = wait_for_exit(saver)
                said = saver.error_output()
                print("%s in place of coinFront.png, ended by %s: %s after %.2f s; errors: %r"
                      % (kind, ending, describe(code), seconds, said))
                check(code == 0, "%s after %s" % (describe(code), ending))
                # Ended through the teardown, not by the grace timer.
                check(UNCLEAN not in said, "the run did not end by itself: %r" % said)
            finally:
                saver.close()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--saver", required=True)
    parser.add_argument("--data", required=True)
    args = parser.parse_args()
    args.saver, args.data = os.path.abspath(args.saver), os.path.abspath(args.data)
    name, backend = args.case.rsplit("-", 1)
    cases = {
        "two-signals": case_two_signals,
        "stopped-server": case_stopped_server,
        "fifo-image": lambda session, args: case_not_a_file(session, args, "fifo"),
        "directory-image": lambda session, args: case_not_a_file(session, args, "directory"),
    }

    def run():
        session = Session(backend)
        try:
            cases[name](session, args)
        finally:
            session.close()
    return run_case(run, (CompositorError, XServerError, TimedOut))


if __name__ == "__main__":
    sys.exit(main())

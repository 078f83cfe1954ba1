#!/usr/bin/env python3
"""The Debian package unpacked and run as the daemon runs it (under with-xvfb.sh).

The package is unpacked with dpkg-deb -x into a temporary folder. Each case
makes a host window of its own, as the daemon does, puts the daemon's folder
of savers first on PATH and starts `lumora` by name through /bin/sh, as the
daemon does, so that the package's /usr/libexec/xscreensaver/lumora link is
what runs. Then:
  - the process is the unpacked /usr/lib/lumora/lumora;
  - the coin appears inside the host window: gold pixels, not only the white
    of the host window or the black the saver clears to;
  - every image it opened lies in the unpacked /usr/share/lumora/Velantrix,
    reached through the Velantrix link beside the executable (strace -y shows
    the opened file's real path);
  - SIGTERM, as the daemon ends a saver, ends it with status 0.

Cases:
  settings-preview  --window-id 0x... and XSCREENSAVER_WINDOW, as the settings
                    dialog previews a saver
  daemon            --root with XSCREENSAVER_WINDOW=0x..., as the daemon runs it

Usage: run_unpacked_deb.py --deb FILE --host-window PROGRAM
"""

import argparse
import io
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from wait_until import TimedOut, wait_until  # noqa: E402

TIMEOUT = 30.0
HOST = (100, 80, 480, 360)  # x, y, width, height on the 1280x1024 screen
IMAGES = ("coinFront", "coinFrontDUDV", "coinBack", "coinBackDUDV", "coinSide", "coinSideDUDV",
          "spheremap")
CASES = {
    "settings-preview": lambda window: (["--window-id", window], {"XSCREENSAVER_WINDOW": window}),
    "daemon": lambda window: (["--root"], {"XSCREENSAVER_WINDOW": window}),
}


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def waited(what, look, seen):
    """wait_until with this script's deadline, a time-out failing the case."""
    try:
        return wait_until(what, look, seen, TIMEOUT)
    except TimedOut as timed_out:
        raise Failure(str(timed_out))


def host_area():
    data = subprocess.run(["import", "-window", "root", "png:-"], check=True,
                          capture_output=True).stdout
    x, y, w, h = HOST
    return Image.open(io.BytesIO(data)).convert("RGB").crop((x, y, x + w, y + h))


def gold_share(image):
    """The share of pixels that are clearly gold: red over green over blue,
    far from grey."""
    pixels = list(image.getdata())
    gold = sum(1 for r, g, b in pixels if r > 80 and r >= g > b + 30)
    return gold / len(pixels)


def describe(image):
    colours = image.getcolors(maxcolors=1 << 16) or []
    common = sorted(colours, reverse=True)[:4]
    return "%d colours, commonest %s" % (len(colours), [c for _, c in common])


class HostWindow:
    def __init__(self, program):
        x, y, w, h = HOST
        self.process = subprocess.Popen([program, str(x), str(y), str(w), str(h)],
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
        line = self.process.stdout.readline().strip()
        check(re.fullmatch(r"0x[0-9a-f]+", line) is not None,
              "host window printed %r, expected its id" % line)
        self.id = line

    def close(self):
        self.process.stdin.close()
        self.process.wait(timeout=TIMEOUT)


class Saver:
    """The unpacked package's saver, started through the daemon's folder."""

    def __init__(self, root, args, env_extra, work):
        self.trace = os.path.join(work, "open.trace")
        env = dict(os.environ)
        env.pop("XSCREENSAVER_WINDOW", None)
        env.pop("LUMORA_EXTENSION_OVERRIDE", None)
        env.update(env_extra)
        env["PATH"] = os.path.join(root, "usr/libexec/xscreensaver") + ":" + env["PATH"]
        self.tracer = subprocess.Popen(
            ["strace", "-f", "-qq", "-y", "-e", "trace=open,openat,openat2", "-o", self.trace,
             "/bin/sh", "-c", 'exec lumora "$@"', "sh"] + args,
            cwd="/", env=env, start_new_session=True)

    def pid(self):
        """The traced process: the shell, which became the saver by exec."""
        path = "/proc/%d/task/%d/children" % (self.tracer.pid, self.tracer.pid)

        def child():
            check(self.tracer.poll() is None,
                  "the saver exited (status %s) before it started" % self.tracer.returncode)
            try:
                with open(path) as children:
                    found = children.read().split()
            except FileNotFoundError:
                return None
            return int(found[0]) if found else None

        return waited("strace to start the saver", child, None)

    def wait_for_coin(self):
        last = [None]

        def coin():
            check(self.tracer.poll() is None,
                  "the saver exited (status %s) before the coin showed in the host window; "
                  "last seen there: %s" % (self.tracer.returncode,
                                           describe(last[0]) if last[0] else "nothing"))
            last[0] = host_area()
            return last[0] if gold_share(last[0]) > 0.05 else None

        return waited("the coin in the host window", coin,
                      lambda: "there: " + describe(last[0]))

    def opened_images(self):
        """Real paths of the image files the saver opened."""
        paths = []
        with open(self.trace) as trace:
            for line in trace:
                match = re.search(r'"[^"]*Velantrix/[^"]*"[^=]*= \d+<([^>]+)>', line)
                if match:
                    paths.append(match.group(1))
        return paths

    def terminate(self, pid):
        os.kill(pid, signal.SIGTERM)
        try:
            return self.tracer.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("the saver did not end within %d s of SIGTERM" % TIMEOUT)

    def close(self):
        try:
            os.killpg(self.tracer.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.tracer.wait()


def run_case(name, root, host_program, work):
    host = HostWindow(host_program)
    args, env = CASES[name](host.id)
    saver = Saver(root, args, env, work)
    try:
        saver.wait_for_coin()
        # Asked once the coin shows: strace's children before then may be its
        # own probe, or the shell before its exec.
        pid = saver.pid()
        executable = os.path.realpath(os.path.join(root, "usr/lib/lumora/lumora"))
        try:
            running = os.readlink("/proc/%d/exe" % pid)
        except OSError:
            running = None
        check(running is not None, "the saver ended (status %s) while the coin showed"
              % saver.tracer.poll())
        check(running == executable, "the process runs %s, expected %s" % (running, executable))

        images_dir = os.path.realpath(os.path.join(root, "usr/share/lumora/Velantrix"))
        opened = saver.opened_images()
        names = sorted(os.path.splitext(os.path.basename(p))[0] for p in opened)
        check(names == sorted(IMAGES), "opened the images %s, expected %s"
              % (names, sorted(IMAGES)))
        strays = [p for p in opened if os.path.dirname(p) != images_dir]
        check(not strays, "opened images outside %s: %s" % (images_dir, strays))

        status = saver.terminate(pid)
        check(status == 0, "SIGTERM ended the saver with status %s, expected 0" % status)
    finally:
        saver.close()
        host.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--deb", required=True)
    parser.add_argument("--host-window", required=True)
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="lumora-deb-")
    failed = 0
    try:
        root = os.path.join(work, "root")
        subprocess.run(["dpkg-deb", "-x", args.deb, root], check=True)
        for name in CASES:
            try:
                run_case(name, root, args.host_window, work)
                print("ok   %s" % name)
            except Failure as failure:
                print("FAIL %s: %s" % (name, failure))
                failed += 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d of %d cases failed" % (failed, len(CASES)) if failed else "all cases ok")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

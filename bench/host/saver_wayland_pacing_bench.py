#!/usr/bin/env python3
"""The saver paced by a Wayland compositor: the real executable, `lumora /s`,
on a private headless sway with one 1920x1080 output at 60 Hz, measured from
outside over the same stretch of wall-clock time after a warm-up:

- frames: the saver's commits of its own surface, which its swaps make, as
  the client library's request log tells them (WAYLAND_DEBUG=client, each
  line stamped in milliseconds); the surface that commits most is the coin's
  (the cover of another output commits once);
- processor time: utime + stime of /proc/<pid>/stat, all threads;
- the same with the output switched off (`output HEADLESS-1 dpms off`), when
  the compositor sends no frame callbacks: a paced saver then waits and uses
  next to no processor time.

Usage: saver_wayland_pacing_bench --saver LUMORA [--seconds N]
(default 5, or $LUMORA_BENCH_SECONDS)
"""

import argparse
import os
import re
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "support"))
from wait_until import wait_until  # noqa: E402
from wayland_compositor import Sway  # noqa: E402

COMMIT = re.compile(r"^\[\s*(\d+)\.(\d+)\]\s+-> wl_surface@(\d+)\.commit\(\)")
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # Fields 14 and 15 of the line: utime and stime, in clock ticks.
    return (int(fields[11]) + int(fields[12])) / TICKS


def commits(log_path):
    """(milliseconds, surface) of every commit logged so far."""
    found = []
    with open(log_path, errors="replace") as log:
        for line in log:
            match = COMMIT.match(line)
            if match:
                found.append((int(match.group(1)) + int(match.group(2)) / 1000.0,
                              int(match.group(3))))
    return found


def measure(saver_pid, log_path, seconds):
    """(frames a second, processor share) over the next `seconds`."""
    before_cpu = cpu_seconds(saver_pid)
    before_wall = time.monotonic()
    before = len(commits(log_path))
    time.sleep(seconds)  # the stretch measured, not a wait for anything
    entries = commits(log_path)[before:]
    wall = time.monotonic() - before_wall
    cpu = cpu_seconds(saver_pid) - before_cpu
    counts = {}
    for _, surface in entries:
        counts[surface] = counts.get(surface, 0) + 1
    frames = max(counts.values()) if counts else 0
    return frames / wall, cpu / wall


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--saver", required=True)
    parser.add_argument("--seconds", type=float,
                        default=float(os.environ.get("LUMORA_BENCH_SECONDS", "5")))
    args = parser.parse_args()
    with Sway(outputs=1, mode="1920x1080") as sway:
        log_file = tempfile.NamedTemporaryFile(prefix="lumora-wayland-requests-", delete=False)
        env = sway.client_env(WAYLAND_DEBUG="client")
        saver = subprocess.Popen([args.saver, "/s"], env=env, cwd="/", stdout=subprocess.DEVNULL,
                                 stderr=log_file)
        try:
            wait_until("the saver's frames", lambda: len(commits(log_file.name)) > 30)
            time.sleep(1.0)  # warm-up
            fps, share = measure(saver.pid, log_file.name, args.seconds)
            print("sway headless 1920x1080@60Hz, lumora /s: %.1f frames/s, %.1f%% of a processor"
                  % (fps, 100 * share))
            sway.swaymsg("output", "HEADLESS-1", "dpms", "off")
            time.sleep(1.0)  # settling: the frames already asked for come back
            fps_off, share_off = measure(saver.pid, log_file.name, args.seconds)
            print("output off (dpms): %.1f frames/s, %.2f%% of a processor"
                  % (fps_off, 100 * share_off))
            check = 55 <= fps <= 65 and share_off < 0.02
            print("paced 55-65 frames/s and idle when off: %s" % ("yes" if check else "NO"))
        finally:
            saver.send_signal(signal.SIGTERM)
            try:
                saver.wait(timeout=20)
            except subprocess.TimeoutExpired:
                saver.kill()
                saver.wait()
            os.remove(log_file.name)
    return 0


if __name__ == "__main__":
    sys.exit(main())

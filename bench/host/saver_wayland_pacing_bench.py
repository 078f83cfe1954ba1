#!/usr/bin/env python3
"""The saver paced by a Wayland compositor: the real executable, `lumora /s`,
on a private headless sway with one 1920x1080 output at 60 Hz, measured from
outside over the same stretch of wall-clock time after a warm-up:

- frames: the saver's commits of its own surface, which its swaps make, as
  the client library's request log tells them (WAYLAND_DEBUG=client, each
  line stamped in milliseconds); the surface that commits most is the coin's
  (the cover of another output commits once);
- processor time: utime + stime of /proc/<pid>/stat, all threads;
- the same on headless weston at 1920x1080 once it has blanked its output
  for want of input (--idle-time) and sends no frame callbacks: a paced
  saver then waits and uses next to no processor time;
- the hidden rows, on headless sway at 1920x1080: `lumora /s` started under
  swaylock, which holds the screen and the keyboard while sway goes on
  sending frame callbacks, and `lumora --layer background` under an opaque
  layer surface over the whole output (the tests' panel as a curtain on
  the overlay layer). Goal: at most 0.05 of a processor each.
- a 1920x1080 panel at scale 1, 1.5 and 2, on headless sway (the viewporter
  with xdg-output's logical size at 1.5) and on headless KWin (its
  fractional scale protocol), one after the other: frames a second,
  processor time and the buffer the saver draws, which is the panel's
  pixels at every scale, at about the processor time of scale 1.

Usage: saver_wayland_pacing_bench --saver LUMORA [--panel PANEL] [--seconds N]
(default 5, or $LUMORA_BENCH_SECONDS); without --panel the curtain's row is
left out.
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
from wayland_compositor import (KWin, Sway, SwayLock, TestPanel, Weston,  # noqa: E402
                                count_colour)

COMMIT = re.compile(r"^\[\s*(\d+)\.(\d+)\]\s+-> wl_surface@(\d+)\.commit\(\)")
BUFFER = re.compile(r"-> wl_shm_pool@\d+\.create_buffer\(new id wl_buffer@\d+, \d+, (\d+), (\d+),")
DESTINATION = re.compile(r"-> wp_viewport@\d+\.set_destination\((-?\d+), (-?\d+)\)")
BUFFER_SCALE = re.compile(r"-> wl_surface@\d+\.set_buffer_scale\((\d+)\)")
PANEL = (1920, 1080)
SCALES = (1, 1.5, 2)
TICKS = os.sysconf("SC_CLK_TCK")
# The lock screen's colour.
LOCK = (0x20, 0x20, 0x20)


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    # Fields 14 and 15 of the line: utime and stime, in clock ticks.
    return (int(fields[11]) + int(fields[12])) / TICKS


def resident_kib(pid):
    with open("/proc/%d/status" % pid) as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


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


class Run:
    """The saver on a compositor, its request log in a file of its own."""

    def __init__(self, saver, compositor, args=("/s",), frames=30):
        self.log = tempfile.NamedTemporaryFile(prefix="lumora-wayland-requests-", delete=False)
        env = compositor.client_env(WAYLAND_DEBUG="client")
        # As a user runs it: run-benchmarks.sh unpaces the in-process ones.
        env.pop("vblank_mode", None)
        self.process = subprocess.Popen([saver] + list(args), env=env, cwd="/",
                                        stdout=subprocess.DEVNULL, stderr=self.log)
        wait_until("the saver's frames", lambda: len(commits(self.log.name)) > frames)

    def measure(self, seconds):
        return measure(self.process.pid, self.log.name, seconds)

    def measure_unseen(self, seconds):
        """(frames a second, processor share, resident memory grown in KiB)
        over the next `seconds`: frames nobody sees must cost neither."""
        before = resident_kib(self.process.pid)
        fps, share = self.measure(seconds)
        return fps, share, resident_kib(self.process.pid) - before

    def close(self):
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        os.remove(self.log.name)


def hidden_rows(args):
    """The saver where nobody sees its frames though sway still asks for
    them: (what, frames a second, processor share) for each."""
    rows = []
    # The seat needs a keyboard for the locker to hold (wtype, kept open).
    with Sway(outputs=1, mode="1920x1080") as sway:
        keyboard = sway.hold_keyboard()
        locker = SwayLock(sway, "%02x%02x%02x" % LOCK)
        try:
            wait_until("the lock screen", lambda: count_colour(
                sway.picture("HEADLESS-1"), LOCK) == 1920 * 1080)
            # A few frames at the display's rate before the saver judges
            # them unseen, then the hidden pace.
            run = Run(args.saver, sway, frames=8)
            try:
                time.sleep(1.0)  # warm-up
                rows.append(("sway, headless 1920x1080, lumora /s under swaylock",)
                            + run.measure_unseen(args.seconds))
            finally:
                run.close()
        finally:
            locker.close()
            keyboard.close()
    if args.panel is not None:
        with Sway(outputs=1, mode="1920x1080") as sway:
            run = Run(args.saver, sway, args=("--layer", "background"))
            curtain = None
            try:
                curtain = TestPanel(args.panel, sway, "HEADLESS-1", "202020", "full-overlay")
                time.sleep(1.0)  # warm-up, the hidden pace reached
                rows.append(("sway, headless 1920x1080, lumora --layer background under an "
                             "opaque overlay surface",) + run.measure_unseen(args.seconds))
            finally:
                if curtain is not None:
                    curtain.close()
                run.close()
    return rows
def drawn_at(log_path):
    """The last buffer size the saver made, the last buffer scale and
    viewport destination it set, as its request log tells them (one output:
    the saver's surface alone)."""
    with open(log_path, errors="replace") as log:
        text = log.read()
    buffers = BUFFER.findall(text)
    scales = BUFFER_SCALE.findall(text)
    destinations = DESTINATION.findall(text)
    size = "%sx%s" % buffers[-1] if buffers else "none"
    scale = scales[-1] if scales else "1"
    destination = "%sx%s" % destinations[-1] if destinations else "none"
    return size, scale, destination


def scale_rows(args):
    """The saver on a 1920x1080 panel at each scale, on sway and on KWin,
    each run after the other on a compositor of its own; and whether 1.5
    drew the panel's pixels at the processor time of 1 (within 10 %)."""
    width, height = PANEL
    rows = []
    starters = (
        ("sway", lambda scale: Sway(outputs=1, mode="%dx%d" % PANEL), True),
        ("KWin", lambda scale: KWin(width=int(width / scale), height=int(height / scale),
                                   scale=scale), False),
    )
    for name, start, set_scale in starters:
        for scale in SCALES:
            with start(scale) as compositor:
                if set_scale:
                    compositor.configure_output("HEADLESS-1", scale=scale)
                run = Run(args.saver, compositor)
                try:
                    time.sleep(1.0)  # warm-up
                    fps, share = run.measure(args.seconds)
                    drawn = drawn_at(run.log.name)
                finally:
                    run.close()
            rows.append((name, scale, fps, share) + drawn)
    print("compositor  scale  frames/s  cores  buffer     buffer scale  viewport")
    for name, scale, fps, share, size, buffer_scale, destination in rows:
        print("%-10s  %-5g  %8.1f  %5.2f  %-9s  %-12s  %s"
              % (name, scale, fps, share, size, buffer_scale, destination))
    met = True
    for name, _, _ in starters:
        of = {scale: (share, size) for n, scale, _, share, size, _, _ in rows if n == name}
        ratio = of[1.5][0] / of[1][0] if of[1][0] > 0 else float("inf")
        panel = of[1.5][1] == "%dx%d" % PANEL
        print("%s at 1.5: buffer %s, %.2f of scale 1's processor time" % (name, of[1.5][1], ratio))
        met = met and panel and ratio <= 1.10
    print("the panel's pixels at 1.5, within 10%% of scale 1's processor time: %s"
          % ("yes" if met else "NO"))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--saver", required=True)
    parser.add_argument("--panel")
    parser.add_argument("--seconds", type=float,
                        default=float(os.environ.get("LUMORA_BENCH_SECONDS", "5")))
    args = parser.parse_args()
    with Sway(outputs=1, mode="1920x1080") as sway:
        run = Run(args.saver, sway)
        try:
            time.sleep(1.0)  # warm-up
            fps, share = run.measure(args.seconds)
        finally:
            run.close()
    print("sway, headless 1920x1080 at 60 Hz, lumora /s: %.1f frames/s, %.1f%% of a processor"
          % (fps, 100 * share))

    # sway 1.7 cannot switch a headless output off (its commit fails), so
    # the hidden surface is weston's, once weston has blanked its output for
    # want of input and stopped repainting it.
    idle = 3
    with Weston(width=1920, height=1080, idle_seconds=idle) as weston:
        run = Run(args.saver, weston)
        try:
            def blanked():
                entries = commits(run.log.name)
                return entries and len([e for e in entries if e[0] > entries[-1][0] - 1000]) < 5
            time.sleep(idle)  # weston's idle time, which no input interrupts
            wait_until("weston's output blanked (the saver's commits stop)", blanked)
            fps_hidden, share_hidden = run.measure(args.seconds)
        finally:
            run.close()
    print("weston, headless 1920x1080, output blanked: %.1f frames/s, %.2f%% of a processor"
          % (fps_hidden, 100 * share_hidden))
    hidden = hidden_rows(args)
    for what, fps_row, share_row, grown in hidden:
        print("%s: %.1f frames/s, %.2f%% of a processor, resident memory %+d KiB"
              % (what, fps_row, 100 * share_row, grown))
    # Near zero: a twentieth of a processor, against the whole one a shown
    # frame at this size takes on the software rasteriser.
    met = 55 <= fps <= 65 and share_hidden < 0.05 and all(row[2] <= 0.05 for row in hidden)
    print("paced at 55-65 frames/s, idle while hidden (under 5%%): %s" % ("yes" if met else "NO"))
    scale_rows(args)
    return 0


if __name__ == "__main__":
    sys.exit(main())

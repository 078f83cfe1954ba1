#!/usr/bin/env python3
"""The real saver's antialiased edges: the samples a pixel of the
configuration its window gets, and the silhouette of its first frame, on a
private Xvfb (run through with-xvfb.sh -s 1920x1080) and on a private
headless sway at 1920x1080.

The saver runs with a probe preloaded (tests/support/saver_frame_probe.cpp):
it notes the samples of the configuration each drawable is made with, and
holds the saver still after its first frame, so that the picture read from
the screen is always the start pose, drawn the same way every time.

Cases:
  x11-samples  without a setting the window gets the samples the rasterizer
               rule gives on this machine (asked of tests/support/rasterizer_rule),
               for the screen or an embedded run's host window; --samples and
               LUMORA_SAMPLES override it, --samples first; a count the driver
               lacks gets the nearest it has; LP_NUM_THREADS of the user's
               counts as the threads the rule weighs
  x11-edges    the first frame's silhouette has partly covered pixels on most
               of its rows' ends; with --samples 0 on none, the silhouette
               being the same. With --crops FILE it also saves the rim of
               frame 360 with 0 and with 4 samples side by side, enlarged
               (the picture in the README)
  sway-edges   the same two on headless sway, through EGL; and the rule's count
               for one thread where LP_NUM_THREADS=1 (the software driver told
               through EGL)
  x11-seam     the seam where the outline's last point stops just short of
               its first (as the geometry is given) shows as single black
               pixels inside the lit coin in the first 30 frames drawn with
               one sample a pixel, and in none of them with 4 (run it at
               1280x1024); both counts are printed
"""

import argparse
import os
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from case_checks import Failure, check, run_case  # noqa: E402
from coin_edges import edge_ends, seam_pixels  # noqa: E402
from wait_until import WAIT_SECONDS, TimedOut, wait_until  # noqa: E402
from x_screen import frame_shown_by  # noqa: E402

WIDTH, HEIGHT = 1920, 1080
# Xvfb reports no refresh rate, which the layer takes as 60 Hz; the tests'
# sway outputs run at 60 Hz.
HERTZ = 60
# Mesa's software rasterizer offers configurations of 4 samples a pixel and
# of none, no other count.
OFFERED_SAMPLES = (4,)
# The frames whose seam pixels are counted.
SEAM_FRAMES = 30
# Settings of the saver's own that a case sets itself.
CLEARED = ("LUMORA_SAMPLES", "LP_NUM_THREADS", "vblank_mode", "XSCREENSAVER_WINDOW",
           "LUMORA_EXTENSION_OVERRIDE", "LUMORA_PROBE_LOG", "LUMORA_PROBE_PAUSE")


def offered_for(wanted):
    """The count the layer takes for `wanted` among the driver's: the fewest
    of at least as many, else the most (none for fewer than 2)."""
    if wanted < 2:
        return 0
    enough = [s for s in OFFERED_SAMPLES if s >= wanted]
    return min(enough) if enough else max(OFFERED_SAMPLES)


class Options:
    saver = probe = rule = crops = None


def rule_samples(pixels, threads=None):
    """The samples the rasterizer rule gives a software driver's frames."""
    command = [Options.rule, str(pixels), str(HERTZ)] + ([str(threads)] if threads else [])
    words = subprocess.run(command, check=True, capture_output=True, text=True).stdout.split()
    return int(words[1])


class Saver:
    """One run of the real saver with the probe preloaded."""

    def __init__(self, arguments, settings=None, env=None, pause=None):
        self.folder = tempfile.mkdtemp(prefix="lumora-aa-")
        self.log = os.path.join(self.folder, "probe.log")
        self.errors = os.path.join(self.folder, "stderr")
        environment = dict(os.environ if env is None else env)
        for name in CLEARED:
            environment.pop(name, None)
        environment.update(settings or {})
        environment["LD_PRELOAD"] = Options.probe
        environment["LUMORA_PROBE_LOG"] = self.log
        if pause:
            environment["LUMORA_PROBE_PAUSE"] = str(pause)
        with open(self.errors, "w") as errors:
            self.process = subprocess.Popen([Options.saver] + arguments, env=environment,
                                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                            stderr=errors, cwd="/")

    def lines(self):
        try:
            with open(self.log) as f:
                return f.read().split("\n")
        except OSError:
            return []

    def error_output(self):
        with open(self.errors) as f:
            return f.read()

    def wait_for(self, what, look, seconds=WAIT_SECONDS):
        def checked():
            check(self.process.poll() is None, "the saver ended (exit %s) while waiting for %s; "
                  "it wrote: %s" % (self.process.returncode, what, self.error_output()))
            return look()
        try:
            return wait_until(what, checked, lambda: "probe: %s" % self.lines()[-4:], seconds)
        except TimedOut as timed_out:
            raise Failure(str(timed_out))

    def samples(self):
        """The samples of the first drawable made, once its first frame is out."""
        def drawn():
            lines = self.lines()
            made = [line for line in lines if " samples " in line]
            return made if made and "swap 1" in lines else None
        return int(self.wait_for("the first frame", drawn)[0].split()[-1])

    def wait_until_held(self, frame=1):
        """Once the saver has stopped itself after frame `frame`, which may
        take a while for a late frame on a slow machine."""
        def stopped():
            with open("/proc/%d/stat" % self.process.pid) as f:
                state = f.read().rsplit(")", 1)[1].split()[0]
            return state == "T" and "swap %d" % frame in self.lines()
        self.wait_for("the saver held after frame %d" % frame, stopped,
                      WAIT_SECONDS + frame / 10.0)

    def resume(self):
        self.process.send_signal(signal.SIGCONT)

    def end(self):
        """SIGTERM ends any run with 0; a held saver takes it once continued."""
        self.process.send_signal(signal.SIGTERM)
        self.process.send_signal(signal.SIGCONT)
        try:
            code = self.process.wait(timeout=20)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure("the saver was still running 20 s after SIGTERM")
        check(code == 0, "the saver ended with %s; it wrote: %s" % (code, self.error_output()))

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def samples_of_run(arguments, settings=None, env=None):
    saver = Saver(arguments, settings, env)
    try:
        got = saver.samples()
        text = saver.error_output()
        saver.end()
        return got, text
    finally:
        saver.close()


def host_window(width, height):
    """A shown window of the test's own, as a daemon's, and its connection."""
    from Xlib import X, display as xdisplay
    connection = xdisplay.Display()
    window = connection.screen().root.create_window(0, 0, width, height, 0, X.CopyFromParent)
    window.map()
    connection.sync()
    return connection, window.id


def x11_samples():
    processors = rule_samples(WIDTH * HEIGHT)
    one_thread = rule_samples(WIDTH * HEIGHT, threads=1)
    # argument list | settings | samples expected | what the case shows
    cases = [
        ([], {}, offered_for(processors), "the rule's count for the screen"),
        (["--samples", "0"], {}, 0, "--samples 0 turns them off"),
        ([], {"LUMORA_SAMPLES": "0"}, 0, "LUMORA_SAMPLES=0 turns them off"),
        (["--samples=4"], {"LUMORA_SAMPLES": "0"}, 4, "--samples wins over LUMORA_SAMPLES"),
        ([], {"LUMORA_SAMPLES": "2"}, offered_for(2), "2, which the driver lacks"),
        ([], {"LUMORA_SAMPLES": "8"}, offered_for(8), "8, which the driver lacks"),
        ([], {"LP_NUM_THREADS": "1"}, offered_for(one_thread), "the rule's count for one thread"),
    ]
    failures = []
    for arguments, settings, expected, what in cases:
        got, _ = samples_of_run(arguments + ["/s"], settings)
        if got != expected:
            failures.append("%s (%s %s): %d samples, not %d" % (what, settings, arguments, got,
                                                                expected))
    # A setting that is no count is said so once, and the layer chooses.
    got, text = samples_of_run(["/s"], {"LUMORA_SAMPLES": "lots"})
    if got != offered_for(processors) or 'LUMORA_SAMPLES="lots" is none of' not in text:
        failures.append("LUMORA_SAMPLES=lots: %d samples, not %d; it wrote %r"
                        % (got, offered_for(processors), text))
    # An embedded run: the rule counts the host window's pixels.
    connection, host = host_window(640, 480)
    try:
        got, _ = samples_of_run(["--window-id", hex(host)])
        expected = offered_for(rule_samples(640 * 480))
        if got != expected:
            failures.append("in a 640x480 host window: %d samples, not %d" % (got, expected))
    finally:
        connection.close()
    check(not failures, "; ".join(failures))


def shown_frame(picture, frame):
    """The screen once it shows the frame the held saver has handed over."""
    def shown():
        image = picture()
        grey = image.convert("L")
        return image if frame_shown_by(grey.getpixel, *image.size) else None
    try:
        return wait_until("frame %d on the screen" % frame, shown)
    except TimedOut as timed_out:
        raise Failure(str(timed_out))


def held_frames(arguments, picture, frames, env=None):
    """The saver's samples and its first `frames` frames as the screen shows
    them, each read while the saver is held after it."""
    saver = Saver(arguments, env=env, pause=frames)
    try:
        samples = saver.samples()
        shown = []
        for frame in range(1, frames + 1):
            saver.wait_until_held(frame)
            shown.append(shown_frame(picture, frame))
            saver.resume()
        saver.end()
        return samples, shown
    finally:
        saver.close()


def held_first_frame(arguments, picture, env=None):
    samples, frames = held_frames(arguments, picture, 1, env)
    return samples, frames[0]


def compare_edges(picture, env=None):
    expected = offered_for(rule_samples(WIDTH * HEIGHT))
    check(expected == 4, "the rule gives %d samples at %dx%d on this machine, too few to see "
          "antialiased edges" % (expected, WIDTH, HEIGHT))
    samples, frame = held_first_frame(["/s"], picture, env)
    check(samples == expected, "the window got %d samples, not the rule's %d" % (samples,
                                                                                  expected))
    counted, partial = edge_ends(frame)
    single_samples, single = held_first_frame(["--samples", "0", "/s"], picture, env)
    check(single_samples == 0, "--samples 0: the window got %d samples" % single_samples)
    single_counted, single_partial = edge_ends(single)
    # The same pose: the silhouette crosses as many rows either way.
    check(abs(counted - single_counted) <= counted // 50,
          "the silhouettes differ: %d row ends with samples, %d without"
          % (counted, single_counted))
    check(counted > 0 and partial * 2 > counted,
          "%d of %d row ends of the silhouette partly covered with %d samples, not most"
          % (partial, counted, samples))
    check(single_partial == 0, "%d of %d row ends partly covered with --samples 0, not none"
          % (single_partial, single_counted))
    print("%d samples: %d of %d row ends partly covered; --samples 0: %d of %d"
          % (samples, partial, counted, single_partial, single_counted))


# The rim in the picture of the edges (--crops): the part of frame 360 where
# the milled rim stands against the background, enlarged four times.
CROP_FRAME = 360
CROP_BOX = (690, 140, 850, 260)
CROP_SCALE = 4


def crops(picture, out):
    """Frame CROP_FRAME's rim with no samples and with 4, side by side."""
    from PIL import Image, ImageDraw
    parts = []
    for samples in (0, 4):
        saver = Saver(["--samples", str(samples), "/s"], pause="%d-%d" % (CROP_FRAME, CROP_FRAME))
        try:
            saver.wait_until_held(CROP_FRAME)
            frame = shown_frame(picture, CROP_FRAME)
            saver.end()
        finally:
            saver.close()
        width, height = CROP_BOX[2] - CROP_BOX[0], CROP_BOX[3] - CROP_BOX[1]
        parts.append((samples, frame.crop(CROP_BOX).resize(
            (width * CROP_SCALE, height * CROP_SCALE), Image.NEAREST)))
    gap = 8
    width, height = parts[0][1].size
    sheet = Image.new("RGB", (2 * width + gap, height), (255, 255, 255))
    draw = ImageDraw.Draw(sheet)
    for index, (samples, part) in enumerate(parts):
        sheet.paste(part, (index * (width + gap), 0))
        draw.text((index * (width + gap) + 10, 10), "--samples %d" % samples, fill=(255, 255, 255))
    sheet.save(out)


def x11_edges():
    from Xlib import display as xdisplay
    from x_screen import screen_picture
    connection = xdisplay.Display()
    root = connection.screen().root
    try:
        compare_edges(lambda: screen_picture(root, 0, 0, WIDTH, HEIGHT))
        if Options.crops:
            crops(lambda: screen_picture(root, 0, 0, WIDTH, HEIGHT), Options.crops)
    finally:
        connection.close()


def sway_edges():
    from wayland_compositor import CompositorError, Sway
    try:
        with Sway(outputs=1, mode="%dx%d" % (WIDTH, HEIGHT)) as sway:
            output = sway.output_names()[0]
            compare_edges(lambda: sway.picture(output), env=sway.client_env())
            # EGL tells the software driver too: one thread affords no samples.
            got, _ = samples_of_run(["/s"], {"LP_NUM_THREADS": "1"}, sway.client_env())
            expected = offered_for(rule_samples(WIDTH * HEIGHT, threads=1))
            check(got == expected, "with LP_NUM_THREADS=1: %d samples, not the rule's %d"
                  % (got, expected))
    except CompositorError as error:
        raise Failure(str(error))


def x11_seam():
    """The seam's single black pixels in the first 30 frames, with 4
    samples and with none."""
    from Xlib import display as xdisplay
    from x_screen import screen_picture
    connection = xdisplay.Display()
    root = connection.screen().root
    size = root.get_geometry()
    counts = {}
    try:
        for asked in (4, 0):
            samples, frames = held_frames(["--samples", str(asked), "/s"],
                                          lambda: screen_picture(root, 0, 0, size.width,
                                                                 size.height), SEAM_FRAMES)
            check(samples == asked, "--samples %d: the window got %d samples" % (asked, samples))
            counts[samples] = [len(seam_pixels(frame)) for frame in frames]
    finally:
        connection.close()
    for samples, per_frame in sorted(counts.items()):
        print("%d samples: %d seam pixels in frames 1 to %d (per frame: %s)"
              % (samples, sum(per_frame), SEAM_FRAMES, " ".join(str(n) for n in per_frame)))
    # The counter sees the seam in these frames drawn with one sample; the
    # samples of the edges cover it.
    check(sum(counts[0]) > 0, "no seam pixel in the single-sampled frames: the count saw nothing")
    check(sum(counts[4]) == 0, "%d seam pixels with 4 samples" % sum(counts[4]))


CASES = {"x11-samples": x11_samples, "x11-edges": x11_edges, "sway-edges": sway_edges,
         "x11-seam": x11_seam}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--saver", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--rule", required=True)
    parser.add_argument("--crops", help="x11-edges: where to save the rim with 0 and 4 samples")
    args = parser.parse_args()
    Options.saver, Options.probe, Options.rule = args.saver, args.probe, args.rule
    Options.crops = args.crops
    return run_case(CASES[args.case])


if __name__ == "__main__":
    sys.exit(main())

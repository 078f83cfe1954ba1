#!/usr/bin/env python3
"""The real saver under a private X server (run through with-xvfb.sh).

Each case copies the executable and its Velantrix folder into a temporary
folder, starts "lumora /s" there under strace (which records every file the
process opens), watches the screen with screenshots and ends the run with a
key press, as a user would.

Cases:
  coin               the coin appears face-on, about two thirds of the screen
                     high, with bump-mapped highlights; a key ends it with 0
  missing-extension  GL_ATI_envmap_bumpmap hidden: the "Error" box, no frame,
                     no texture file opened; dismissing it exits with 0
  missing-spheremap  spheremap.png removed: the saver still starts and runs
  only-arb-combine   GL_EXT_texture_env_combine hidden: the gate passes
  only-ext-combine   GL_ARB_texture_env_combine hidden: the gate passes
  no-combine         both combine names hidden: the "Error" box
"""

import argparse
import io
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops, ImageFilter, ImageStat
from Xlib import display as xdisplay
from Xlib.ext import damage

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from wait_until import TimedOut, wait_until  # noqa: E402
from case_checks import Failure, check, run_case  # noqa: E402
from x_screen import DAMAGE_MORE, frame_shown_by, screen_picture  # noqa: E402

TIMEOUT = 30.0
OVERRIDE = "LUMORA_EXTENSION_OVERRIDE"


def screenshot():
    data = subprocess.run(["import", "-window", "root", "png:-"], check=True,
                          capture_output=True).stdout
    return Image.open(io.BytesIO(data)).convert("RGB")


def shown_saver_window():
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "ROZU"],
                         capture_output=True, text=True).stdout.split()
    return int(out[0]) if out else None


class FrameWatch:
    """The screen read by a client of the test's own the moment a drawing
    into a window is reported (DAMAGE): a few pixels tell whether it shows a
    frame, and one request then reads the whole screen at once, so the
    picture shows that frame or one soon after, however long a screenshot
    program would take to start."""

    def __init__(self, window):
        self.display = xdisplay.Display()
        self.display.damage_query_version()
        self.display.create_resource_object("window", window).damage_create(
            damage.DamageReportRawRectangles)
        self.display.sync()
        self.notify = self.display.extension_event.DamageNotify
        self.root = self.display.screen().root

    def close(self):
        self.display.close()

    def picture(self, x, y, width, height):
        return screen_picture(self.root, x, y, width, height)

    def gray_at(self, point):
        return luminance(self.picture(point[0], point[1], 1, 1)).getpixel((0, 0))

    def new_frame(self):
        """The screen if it shows a frame drawn since the last call, else None."""
        select.select([self.display.fileno()], [], [], 0.05)
        drawn = False
        while self.display.pending_events():
            event = self.display.next_event()
            drawn = drawn or (event.type == self.notify and not event.level & DAMAGE_MORE)
        if not drawn:
            return None
        size = self.root.get_geometry()
        if not frame_shown_by(self.gray_at, size.width, size.height):
            return None
        return self.picture(0, 0, size.width, size.height)


def luminance(image):
    return image.convert("L")


def frame_drawn(image):
    """A frame clears to black: the corners are black and the centre is not."""
    return frame_shown_by(luminance(image).getpixel, *image.size)


# Four patches where the start pose shows the coin's face, clear of a
# message box in the middle of the screen.
def face_patches(image):
    w, h = image.size
    cx, cy = w // 2, h // 2
    d = int(0.27 * h)  # well inside the face's radius of about a third of the height
    s = 24
    boxes = [(cx - d - s, cy - s, cx - d + s, cy + s), (cx + d - s, cy - s, cx + d + s, cy + s),
             (cx - s, cy - d - s, cx + s, cy - d + s), (cx - s, cy + d - s, cx + s, cy + d + s)]
    return [image.crop(b) for b in boxes]


def uniform(patch):
    return all(hi - lo <= 3 for lo, hi in patch.getextrema())


class Saver:
    """One run of the saver from a private copy of its folder."""

    def __init__(self, saver, data, override=None, remove=(), flatten=()):
        self.dir = tempfile.mkdtemp(prefix="lumora-e2e-")
        self.exe = os.path.join(self.dir, "lumora")
        shutil.copy2(saver, self.exe)
        shutil.copytree(data, os.path.join(self.dir, "Velantrix"))
        for name in remove:
            os.remove(os.path.join(self.dir, "Velantrix", name))
        for name in flatten:  # du = dv = 0 everywhere: no bumps
            path = os.path.join(self.dir, "Velantrix", name)
            with Image.open(path) as image:
                size = image.size
            Image.new("RGB", size, (0, 0, 0)).save(path)
        self.trace = os.path.join(self.dir, "open.trace")
        env = dict(os.environ)
        env.pop(OVERRIDE, None)
        if override is not None:
            env[OVERRIDE] = override
        # Started from elsewhere: the saver must find its data beside itself.
        self.process = subprocess.Popen(
            ["strace", "-f", "-qq", "-e", "trace=open,openat,openat2", "-o", self.trace,
             self.exe, "/s"], cwd="/", env=env, start_new_session=True)

    def running(self):
        return self.process.poll() is None

    def wait_for(self, predicate, what, seen=None):
        """predicate()'s first true answer; fails if the saver exits first."""
        def look():
            check(self.running(), "saver exited (code %s) while waiting for %s"
                  % (self.process.returncode, what))
            return predicate()
        try:
            return wait_until(what, look, seen, TIMEOUT)
        except TimedOut as timed_out:
            raise Failure(str(timed_out))

    def wait_for_frame(self):
        """The screen as the first frames show it: the coin in its start pose."""
        window = self.wait_for(shown_saver_window, "the saver window")
        watch = FrameWatch(window)
        try:
            return self.wait_for(watch.new_frame, "the first frame")
        finally:
            watch.close()

    def wait_for_error_box(self):
        def find():
            out = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Error$"],
                                 capture_output=True, text=True).stdout.split()
            return out[0] if out else None
        return self.wait_for(find, 'the "Error" box')

    def exit_code(self):
        try:
            return self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            raise Failure("saver did not exit")

    def opened(self):
        """(path, succeeded) for every file open the process attempted."""
        result = []
        with open(self.trace) as trace:
            for line in trace:
                if '"' not in line:
                    continue
                path = line.split('"')[1]
                result.append((path, "= -1" not in line))
        return result

    def opened_data(self):
        return [(p, ok) for p, ok in self.opened() if "Velantrix" in p]

    def close(self):
        # strace and the saver share a process group of their own.
        try:
            os.killpg(self.process.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        self.process.wait()
        shutil.rmtree(self.dir, ignore_errors=True)


def shot_if(condition):
    """A screenshot if it meets the condition, else None."""
    image = screenshot()
    return image if condition(image) else None


def press_key():
    subprocess.run(["xdotool", "key", "--clearmodifiers", "space"], check=True)


def window_geometry(window):
    """(left, top, width, height) of a window on the screen."""
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], check=True,
                         capture_output=True, text=True).stdout
    values = dict(line.split("=", 1) for line in out.split())
    return tuple(int(values[key]) for key in ("X", "Y", "WIDTH", "HEIGHT"))


def colour_count(image, left, top, width, height):
    colours = image.crop((left, top, left + width, top + height)).getcolors(1 << 24)
    return len(colours) if colours is not None else 0


def coin_extent(image):
    """Bounding box of the lit pixels on the black background."""
    mask = luminance(image).point(lambda v: 255 if v > 12 else 0)
    return mask.getbbox()


MESSAGE = ("This screensaver requires the following OpenGL extensions:\n\n"
           "GL_ARB_multitexture\n"
           "GL_ARB_texture_env_combine or GL_EXT_texture_env_combine\n"
           "GL_ATI_envmap_bumpmap\n\n"
           "Updating the drivers may solve the problem")
DUDV_FILES = ("coinFrontDUDV.png", "coinBackDUDV.png", "coinSideDUDV.png")


def face_region(image):
    w, h = image.size
    r = 0.3 * h
    return luminance(image).crop((int(w / 2 - r), int(h / 2 - r), int(w / 2 + r), int(h / 2 + r)))


def edge_energy(image):
    """Mean edge strength across the face: the fine relief the du/dv images add."""
    return ImageStat.Stat(face_region(image).filter(ImageFilter.FIND_EDGES)).mean[0]


def first_frame(args, **options):
    saver = Saver(args.saver, args.data, **options)
    try:
        return saver.wait_for_frame()
    finally:
        saver.close()


def case_coin(args):
    saver = Saver(args.saver, args.data)
    try:
        image = saver.wait_for_frame()
        if args.screenshot:
            image.save(args.screenshot)
        w, h = image.size
        box = coin_extent(image)
        check(box is not None, "nothing lit on the screen")
        left, top, right, bottom = box
        width, height = right - left, bottom - top
        # 75 degrees of view, the face 95 units away, radius 50: 0.686 of the height.
        print("coin box %s: %.3f of the height, width/height %.3f" % (box, height / h,
                                                                         width / height))
        check(0.62 <= height / h <= 0.75, "coin is %.3f of the screen height" % (height / h))
        check(0.9 <= width / height <= 1.1, "coin is not face-on: %dx%d" % (width, height))
        check(abs((left + right) / 2 - w / 2) < 0.03 * w and abs((top + bottom) / 2 - h / 2) <
              0.03 * h, "coin is off centre: %s" % (box,))

        # Bump-mapped environment: bright, small-scale highlights across the face.
        face = face_region(image)
        stat = ImageStat.Stat(face)
        histogram = face.histogram()
        bright = sum(histogram[220:]) / sum(histogram)
        print("face: mean %.1f, deviation %.1f, bright fraction %.4f" % (stat.mean[0],
                                                                         stat.stddev[0], bright))
        check(stat.stddev[0] > 25, "face has too little contrast for bump highlights")
        check(bright > 0.002, "no highlights on the face")
        check(not any(uniform(p) for p in face_patches(image)), "a part of the face is flat")

        opened = saver.opened_data()
        check(len([p for p, ok in opened if ok]) == 7, "not all seven files read: %s" % opened)

        press_key()
        code = saver.exit_code()
        check(code == 0, "exit code %d after a key press" % code)
    finally:
        saver.close()

    # The same coin with flat du/dv images shows only the colour images' own
    # detail and a smooth reflection: the relief's highlights come from the bumps.
    flat = first_frame(args, flatten=DUDV_FILES)
    bumped, smooth = edge_energy(image), edge_energy(flat)
    print("edge energy: %.2f with bumps, %.2f with flat du/dv" % (bumped, smooth))
    check(bumped > 1.8 * smooth, "the du/dv images add no relief to the reflection")


def case_error_box(args, override):
    saver = Saver(args.saver, args.data, override=override)
    try:
        box = saver.wait_for_error_box()
        text = subprocess.run(["xprop", "-id", box, "_LUMORA_MESSAGE_TEXT"], capture_output=True,
                              text=True).stdout.strip()
        # xprop shows each line feed as \n.
        expected = '_LUMORA_MESSAGE_TEXT(UTF8_STRING) = "%s"' % MESSAGE.replace("\n", "\\n")
        check(text == expected,
              "unexpected message: " + text)
        # The box paints in its modal loop, after everything the saver drew
        # and every paint it had waiting; the server carries out a client's
        # requests in order, so any frame drawn before is on screen with it.
        left, top, width, height = window_geometry(box)
        image = saver.wait_for(
            lambda: shot_if(lambda shot: colour_count(shot, left, top, width, height) > 2),
            "the box's text and button")
        # Behind the box the saver window shows black (the layer's, not the
        # class brush's white), and no frame: the coin's face would light
        # the patches around the box.
        check(all(uniform(p) for p in face_patches(image)), "something drawn behind the box")
        check(all(max(hi for _, hi in p.getextrema()) <= 4 for p in face_patches(image)),
              "the saver window behind the box is not black")

        # The box holds the keyboard grab over the saver: a real key press reaches it.
        subprocess.run(["xdotool", "key", "--clearmodifiers", "Return"], check=True)
        code = saver.exit_code()
        check(code == 0, "exit code %d after dismissing the box" % code)
        opened = saver.opened_data()
        check(not opened, "texture files opened: %s" % opened)
    finally:
        saver.close()


def case_missing_spheremap(args):
    saver = Saver(args.saver, args.data, remove=("spheremap.png",))
    try:
        first = saver.wait_for_frame()
        # The coin turns from frame to frame: a changed picture shows that
        # the saver went on drawing.
        later = saver.wait_for(
            lambda: shot_if(lambda shot: ImageChops.difference(shot, first).getbbox()),
            "a later frame without the sphere map")
        check(saver.running(), "saver stopped without its sphere map")
        check(frame_drawn(later), "no coin on screen in a later frame")
        opened = saver.opened_data()
        sphere = [ok for p, ok in opened if p.endswith("spheremap.png")]
        check(sphere and not any(sphere), "spheremap.png was not looked for: %s" % opened)
        check(len([p for p, ok in opened if ok]) == 6, "the other six not read: %s" % opened)
        press_key()
        code = saver.exit_code()
        check(code == 0, "exit code %d" % code)
    finally:
        saver.close()


def case_gate_passes(args, override):
    saver = Saver(args.saver, args.data, override=override)
    try:
        saver.wait_for_frame()
        out = subprocess.run(["xdotool", "search", "--name", "^Error$"], capture_output=True,
                             text=True).stdout
        check(not out.strip(), "an error box appeared")
        press_key()
        code = saver.exit_code()
        check(code == 0, "exit code %d" % code)
    finally:
        saver.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--saver", required=True)
    parser.add_argument("--data", required=True)
    parser.add_argument("--screenshot")
    args = parser.parse_args()
    cases = {
        "coin": lambda: case_coin(args),
        "missing-extension": lambda: case_error_box(args, "-GL_ATI_envmap_bumpmap"),
        "no-combine": lambda: case_error_box(
            args, "-GL_ARB_texture_env_combine -GL_EXT_texture_env_combine"),
        "missing-spheremap": lambda: case_missing_spheremap(args),
        "only-arb-combine": lambda: case_gate_passes(args, "-GL_EXT_texture_env_combine"),
        "only-ext-combine": lambda: case_gate_passes(args, "-GL_ARB_texture_env_combine"),
    }
    return run_case(cases[args.case])


if __name__ == "__main__":
    sys.exit(main())

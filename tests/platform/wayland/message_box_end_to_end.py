#!/usr/bin/env python3
"""The Wayland message box on a headless compositor of the test's own.

Each case starts sway headless (pixman, no input devices, one 800x600
output) with a private XDG_RUNTIME_DIR, shows a box through the tests'
client program (message_box_client.cpp) and looks at it from outside: the
compositor's tree (app_id, title, place), its picture (grim), keys typed
through the virtual keyboard (wtype).

Cases:
  picture       the box shows as a floating window with its title, and its
                picture is the client's offscreen drawing of the same box,
                with dark text in the text's rectangle
  picture-hidpi the same on an output of scale 2: drawn at twice the size,
                pixel for pixel, not scaled up by the compositor
  key-Return, key-Escape, key-space
                the key dismisses the box and the client goes on
  other-key     a key that is not one of those leaves the box open; an end
                signal then closes it, and the client sees the signal as its
                own
"""

import argparse
import glob
import io
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from wait_until import wait_until  # noqa: E402

APP_ID = "lumora-message-box"
TEXT = "Lumora needs an OpenGL driver\\nthat can draw bump maps."
CAPTION = "Box on Wayland"
OUTPUT = "HEADLESS-1"


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


class HeadlessSway:
    """sway on the headless backend. It refuses to run as root, so under root
    it runs as nobody, in a runtime folder of its own that nobody owns; the
    test's clients (root) still connect."""

    def __init__(self, scale=1):
        self.runtime = tempfile.mkdtemp(prefix="lumora-sway-")
        config = os.path.join(self.runtime, "config")
        with open(config, "w") as f:
            f.write("xwayland disable\n")
            f.write("output %s resolution 800x600 scale %d\n" % (OUTPUT, scale))
        command = ["sway", "-c", config]
        if os.geteuid() == 0:
            os.chown(self.runtime, 65534, 65534)
            os.chown(config, 65534, 65534)
            command = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups"] + command
        self.log = open(os.path.join(self.runtime, "sway.log"), "w")
        environment = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "XDG_RUNTIME_DIR": self.runtime,
            "WLR_BACKENDS": "headless",
            "WLR_RENDERER": "pixman",
            "WLR_LIBINPUT_NO_DEVICES": "1",
        }
        self.process = subprocess.Popen(command, env=environment, stdout=self.log,
                                        stderr=subprocess.STDOUT, start_new_session=True)
        self.socket = wait_until("sway's Wayland socket", self._wayland_socket,
                                 seen=self._state)
        self.ipc = wait_until("sway's IPC socket", self._ipc_socket, seen=self._state)
        self.env = dict(os.environ, XDG_RUNTIME_DIR=self.runtime, WAYLAND_DISPLAY=self.socket,
                        SWAYSOCK=self.ipc)
        self.env.pop("DISPLAY", None)
        wait_until("the output " + OUTPUT, lambda: OUTPUT in self.msg("-t", "get_outputs"),
                   seen=self._state)
        self.keyboard = None

    def _wayland_socket(self):
        for path in sorted(glob.glob(os.path.join(self.runtime, "wayland-*"))):
            if not path.endswith(".lock"):
                return os.path.basename(path)
        return None

    def _ipc_socket(self):
        found = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))
        return found[0] if found else None

    def _state(self):
        if self.process.poll() is not None:
            return "sway exited with %s" % self.process.returncode
        return "folder holds %s" % os.listdir(self.runtime)

    def msg(self, *arguments):
        result = subprocess.run(["swaymsg", "-s", self.ipc] + list(arguments),
                                capture_output=True, text=True)
        return result.stdout if result.returncode == 0 else ""

    def views(self):
        found = []

        def walk(node):
            if node.get("app_id") is not None or node.get("shell") is not None:
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)

        text = self.msg("-t", "get_tree")
        if text:
            walk(json.loads(text))
        return found

    def hold_keyboard(self):
        """The seat has no keyboard of its own: a virtual keyboard held for the
        whole case gives it one before the box asks, so that the keys typed
        later reach a keyboard the box already has."""
        self.keyboard = subprocess.Popen(["wtype", "-s", "600000"], env=self.env)
        wait_until("the held virtual keyboard",
                   lambda: '"keyboard"' in self.msg("-r", "-t", "get_inputs"),
                   seen=lambda: self.msg("-t", "get_inputs"))

    def type_key(self, key):
        subprocess.run(["wtype", "-k", key], env=self.env, check=True, timeout=60)

    def picture(self):
        data = subprocess.run(["grim", "-o", OUTPUT, "-t", "png", "-"], env=self.env,
                              capture_output=True, check=True, timeout=60).stdout
        return Image.open(io.BytesIO(data)).convert("RGB")

    def close(self):
        if self.keyboard is not None:
            self.keyboard.kill()
            self.keyboard.wait()
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGTERM)
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                os.killpg(self.process.pid, signal.SIGKILL)
                self.process.wait()
        self.log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)


class Box:
    """The client showing one box; its first line of output is the layout."""

    def __init__(self, client, sway, text=TEXT, caption=CAPTION):
        self.process = subprocess.Popen([client, "show", text, caption], env=sway.env,
                                        stdout=subprocess.PIPE, text=True)
        words = self.process.stdout.readline().split()
        check(len(words) == 13 and words[0] == "layout", "no layout from the client: %s" % words)
        self.width, self.height = int(words[1]), int(words[2])
        self.text_rectangle = tuple(int(w) for w in words[4:8])
        self.button = tuple(int(w) for w in words[9:13])
        self.sway = sway

    def view(self):
        for view in self.sway.views():
            if view.get("app_id") == APP_ID and view.get("visible"):
                return view
        return None

    def wait_shown(self):
        view = wait_until("the box in sway's tree", self.view,
                          seen=lambda: [(v.get("app_id"), v.get("name")) for v in self.sway.views()])
        return view

    def wait_focused(self):
        return wait_until("the box holding the keyboard focus",
                          lambda: (self.view() or {}).get("focused"),
                          seen=lambda: self.view())

    def finish(self, seconds=30):
        try:
            rest, _ = self.process.communicate(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.communicate()
            raise Failure("the box was still open after %g s" % seconds)
        return self.process.returncode, rest.strip()

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.communicate()


def reference_picture(client, scale):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "box.png")
        subprocess.run([client, "render", TEXT, CAPTION, str(scale), path], check=True)
        return Image.open(path).convert("RGB")


def content_place(view):
    """Where the box's own surface lies on the output, in logical units."""
    rect, inner = view["rect"], view["window_rect"]
    return rect["x"] + inner["x"], rect["y"] + inner["y"], inner["width"], inner["height"]


def differing_pixels(a, b):
    difference = ImageChops.difference(a, b).convert("L").point(lambda v: 255 if v > 8 else 0)
    return sum(1 for v in difference.getdata() if v)


def dark_pixels(image, rectangle, scale):
    x, y, width, height = (v * scale for v in rectangle)
    area = image.crop((x, y, x + width, y + height)).convert("L")
    return sum(1 for v in area.getdata() if v < 100)


def case_picture(client, scale):
    sway = HeadlessSway(scale=scale)
    box = None
    try:
        reference = reference_picture(client, scale)
        box = Box(client, sway)
        check(reference.size == (box.width * scale, box.height * scale),
              "the offscreen picture is %s for a %dx%d box" % (reference.size, box.width, box.height))
        view = box.wait_shown()
        check(view.get("name") == CAPTION, "the box's title is %r" % view.get("name"))
        check(view.get("type") == "floating_con", "the box is a %s, not floating" % view.get("type"))
        x, y, width, height = content_place(view)
        check((width, height) == (box.width, box.height),
              "sway gives the box %dx%d for its %dx%d" % (width, height, box.width, box.height))

        last = {}

        def shown_as_drawn():
            picture = sway.picture()
            last["shown"] = picture.crop((x * scale, y * scale, (x + width) * scale,
                                          (y + height) * scale))
            last["differing"] = differing_pixels(last["shown"], reference)
            return last["differing"] == 0

        wait_until("the box's picture on the output to be its offscreen drawing", shown_as_drawn,
                   seen=lambda: "%d of %d pixels differ" % (last.get("differing", -1),
                                                           reference.size[0] * reference.size[1]))
        dark = dark_pixels(last["shown"], box.text_rectangle, scale)
        check(dark >= 100 * scale * scale,
              "only %d dark pixels in the text's rectangle %s" % (dark, box.text_rectangle))
    finally:
        if box is not None:
            box.kill()
        sway.close()


def case_key(client, key):
    sway = HeadlessSway()
    box = None
    try:
        sway.hold_keyboard()
        box = Box(client, sway)
        box.wait_shown()
        box.wait_focused()
        sway.type_key(key)
        code, rest = box.finish()
        check((code, rest) == (0, "dismissed"),
              "after %s the client ended with %s, saying %r" % (key, code, rest))
        wait_until("the box gone from sway's tree", lambda: box.view() is None,
                   seen=lambda: box.view())
    finally:
        if box is not None:
            box.kill()
        sway.close()


def case_other_key(client):
    sway = HeadlessSway()
    box = None
    try:
        sway.hold_keyboard()
        box = Box(client, sway)
        box.wait_shown()
        box.wait_focused()
        # wtype has made sure the compositor took the keys before it ends,
        # so they have been sent to the box before the signal.
        for key in ("x", "Tab", "F1"):
            sway.type_key(key)
        box.process.send_signal(signal.SIGTERM)
        code, rest = box.finish()
        check((code, rest) == (0, "ended"),
              "after other keys and SIGTERM the client ended with %s, saying %r" % (code, rest))
    finally:
        if box is not None:
            box.kill()
        sway.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--client", required=True)
    args = parser.parse_args()
    cases = {
        "picture": lambda: case_picture(args.client, 1),
        "picture-hidpi": lambda: case_picture(args.client, 2),
        "key-Return": lambda: case_key(args.client, "Return"),
        "key-Escape": lambda: case_key(args.client, "Escape"),
        "key-space": lambda: case_key(args.client, "space"),
        "other-key": lambda: case_other_key(args.client),
    }
    try:
        cases[args.case]()
    except Failure as failure:
        print("FAIL: %s" % failure, file=sys.stderr)
        return 1
    print("ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())

#!/usr/bin/env python3
"""The Wayland message box on a headless compositor of the test's own.

Each case starts sway headless (tests/support/wayland_compositor.py: one
800x600 output, a private XDG_RUNTIME_DIR), shows a box through the tests'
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
  click         a click on OK (the tests' virtual pointer) dismisses it
  click-beside  a press on OK released beside it, or a press beside it
                released on OK, leaves it open; an end signal closes it
  over-saver    over a black overlay surface holding the keyboard (what the
                saver is), the box is an overlay surface with its own title
                bar, centred, drawn as offscreen; Return dismisses it
  weston        on weston, without the layer shell, the box over the saver is
                a plain window drawn as offscreen; an end signal closes it
"""

import argparse
import os
import signal
import subprocess
import sys
import tempfile

from PIL import Image, ImageChops

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from wait_until import wait_until  # noqa: E402
from case_checks import Failure, check, run_case  # noqa: E402
from wayland_compositor import Pointer, Sway, Weston  # noqa: E402

APP_ID = "lumora-message-box"
TEXT = "Lumora needs an OpenGL driver\\nthat can draw bump maps."
CAPTION = "Box on Wayland"
OUTPUT = "HEADLESS-1"
# The OK button's edge, a colour nothing else on the screen has.
EDGE_BLUE = (0x00, 0x78, 0xD7)


def views(sway):
    found = []

    def walk(node):
        if node.get("app_id") is not None or node.get("shell") is not None:
            found.append(node)
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            walk(child)

    walk(sway.tree())
    return found


class Box:
    """The client showing one box; its first line of output is the layout."""

    def __init__(self, client, sway, over_saver=False):
        command = [client, "show", TEXT, CAPTION] + (["over-saver"] if over_saver else [])
        self.process = subprocess.Popen(command, env=sway.client_env(),
                                        stdout=subprocess.PIPE, text=True)
        words = self.process.stdout.readline().split()
        check(len(words) == 13 and words[0] == "layout", "no layout from the client: %s" % words)
        self.width, self.height = int(words[1]), int(words[2])
        self.text_rectangle = tuple(int(w) for w in words[4:8])
        self.button = tuple(int(w) for w in words[9:13])
        self.sway = sway

    def view(self):
        for view in views(self.sway):
            if view.get("app_id") == APP_ID and view.get("visible"):
                return view
        return None

    def wait_shown(self):
        view = wait_until("the box in sway's tree", self.view,
                          seen=lambda: [(v.get("app_id"), v.get("name")) for v in views(self.sway)])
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


def reference_picture(client, scale, over_saver=False):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "box.png")
        subprocess.run([client, "render", TEXT, CAPTION, str(scale), path]
                       + (["over-saver"] if over_saver else []), check=True)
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


def case_picture(args, scale):
    with Sway(mode="800x600") as sway:
        if scale != 1:
            sway.swaymsg("output", OUTPUT, "scale", str(scale))
            wait_until("the output at scale %d" % scale,
                       lambda: sway.outputs()[0].get("scale") == scale,
                       seen=lambda: sway.outputs()[0].get("scale"))
        reference = reference_picture(args.client, scale)
        box = Box(args.client, sway)
        try:
            check(reference.size == (box.width * scale, box.height * scale),
                  "the offscreen picture is %s for a %dx%d box"
                  % (reference.size, box.width, box.height))
            view = box.wait_shown()
            check(view.get("name") == CAPTION, "the box's title is %r" % view.get("name"))
            check(view.get("type") == "floating_con",
                  "the box is a %s, not floating" % view.get("type"))
            x, y, width, height = content_place(view)
            check((width, height) == (box.width, box.height),
                  "sway gives the box %dx%d for its %dx%d" % (width, height, box.width, box.height))

            last = {}

            def shown_as_drawn():
                picture = sway.picture(OUTPUT)
                last["shown"] = picture.crop((x * scale, y * scale, (x + width) * scale,
                                              (y + height) * scale))
                last["differing"] = differing_pixels(last["shown"], reference)
                return last["differing"] == 0

            wait_until("the box's picture on the output to be its offscreen drawing",
                       shown_as_drawn,
                       seen=lambda: "%d of %d pixels differ" % (
                           last.get("differing", -1), reference.size[0] * reference.size[1]))
            dark = dark_pixels(last["shown"], box.text_rectangle, scale)
            check(dark >= 100 * scale * scale,
                  "only %d dark pixels in the text's rectangle %s" % (dark, box.text_rectangle))
        finally:
            box.kill()


def case_key(args, key):
    with Sway(mode="800x600") as sway:
        holder = sway.hold_keyboard()
        box = Box(args.client, sway)
        try:
            box.wait_shown()
            box.wait_focused()
            sway.type_key(key)
            code, rest = box.finish()
            check((code, rest) == (0, "dismissed"),
                  "after %s the client ended with %s, saying %r" % (key, code, rest))
            wait_until("the box gone from sway's tree", lambda: box.view() is None,
                       seen=lambda: box.view())
        finally:
            box.kill()
            holder.close()


def case_other_key(args):
    with Sway(mode="800x600") as sway:
        holder = sway.hold_keyboard()
        box = Box(args.client, sway)
        try:
            box.wait_shown()
            box.wait_focused()
            # wtype ends once the compositor has taken its keys, so they have
            # been sent to the box before the signal is.
            for key in ("x", "Tab", "F1"):
                sway.type_key(key)
            box.process.send_signal(signal.SIGTERM)
            code, rest = box.finish()
            check((code, rest) == (0, "ended"),
                  "after other keys and SIGTERM the client ended with %s, saying %r"
                  % (code, rest))
        finally:
            box.kill()
            holder.close()


def case_click(args, on_button):
    """A click on OK dismisses the box; a press on OK released beside it, and
    a press beside it released on OK, do not: after them an end signal is
    what closes it (the pointer's events were sent before the signal)."""
    with Sway(mode="800x600") as sway:
        pointer = Pointer(args.pointer, sway)
        box = Box(args.client, sway)
        try:
            view = box.wait_shown()
            x, y, _, _ = content_place(view)
            bx, by, bwidth, bheight = box.button
            on = (x + bx + bwidth // 2, y + by + bheight // 2)
            beside = (x + bx - 10, y + by + bheight // 2)
            if on_button:
                pointer.to(OUTPUT, *on)
                pointer.click()
                expected = "dismissed"
            else:
                pointer.to(OUTPUT, *on)
                pointer.send("press 272")
                pointer.to(OUTPUT, *beside)
                pointer.send("release 272")
                pointer.send("press 272")
                pointer.to(OUTPUT, *on)
                pointer.send("release 272")
                box.process.send_signal(signal.SIGTERM)
                expected = "ended"
            code, rest = box.finish()
            check((code, rest) == (0, expected),
                  "the client ended with %s, saying %r, not %r" % (code, rest, expected))
        finally:
            box.kill()
            pointer.close()


def case_over_saver(args):
    """Over a full-screen overlay surface that holds the keyboard (the saver's
    stand-in) the box is an overlay surface itself: centred on the output,
    with its own title bar, above the saver, and it gets the keys."""
    with Sway(mode="800x600") as sway:
        holder = sway.hold_keyboard()
        reference = reference_picture(args.client, 1, over_saver=True)
        box = Box(args.client, sway, over_saver=True)
        try:
            # Centred: the compositor rounds half a pixel either way.
            x, y = (800 - box.width) // 2, (600 - box.height) // 2
            places = [(x + dx, y + dy) for dx in (0, 1) for dy in (0, 1)]
            last = {}

            def shown_as_drawn():
                picture = sway.picture(OUTPUT)
                last["corner"] = picture.getpixel((0, 0))
                last["differing"] = min(differing_pixels(
                    picture.crop((px, py, px + box.width, py + box.height)), reference)
                    for px, py in places)
                return last["differing"] == 0 and last["corner"] == (0, 0, 0)

            wait_until("the titled box drawn centred over the black saver", shown_as_drawn,
                       seen=lambda: "%s pixels differ, the corner is %s"
                       % (last.get("differing"), last.get("corner")))
            sway.type_key("Return")
            code, rest = box.finish()
            check((code, rest) == (0, "dismissed"),
                  "after Return the client ended with %s, saying %r" % (code, rest))
        finally:
            box.kill()
            holder.close()


def case_weston(args):
    """weston has no layer shell: over the saver the box is a window of its
    own, without a title bar of its own, drawn as offscreen; an end signal
    closes it."""
    with Weston(width=800, height=600) as weston:
        reference = reference_picture(args.client, 1, over_saver=False)
        box = Box(args.client, weston, over_saver=True)
        try:
            bx, by, bwidth, bheight = box.button
            last = {}

            def shown_as_drawn():
                picture = weston.picture()
                # The button's blue edge tells where the box is.
                mask = ImageChops.difference(picture, Image.new("RGB", picture.size, EDGE_BLUE))
                edge = mask.convert("L").point(lambda v: 255 if v == 0 else 0)
                found = edge.getbbox()
                last["edge"] = found
                if found is None or (found[2] - found[0], found[3] - found[1]) != (bwidth, bheight):
                    return False
                x, y = found[0] - bx, found[1] - by
                last["differing"] = differing_pixels(
                    picture.crop((x, y, x + box.width, y + box.height)), reference)
                return last["differing"] == 0

            wait_until("the box drawn on weston as offscreen", shown_as_drawn,
                       seen=lambda: "button edge at %s, %s pixels differ"
                       % (last.get("edge"), last.get("differing")))
            box.process.send_signal(signal.SIGTERM)
            code, rest = box.finish()
            check((code, rest) == (0, "ended"),
                  "after SIGTERM the client ended with %s, saying %r" % (code, rest))
        finally:
            box.kill()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case")
    parser.add_argument("--client", required=True)
    parser.add_argument("--pointer", required=True)
    args = parser.parse_args()
    cases = {
        "picture": lambda: case_picture(args, 1),
        "picture-hidpi": lambda: case_picture(args, 2),
        "key-Return": lambda: case_key(args, "Return"),
        "key-Escape": lambda: case_key(args, "Escape"),
        "key-space": lambda: case_key(args, "space"),
        "other-key": lambda: case_other_key(args),
        "click": lambda: case_click(args, True),
        "click-beside": lambda: case_click(args, False),
        "over-saver": lambda: case_over_saver(args),
        "weston": lambda: case_weston(args),
    }
    return run_case(cases[args.case])


if __name__ == "__main__":
    sys.exit(main())

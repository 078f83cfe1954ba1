#!/usr/bin/env python3
"""The real saver on real headless compositors, each started here with a
runtime folder of its own: on sway, which offers the layer shell, `/s` draws
the coin over one output and covers the other in black; on weston, which
does not, it draws full screen. SIGTERM ends either run with exit code 0.

usage: wayland_saver_smoke.py sway|weston --saver PATH
"""

import argparse
import glob
import os
import pwd
import re
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "support"))
from wait_until import wait_until  # noqa: E402

from PIL import Image  # noqa: E402

SWAY_DESKTOP = (63, 63, 63)


class Compositor:
    def __init__(self, kind):
        self.kind = kind
        self.runtime = tempfile.mkdtemp(prefix="lumora-wayland-")
        self.process = None
        self.log = open(os.path.join(self.runtime, "compositor.log"), "w")

    def env(self):
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env["XDG_RUNTIME_DIR"] = self.runtime
        return env

    def start(self):
        env = self.env()
        if self.kind == "sway":
            # sway refuses to run as root: it runs as nobody, in a runtime
            # folder that user owns; root's clients still connect.
            nobody = pwd.getpwnam("nobody")
            os.chown(self.runtime, nobody.pw_uid, nobody.pw_gid)
            os.chmod(self.runtime, 0o700)
            config = os.path.join(self.runtime, "config")
            with open(config, "w") as out:
                out.write("output * resolution 1024x640\n")
            os.chmod(config, 0o644)
            env.update(WLR_BACKENDS="headless", WLR_RENDERER="pixman", WLR_LIBINPUT_NO_DEVICES="1",
                       HOME=self.runtime)
            command = ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
                       "sway", "-c", config]
        else:
            command = ["weston", "--backend=headless-backend.so", "--socket=wayland-9",
                       "--width=1024", "--height=640", "--idle-time=0"]
        self.process = subprocess.Popen(command, env=env, stdout=self.log, stderr=self.log)
        self.socket = wait_until("the compositor's socket", self.find_socket, self.last_log)

    def find_socket(self):
        if self.process.poll() is not None:
            raise RuntimeError("the compositor ended: " + self.last_log())
        for path in sorted(glob.glob(os.path.join(self.runtime, "wayland-*"))):
            if not path.endswith(".lock"):
                return os.path.basename(path)
        return None

    def last_log(self):
        with open(self.log.name) as log:
            return log.read()[-2000:]

    def client_env(self):
        env = self.env()
        env["WAYLAND_DISPLAY"] = self.socket
        if self.kind == "sway":
            socks = glob.glob(os.path.join(self.runtime, "sway-ipc.*.sock"))
            if socks:
                env["SWAYSOCK"] = socks[0]
        return env

    def run(self, *command):
        return subprocess.run(command, env=self.client_env(), capture_output=True, text=True,
                              timeout=60)

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=20)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)


def picture_of(compositor, output, path):
    result = compositor.run("grim", "-o", output, path)
    if result.returncode != 0:
        return None
    return Image.open(path).convert("RGB")


def coin_shown(picture):
    """A frame clears to black: the corners are black, the centre is the
    coin, and no pixel of the grey desktop is left."""
    w, h = picture.size
    corners = [picture.getpixel(p) for p in ((2, 2), (w - 3, 2), (2, h - 3), (w - 3, h - 3))]
    centre = picture.getpixel((w // 2, h // 2))
    desktop = picture.getcolors(w * h)
    grey_left = any(colour == SWAY_DESKTOP for _, colour in desktop)
    return max(max(c) for c in corners) <= 4 and max(centre) > 16 and not grey_left


def all_black(picture):
    return picture.getextrema() and max(high for _, high in picture.getextrema()) <= 4


def start_saver(compositor, saver):
    return subprocess.Popen([saver, "--wayland", "/s"], env=compositor.client_env(),
                            cwd=os.path.dirname(saver), stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)


def end_by_signal(saver):
    saver.send_signal(signal.SIGTERM)
    out, err = saver.communicate(timeout=30)
    if saver.returncode != 0:
        raise AssertionError("SIGTERM gave exit code %d; stderr: %s" % (saver.returncode, err))


def check_sway(saver_path):
    compositor = Compositor("sway")
    try:
        compositor.start()
        made = compositor.run("swaymsg", "create_output")
        if made.returncode != 0:
            raise AssertionError("swaymsg create_output: " + made.stderr + made.stdout)

        def outputs():
            listed = compositor.run("swaymsg", "-t", "get_outputs", "-r").stdout
            names = sorted(set(n for n in ("HEADLESS-1", "HEADLESS-2") if n in listed))
            return names if len(names) == 2 else None
        wait_until("two outputs", outputs)
        saver = start_saver(compositor, saver_path)
        shot = os.path.join(compositor.runtime, "shot.png")
        seen = {}

        def drawn():
            if saver.poll() is not None:
                raise AssertionError("the saver ended: " + saver.stderr.read())
            first = picture_of(compositor, "HEADLESS-1", shot)
            second = picture_of(compositor, "HEADLESS-2", shot)
            if first is None or second is None:
                return False
            seen["first"] = first.getpixel((first.size[0] // 2, first.size[1] // 2))
            seen["second"] = second.getextrema()
            return coin_shown(first) and all_black(second)
        wait_until("the coin on HEADLESS-1 and black on HEADLESS-2", drawn, lambda: str(seen),
                   seconds=60)
        end_by_signal(saver)
    finally:
        compositor.stop()


def check_weston(saver_path):
    """weston offers clients no screen capture, so the check reads the
    saver's own protocol trace (WAYLAND_DEBUG): its full-screen toplevel
    configured to the output's size, and frames the compositor asked for."""
    compositor = Compositor("weston")
    try:
        compositor.start()
        trace_path = os.path.join(compositor.runtime, "trace.log")
        trace = open(trace_path, "w")
        env = compositor.client_env()
        env["WAYLAND_DEBUG"] = "client"
        saver = subprocess.Popen([saver_path, "--wayland", "/s"], env=env,
                                 cwd=os.path.dirname(saver_path), stdout=subprocess.PIPE,
                                 stderr=trace, text=True)
        seen = {}

        def drawing():
            if saver.poll() is not None:
                raise AssertionError("the saver ended: " + open(trace_path).read()[-2000:])
            text = open(trace_path).read()
            seen["fullscreen"] = "set_fullscreen(wl_output" in text
            seen["configured"] = "xdg_toplevel@" in text and ".configure(1024, 640" in text
            seen["frames"] = len(re.findall(r"wl_callback@\d+\.done\(", text))
            return seen["fullscreen"] and seen["configured"] and seen["frames"] >= 30
        wait_until("the saver drawing full screen on weston", drawing, lambda: str(seen),
                   seconds=60)
        saver.send_signal(signal.SIGTERM)
        saver.wait(timeout=30)
        trace.close()
        if saver.returncode != 0:
            raise AssertionError("SIGTERM gave exit code %d" % saver.returncode)
    finally:
        compositor.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("compositor", choices=("sway", "weston"))
    parser.add_argument("--saver", required=True)
    args = parser.parse_args()
    (check_sway if args.compositor == "sway" else check_weston)(args.saver)
    print("ok")


if __name__ == "__main__":
    main()

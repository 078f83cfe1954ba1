"""A private Xvfb for a test script, on a display number it picks itself
(-displayfd), so that parallel tests never collide; with GLX, and the
software OpenGL the saver's tests run on. The script may stop and continue
the server (SIGSTOP, SIGCONT) to play an X server that stops answering, and
start a window manager on it."""

import os
import signal
import subprocess
import tempfile

from PIL import Image
from Xlib import X, display as xdisplay

from wait_until import wait_until

STOP_SECONDS = 20.0


class XServerError(Exception):
    pass


class PrivateXServer:
    def __init__(self, width=800, height=600):
        self.width, self.height = width, height
        self.log = tempfile.TemporaryFile(mode="w+")
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % (width, height),
             "-nolisten", "tcp", "-noreset", "+extension", "GLX"],
            pass_fds=(write_end,), stdout=self.log, stderr=subprocess.STDOUT,
            start_new_session=True)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as answer:
            number = answer.readline().strip()
        if not number:
            self.stop()
            raise XServerError("Xvfb did not start: %s" % self.log_text())
        self.name = ":" + number.decode()
        self.window_manager = None
        self.client = xdisplay.Display(self.name)

    def log_text(self):
        self.log.seek(0)
        return self.log.read()[-2000:]

    def client_env(self):
        env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "XSCREENSAVER_WINDOW"):
            env.pop(name, None)
        env["DISPLAY"] = self.name
        env["LIBGL_ALWAYS_SOFTWARE"] = "1"
        env["LP_NUM_THREADS"] = "2"
        return env

    def picture(self, x=0, y=0, width=None, height=None):
        """That part of the screen, read with one request, as RGB."""
        width = self.width if width is None else width
        height = self.height if height is None else height
        root = self.client.screen().root
        shot = root.get_image(x, y, width, height, X.ZPixmap, 0xffffffff)
        return Image.frombytes("RGB", (width, height), shot.data, "raw", "BGRX")

    def start_window_manager(self, command=("openbox",)):
        """Starts it and waits until it manages the screen (it holds the
        window manager's selection)."""
        self.window_manager = subprocess.Popen(list(command), env=self.client_env(),
                                               stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL, start_new_session=True)
        selection = self.client.intern_atom("WM_S0")
        wait_until("the window manager on %s" % self.name,
                   lambda: self.client.get_selection_owner(selection) != X.NONE)

    def pause(self):
        self.process.send_signal(signal.SIGSTOP)

    def resume(self):
        self.process.send_signal(signal.SIGCONT)

    def stop(self):
        if self.window_manager is not None and self.window_manager.poll() is None:
            self.window_manager.terminate()
            self.window_manager.wait()
        self.client.close()
        if self.process.poll() is None:
            self.resume()
            self.process.terminate()
            try:
                self.process.wait(timeout=STOP_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()

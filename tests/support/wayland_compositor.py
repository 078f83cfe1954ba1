"""Private Wayland compositors for the tests, one a test, each with a runtime
folder (XDG_RUNTIME_DIR) of its own, so that tests run side by side never
share a socket; and what the tests drive them with: pictures of an output,
keys, the tests' own pointer and window.

Headless sway (wlroots) refuses to run as root; as root it is started as
nobody, in a runtime folder owned by nobody with mode 0700, which root's
clients still reach. Run as anyone else, it runs as that user. Headless
weston runs as the caller, with the pixman renderer, and lets its
screenshooter serve every client (--debug), since it has no
zwlr_screencopy_manager_v1 for grim. Headless gnome-shell runs like sway,
with virtual monitors and D-Bus buses of its own, pictured through its
screenshot interface and laid out through mutter's display configuration.
Headless KWin runs as the caller, a copy of its program made at each start,
pictured through its screenshot interface on a session bus of its own, and
driven through its fake input.
"""

import ctypes
import io
import json
import os
import re
import shutil
import signal
import subprocess
import tempfile
import threading

from PIL import Image, ImageChops

from wait_until import WAIT_SECONDS, TimedOut, wait_until

# The grey of sway's empty desktop.
SWAY_DESKTOP = (63, 63, 63)
# The size sway gives the tests' window of this app id, floating in the top
# left corner of the output (other than the size the window asks for).
FLOATING_APP_ID = "lumora-test-window-floating"
FLOATING_WINDOW = (400, 300)
STOP_SECONDS = 20.0
PR_SET_PDEATHSIG = 1


class CompositorError(Exception):
    pass


# Looked up once here, so that a child only calls it between fork and exec.
_prctl = ctypes.CDLL(None, use_errno=True).prctl


def _end_with_parent():
    """In a child before it runs its program: it gets SIGTERM when the test
    that started it ends, however that ends (a test killed at its time-out
    included), so no compositor outlives its test; its clients then lose
    their connection and end too."""
    _prctl(PR_SET_PDEATHSIG, signal.SIGTERM)


def _running_as_root():
    return os.geteuid() == 0


def _as_nobody_when_root(command, paths=()):
    """The command as it runs for a compositor that refuses root: as root,
    run as nobody (its `paths` given to nobody first); as anyone else,
    unchanged."""
    if not _running_as_root():
        return command
    for path in paths:
        shutil.chown(path, "nobody", "nogroup")
    # The change of user clears the parent-death signal: setpriv sets it
    # again after.
    return ["setpriv", "--reuid=nobody", "--regid=nogroup", "--clear-groups",
            "--pdeathsig", "TERM"] + command


def _sockets(folder):
    try:
        names = os.listdir(folder)
    except OSError:
        return []
    return sorted(n for n in names if n.startswith("wayland-") and not n.endswith(".lock"))


def _end(process):
    """Ends a compositor's process: SIGTERM, and SIGKILL to its group if it
    has not ended after STOP_SECONDS."""
    if process is None or process.poll() is not None:
        return
    process.terminate()
    try:
        process.wait(timeout=STOP_SECONDS)
    except subprocess.TimeoutExpired:
        os.killpg(process.pid, signal.SIGKILL)
        process.wait()


def _wlroots_headless_env(runtime):
    """The environment of a wlroots compositor (sway, cage) on the headless
    backend with the software renderer and no input devices, living in
    `runtime`."""
    return {
        "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
        "HOME": runtime,
        "XDG_RUNTIME_DIR": runtime,
        "WLR_BACKENDS": "headless",
        "WLR_RENDERER": "pixman",
        "WLR_LIBINPUT_NO_DEVICES": "1",
    }


class Compositor:
    """What both compositors share: the runtime folder, the process, the
    environment a client of this compositor runs with, and the stop."""

    def __init__(self, prefix):
        self.runtime = tempfile.mkdtemp(prefix=prefix)
        os.chmod(self.runtime, 0o700)
        self.log_path = self.runtime + ".log"
        self.process = None
        # A compositor this one runs in, where it has one.
        self.parent_process = None
        self.socket = None

    def _start(self, command, env):
        self.log = open(self.log_path, "w")
        self.process = subprocess.Popen(command, env=env, stdout=self.log,
                                        stderr=subprocess.STDOUT, cwd="/",
                                        start_new_session=True, preexec_fn=_end_with_parent)

    def _wait(self, what, check, seconds=WAIT_SECONDS):
        def look():
            for process in (self.process, self.parent_process):
                if process is not None and process.poll() is not None:
                    raise CompositorError("the compositor ended (code %s) while waiting for %s: %s"
                                          % (process.returncode, what, self.log_text()))
            return check()
        try:
            return wait_until(what, look, seconds=seconds)
        except TimedOut as timed_out:
            raise CompositorError("%s; compositor log: %s" % (timed_out, self.log_text()))

    def log_text(self, tail=2000):
        try:
            with open(self.log_path) as log:
                return log.read()[-tail:]
        except OSError:
            return ""

    def client_env(self, **extra):
        """The caller's environment for a client of this compositor alone:
        no X display, this compositor's socket."""
        env = dict(os.environ)
        env.pop("DISPLAY", None)
        env.pop("SWAYSOCK", None)
        env["XDG_RUNTIME_DIR"] = self.runtime
        env["WAYLAND_DISPLAY"] = self.socket
        env.update(extra)
        return env

    def running(self):
        return self.process is not None and self.process.poll() is None

    def stop(self):
        _end(self.process)
        if self.process is not None:
            self.log.close()
        shutil.rmtree(self.runtime, ignore_errors=True)
        try:
            os.remove(self.log_path)
        except OSError:
            pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


class Sway(Compositor):
    """Headless sway with `outputs` outputs of `mode` (WIDTHxHEIGHT), named
    HEADLESS-1, HEADLESS-2, ... side by side from the left, at 60 Hz.

    With `parent` (a Sway) it runs nested instead, on the wayland backend:
    its outputs, WL-1, WL-2, ..., are windows of the parent that the parent
    floats at `mode`, side by side, and an output goes away for real when
    its window is closed (unplug), which a headless output of sway 1.7 never
    does."""

    def __init__(self, outputs=1, mode="1920x1080", parent=None, rules=(), sized=True):
        super().__init__("lumora-sway-")
        self.mode = mode
        self.parent = parent
        config = os.path.join(self.runtime, "config")
        with open(config, "w") as f:
            self._write_config(f, mode, parent, rules)
        self._launch(config, outputs, mode, parent, sized)

    def _write_config(self, f, mode, parent, rules):
        """The harness's configuration."""
        # Nothing of the user's: no bar, no X server, no key bindings.
        f.write("xwayland disable\n")
        # Windows fill their tiles exactly: no title bar, no border.
        f.write("default_border none\n")
        f.write("default_floating_border none\n")
        # The tests' small window, placed as it maps (FLOATING_WINDOW).
        f.write('for_window [app_id="%s"] floating enable, resize set %d %d, '
                'move position 0 0\n' % ((FLOATING_APP_ID,) + FLOATING_WINDOW))
        if parent is None:
            f.write("output * mode %s@60Hz\n" % mode)
        for rule in rules:
            f.write(rule + "\n")

    def _launch(self, config, outputs, mode, parent, sized):
        env = _wlroots_headless_env(self.runtime)
        if parent is not None:
            env["WLR_BACKENDS"] = "wayland"
            env["WLR_WL_OUTPUTS"] = str(outputs)
            env["WAYLAND_DISPLAY"] = os.path.join(parent.runtime, parent.socket)
        os.chmod(config, 0o644)
        self._start(_as_nobody_when_root(["sway", "-c", config], (config, self.runtime)), env)
        try:
            self.socket = self._wait("sway's socket", lambda: (_sockets(self.runtime) or [None])[0])
            self.ipc = self._wait("sway's IPC socket", self._ipc_socket)
            self._wait("sway's first output", lambda: len(self.outputs()) >= 1)
            if parent is None:
                while len(self.outputs()) < outputs:
                    count = len(self.outputs())
                    self.swaymsg("create_output")
                    self._wait("output %d" % (count + 1), lambda: len(self.outputs()) > count)
                for output in self.output_names():
                    self.swaymsg("output", output, "mode", mode + "@60Hz")
            else:
                self._wait("%d outputs" % outputs, lambda: len(self.outputs()) >= outputs)
            if sized:
                self._wait("every output at %s" % mode, self._outputs_have_mode)
        except BaseException:
            self.stop()
            raise

    @classmethod
    def nested(cls, outputs=2, mode="800x600"):
        """A nested sway of `outputs` outputs of `mode` inside a headless one
        wide enough to float them side by side; stop() stops both."""
        width, height = (int(v) for v in mode.split("x"))
        # Every output's window floats, at the right of the others.
        rules = ['for_window [app_id="wlroots"] floating enable, move position %d 0'
                 % (width * outputs)]
        parent = cls(outputs=1, mode="%dx%d" % (width * (outputs + 1), height), rules=rules)
        try:
            inner = cls(outputs=outputs, mode=mode, parent=parent, sized=False)
        except BaseException:
            parent.stop()
            raise
        try:
            # The n-th output's window at the output's size, n - 1 widths
            # from the left, once the parent has mapped it.
            parent._wait("the nested outputs' windows",
                         lambda: len(parent.windows_of("wlroots")) >= outputs)

            def sized():
                # Asked again until each has taken it: a window may map
                # before it has its title.
                for n in range(1, outputs + 1):
                    parent.swaymsg('[title="- WL-%d$"] resize set %d %d, move position %d 0'
                                   % (n, width, height, width * (n - 1)), check=False)
                return inner._outputs_have_mode()
            inner._wait("every output at %s" % mode, sized)
            return inner
        except BaseException:
            inner.stop()
            raise

    def windows_of(self, app_id):
        """The windows of that app id in the tree."""
        found = []

        def walk(node):
            if node.get("app_id") == app_id:
                found.append(node)
            for child in node.get("nodes", []) + node.get("floating_nodes", []):
                walk(child)
        walk(self.tree())
        return found

    def unplug(self, output):
        """Closes a nested output's window: the output goes, as a monitor
        unplugged does, with its wl_output global."""
        count = len(self.outputs())
        self.parent.swaymsg('[title="- %s$"] kill' % output)
        self._wait("%s gone" % output, lambda: output not in self.output_names()
                   and len(self.outputs()) < count)

    def stop(self):
        super().stop()
        if getattr(self, "parent", None) is not None:
            self.parent.stop()

    def _ipc_socket(self):
        for name in os.listdir(self.runtime):
            if name.startswith("sway-ipc.") and name.endswith(".sock"):
                return os.path.join(self.runtime, name)
        return None

    def swaymsg(self, *args, check=True):
        result = subprocess.run(["swaymsg", "-s", self.ipc] + list(args), capture_output=True,
                                text=True, env=self.client_env())
        if check and result.returncode != 0:
            raise CompositorError("swaymsg %s: %s%s" % (" ".join(args), result.stdout,
                                                         result.stderr))
        return result.stdout

    def get(self, kind):
        return json.loads(self.swaymsg("-t", kind, "-r"))

    def outputs(self):
        return [o for o in self.get("get_outputs") if o.get("active")]

    def output_names(self):
        return [o["name"] for o in self.outputs()]

    def _outputs_have_mode(self):
        width, height = (int(v) for v in self.mode.split("x"))
        return all(o["rect"]["width"] == width and o["rect"]["height"] == height
                   for o in self.outputs())

    def configure_output(self, name, mode=None, scale=None):
        """Sets an output's mode (WIDTHxHEIGHT, at 60 Hz) or scale, or both,
        and returns once sway reports the output's new logical size."""
        output = next(o for o in self.outputs() if o["name"] == name)
        width, height = (int(v) for v in (mode or "%dx%d" % (
            output["current_mode"]["width"], output["current_mode"]["height"])).split("x"))
        scale = scale or output["scale"]
        if mode is not None:
            self.swaymsg("output", name, "mode", mode + "@60Hz")
        self.swaymsg("output", name, "scale", str(scale))

        def settled():
            now = next((o for o in self.outputs() if o["name"] == name), None)
            return now is not None and (now["rect"]["width"], now["rect"]["height"]) == (
                width // scale, height // scale)
        self._wait("%s at %dx%d, scale %d" % (name, width, height, scale), settled)

    def picture(self, output):
        """One output's picture (grim), as RGB."""
        result = subprocess.run(["grim", "-o", output, "-"], capture_output=True,
                                env=self.client_env())
        if result.returncode != 0:
            raise CompositorError("grim -o %s: %s" % (output, result.stderr.decode()))
        return Image.open(io.BytesIO(result.stdout)).convert("RGB")

    def type_key(self, key):
        """One key pressed and released through a virtual keyboard (wtype -k)."""
        subprocess.run(["wtype", "-k", key], check=True, env=self.client_env(),
                       capture_output=True)

    def hold_key(self, key):
        """A key pressed through a virtual keyboard of its own (wtype -P) and
        held down until closed: wtype then sleeps with the key down."""
        return _Held(subprocess.Popen(["wtype", "-P", key, "-s", "86400000"],
                                      env=self.client_env(), stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL))

    def tree(self):
        return self.get("get_tree")

    def keyboards(self):
        return [i for i in self.get("get_inputs") if i.get("type") == "keyboard"]

    def hold_keyboard(self):
        """A virtual keyboard that stays until closed (wtype sleeping), so
        that the seat has a keyboard before a client starts: a client takes
        the seat's keyboard only once the seat says it has one, and the keys
        of a keyboard that wtype makes for them alone may come before that."""
        count = len(self.keyboards())
        holder = _Held(subprocess.Popen(["wtype", "-s", "86400000"], env=self.client_env(),
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        try:
            self._wait("the held keyboard", lambda: len(self.keyboards()) > count)
        except BaseException:
            holder.close()
            raise
        return holder


class SwayDesktop(Sway):
    """Headless sway on Debian's own /etc/sway/config, as a new user has it:
    its wallpaper (`output * bg`, drawn by swaybg on the background layer),
    its bar (swaybar, on the top layer), its key bindings. Adapted only as
    far as a headless output needs: every output gets `mode` at 60 Hz, and
    the configuration's own lines follow the mode line unchanged, included
    from the file itself."""

    SYSTEM_CONFIG = "/etc/sway/config"

    def __init__(self, mode="1024x768"):
        super().__init__(outputs=1, mode=mode)

    def _write_config(self, f, mode, parent, rules):
        f.write("output * mode %s@60Hz\n" % mode)
        f.write("include %s\n" % self.SYSTEM_CONFIG)

    def wallpaper(self):
        """The file the configuration draws on every output."""
        with open(self.SYSTEM_CONFIG) as config:
            for line in config:
                words = line.split()
                if words[:3] == ["output", "*", "bg"]:
                    return words[3]
        raise CompositorError("%s sets no wallpaper" % self.SYSTEM_CONFIG)


class SwayLock:
    """Debian's swaylock on a compositor, in one colour (RRGGBB) with no
    indicator, so that the lock screen is that colour all over; its own
    libwayland log (WAYLAND_DEBUG) tells the keys it gets. It ends on
    SIGUSR1, its own unlock."""

    KEY_PRESS = re.compile(r"wl_keyboard@\d+\.key\(\d+, \d+, \d+, 1\)")

    def __init__(self, compositor, colour):
        self.compositor = compositor
        self.log = tempfile.NamedTemporaryFile(mode="w+", prefix="lumora-swaylock-")
        self.process = subprocess.Popen(
            ["swaylock", "--no-unlock-indicator", "--color", colour],
            env=compositor.client_env(WAYLAND_DEBUG="1"), stdout=subprocess.DEVNULL,
            stderr=self.log)

    def running(self):
        return self.process.poll() is None

    def key_presses(self):
        """How many key presses swaylock has had."""
        self.log.seek(0)
        return sum(1 for line in self.log if self.KEY_PRESS.search(line))

    def close(self):
        if self.running():
            self.process.send_signal(signal.SIGUSR1)
            try:
                self.process.wait(timeout=STOP_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


class _Held:
    """A process of the harness that runs until closed."""

    def __init__(self, process):
        self.process = process

    def running(self):
        return self.process.poll() is None

    def close(self):
        if self.process.poll() is None:
            self.process.terminate()
            self.process.wait()


class Weston(Compositor):
    """Headless weston 10 with one output of `width` x `height` and its
    desktop shell (panel at the top). With `idle_seconds` it blanks its
    output after that long without input, and stops repainting it.

    With more `outputs`, a weston nested in a headless weston of its own
    (the parent, which draws nothing): its outputs wayland0, wayland1, ...,
    each of `width` x `height`, side by side from the left, are windows of
    the parent; weston's headless backend has one output only."""

    # The desktop shell's panel, across the top of every output.
    PANEL_HEIGHT = 32

    def __init__(self, width=1024, height=768, idle_seconds=0, socket="lumora-weston",
                 outputs=1):
        super().__init__("lumora-weston-")
        self.width, self.height = width, height
        self.outputs = outputs
        # A socket name of its own: its runtime folder is private anyway.
        self.socket = socket
        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"):
            env.pop(name, None)
        env["XDG_RUNTIME_DIR"] = self.runtime
        env["HOME"] = self.runtime
        backend = ["--backend=headless-backend.so"]
        try:
            if outputs > 1:
                parent_socket = socket + "-parent"
                self.parent_log = open(self.log_path + ".parent", "w")
                self.parent_process = subprocess.Popen(
                    ["weston", "--backend=headless-backend.so", "--socket=" + parent_socket,
                     "--width=%d" % (width * outputs), "--height=%d" % height,
                     "--idle-time=0", "--no-config"],
                    env=env, stdout=self.parent_log, stderr=subprocess.STDOUT, cwd="/",
                    start_new_session=True, preexec_fn=_end_with_parent)
                self._wait("the parent weston's socket",
                           lambda: os.path.exists(os.path.join(self.runtime, parent_socket)))
                backend = ["--backend=wayland-backend.so", "--display=" + parent_socket,
                           "--output-count=%d" % outputs]
            command = ["weston"] + backend + [
                "--use-pixman", "--socket=" + self.socket, "--width=%d" % width,
                "--height=%d" % height, "--idle-time=%d" % idle_seconds, "--no-config", "--debug"]
            self._start(command, env)
            self._wait("weston's socket",
                       lambda: os.path.exists(os.path.join(self.runtime, self.socket)))
            # The shell's panel drawn: the top strip differs from the desktop.
            self._wait("weston's panels", lambda: all(
                self.panel_shown(self.picture(), i) for i in range(outputs)))
        except BaseException:
            self.stop()
            raise

    def output_names(self):
        return ["wayland%d" % i for i in range(self.outputs)] if self.outputs > 1 else ["headless"]

    def output_picture(self, picture, index):
        """Output `index`'s part of a picture of every output."""
        left = index * self.width
        return picture.crop((left, 0, left + self.width, self.height))

    def panel_shown(self, picture, index=0):
        picture = self.output_picture(picture, index)
        return picture.getpixel((self.width // 2, 4)) != picture.getpixel(
            (self.width // 2, self.height // 2))

    def stop(self):
        super().stop()
        if self.parent_process is not None:
            _end(self.parent_process)
            self.parent_log.close()
            self.parent_process = None
            try:
                os.remove(self.log_path + ".parent")
            except OSError:
                pass

    def picture(self):
        """The picture of every output side by side (weston's
        screenshooter), as RGB."""
        folder = tempfile.mkdtemp(prefix="lumora-weston-shot-")
        try:
            result = subprocess.run(["weston-screenshooter"], cwd=folder, capture_output=True,
                                    env=self.client_env())
            names = [n for n in os.listdir(folder) if n.endswith(".png")]
            if result.returncode != 0 or not names:
                raise CompositorError("weston-screenshooter: %s" % result.stderr.decode())
            with Image.open(os.path.join(folder, names[0])) as image:
                return image.convert("RGB")
        finally:
            shutil.rmtree(folder, ignore_errors=True)


# A D-Bus daemon's configuration for a bus of one test: anyone may connect
# (root's clients to a bus of nobody's), send, receive and own any name, as
# on Debian's session bus; no service is started on demand.
_BUS_CONFIG = """<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:path=%s</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
"""


class GnomeShell(Compositor):
    """Headless gnome-shell 43 (mutter) with a virtual monitor of each mode
    in `monitors` (WIDTHxHEIGHT), named Meta-0, Meta-1, ... in that order.

    It runs as sway does (as nobody under root), with a session bus and a
    stand-in for the system bus of its own, each a private dbus-daemon, and
    in a session mode of the tests' ("lumora-test": the user's session
    without the overview, which the shell otherwise opens as it starts and
    which shows every window as a thumbnail); with `overview`, the user's
    session as it is, the shell in its overview from the start, as right
    after login. Its clients get the private session bus. Its settings are
    a key file of its own, with the idle blanking and the hot corner off.
    Pictures come from its org.gnome.Shell.Screenshot interface, which
    serves only the names of GNOME's own tools: the harness owns one of
    those names on the private bus. Monitors are laid out through org.gnome.Mutter.DisplayConfig.
    Mutter's layout here is physical: the stage is in physical pixels, so
    a monitor's picture has its mode's size at any scale. Keys and motion
    come through mutter's remote-desktop interface (remote_input): the
    shell offers its clients no protocol for virtual input."""

    MODE = "lumora-test"
    SCREENSHOT_CALLER = "org.gnome.Screenshot"
    # The shell and its JavaScript start in seconds on an idle machine, in
    # tens of them on a loaded one.
    START_SECONDS = 120.0
    CALL_MS = 60000

    def __init__(self, monitors=("1280x1024", "1280x1024"), overview=False):
        super().__init__("lumora-gnome-")
        self.buses = []
        self.bus = None
        self.session_bus = None
        self.shots = 0
        try:
            self._start_shell(monitors, overview)
        except BaseException:
            self.stop()
            raise

    def _start_shell(self, monitors, overview):
        home = os.path.join(self.runtime, "home")
        settings = os.path.join(home, ".config", "glib-2.0", "settings")
        modes = os.path.join(self.runtime, "data", "gnome-shell", "modes")
        self.shot_folder = os.path.join(self.runtime, "shots")
        for folder in (settings, modes, self.shot_folder):
            os.makedirs(folder)
        with open(os.path.join(modes, self.MODE + ".json"), "w") as f:
            json.dump({"parentMode": "user", "hasOverview": overview}, f)
        with open(os.path.join(settings, "keyfile"), "w") as f:
            f.write("[org/gnome/desktop/session]\nidle-delay=uint32 0\n")
            # A pointer moved into the top left corner opens or closes the
            # overview there; the tests park it in that corner.
            f.write("[org/gnome/desktop/interface]\nenable-hot-corners=false\n")
        owned = [self.runtime]
        for top in (home, os.path.join(self.runtime, "data"), self.shot_folder):
            for folder, names, files in os.walk(top):
                owned.append(folder)
                owned.extend(os.path.join(folder, n) for n in names + files)
        addresses = {}
        for bus in ("session", "system"):
            socket = os.path.join(self.runtime, bus + "-bus")
            config = socket + ".conf"
            with open(config, "w") as f:
                f.write(_BUS_CONFIG % socket)
            os.chmod(config, 0o644)
            daemon = subprocess.Popen(
                _as_nobody_when_root(["dbus-daemon", "--config-file=" + config, "--nofork"],
                                     owned + [config]),
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, cwd="/",
                start_new_session=True, preexec_fn=_end_with_parent)
            self.buses.append(daemon)
            wait_until("the %s bus" % bus, lambda: daemon.poll() is not None
                       or os.path.exists(socket))
            if daemon.poll() is not None:
                raise CompositorError("dbus-daemon ended (code %s)" % daemon.returncode)
            addresses[bus] = "unix:path=" + socket
        self.session_bus = addresses["session"]
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "XDG_RUNTIME_DIR": self.runtime,
            "XDG_DATA_DIRS": os.path.join(self.runtime, "data") + ":/usr/local/share:/usr/share",
            "DBUS_SESSION_BUS_ADDRESS": addresses["session"],
            "DBUS_SYSTEM_BUS_ADDRESS": addresses["system"],
            "GSETTINGS_BACKEND": "keyfile",
            "NO_AT_BRIDGE": "1",
        }
        command = ["gnome-shell", "--headless", "--wayland", "--no-x11", "--mode=" + self.MODE]
        for mode in monitors:
            command += ["--virtual-monitor", mode]
        self._start(_as_nobody_when_root(command), env)
        self.socket = self._wait("gnome-shell's socket",
                                 lambda: (_sockets(self.runtime) or [None])[0], self.START_SECONDS)
        from gi.repository import Gio, GLib
        self._glib = GLib
        self.bus = Gio.DBusConnection.new_for_address_sync(
            addresses["session"], Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        # Owned at once (DO_NOT_QUEUE), or the picture-taking fails.
        owner = self._call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                           "RequestName", GLib.Variant("(su)", (self.SCREENSHOT_CALLER, 4)))
        if owner != (1,):
            raise CompositorError("the harness could not own %s: %s"
                                  % (self.SCREENSHOT_CALLER, owner))
        self._wait("gnome-shell's %d monitors and its screenshot interface" % len(monitors),
                   lambda: len(self._answering_monitors()) == len(monitors)
                   and self._answering_picture(), self.START_SECONDS)

    def client_env(self, **extra):
        """A client's environment, with the shell's session bus unless
        `extra` names another."""
        return super().client_env(**dict({"DBUS_SESSION_BUS_ADDRESS": self.session_bus},
                                         **extra))

    def _call(self, name, path, interface, method, arguments=None):
        return self.bus.call_sync(name, path, interface, method, arguments, None, 0,
                                  self.CALL_MS, None).unpack()

    def _display_config(self, method, arguments=None):
        return self._call("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                          "org.gnome.Mutter.DisplayConfig", method, arguments)

    def _answering_monitors(self):
        try:
            return self.monitors()
        except self._glib.Error:
            return []

    def _answering_picture(self):
        try:
            return self._stage_picture() is not None
        except self._glib.Error:
            return False

    def _state(self):
        """GetCurrentState: its serial, each monitor's current mode (id,
        width, height, the scales it can take) by connector, and the active
        monitors in the order of the logical monitors."""
        serial, monitors, logical, _ = self._display_config("GetCurrentState")
        modes = {}
        for (connector, _, _, _), monitor_modes, _ in monitors:
            for mode_id, width, height, _, _, scales, facts in monitor_modes:
                if facts.get("is-current"):
                    modes[connector] = (mode_id, width, height, scales)
        active = []
        for x, y, scale, _, primary, members, _ in logical:
            for connector, _, _, _ in members:
                mode_id, width, height, scales = modes[connector]
                active.append({"name": connector, "mode": mode_id, "x": x, "y": y,
                               "width": width, "height": height, "scale": scale,
                               "primary": primary, "scales": scales})
        return serial, modes, active

    def monitors(self):
        """The active monitors: name (the connector, as wl_output and
        xdg-output name it), current mode, position and size in physical
        pixels, scale, whether primary, the scales the mode can take."""
        return self._state()[2]

    def output_names(self):
        return [m["name"] for m in self.monitors()]

    def apply(self, layout):
        """Lays the monitors out for this run of the shell (a temporary
        configuration) as `layout` says: (name, x, y, scale) each, in
        physical pixels, the first one primary, the others off. Waits until
        the shell reports that layout."""
        serial, modes, _ = self._state()
        logical = [(x, y, float(scale), 0, i == 0, [(name, modes[name][0], {})])
                   for i, (name, x, y, scale) in enumerate(layout)]
        self._display_config("ApplyMonitorsConfig", self._glib.Variant(
            "(uua(iiduba(ssa{sv}))a{sv})", (serial, 1, logical, {})))
        wanted = [(name, x, y, float(scale)) for name, x, y, scale in layout]
        self._wait("the monitors laid out as %s" % wanted, lambda: sorted(
            (m["name"], m["x"], m["y"], m["scale"]) for m in self.monitors()) == sorted(wanted))

    def _shell_property(self, name):
        return self._call("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties",
                          "Get", self._glib.Variant("(ss)", ("org.gnome.Shell", name)))[0]

    def overview_active(self):
        """Whether the shell shows its Activities overview."""
        return self._shell_property("OverviewActive")

    def open_overview(self):
        """Opens the overview through the shell's property, as a tool would
        (no input, so no user time changes), and waits until it shows."""
        self._call("org.gnome.Shell", "/org/gnome/Shell", "org.freedesktop.DBus.Properties",
                   "Set", self._glib.Variant("(ssv)", ("org.gnome.Shell", "OverviewActive",
                                                      self._glib.Variant("b", True))))
        self._wait("the overview open", self.overview_active)

    def remote_input(self):
        """Keys and motion through mutter's remote-desktop interface, its
        devices made before this returns (the seat's keyboard and pointer
        exist from then on)."""
        return GnomeRemoteInput(self)

    def _stage_picture(self, cursor=False):
        # Written by the shell, so into a folder of its user's.
        self.shots += 1
        path = os.path.join(self.shot_folder, "%d.png" % self.shots)
        done, written = self._call("org.gnome.Shell.Screenshot", "/org/gnome/Shell/Screenshot",
                                   "org.gnome.Shell.Screenshot", "Screenshot",
                                   self._glib.Variant("(bbs)", (cursor, False, path)))
        if not done:
            return None
        try:
            with Image.open(written) as image:
                return image.convert("RGB")
        finally:
            os.remove(written)

    def pictures(self, cursor=False):
        """Every active monitor's picture, as RGB, by name: one picture of
        the stage, cut at each monitor's place; with `cursor`, the pointer's
        cursor drawn in, as the monitor shows it."""
        monitors = self.monitors()
        stage = self._stage_picture(cursor)
        if stage is None:
            raise CompositorError("gnome-shell took no picture")
        return {m["name"]: stage.crop((m["x"], m["y"], m["x"] + m["width"],
                                       m["y"] + m["height"])) for m in monitors}

    def picture(self, name):
        return self.pictures()[name]

    def stop(self):
        self.bus = None
        super().stop()
        for daemon in getattr(self, "buses", []):
            if daemon.poll() is None:
                daemon.terminate()
                daemon.wait()


class Cage(Compositor):
    """cage 0.1.4, the kiosk compositor, headless (wlroots' headless backend,
    pixman) with one output at wlroots' default mode, running `command` as
    its one client; cage ends when that client does (with 0, whatever the
    client's code). Like sway it refuses root: as root it runs as nobody,
    and so does its client, which finds the runtime folder (self.runtime,
    nobody's then) writable. It offers no layer shell and no protocol for
    virtual input, and its seat has no devices: no input reaches a client.
    Pictures come from grim (it offers zwlr_screencopy_manager_v1).
    `scripts` (name: text) are written into the runtime folder, executable,
    before cage starts, for a command to run."""

    def __init__(self, command, scripts=None):
        super().__init__("lumora-cage-")
        for name, text in (scripts or {}).items():
            path = os.path.join(self.runtime, name)
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, 0o755)
        env = _wlroots_headless_env(self.runtime)
        self._start(_as_nobody_when_root(["cage", "--"] + list(command),
                                         [self.runtime] + [os.path.join(self.runtime, n)
                                                           for n in scripts or {}]), env)
        try:
            self.socket = self._wait("cage's socket",
                                     lambda: (_sockets(self.runtime) or [None])[0])
        except BaseException:
            self.stop()
            raise

    def picture(self, cursor=True):
        """The output's picture (grim), as RGB; with `cursor`, the pointer's
        cursor drawn in, as the output shows it."""
        result = subprocess.run(["grim"] + (["-c"] if cursor else []) + ["-"],
                                capture_output=True, env=self.client_env())
        if result.returncode != 0:
            raise CompositorError("grim: %s" % result.stderr.decode())
        return Image.open(io.BytesIO(result.stdout)).convert("RGB")


class GnomeRemoteInput:
    """A session of mutter's remote-desktop interface on a GnomeShell's
    bus: keys by keysym and relative motion, each sent when the call
    returns. Mutter makes the session's keyboard at its first key and its
    pointer at its first motion; both are made here (a Shift pressed and
    let go, a move of one pixel) and waited for in the seat's capabilities,
    so that a client started later has them from its start."""

    INTERFACE = "org.gnome.Mutter.RemoteDesktop"

    def __init__(self, shell):
        self.shell = shell
        self.path = shell._call(self.INTERFACE, "/org/gnome/Mutter/RemoteDesktop",
                                self.INTERFACE, "CreateSession")[0]
        self._session("Start")
        self.tap(0xffe1)
        self.move(1, 1)
        shell._wait("the remote keyboard and pointer in the seat",
                    lambda: {"pointer", "keyboard"} <= self._capabilities())

    def _session(self, method, signature=None, arguments=None):
        glib = self.shell._glib
        return self.shell._call(self.INTERFACE, self.path, self.INTERFACE + ".Session", method,
                                glib.Variant(signature, arguments) if signature else None)

    def _capabilities(self):
        out = subprocess.run(["wayland-info"], capture_output=True, text=True,
                             env=self.shell.client_env()).stdout
        for line in out.splitlines():
            if line.strip().startswith("capabilities:"):
                return set(line.split(":", 1)[1].split())
        return set()

    def key(self, keysym, pressed):
        self._session("NotifyKeyboardKeysym", "(ub)", (keysym, pressed))

    def tap(self, keysym):
        """A key pressed and let go."""
        self.key(keysym, True)
        self.key(keysym, False)

    def move(self, dx, dy):
        self._session("NotifyPointerMotionRelative", "(dd)", (float(dx), float(dy)))

    def close(self):
        if self.shell.bus is not None and self.shell.running():
            try:
                self._session("Stop")
            except self.shell._glib.Error:
                pass


class KWin(Compositor):
    """Headless KWin 5.27 (kwin_wayland --virtual) with `outputs` virtual
    outputs of `width` x `height` logical pixels at `scale`, named
    Virtual-0, Virtual-1, ... side by side from the left: each one's mode is
    its logical size times the scale (1280x720 at 1.5 is a 1920x1080 panel).

    Debian's kwin_wayland carries a file capability (cap_sys_resource) that
    a run in a container refuses to take, so that its exec fails; a plain
    copy of it, made into the runtime folder as it starts, carries none. It
    runs as the caller, without its lock screen, global shortcuts and
    activities, with a session bus of its own (a private dbus-daemon), where
    it serves its screenshot interface (org.kde.KWin.ScreenShot2). Its
    permission checks are off for the tests' clients: the screenshot
    interface answers the harness, and the restricted globals are offered to
    every client, among them org_kde_kwin_fake_input, through which the
    tests' fake input client (tests/support/wayland_fake_input) types and
    points."""

    PROGRAM = "/usr/bin/kwin_wayland"
    SCREENSHOT = ("org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2")
    # QImage's 32-bit formats, as the screenshot's "format" numbers them:
    # RGB32, ARGB32 and ARGB32_Premultiplied, each a word 0xAARRGGBB.
    WORD_FORMATS = (4, 5, 6)
    START_SECONDS = 120.0
    CALL_MS = 60000

    def __init__(self, width=1280, height=720, scale=1, outputs=1, socket="lumora-kwin"):
        super().__init__("lumora-kwin-")
        self.width, self.height, self.scale, self.count = width, height, scale, outputs
        self.socket = socket
        self.bus_process = None
        self.bus = None
        try:
            self._start_kwin()
        except BaseException:
            self.stop()
            raise

    def _start_kwin(self):
        home = os.path.join(self.runtime, "home")
        os.makedirs(home)
        program = os.path.join(self.runtime, "kwin_wayland")
        # Contents only: no extended attributes, so no capability.
        shutil.copyfile(self.PROGRAM, program)
        os.chmod(program, 0o755)
        socket = os.path.join(self.runtime, "session-bus")
        config = socket + ".conf"
        with open(config, "w") as f:
            f.write(_BUS_CONFIG % socket)
        self.bus_process = subprocess.Popen(
            ["dbus-daemon", "--config-file=" + config, "--nofork"], stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, cwd="/", start_new_session=True,
            preexec_fn=_end_with_parent)
        wait_until("the session bus", lambda: self.bus_process.poll() is not None
                   or os.path.exists(socket))
        if self.bus_process.poll() is not None:
            raise CompositorError("dbus-daemon ended (code %s)" % self.bus_process.returncode)
        address = "unix:path=" + socket
        env = {
            "PATH": os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": home,
            "XDG_RUNTIME_DIR": self.runtime,
            "DBUS_SESSION_BUS_ADDRESS": address,
            "KWIN_SCREENSHOT_NO_PERMISSION_CHECKS": "1",
            "KWIN_WAYLAND_NO_PERMISSION_CHECKS": "1",
        }
        self._start([program, "--virtual", "--width", str(self.width), "--height",
                     str(self.height), "--scale", str(self.scale), "--output-count",
                     str(self.count), "--socket", self.socket, "--no-lockscreen",
                     "--no-global-shortcuts", "--no-kactivities"], env)
        self._wait("KWin's socket", lambda: os.path.exists(os.path.join(self.runtime, self.socket)),
                   self.START_SECONDS)
        from gi.repository import Gio, GLib
        self._gio, self._glib = Gio, GLib
        self.bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        self._wait("KWin's screenshot of every output", self._answering_pictures,
                   self.START_SECONDS)

    def output_names(self):
        return ["Virtual-%d" % i for i in range(self.count)]

    def mode(self):
        """Every output's mode, physical pixels: its logical size times the
        scale."""
        return (int(round(self.width * self.scale)), int(round(self.height * self.scale)))

    def _answering_pictures(self):
        try:
            return all(self.picture(name) is not None for name in self.output_names())
        except self._glib.Error:
            return False

    def picture(self, name):
        """One output's picture at its physical pixels, the pointer's arrow
        drawn in where it is over that output, as RGB."""
        reading, writing = os.pipe()
        try:
            fds = self._gio.UnixFDList.new()
            index = fds.append(writing)
            options = {"include-cursor": self._glib.Variant("b", True),
                       "native-resolution": self._glib.Variant("b", True)}
            reply, _ = self.bus.call_with_unix_fd_list_sync(
                self.SCREENSHOT[0], self.SCREENSHOT[1], self.SCREENSHOT[2], "CaptureScreen",
                self._glib.Variant("(sa{sv}h)", (name, options, index)), None, 0, self.CALL_MS,
                fds, None)
            # KWin writes the picture after its answer, and the pipe ends
            # only once every copy of its writing end is closed.
            os.close(writing)
            writing = None
            del fds
            facts = reply.unpack()[0]
            if facts.get("type") != "raw" or facts.get("format") not in self.WORD_FORMATS:
                raise CompositorError("KWin's picture of %s is not of 32-bit words: %s"
                                      % (name, facts))
            width, height, stride = facts["width"], facts["height"], facts["stride"]
            data = bytearray()
            while len(data) < stride * height:
                chunk = os.read(reading, stride * height - len(data))
                if not chunk:
                    raise CompositorError("KWin's picture of %s ended after %d of %d bytes"
                                          % (name, len(data), stride * height))
                data += chunk
        finally:
            if writing is not None:
                os.close(writing)
            os.close(reading)
        # Little-endian words 0xAARRGGBB: the bytes B, G, R, A.
        return Image.frombuffer("RGBA", (width, height), bytes(data), "raw", "BGRA", stride,
                                1).convert("RGB")

    def pictures(self):
        return {name: self.picture(name) for name in self.output_names()}

    def stop(self):
        self.bus = None
        super().stop()
        if self.bus_process is not None and self.bus_process.poll() is None:
            self.bus_process.terminate()
            self.bus_process.wait()


class _LineReader:
    """A child's standard output, line by line, read by a thread of its own."""

    def __init__(self, stream):
        self.lines = []
        self.lock = threading.Lock()
        self.thread = threading.Thread(target=self._read, args=(stream,), daemon=True)
        self.thread.start()

    def _read(self, stream):
        for line in stream:
            with self.lock:
                self.lines.append(line.rstrip("\n"))

    def since(self, start):
        with self.lock:
            return list(self.lines[start:])

    def count(self):
        with self.lock:
            return len(self.lines)


class Pointer:
    """The tests' virtual pointer (tests/support/wayland_virtual_pointer):
    each call returns once the compositor has handled the events."""

    def __init__(self, program, compositor):
        self.process = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True,
                                        env=compositor.client_env())
        self.reader = _LineReader(self.process.stdout)
        self.answered = 0
        self._answer("its devices")

    def _answer(self, what):
        def look():
            if self.process.poll() is not None:
                raise CompositorError("the virtual pointer ended (code %s): %s"
                                      % (self.process.returncode, self.process.stderr.read()))
            lines = self.reader.since(self.answered)
            return lines[0] if lines else None
        line = wait_until("the virtual pointer's answer to " + what, look)
        self.answered += 1
        if line not in ("ok", "ready"):
            raise CompositorError("virtual pointer, %s: %s" % (what, line))

    def send(self, command):
        self.process.stdin.write(command + "\n")
        self.process.stdin.flush()
        self._answer(command)

    def move(self, dx, dy):
        self.send("move %g %g" % (dx, dy))

    def to(self, output, x, y):
        self.send("to %s %d %d" % (output, x, y))

    def click(self, button=272):
        self.send("click %d" % button)

    def close(self):
        if self.process.poll() is None:
            try:
                self.process.stdin.write("quit\n")
                self.process.stdin.flush()
                self.process.wait(timeout=STOP_SECONDS)
            except (BrokenPipeError, subprocess.TimeoutExpired):
                self.process.kill()
                self.process.wait()


def globals_of(program, compositor):
    """(interface, version) of every global the compositor offers, as the
    virtual pointer's --globals lists them."""
    out = subprocess.run([program, "--globals"], capture_output=True, text=True, check=True,
                         env=compositor.client_env()).stdout
    return [(name, int(version)) for name, version in (line.split() for line in out.splitlines())]


class _ReportingClient:
    """A client of the tests' own that reports what happens to it on its
    standard output, a line each, and ends on the end of its standard
    input; it is running once it has committed its first buffer."""

    def __init__(self, command, compositor, what):
        self.what = what
        self.process = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, text=True,
                                        env=compositor.client_env())
        self.reader = _LineReader(self.process.stdout)
        self.wait_for("its first buffer", lambda line: line.startswith("configured"))

    def wait_for(self, what, matches, start=0):
        """The first line since `start` that `matches`; fails after the deadline."""
        def look():
            if self.process.poll() is not None:
                raise CompositorError("%s ended (code %s): %s" % (
                    self.what, self.process.returncode, self.process.stderr.read()))
            return next((line for line in self.reader.since(start) if matches(line)), None)
        return wait_until("%s in %s" % (what, self.what),
                          look, lambda: "; ".join(self.reader.since(start)[-8:]) or "nothing")

    def events(self, start=0):
        return self.reader.since(start)

    def mark(self):
        return self.reader.count()

    def close(self):
        if self.process.poll() is None:
            self.process.stdin.close()
            try:
                self.process.wait(timeout=STOP_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class TestWindow(_ReportingClient):
    """An ordinary window of the tests' own (tests/support/wayland_test_window)
    in one colour, which reports the input it gets."""

    def __init__(self, program, compositor, colour="2060c0", app_id="lumora-test-window"):
        super().__init__([program, colour, app_id], compositor, "the test window")


class TestPanel(_ReportingClient):
    """A panel of the tests' own (tests/support/wayland_test_panel): a strip
    of one colour along the top of an output, on the layer shell's top
    layer, which keeps its `height` free of windows (an exclusive zone)."""

    def __init__(self, program, compositor, output, colour="e01010", height=40):
        super().__init__([program, output, colour, str(height)], compositor,
                         "the test panel on %s" % output)


def count_colour(picture, colour, tolerance=0):
    """How many pixels of the picture are `colour` (each channel within
    `tolerance`)."""
    bands = picture.split()
    masks = [band.point(lambda v, c=c: 255 if abs(v - c) <= tolerance else 0)
             for band, c in zip(bands, colour)]
    both = ImageChops.multiply(ImageChops.multiply(masks[0], masks[1]), masks[2])
    return both.histogram()[255]


"""What a client asked of its compositor, read from libwayland's own log: a
client run with WAYLAND_DEBUG=1 writes every request it sends and every
event it gets to standard error, a line each,

    [3135161.129]  -> xdg_toplevel@16.set_fullscreen(wl_output@9)
    [3135010.951] wl_registry@2.global(1, "wl_compositor", 4)

This reads such a log as it grows and keeps what the tests ask about: the
client's surfaces, the outputs (by the names the compositor gives them),
which layer surfaces and full-screen windows it put on which output, and
how many times it committed each surface. Object numbers are reused once
the compositor has deleted an object, so each record belongs to the object
made last under its number.
"""

import re

LINE = re.compile(r"^\[\s*[\d.]+\]\s+(?:\{[^}]*\}\s+)?(->\s+)?(\w+)@(\d+)\.(\w+)\((.*)\)\s*$")
NEW_OBJECT = re.compile(r"new id (?:\[unknown\]|(\w+))@(\d+)")
OBJECT = re.compile(r"^(\w+)@(\d+)$")
LAYERS = {0: "background", 1: "bottom", 2: "top", 3: "overlay"}


def is_trace_line(line):
    return LINE.match(line) is not None


def messages(text):
    """Each request and event of a log, in order: (whether a request, the
    object's interface, its number as text, the message, its arguments as
    text, one an item)."""
    for line in text.splitlines():
        match = LINE.match(line.strip())
        if match is None:
            continue
        request, interface, number, message, arguments = match.groups()
        argv = [a.strip() for a in arguments.split(",")] if arguments else []
        yield bool(request), interface, number, message, argv


def _arguments(text):
    """The arguments of a request or event: strings unquoted, numbers as
    int, objects as (interface, number), nil as None."""
    values = []
    for token in re.findall(r'"(?:[^"\\]|\\.)*"|[^,]+', text):
        token = token.strip()
        if token.startswith('"'):
            values.append(token[1:-1])
        elif token == "nil":
            values.append(None)
        elif OBJECT.match(token):
            kind, number = OBJECT.match(token).groups()
            values.append((kind, int(number)))
        else:
            try:
                values.append(int(token))
            except ValueError:
                values.append(token)
    return values


def object_number(argument):
    """The number of an object argument as the log writes it
    ("wl_buffer@25", "new id wl_buffer@25"), as text; None for nil."""
    found = re.search(r"@(\d+)", argument)
    return found.group(1) if found else None


class CommittedBuffers:
    """The buffers a client commits, followed through its log's messages
    (messages()), each handed to take() in turn: the buffer attached since
    the surface's last commit, its size (shared-memory buffers), the buffer
    scale and the viewport's destination in force at the commit."""

    def __init__(self):
        self.size_of = {}      # buffer -> size
        self.scale = {}        # surface -> buffer scale
        self.viewport_of = {}  # wp_viewport -> surface
        self.destination = {}  # surface -> the viewport's destination, or None
        self.attached = {}     # surface -> buffer attached since its last commit

    def take(self, request, interface, number, message, argv):
        """For a commit that carries a buffer, (surface, buffer size, buffer
        scale, destination); else None."""
        if not request:
            return None
        if message == "create_surface":
            # A new surface may take the number of one destroyed.
            surface = object_number(argv[0])
            for kept in (self.scale, self.destination, self.attached):
                kept.pop(surface, None)
        elif message == "get_viewport":
            self.viewport_of[object_number(argv[0])] = object_number(argv[1])
        elif message == "set_destination" and number in self.viewport_of:
            size = (int(argv[0]), int(argv[1]))
            self.destination[self.viewport_of[number]] = None if size == (-1, -1) else size
        elif interface == "wl_surface" and message == "set_buffer_scale":
            self.scale[number] = int(argv[0])
        elif interface == "wl_shm_pool" and message == "create_buffer":
            self.size_of[object_number(argv[0])] = (int(argv[2]), int(argv[3]))
        elif interface == "wl_surface" and message == "attach":
            self.attached[number] = object_number(argv[0])
        elif interface == "wl_surface" and message == "commit":
            buffer = self.attached.pop(number, None)
            if buffer is not None:
                return (number, self.size_of.get(buffer), self.scale.get(number, 1),
                        self.destination.get(number))
        return None


class Surface:
    def __init__(self, number):
        self.number = number
        self.commits = 0
        # Commits that brought a buffer attached since the one before: frames
        # drawn, where a commit alone shows the same picture again.
        self.drawn = 0
        self.attached = False
        # "layer" (a layer surface), "toplevel", or None while it has no role.
        self.role = None
        # The output the role put it on (an Output), if any, and its layer.
        self.output = None
        self.layer = None


class Output:
    def __init__(self, number):
        self.number = number
        self.name = None


class WaylandTrace:
    def __init__(self, path):
        self.path = path
        self.offset = 0
        self.rest = ""
        # The object made last under each number: (interface, record).
        self.objects = {}
        self.surfaces = []
        self.outputs = []

    def update(self):
        """Reads what the log has gained since the last call."""
        with open(self.path, errors="replace") as log:
            log.seek(self.offset)
            text = log.read()
            self.offset = log.tell()
        lines = (self.rest + text).split("\n")
        self.rest = lines.pop()
        for line in lines:
            self._take(line)
        return self

    def _record(self, argument, kind):
        """The record of an object argument of that interface, or None."""
        if not isinstance(argument, tuple) or argument[0] != kind:
            return None
        known = self.objects.get(argument[1])
        return known[1] if known is not None and known[0] == kind else None

    def _made(self, kind, number):
        record = None
        if kind == "wl_surface":
            record = Surface(number)
            self.surfaces.append(record)
        elif kind == "wl_output":
            record = Output(number)
            self.outputs.append(record)
        self.objects[number] = (kind, record)

    def _take(self, line):
        match = LINE.match(line)
        if match is None:
            return
        request, kind, number, message, text = match.groups()
        number = int(number)
        made = NEW_OBJECT.search(text)
        if made is not None:
            made_kind = made.group(1)
            if made_kind is None and message == "bind":
                # wl_registry.bind names the interface in its second argument.
                made_kind = _arguments(text)[1]
            self._made(made_kind, int(made.group(2)))
        arguments = _arguments(text)
        if request and kind == "wl_surface" and message == "attach":
            surface = self._record((kind, number), "wl_surface")
            if surface is not None:
                surface.attached = True
        elif request and kind == "wl_surface" and message == "commit":
            surface = self._record((kind, number), "wl_surface")
            if surface is not None:
                surface.commits += 1
                surface.drawn += surface.attached
                surface.attached = False
        elif request and message == "get_layer_surface":
            # (new id, surface, output or nil, layer, namespace)
            surface = self._record(arguments[1], "wl_surface")
            if surface is not None:
                surface.role = "layer"
                surface.output = self._record(arguments[2], "wl_output")
                surface.layer = LAYERS.get(arguments[3], arguments[3])
            self.objects[int(made.group(2))] = ("zwlr_layer_surface_v1", surface)
        elif request and message == "get_xdg_surface":
            surface = self._record(arguments[1], "wl_surface")
            self.objects[int(made.group(2))] = ("xdg_surface", surface)
        elif request and message == "get_toplevel":
            surface = self._record((kind, number), "xdg_surface")
            self.objects[int(made.group(2))] = ("xdg_toplevel", surface)
            if surface is not None:
                surface.role = "toplevel"
        elif request and kind == "xdg_toplevel" and message == "set_fullscreen":
            surface = self._record((kind, number), "xdg_toplevel")
            if surface is not None:
                surface.output = self._record(arguments[0], "wl_output")
        elif request and kind == "zwlr_layer_surface_v1" and message == "set_layer":
            surface = self._record((kind, number), "zwlr_layer_surface_v1")
            if surface is not None:
                surface.layer = LAYERS.get(arguments[0], arguments[0])
        elif request and message == "get_xdg_output":
            output = self._record(arguments[1], "wl_output")
            self.objects[int(made.group(2))] = ("zxdg_output_v1", output)
        elif not request and message == "name" and kind in ("wl_output", "zxdg_output_v1"):
            output = self._record((kind, number), kind)
            # wl_output's own name (version 4) comes first where it is offered.
            if output is not None and (output.name is None or kind == "wl_output"):
                output.name = arguments[0]

    def surfaces_on(self, output_name):
        """The surfaces with a role on the output of that name."""
        return [s for s in self.surfaces
                if s.output is not None and s.output.name == output_name]

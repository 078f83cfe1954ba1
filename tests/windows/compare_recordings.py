#!/usr/bin/env python3
"""Compares two recordings of the recording OpenGL driver (recorder/call_log.h)
from the start up to and including the first swap: start-up and first frame.

They are equal when they hold the same calls in the same order with the same
integers, enumerants, texts, descriptors and image digests, the same handles
up to renaming (a handle is known only by where it first appears), and
floating-point values that agree within TOLERANCE relative to their scale.
The scale of a coordinate of a vertex, normal, texture coordinate or other
vector is the largest magnitude among its call's values: the error of a
computed coordinate follows the size of the terms it was computed from, not
its own, which may be near 0. Any other value (the parameters of
gluPerspective, say) is its own scale.

Usage: compare_recordings.py [--tolerance T] [--show N] [--names A,B] FIRST SECOND
Prints a line saying whether they are equal and a line on their floating-point
values, then any differences; exits 1 when they differ.
Exit 2: a recording cannot be read or holds no frame.
"""

import argparse
import difflib
import sys

SWAP = "wglSwapBuffers"
FORMAT_LINE = "# lumora OpenGL call recording 1"
FLOAT_KINDS = ("f", "d")
# 32-bit floats carry 24 bits, about 6e-8 relative; this allows a few units
# in the last place of the call's largest value.
DEFAULT_TOLERANCE = 1e-6


class Call:
    def __init__(self, number, line):
        self.line_number = number
        self.text = line
        parts = line.split(" ")
        self.name = parts[0]
        self.tokens = parts[1:]


def token_kind(token):
    return token.lstrip("=")[:1]


def read_first_frame(path):
    """The calls up to and including the first swap, or an error text."""
    try:
        with open(path, encoding="ascii") as f:
            lines = f.read().split("\n")
    except (OSError, UnicodeDecodeError) as error:
        return None, f"{path}: cannot be read ({error})"
    if not lines or lines[0] != FORMAT_LINE:
        return None, f"{path}: not a recording (first line {lines[0][:60]!r})"
    calls = []
    for number, line in enumerate(lines[1:], start=2):
        if not line or line.startswith("#"):
            continue
        calls.append(Call(number, line))
        if calls[-1].name == SWAP:
            return calls, None
    return None, f"{path}: no frame: {len(calls)} calls and no {SWAP}"


def canonical_handles(calls):
    """Each call's tokens with handles renamed in order of first appearance."""
    names = {}
    out = []
    for call in calls:
        tokens = []
        for token in call.tokens:
            answer = "=" if token.startswith("=") else ""
            bare = token.lstrip("=")
            if bare.startswith("h") and bare != "h0":
                bare = "h#" + str(names.setdefault(bare, len(names) + 1))
            tokens.append(answer + bare)
        out.append(tokens)
    return out


def shape(call, tokens):
    """What must match exactly: the name and every token, floating-point
    values reduced to their kind."""
    kept = []
    for token in tokens:
        kind = token_kind(token)
        if kind in FLOAT_KINDS:
            token = ("=" if token.startswith("=") else "") + kind
        kept.append(token)
    return " ".join([call.name] + kept)


# Calls whose floating-point values are the coordinates of one vector.
VECTOR_CALLS = {
    "glVertex3f", "glVertex3fv", "glNormal3fv", "glTexCoord2f", "glMultiTexCoord2fARB",
    "glMultiTexCoord2fvARB", "glMultiTexCoord3fARB", "glMultiTexCoord3fvARB", "glTranslatef",
    "glScalef", "glTexBumpParameterfvATI",
}


def float_values(tokens):
    return [float(t.lstrip("=")[1:]) for t in tokens if token_kind(t) in FLOAT_KINDS]


class Comparison:
    def __init__(self):
        self.differences = []  # (kind, first call or None, second call or None)
        self.floats_compared = 0
        self.floats_differing = 0
        self.worst = 0.0

    def count(self, kind):
        return sum(1 for d in self.differences if d[0] == kind)


def compare_values(first, first_tokens, second, second_tokens, tolerance, comparison):
    """Compares the floating-point values of two calls of the same shape."""
    xs, ys = float_values(first_tokens), float_values(second_tokens)
    vector_scale = max([abs(v) for v in xs + ys] + [0.0])
    beyond = False
    for x, y in zip(xs, ys):
        comparison.floats_compared += 1
        if x == y:
            continue
        comparison.floats_differing += 1
        scale = vector_scale if first.name in VECTOR_CALLS else max(abs(x), abs(y))
        relative = abs(x - y) / scale
        comparison.worst = max(comparison.worst, relative)
        beyond = beyond or relative > tolerance
    if beyond:
        comparison.differences.append(("values", first, second))


def compare(first, second, tolerance):
    first_tokens = canonical_handles(first)
    second_tokens = canonical_handles(second)
    first_shapes = [shape(c, t) for c, t in zip(first, first_tokens)]
    second_shapes = [shape(c, t) for c, t in zip(second, second_tokens)]

    comparison = Comparison()
    matcher = difflib.SequenceMatcher(None, first_shapes, second_shapes, autojunk=False)
    for op, i0, i1, j0, j1 in matcher.get_opcodes():
        if op == "equal":
            for i, j in zip(range(i0, i1), range(j0, j1)):
                compare_values(first[i], first_tokens[i], second[j], second_tokens[j], tolerance,
                               comparison)
        elif op == "replace" and i1 - i0 == j1 - j0:
            # As many calls on each side: the same places with other arguments.
            for i, j in zip(range(i0, i1), range(j0, j1)):
                comparison.differences.append(("changed", first[i], second[j]))
        else:
            for i in range(i0, i1):
                comparison.differences.append(("missing", first[i], None))
            for j in range(j0, j1):
                comparison.differences.append(("extra", None, second[j]))
    return comparison


def describe(difference, names):
    kind, a, b = difference
    if kind == "missing":
        return f"  only in the {names[0]} (line {a.line_number}): {a.text}"
    if kind == "extra":
        return f"  only in the {names[1]} (line {b.line_number}): {b.text}"
    what = "other arguments" if kind == "changed" else "values beyond the tolerance"
    width = max(len(n) for n in names)
    return (f"  {what} (lines {a.line_number} / {b.line_number}):\n"
            f"    {names[0]:<{width}}  {a.text}\n    {names[1]:<{width}}  {b.text}")


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tolerance", type=float, default=DEFAULT_TOLERANCE)
    parser.add_argument("--show", type=int, default=20, help="differences to print")
    parser.add_argument("--names", default="first,second",
                        help="what to call the two recordings in the report")
    parser.add_argument("first")
    parser.add_argument("second")
    args = parser.parse_args(argv)
    names = args.names.split(",", 1) + ["second"]

    first, error = read_first_frame(args.first)
    if error is None:
        second, error = read_first_frame(args.second)
    if error is not None:
        print(error)
        return 2

    comparison = compare(first, second, args.tolerance)
    floats = (f"floating-point values: {comparison.floats_differing} of "
              f"{comparison.floats_compared} differ, by at most {comparison.worst:.2g} of their "
              f"scale (tolerance {args.tolerance:g})")
    if not comparison.differences:
        print(f"start-up and first frame equal ({len(first)} calls)")
        print(floats)
        return 0
    print(f"start-up and first frame differ: other arguments in {comparison.count('changed')} "
          f"calls, values beyond the tolerance in {comparison.count('values')}; "
          f"{comparison.count('missing')} of {len(first)} calls only in the {names[0]}, "
          f"{comparison.count('extra')} of {len(second)} only in the {names[1]}")
    print(floats)
    for difference in comparison.differences[: args.show]:
        print(describe(difference, names))
    if len(comparison.differences) > args.show:
        print(f"  ... and {len(comparison.differences) - args.show} more")
    return 1

if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))

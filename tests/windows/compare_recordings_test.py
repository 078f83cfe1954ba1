#!/usr/bin/env python3
"""Shows that compare_recordings.py tells equal recordings from the ways a
build can differ: calls in another order, a call more or less, an image
digest, an enumerant, a float beyond the tolerance, and no frame at all;
while it accepts renamed handles, floats within the tolerance and whatever
follows the first frame."""

import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
COMPARER = os.path.join(HERE, "compare_recordings.py")

BASE = """# lumora OpenGL call recording 1
wglChoosePixelFormat h10000 v:40,1,37,0,32,0,0,0,0,0,0,0,0,0,0,0,0,0,16,0,0,0,0,0,0,0 =i1
wglCreateContext h10000 =h55e24bfda634
wglMakeCurrent h10000 h55e24bfda634 =i1
glGenTextures i1 =i1
glBindTexture i3553 i1
glTexImage2D i3553 i0 i32849 i2 i2 i0 i6407 i5121 b12:88755803b39a3b0d
glTexImage2D i3553 i1 i32849 i1 i1 i0 i6407 i5121 b3:5a76b919d744328b
gluPerspective d75 d1.25 d1 d6000
glBegin i6
glMultiTexCoord2fARB i33986 f0.266659379 f0.936551452
glVertex3fv f-23.6470566 f-44.0188103 f-5.30672455
glVertex3fv f49.9328194 f4.77945709 f2.97832203e-07
glEnd
wglSwapBuffers h10000 =i1
glClear i16640
wglSwapBuffers h10000 =i1
"""


def edit(text, old, new):
    assert old in text, old
    return text.replace(old, new, 1)


def swap_lines(text, a, b):
    lines = text.split("\n")
    i, j = lines.index(a), lines.index(b)
    lines[i], lines[j] = lines[j], lines[i]
    return "\n".join(lines)


# name, second recording, expected exit status, text the report must hold
CASES = [
    ("the same recording", BASE, 0, "equal (14 calls)"),
    ("other handle values", BASE.replace("h10000", "h18010049").replace("h55e24bfda634", "h696ab094"),
     0, "equal (14 calls)"),
    ("floats a unit in the last place apart",
     edit(edit(BASE, "f-23.6470566", "f-23.6470585"), "f0.266659379", "f0.266659349"),
     0, "2 of 12 differ"),
    # 3e-7 against a vertex of scale 50: the coordinate's own size is no measure.
    ("a coordinate near zero, off by far more than its size",
     edit(BASE, "f2.97832203e-07", "f-1.2e-06"), 0, "1 of 12 differ"),
    ("everything after the first frame differs",
     edit(BASE, "glClear i16640", "glClear i256\nglEnd"), 0, "equal (14 calls)"),
    ("two calls in the other order",
     swap_lines(BASE, "glGenTextures i1 =i1", "glBindTexture i3553 i1"), 1,
     "1 of 14 calls only in the first, 1 of 14 only in the second"),
    ("a call more", edit(BASE, "glEnd\n", "glEnd\nglFlush\n"), 1,
     "only in the second (line 15): glFlush"),
    ("a call fewer", edit(BASE, "glBindTexture i3553 i1\n", ""), 1,
     "only in the first (line 6): glBindTexture i3553 i1"),
    ("another image digest", edit(BASE, "b3:5a76b919d744328b", "b3:5a76b919d744328c"), 1,
     "second  glTexImage2D i3553 i1 i32849 i1 i1 i0 i6407 i5121 b3:5a76b919d744328c"),
    ("another enumerant", edit(BASE, "i32849 i2", "i32856 i2"), 1,
     "other arguments in 1 calls"),
    ("one handle where the first has two",
     BASE.replace("h55e24bfda634", "h10000"), 1, "wglCreateContext"),
    ("a vertex coordinate off by 2e-6 of its call's scale",
     edit(BASE, "f49.9328194", "f49.9329194"), 1,
     "values beyond the tolerance (lines 13 / 13)"),
    ("a double beyond the tolerance", edit(BASE, "d1.25", "d1.2500125"), 1,
     "values beyond the tolerance (lines 9 / 9)"),
    ("no frame", BASE.split("wglSwapBuffers")[0], 2, "no frame: 13 calls"),
    ("not a recording", "glBegin i6\n", 2, "not a recording"),
]


def main():
    failed = False
    with tempfile.TemporaryDirectory() as work:
        first = os.path.join(work, "first.txt")
        second = os.path.join(work, "second.txt")
        with open(first, "w") as f:
            f.write(BASE)
        for name, text, status, wanted in CASES:
            with open(second, "w") as f:
                f.write(text)
            run = subprocess.run([sys.executable, COMPARER, first, second],
                                 capture_output=True, text=True)
            if run.returncode != status or wanted not in run.stdout:
                failed = True
                print(f"FAIL {name}: exit {run.returncode} (want {status}), report:\n{run.stdout}{run.stderr}")
            else:
                print(f"ok   {name}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

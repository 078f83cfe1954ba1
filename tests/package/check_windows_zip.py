#!/usr/bin/env python3
"""The Windows zip, made by packaging/make-windows-zip.sh from a built tree.

Cases:
  contents       from the tree scripts/build-windows.sh built: exactly
                 lumora.scr, Velantrix/ with the seven images (the tree's own
                 bytes), README.txt on installing, and the three licences;
                 text files with Windows line ends; README names the version
  missing-image  from a copy of the tree without one image: the maker fails,
                 names the image and leaves no zip

Usage: check_windows_zip.py --maker SCRIPT --tree WINDOWS_TREE --version VERSION
                            --license LICENSE
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import zipfile

IMAGES = ("coinFront", "coinFrontDUDV", "coinBack", "coinBackDUDV", "coinSide", "coinSideDUDV",
          "spheremap")
TEXTS = ("README.txt", "LICENSE.txt", "LICENSE-libpng.txt", "LICENSE-zlib.txt")
EXPECTED = (["lumora.scr", "Velantrix/"] + ["Velantrix/%s.png" % n for n in IMAGES]
            + list(TEXTS))


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def make(args, tree, output):
    return subprocess.run([args.maker, tree, args.version, output], capture_output=True,
                          text=True)


def case_contents(args, work):
    output = os.path.join(work, "lumora-%s-win32.zip" % args.version)
    made = make(args, args.tree, output)
    check(made.returncode == 0, "the maker failed (%d): %s" % (made.returncode, made.stderr))
    with zipfile.ZipFile(output) as archive:
        check(archive.testzip() is None, "a damaged entry in the zip")
        names = archive.namelist()
        check(sorted(names) == sorted(EXPECTED),
              "the zip holds %s; missing %s, unexpected %s"
              % (names, sorted(set(EXPECTED) - set(names)), sorted(set(names) - set(EXPECTED))))
        with open(os.path.join(args.tree, "lumora.scr"), "rb") as saver:
            check(archive.read("lumora.scr") == saver.read(),
                  "lumora.scr differs from the tree's")
        for name in IMAGES:
            with open(os.path.join(args.tree, "Velantrix", name + ".png"), "rb") as image:
                check(archive.read("Velantrix/%s.png" % name) == image.read(),
                      "Velantrix/%s.png differs from the tree's" % name)
        texts = {}
        for name in TEXTS:
            data = archive.read(name)
            check(data.count(b"\n") == data.count(b"\r\n") and data.endswith(b"\r\n"),
                  "%s: not every line ends with CR LF" % name)
            texts[name] = data.decode("utf-8").replace("\r\n", "\n")
    readme = texts["README.txt"]
    check(readme.startswith("Lumora %s for Windows\n" % args.version),
          "README.txt does not start with the version: %r" % readme[:40])
    for words in ("Velantrix", "Install", "Screen Saver Settings"):
        check(words in readme, "README.txt never says %r" % words)
    with open(args.license, encoding="utf-8") as licence:
        check(texts["LICENSE.txt"] == licence.read(), "LICENSE.txt differs from LICENSE")
    check("PNG Reference Library" in texts["LICENSE-libpng.txt"],
          "LICENSE-libpng.txt does not hold libpng's licence")
    check("Jean-loup Gailly" in texts["LICENSE-zlib.txt"],
          "LICENSE-zlib.txt does not hold zlib's licence")


def case_missing_image(args, work):
    tree = os.path.join(work, "tree")
    os.makedirs(os.path.join(tree, "Velantrix"))
    shutil.copy2(os.path.join(args.tree, "lumora.scr"), tree)
    for name in IMAGES[:-1]:
        shutil.copy2(os.path.join(args.tree, "Velantrix", name + ".png"),
                     os.path.join(tree, "Velantrix"))
    output = os.path.join(work, "incomplete.zip")
    made = make(args, tree, output)
    check(made.returncode != 0, "the maker succeeded without Velantrix/%s.png" % IMAGES[-1])
    check(IMAGES[-1] + ".png" in made.stderr,
          "the maker's message does not name %s.png: %r" % (IMAGES[-1], made.stderr))
    check(not os.path.exists(output), "the maker left %s behind" % output)


CASES = {"contents": case_contents, "missing-image": case_missing_image}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--maker", required=True)
    parser.add_argument("--tree", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--license", required=True)
    args = parser.parse_args()

    failed = 0
    for name, case in CASES.items():
        work = tempfile.mkdtemp(prefix="lumora-zip-")
        try:
            case(args, work)
            print("ok   %s" % name)
        except Failure as failure:
            print("FAIL %s: %s" % (name, failure))
            failed += 1
        finally:
            shutil.rmtree(work, ignore_errors=True)
    print("%d of %d cases failed" % (failed, len(CASES)) if failed else "all cases ok")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())

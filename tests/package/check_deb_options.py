#!/usr/bin/env python3
"""The package's documents against the program it carries (under with-xvfb.sh).

The package is unpacked with dpkg-deb -x and its /usr/bin/lumora link run
with the arguments the manual page's EXIT STATUS names; each ends with the
status it documents, its message on the stream it documents. Then the
options agree: every option the program's usage text shows is in the
manual's OPTIONS, and every argument the xscreensaver entry passes is one the
program shows.

Usage: check_deb_options.py --deb FILE
"""

import argparse
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

TIMEOUT = 30

# (arguments, status, stream holding the message, text the message holds);
# a leading "-display" runs without $DISPLAY.
RUNS = (
    (["--help"], 0, "stdout", "--window-id"),
    (["--version"], 0, "stdout", "lumora "),
    (["--no-such-option"], 2, "stderr", "lumora: unknown option"),
    (["--window-id", "not-a-number"], 1, "stderr", "lumora: --window-id \"not-a-number\""),
    (["--window-id", "0x1fffffff"], 1, "stderr", "0x1fffffff"),
    (["-display", "/s"], 1, "stderr", "lumora: cannot open the X display"),
)

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
    return condition


def options_in(text):
    """Long and Unix-style options (--root, -root) and Windows switches (/s)."""
    return set(re.findall(r"(?<![\w/-])(--?[a-z][a-z-]+|/[a-z])(?![\w/])", text))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--deb", required=True)
    args = parser.parse_args()

    work = tempfile.mkdtemp(prefix="lumora-deb-")
    try:
        subprocess.run(["dpkg-deb", "-x", args.deb, work], check=True)
        saver = os.path.join(work, "usr/bin/lumora")
        env = dict(os.environ)
        env.pop("XSCREENSAVER_WINDOW", None)

        usage = ""
        for arguments, status, stream, text in RUNS:
            run_env = dict(env)
            if arguments[0] == "-display":
                arguments = arguments[1:]
                run_env.pop("DISPLAY", None)
            run = subprocess.run([saver] + arguments, cwd="/", env=run_env, capture_output=True,
                                 text=True, timeout=TIMEOUT)
            shown = " ".join(arguments)
            check(run.returncode == status, "lumora %s: status %d, expected %d (stderr %r)"
                  % (shown, run.returncode, status, run.stderr))
            message = run.stdout if stream == "stdout" else run.stderr
            other = run.stderr if stream == "stdout" else run.stdout
            check(text in message, "lumora %s: %s lacks %r: %r" % (shown, stream, text, message))
            check(other == "", "lumora %s: unexpected output on the other stream: %r"
                  % (shown, other))
            if status == 1:
                check(message.count("\n") == 1, "lumora %s: %d lines on stderr, expected one"
                      % (shown, message.count("\n")))
            if arguments == ["--help"]:
                usage = run.stdout

        with gzip.open(os.path.join(work, "usr/share/man/man6/lumora.6.gz"), "rt") as page:
            manual = page.read().replace("\\-", "-")
        documented = options_in(manual.split(".SH OPTIONS", 1)[-1].split(".SH ", 1)[0])
        shown = options_in(usage)
        check(shown, "the usage text shows no options: %r" % usage)
        for option in sorted(shown - documented):
            check(False, "the program shows %s, which the manual's OPTIONS do not document"
                  % option)

        settings = ElementTree.parse(
            os.path.join(work, "usr/share/xscreensaver/config/lumora.xml")).getroot()
        for element in settings.iter():
            for attribute in ("arg", "arg-set", "arg-unset"):
                value = element.get(attribute)
                if value is not None:
                    check(value.split()[0] in shown,
                          "lumora.xml passes %s, which the program does not show" % value)
    finally:
        shutil.rmtree(work, ignore_errors=True)

    for failure in failures:
        print("FAIL", failure)
    if not failures:
        print("the program's options, statuses and messages match its documents")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())

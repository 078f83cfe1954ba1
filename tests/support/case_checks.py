"""What the tests' scripts of cases share: a check that fails the case with
a message, and running the one case CTest names, which prints "ok", or
"FAIL: " and the message, and answers the exit status."""

import sys


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def run_case(case, also_failures=()):
    """Runs case(); a Failure, or an exception of also_failures (a harness's
    own, say), fails it with its message."""
    try:
        case()
    except (Failure,) + tuple(also_failures) as failure:
        print("FAIL: %s" % failure, file=sys.stderr)
        return 1
    print("ok")
    return 0

"""The one way the Python tests wait for something to happen: poll a check
until it holds or a generous deadline passes, and on failure say what it last
saw. The same as tests/support/wait_until.h (C++) and wait-until.sh (scripts).
"""

import time

# Long enough for a cold, loaded machine: a wait that succeeds ends as soon as
# its check holds, so only a failing one takes this long.
WAIT_SECONDS = 20.0


class TimedOut(Exception):
    pass


def wait_until(what, check, seen=None, seconds=WAIT_SECONDS):
    """Calls check() every 50 ms until it answers something true, and returns
    that answer. After `seconds` raises TimedOut naming `what` and, when given,
    what seen() says about the last look."""
    deadline = time.monotonic() + seconds
    while True:
        result = check()
        if result:
            return result
        if time.monotonic() >= deadline:
            last = seen() if seen is not None else "the check never held"
            raise TimedOut("timed out after %g s waiting for %s; last seen: %s"
                           % (seconds, what, last))
        time.sleep(0.05)

"""Runs the saver on a private headless sway with two outputs and saves one
picture of both, side by side: the coin's output on the left, the covered
one on the right. Called by scripts/run-saver.sh with LUMORA_WAYLAND=1.

Arguments: the saver, the picture's path, the seconds to let it run.
"""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "support"))

from PIL import Image  # noqa: E402

from wait_until import wait_until  # noqa: E402
from wayland_compositor import Sway  # noqa: E402


def main():
    saver, shot, seconds = sys.argv[1], sys.argv[2], float(sys.argv[3])
    with Sway(outputs=2, mode="1280x1024") as sway:
        left, right = sway.output_names()[:2]
        process = subprocess.Popen([saver, "--output", left, "/s"], env=sway.client_env())
        try:
            # The first frame turns the window's white background black.
            def drawn():
                if process.poll() is not None:
                    return True
                return sway.picture(left).getpixel((1, 1)) == (0, 0, 0)

            wait_until("the saver's first frame on %s" % left, drawn)
            if process.poll() is not None:
                print("run-saver: lumora ended before it drew (exit code %d)" % process.returncode,
                      file=sys.stderr)
                return 1
            time.sleep(seconds)
            pictures = [sway.picture(left), sway.picture(right)]
        finally:
            process.terminate()
            process.wait()
        both = Image.new("RGB", (sum(p.width for p in pictures), pictures[0].height))
        both.paste(pictures[0], (0, 0))
        both.paste(pictures[1], (pictures[0].width, 0))
        both.save(shot)
    print(shot)
    return 0


if __name__ == "__main__":
    sys.exit(main())

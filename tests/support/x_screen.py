"""What the tests that look at the X screen from outside share: reading the
screen into a picture, telling whether it shows one of the saver's frames,
and the flag of DAMAGE's reports."""

from PIL import Image
from Xlib import X

# Set on every report of one drawing but its last.
DAMAGE_MORE = 0x80


def screen_picture(root, x, y, width, height):
    """That part of the screen, read with one request, as an RGB picture."""
    shot = root.get_image(x, y, width, height, X.ZPixmap, 0xffffffff)
    return Image.frombytes("RGB", (width, height), shot.data, "raw", "BGRX")


def frame_shown_by(gray_at, w, h):
    """A frame clears to black: the corners are black and the centre is not.
    gray_at((x, y)) gives the grey level of one pixel of a w x h screen."""
    corners = [gray_at((x, y)) for x, y in ((2, 2), (w - 3, 2), (2, h - 3), (w - 3, h - 3))]
    return max(corners) <= 4 and gray_at((w // 2, h // 2)) > 16

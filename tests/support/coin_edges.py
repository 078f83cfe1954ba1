"""What the tests read from a picture of the coin on its black background:
how its silhouette's edge pixels are covered, and the single black pixels
of the seam inside it.

An antialiased edge pixel is partly the coin and partly the background:
darker than the coin beside it. Along each row that crosses the coin the
outermost lit pixel at each end is compared with the two lit pixels inside
it; the end counts where those are lit enough to tell (a grey of 24 at
least), and is partly covered where the outermost pixel has at most four
fifths of the dimmer of the two. A single-sampled frame has whole pixels of
the coin there: in the saver's start pose, none is that much darker than
both pixels inside it (the darkest measured is nine tenths). With 4 samples
a pixel, coverage comes in quarters, and most ends show one.
"""

from PIL import ImageChops, ImageFilter

LIT = 2
TELLING = 24
PARTIAL = 0.8


def edge_ends(picture):
    """(counted, partial): the row ends counted, and those partly covered."""
    grey = picture.convert("L")
    width, height = grey.size
    pixels = grey.load()
    lit = grey.point(lambda v: 255 if v > LIT else 0)
    counted = partial = 0
    for y in range(height):
        span = lit.crop((0, y, width, y + 1)).getbbox()
        if span is None or span[2] - span[0] < 8:
            continue
        for outer, step in ((span[0], 1), (span[2] - 1, -1)):
            inner = min(pixels[outer + step, y], pixels[outer + 2 * step, y])
            if inner < TELLING:
                continue
            counted += 1
            if pixels[outer, y] <= PARTIAL * inner:
                partial += 1
    return counted, partial


def seam_pixels(picture):
    """Positions of pure black pixels whose eight neighbours are all lit
    (a grey above 24): holes inside the coin, not the background."""
    rgb = picture.convert("RGB")
    width = rgb.size[0]
    lit = rgb.convert("L").point(lambda v: 1 if v > TELLING else 0)
    neighbours = lit.filter(ImageFilter.Kernel((3, 3), [1, 1, 1, 1, 0, 1, 1, 1, 1], scale=1))
    surrounded = neighbours.point(lambda v: 255 if v == 8 else 0)
    black = [channel.point(lambda v: 255 if v == 0 else 0) for channel in rgb.split()]
    holes = ImageChops.multiply(ImageChops.multiply(black[0], black[1]),
                                ImageChops.multiply(black[2], surrounded))
    if holes.getbbox() is None:
        return []
    return [(i % width, i // width) for i, v in enumerate(holes.getdata()) if v]

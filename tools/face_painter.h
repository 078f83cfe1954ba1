#pragma once

#include "tools/coin_art.h"
#include "tools/shape_2d.h"

// Height of a face's relief at a point of the face disc, in units of the
// coin's radius. The field of the face lies at 0.
using FaceHeight = double (*)(Point2 facePoint);

// Paints both images of one face from its relief: the du/dv image from the
// relief's slopes and the colour image as gold, brighter on the raised parts
// and darker in the recesses at their feet. Each image maps the face disc
// onto its own disc radius (kColourDiscRadius, kDuDvDiscRadius) so that the
// two line up on the coin.
CoinArt PaintFace(FaceHeight relief);

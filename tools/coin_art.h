#pragma once

#include "tools/rgb_image.h"

// The pictures of the coin. Face coordinates used by the painters: the face
// is the unit disc, x to the right and y upwards as the face is seen from its
// own side.

// Sizes, all powers of two. The rim images run across the rim (front edge at
// the left column) in x and around it in y.
constexpr int kFaceImageSize = 512;
constexpr int kRimColourWidth = 64;
constexpr int kRimColourHeight = 256;
constexpr int kRimDuDvWidth = 32;
constexpr int kRimDuDvHeight = 64;
constexpr int kSphereMapSize = 512;

// The part of each face image that the coin shows: a disc centred in the
// image, its radius a fraction of the image width.
constexpr double kColourDiscRadius = 0.49;
constexpr double kDuDvDiscRadius = 0.495;

// How often each rim image repeats once around the coin.
constexpr int kRimColourRepeats = 10;
constexpr int kRimDuDvRepeats = 80;

struct CoinArt {
  RgbImage colour;
  RgbImage duDv;
};

CoinArt PaintFrontFace();
CoinArt PaintBackFace();
CoinArt PaintRim();
RgbImage PaintSphereMap();

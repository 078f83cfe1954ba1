#pragma once

// What a picture of the saver's window tells: whether a frame with the coin
// is there, and where the coin lies.

#include <string>

#include "tests/host/host_window_client.h"

// A frame clears to black, and the coin fills the middle: the four corners
// are black and the centre is lit. `why` says what was seen otherwise.
bool ShowsCoin(const Picture& picture, std::string* why);

// The smallest rectangle holding every lit pixel; empty when none is lit.
struct LitBounds {
  int left = 0;
  int top = 0;
  int right = 0;  // one past the last column
  int bottom = 0;
  bool Empty() const { return right <= left || bottom <= top; }
};
LitBounds LitBoundsOf(const Picture& picture);

// Whether the coin's middle lies within `tolerance` (a fraction of the
// picture's width and height) of the picture's middle.
bool CoinIsCentred(const Picture& picture, double tolerance, std::string* why);

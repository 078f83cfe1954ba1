// The choice among pixel formats that ChoosePixelFormat makes.

#include "platform/window_core/pixel_format_match.h"

#include <cstdlib>

namespace {

constexpr DWORD kDoubleBufferDontCare = 0x40000000;
constexpr int kEntries = 10;

// One format's scores, weightiest first; in each entry the larger value is better.
struct Rating {
  int entries[kEntries] = {};
};

bool Serves(const PIXELFORMATDESCRIPTOR& wanted, const PIXELFORMATDESCRIPTOR& format) {
  const DWORD required = wanted.dwFlags & (PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL);
  return (format.dwFlags & required) == required && format.iPixelType == wanted.iPixelType;
}

int Enough(int offered, int wanted) {
  return offered >= wanted ? 1 : 0;
}

// The negated distance, so 0 is a perfect fit; for 24 wanted bits, 32 and 16 both give -8.
int Excess(int offered, int wanted) {
  return -std::abs(offered - wanted);
}

Rating Rate(const PIXELFORMATDESCRIPTOR& wanted, const PIXELFORMATDESCRIPTOR& format) {
  Rating rating;
  int* e = rating.entries;
  const bool wantsDouble = (wanted.dwFlags & PFD_DOUBLEBUFFER) != 0;
  const bool isDouble = (format.dwFlags & PFD_DOUBLEBUFFER) != 0;
  // With the don't-care bit set every format scores 1 here, which leaves the decision to the later
  // entries.
  e[0] = (wanted.dwFlags & kDoubleBufferDontCare) != 0 || wantsDouble == isDouble ? 1 : 0;
  // These entries come before the distances so that reaching the request beats missing it: for 24
  // depth bits, 32 wins over 16 although both are 8 away.
  e[1] = Enough(format.cDepthBits, wanted.cDepthBits);
  e[2] = Enough(format.cColorBits, wanted.cColorBits);
  e[3] = Enough(format.cAlphaBits, wanted.cAlphaBits);
  e[4] = Enough(format.cStencilBits, wanted.cStencilBits);
  e[5] = Enough(format.cAccumBits, wanted.cAccumBits);
  e[6] = Excess(format.cColorBits, wanted.cColorBits);
  e[7] = Excess(format.cDepthBits, wanted.cDepthBits);
  // Summed, so a stencil bit and an alpha bit off the request cost the same.
  e[8] = Excess(format.cStencilBits, wanted.cStencilBits) +
         Excess(format.cAlphaBits, wanted.cAlphaBits);
  e[9] =
      Excess(format.cAccumBits, wanted.cAccumBits) + Excess(format.cAuxBuffers, wanted.cAuxBuffers);
  return rating;
}

// The first entry that differs decides, whatever follows it; equal ratings give false, which keeps
// the earlier format on a tie.
bool Better(const Rating& a, const Rating& b) {
  for (int i = 0; i < kEntries; ++i) {
    if (a.entries[i] != b.entries[i]) return a.entries[i] > b.entries[i];
  }
  return false;
}

}  // namespace

int BestPixelFormat(const PIXELFORMATDESCRIPTOR& wanted, const PIXELFORMATDESCRIPTOR* offered,
                    int count) {
  int best = -1;
  Rating bestRating;
  for (int i = 0; i < count && offered != nullptr; ++i) {
    if (!Serves(wanted, offered[i])) continue;
    const Rating rating = Rate(wanted, offered[i]);
    // The first format that serves is taken without comparison, because the zeroed bestRating
    // would beat one whose first six entries are 0 and whose distances are negative.
    if (best < 0 || Better(rating, bestRating)) {
      best = i;
      bestRating = rating;
    }
  }
  return best;
}

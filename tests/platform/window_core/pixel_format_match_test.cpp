// ChoosePixelFormat's choice among the formats a window can take.

#include "platform/window_core/pixel_format_match.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

// Builds a descriptor, for a request as well as for an offer. The order is colour, depth, stencil,
// alpha, type, so {32, 24, 8} means 8 stencil bits and no alpha.
PIXELFORMATDESCRIPTOR Format(DWORD flags, BYTE colour, BYTE depth, BYTE stencil = 0, BYTE alpha = 0,
                             BYTE type = PFD_TYPE_RGBA) {
  PIXELFORMATDESCRIPTOR pfd = {};
  pfd.nSize = sizeof pfd;
  pfd.nVersion = 1;
  pfd.dwFlags = flags;
  pfd.iPixelType = type;
  pfd.cColorBits = colour;
  pfd.cAlphaBits = alpha;
  pfd.cDepthBits = depth;
  pfd.cStencilBits = stencil;
  return pfd;
}

// Both flags are required of an offer; a format that lacks either is passed over even when nothing
// else is offered.
constexpr DWORD kWindowGl = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL;
constexpr DWORD kWindowGlDouble = kWindowGl | PFD_DOUBLEBUFFER;

// The saver's request: double-buffered RGBA, 32 colour bits, 16 depth bits.
const PIXELFORMATDESCRIPTOR kSaverRequest = Format(kWindowGlDouble, 32, 16);

// The chosen value is an index into the offered formats, or -1 when none can serve.
struct ChoiceCase {
  const char* what;
  std::vector<PIXELFORMATDESCRIPTOR> offered;
  int chosen;
};

// GoogleTest finds this by its name and prints the case's description instead of its raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* out) {
  *out << c.what;
}

class BestPixelFormatTest : public testing::TestWithParam<ChoiceCase> {};

TEST_P(BestPixelFormatTest, ChoosesForTheSaverRequest) {
  const ChoiceCase& c = GetParam();
  // In the empty case the count is 0, so the array pointer must not be read.
  EXPECT_EQ(BestPixelFormat(kSaverRequest, c.offered.data(), static_cast<int>(c.offered.size())),
            c.chosen)
      << c.what;
}

// The cases fix the ranking, the stronger rule first: double buffering, then enough depth, then
// closeness to the request. For 16 depth bits asked and 32, 24, 16 and 8 offered, index 2 wins: 8
// is too few and the others exceed the request by more. A 24-bit colour format with depth 24 beats
// a 32-bit one with no depth. Equal offers go to the lower index, so the comparison must replace
// the best so far only when a format is strictly better.
INSTANTIATE_TEST_SUITE_P(
    Cases, BestPixelFormatTest,
    testing::Values(ChoiceCase{"nothing offered", {}, -1},
                    ChoiceCase{"no OpenGL, no window, or colour index cannot serve",
                               {Format(PFD_DRAW_TO_WINDOW | PFD_DOUBLEBUFFER, 32, 24),
                                Format(PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER, 32, 24),
                                Format(kWindowGlDouble, 32, 24, 0, 0, 1)},
                               -1},
                    ChoiceCase{"double buffering outranks depth",
                               {Format(kWindowGl, 32, 24), Format(kWindowGlDouble, 32, 0)},
                               1},
                    ChoiceCase{"a single-buffered format serves when nothing else does",
                               {Format(kWindowGl, 32, 24)},
                               0},
                    ChoiceCase{"enough depth outranks the exact colour",
                               {Format(kWindowGlDouble, 32, 0), Format(kWindowGlDouble, 24, 24)},
                               1},
                    ChoiceCase{"the closest depth among those with enough",
                               {Format(kWindowGlDouble, 32, 32), Format(kWindowGlDouble, 32, 24),
                                Format(kWindowGlDouble, 32, 16), Format(kWindowGlDouble, 32, 8)},
                               2},
                    ChoiceCase{
                        "no stencil when none is asked for",
                        {Format(kWindowGlDouble, 32, 24, 8), Format(kWindowGlDouble, 32, 24)},
                        1},
                    ChoiceCase{"ties go to the earlier format",
                               {Format(kWindowGlDouble, 32, 24), Format(kWindowGlDouble, 32, 24)},
                               0}));

TEST(BestPixelFormatRequestTest, AskedStencilAndAlphaAreHonoured) {
  const PIXELFORMATDESCRIPTOR wanted = Format(kWindowGlDouble, 32, 24, 8, 8);
  // The first offer lacks the stencil and the second the alpha; only the third has both, so index
  // 2 must win although it comes last.
  const std::vector<PIXELFORMATDESCRIPTOR> offered = {Format(kWindowGlDouble, 32, 24, 0, 8),
                                                      Format(kWindowGlDouble, 32, 24, 8, 0),
                                                      Format(kWindowGlDouble, 32, 24, 8, 8)};
  EXPECT_EQ(BestPixelFormat(wanted, offered.data(), 3), 2);
  // A null array gives -1 even with a count of 3.
  EXPECT_EQ(BestPixelFormat(wanted, nullptr, 3), -1);
}

}  // namespace

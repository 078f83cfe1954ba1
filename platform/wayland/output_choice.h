#pragma once

// The arithmetic of outputs, apart from the compositor: which output the
// coin goes on, which mode an output is in, which outputs get covers, how
// big a surface's buffer is at the output's scale, and where a point on one
// output lies in the saver window's client area. Nothing here calls
// Wayland, so that tests can ask it directly.

#include <cstdint>
#include <string>
#include <vector>

struct OutputFacts {
  std::string name;
  // The top-left corner in the compositor's logical space.
  int x = 0;
  int y = 0;
  // The current mode in physical pixels, and its refresh in mHz (0 unknown).
  int modeWidth = 0;
  int modeHeight = 0;
  int refreshMilliHertz = 0;
  // The integer buffer scale the compositor asks for (1 unless said).
  int scale = 1;
  // The output's size in the compositor's logical space, as xdg-output
  // reports it (0: not reported): the mode divided by the compositor's own
  // scale, which may be a fraction where wl_output.scale is a whole number.
  int logicalWidth = 0;
  int logicalHeight = 0;
  // The output shows its mode turned by a quarter (wl_output's transform
  // 90 or 270, flipped or not): its logical width runs along the mode's
  // height.
  bool quarterTurned = false;
};

// The output named `name` (exactly, as the compositor names it), or with an
// empty name the first one announced; -1 when there is none such.
int ChooseOutput(const std::vector<OutputFacts>& outputs, const std::string& name);

// The flags of an output's mode, numbered as wl_output.mode numbers them.
constexpr uint32_t kOutputModeCurrent = 0x1;
constexpr uint32_t kOutputModePreferred = 0x2;

// One mode an output announces. A compositor may list every mode the
// monitor offers, each with its flags; only the one marked current is the
// output's size and refresh, and any other leaves the facts as they were.
void NoteOutputMode(OutputFacts& facts, uint32_t flags, int width, int height,
                    int refreshMilliHertz);

// What decides whether an output gets a black cover.
struct CoverQuestion {
  // The output's first description is whole (its size is known).
  bool described = false;
  // The saver's own surface is on it.
  bool showsCoin = false;
  bool coveredAlready = false;
};

// Whether to lay a cover over the output now: once it is described, unless
// it has one or shows the coin. The coin's output never gets one: sway 1.7
// stacks a newer surface of a layer under the older ones, where a cover
// would do no harm, but a compositor that stacks newer surfaces on top would
// lay it over the coin.
bool WantsCover(const CoverQuestion& output);

// The names of every output, comma separated, for a message about a name
// that matches none.
std::string OutputNames(const std::vector<OutputFacts>& outputs);

// A scale below 1 is none the compositor may give; it counts as 1.
int UsableScale(int scale);

// The buffer's side in physical pixels for a surface side in surface-local
// units at an output's scale.
int BufferSide(int surfaceSide, int scale);

// The surface size to take from a configure (0 leaves that side to the
// client): the output's logical size in that side, the mode divided by the
// scale.
int SurfaceSideFrom(int configured, int modeSide, int scale);

// A position of the pointer on `from` (surface-local units, the surface
// covering that output) as client coordinates of a window covering `to`
// whose surface side of `surfaceSide` units is drawn into `bufferSide`
// pixels (one pixel a unit where either is unknown).
int ClientCoordinate(double surfaceLocal, int fromOrigin, int toOrigin, int bufferSide,
                     int surfaceSide);

// The output's refresh rate in Hz, 0 when unknown.
double RefreshHertz(const OutputFacts& output);

// The scale a surface is drawn at, in 120ths of its logical size: the
// compositor's integer buffer scale n is n * 120. Fractional scales are
// given in the same unit, so that a surface's buffer size always comes from
// one function of its logical size and its scale.
struct SurfaceScale {
  static constexpr int kUnit = 120;
  int per120 = kUnit;
};

inline bool operator==(SurfaceScale a, SurfaceScale b) {
  return a.per120 == b.per120;
}
inline bool operator!=(SurfaceScale a, SurfaceScale b) {
  return !(a == b);
}

// An output's integer scale (wl_output.scale) as a surface scale.
SurfaceScale IntegerScale(int factor);

// A buffer side in physical pixels for a logical side at a surface scale,
// rounded half away from zero (never below 0).
int BufferSideAt(int logicalSide, SurfaceScale scale);

// What wl_surface.set_buffer_scale takes for the scale: the whole factor
// (1 for a scale below one or a fraction, which a viewport would carry).
int IntegerBufferScale(SurfaceScale scale);

// The way a surface's buffer reaches the output's physical pixels, the
// first that the compositor and the output allow:
enum class ScalePath {
  // wp_fractional_scale_v1's preferred scale for the surface, with
  // wp_viewporter: the buffer is the logical size times the scale, buffer
  // scale 1, the viewport's destination the logical size.
  kFractional,
  // wp_viewporter alone on an output whose logical size (xdg-output) tells
  // of a fractional scale: the buffer is the logical size times the ratio of
  // the output's mode to its logical size (for a surface over the whole
  // output, the mode itself), the viewport's destination the logical size.
  kViewport,
  // wl_output.scale through wl_surface.set_buffer_scale: the buffer is the
  // logical size times that whole number (at a fractional scale, the next
  // one up, which the compositor scales down).
  kInteger,
};

// What the compositor offers a surface beyond wl_output.scale.
struct ScaleOffer {
  bool viewporter = false;
  // The preferred scale wp_fractional_scale_v1 last sent for the surface
  // (0: none, or no such protocol).
  SurfaceScale preferred{0};
};

// How one surface is drawn: its size in logical units, its buffer in
// physical pixels, and what tells the compositor how one maps to the other.
struct SurfaceScaling {
  ScalePath path = ScalePath::kInteger;
  int surfaceWidth = 0;
  int surfaceHeight = 0;
  int bufferWidth = 0;
  int bufferHeight = 0;
  // wl_surface.set_buffer_scale's factor (1 wherever a viewport scales).
  int bufferScale = 1;
  // The viewport's destination is the surface size; without, it is unset.
  bool viewport = false;
};

// The same drawing, whichever path led to it (a surface may take another
// path to the same buffer once the compositor sends its scale).
inline bool operator==(const SurfaceScaling& a, const SurfaceScaling& b) {
  return a.surfaceWidth == b.surfaceWidth && a.surfaceHeight == b.surfaceHeight &&
         a.bufferWidth == b.bufferWidth && a.bufferHeight == b.bufferHeight &&
         a.bufferScale == b.bufferScale && a.viewport == b.viewport;
}
inline bool operator!=(const SurfaceScaling& a, const SurfaceScaling& b) {
  return !(a == b);
}

// Whether the output's logical size tells of a scale that is no whole
// number: between wl_output.scale's n - 1 and n (above the mode for n = 1),
// and not the mode divided by n. A compositor whose logical space is its
// physical pixels (mutter's default layout reports the mode as the logical
// size at scale 2) gives no fraction.
bool HasFractionalScale(const OutputFacts& output);

// The output's own scale in 120ths: its mode over its logical size where
// that is a fraction, else its integer scale. The sharper of two outputs is
// the one with more.
int OutputScalePer120(const OutputFacts& output);

// How a surface covering the output (a configure of 0 leaves that side to
// the client: the output's logical size) is drawn at its physical pixels,
// by the first path the offer and the output allow.
SurfaceScaling ScaleSurface(int configuredWidth, int configuredHeight, const OutputFacts& output,
                            const ScaleOffer& offer);

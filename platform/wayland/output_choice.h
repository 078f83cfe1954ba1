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
// covering that output) as client coordinates of a window covering `to`,
// in the physical pixels of `to`'s scale.
int ClientCoordinate(double surfaceLocal, int fromOrigin, int toOrigin, int toScale);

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

// Decodes PNG files of every colour type and bit depth, with and without the
// tRNS, bKGD and gAMA chunks, and checks every delivered pixel against a model
// of the result built from the samples written into the file.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/image/observed_load.h"
#include "tests/image/png_fixture_writer.h"
#include "tests/support/scratch_dir.h"

namespace {

struct Rgba {
  int r, g, b, a;
};

int MaxSample(int bitDepth) {
  return (1 << bitDepth) - 1;
}

// A sample widened to 8 bits the way a PNG decoder must: low depths scaled to
// the full range, 16 bits cut to their high byte.
int To8(int value, int bitDepth) {
  if (bitDepth == 16) return value >> 8;
  return value * 255 / MaxSample(bitDepth);
}

bool HasAlpha(const PngFixture& f) {
  return (f.colorType & PNG_COLOR_MASK_ALPHA) != 0 || f.transparentColor || !f.paletteAlpha.empty();
}

// Pixel i of the fixture at the file's own precision (palette colours are
// 8-bit), alpha included; `depth` receives that precision.
Rgba SourcePixel(const PngFixture& f, size_t i, int* depth) {
  const int perPixel = SamplesPerPixel(f.colorType);
  const uint16_t* s = f.samples.data() + i * perPixel;
  const int full = MaxSample(f.bitDepth);
  *depth = f.bitDepth;
  switch (f.colorType) {
    case PNG_COLOR_TYPE_GRAY: {
      const bool clear = f.transparentColor && s[0] == f.transparentColor->gray;
      return {s[0], s[0], s[0], clear ? 0 : full};
    }
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return {s[0], s[0], s[0], s[1]};
    case PNG_COLOR_TYPE_RGB: {
      const png_color_16* t = f.transparentColor ? &*f.transparentColor : nullptr;
      const bool clear = t && s[0] == t->red && s[1] == t->green && s[2] == t->blue;
      return {s[0], s[1], s[2], clear ? 0 : full};
    }
    case PNG_COLOR_TYPE_PALETTE: {
      *depth = 8;
      const png_color& c = f.palette[s[0]];
      const int a = s[0] < f.paletteAlpha.size() ? f.paletteAlpha[s[0]] : 255;
      return {c.red, c.green, c.blue, a};
    }
    default:
      return {s[0], s[1], s[2], s[3]};
  }
}

Rgba BackgroundAt(const PngFixture& f, int depth) {
  const png_color_16& bg = *f.background;
  if (f.colorType == PNG_COLOR_TYPE_PALETTE) {
    const png_color& c = f.palette[bg.index];
    return {c.red, c.green, c.blue, 255};
  }
  if ((f.colorType & PNG_COLOR_MASK_COLOR) == 0) return {bg.gray, bg.gray, bg.gray, 0};
  (void)depth;
  return {bg.red, bg.green, bg.blue, 0};
}

// What the reader must deliver for pixel i: 8-bit colour, alpha kept unless a
// background asks for compositing.
Rgba ExpectedPixel(const PngFixture& f, size_t i) {
  int depth = 0;
  Rgba p = SourcePixel(f, i, &depth);
  if (f.background && HasAlpha(f)) {
    // Compose at the file's precision, then narrow, as the library does.
    const Rgba bg = BackgroundAt(f, depth);
    const double full = MaxSample(depth);
    auto over = [&](int fg, int back) {
      return static_cast<int>(std::lround((double(fg) * p.a + back * (full - p.a)) / full));
    };
    p = {over(p.r, bg.r), over(p.g, bg.g), over(p.b, bg.b), static_cast<int>(full)};
  }
  return {To8(p.r, depth), To8(p.g, depth), To8(p.b, depth), To8(p.a, depth)};
}

int ExpectedChannels(const PngFixture& f) {
  return HasAlpha(f) && !f.background ? 4 : 3;
}

// Checks channel count, size and every pixel. Composited values may differ by
// one from the model's rounding; everything else must match exactly.
void ExpectDecodedAsModel(const PngFixture& f, const ObservedLoad& load) {
  ASSERT_EQ(load.result, 0) << load.errorOutput;
  ASSERT_EQ(load.image.width, f.width);
  ASSERT_EQ(load.image.height, f.height);
  const int channels = ExpectedChannels(f);
  ASSERT_EQ(load.image.channels, channels);
  const int tolerance = f.background && HasAlpha(f) ? 1 : 0;
  int mismatches = 0;
  for (size_t i = 0; i < size_t{f.width} * f.height && mismatches < 5; ++i) {
    const Rgba want = ExpectedPixel(f, i);
    const uint8_t* got = load.image.pixels + i * channels;
    const int wantComponents[4] = {want.r, want.g, want.b, want.a};
    for (int c = 0; c < channels; ++c) {
      if (std::abs(got[c] - wantComponents[c]) > tolerance) {
        ADD_FAILURE() << "pixel " << i << " (" << i % f.width << ", " << i / f.width
                      << ") component " << c << ": got " << int(got[c]) << ", want "
                      << wantComponents[c];
        ++mismatches;
      }
    }
  }
  EXPECT_EQ(load.errorOutput, "");
  EXPECT_EQ(load.descriptorsLeftOpen, 0);
}

struct DecodeCase {
  int colorType;
  int bitDepth;
  bool transparency;
  bool background;
  bool interlaced;
};

// Parameters print as their case names (see CaseName), so test names stay readable.
std::string CaseName(const testing::TestParamInfo<DecodeCase>& info);
void PrintTo(const DecodeCase& c, std::ostream* out) {
  *out << CaseName(testing::TestParamInfo<DecodeCase>(c, 0));
}

std::string CaseName(const testing::TestParamInfo<DecodeCase>& info) {
  const DecodeCase& c = info.param;
  const char* type = c.colorType == PNG_COLOR_TYPE_GRAY         ? "Gray"
                     : c.colorType == PNG_COLOR_TYPE_GRAY_ALPHA ? "GrayAlpha"
                     : c.colorType == PNG_COLOR_TYPE_RGB        ? "Rgb"
                     : c.colorType == PNG_COLOR_TYPE_PALETTE    ? "Palette"
                                                                : "Rgba";
  return std::string(type) + std::to_string(c.bitDepth) + (c.transparency ? "_tRNS" : "") +
         (c.background ? "_bKGD" : "") + (c.interlaced ? "_Adam7" : "");
}

PngFixture FixtureFor(const DecodeCase& c) {
  PngFixture f;
  f.width = 13;  // odd, so low-depth rows end inside a byte
  f.height = 7;
  f.colorType = c.colorType;
  f.bitDepth = c.bitDepth;
  f.interlaced = c.interlaced;
  if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
    const int entries = c.bitDepth == 8 ? 200 : 1 << c.bitDepth;
    for (int i = 0; i < entries; ++i) {
      f.palette.push_back({static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11),
                           static_cast<png_byte>(i * 5 + 3)});
    }
  }
  FillPattern(f);
  const int full = MaxSample(c.bitDepth);
  if (c.transparency) {
    if (c.colorType == PNG_COLOR_TYPE_PALETTE) {
      // Fewer alpha entries than colours: the rest are opaque.
      for (size_t i = 0; i + 1 < f.palette.size() && i < 6; ++i) {
        f.paletteAlpha.push_back(static_cast<uint8_t>(i * 51));
      }
    } else {
      // The colour of pixel 2, so at least one pixel is transparent.
      const int perPixel = SamplesPerPixel(c.colorType);
      const uint16_t* s = f.samples.data() + 2 * perPixel;
      png_color_16 t{};
      if (c.colorType == PNG_COLOR_TYPE_GRAY) {
        t.gray = s[0];
      } else {
        t.red = s[0];
        t.green = s[1];
        t.blue = s[2];
      }
      f.transparentColor = t;
    }
  }
  if (c.background) {
    png_color_16 bg{};
    bg.index = 1;
    bg.gray = static_cast<png_uint_16>(full - full / 3);  // 1 at depth 1, 2 at depth 2, ...
    bg.red = static_cast<png_uint_16>(full / 5);
    bg.green = static_cast<png_uint_16>(full);
    bg.blue = static_cast<png_uint_16>(full / 2);
    f.background = bg;
  }
  return f;
}

std::vector<DecodeCase> AllCases() {
  const struct {
    int colorType;
    std::vector<int> depths;
  } types[] = {
      {PNG_COLOR_TYPE_GRAY, {1, 2, 4, 8, 16}}, {PNG_COLOR_TYPE_RGB, {8, 16}},
      {PNG_COLOR_TYPE_PALETTE, {1, 2, 4, 8}},  {PNG_COLOR_TYPE_GRAY_ALPHA, {8, 16}},
      {PNG_COLOR_TYPE_RGB_ALPHA, {8, 16}},
  };
  std::vector<DecodeCase> cases;
  for (const auto& type : types) {
    const bool hasAlphaChannel = (type.colorType & PNG_COLOR_MASK_ALPHA) != 0;
    for (int depth : type.depths) {
      for (bool transparency : {false, true}) {
        if (transparency && hasAlphaChannel) continue;  // tRNS is not allowed there
        for (bool background : {false, true}) {
          cases.push_back({type.colorType, depth, transparency, background, false});
        }
      }
    }
  }
  cases.push_back({PNG_COLOR_TYPE_RGB, 8, false, false, true});
  cases.push_back({PNG_COLOR_TYPE_GRAY, 2, true, false, true});
  cases.push_back({PNG_COLOR_TYPE_PALETTE, 4, true, true, true});
  cases.push_back({PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, true});
  return cases;
}

class PngDecodeTest : public testing::TestWithParam<DecodeCase> {};

TEST_P(PngDecodeTest, DeliversEightBitColourAsTheChunksAsk) {
  ScratchDir dir;
  const std::string path = dir.File("fixture.png");
  const PngFixture fixture = FixtureFor(GetParam());
  ASSERT_TRUE(WritePngFixture(path, fixture));
  ObservedLoad load = ObserveLoad(path);
  ExpectDecodedAsModel(fixture, load);
  std::free(load.image.pixels);
}

INSTANTIATE_TEST_SUITE_P(ColourTypesAndDepths, PngDecodeTest, testing::ValuesIn(AllCases()),
                         CaseName);

// One of libpng's 8-bit gamma tables: floor(255 (v / 255)^exponent + 0.5).
int GammaTable(int v, double exponent) {
  return static_cast<int>(std::floor(255.0 * std::pow(v / 255.0, exponent) + 0.5));
}

// How libpng composes an 8-bit sample over the background when the file has
// a gamma: in linear light. An opaque sample goes from the file's gamma to
// the display's, a clear one is the background (given at the file's gamma)
// at the display's; any other is taken to linear, blended with the
// linearised background by libpng's rounded (fg a + bg (255 - a)) / 255, and
// the blend encoded for the display. It matches libpng on every pixel of the
// file below, exactly; the test allows the others' difference of one.
int ComposedForDisplay(int sample, int alpha, int background, double fileGamma) {
  const double toDisplay = 1.0 / (fileGamma * 2.2);
  if (alpha == 255) return GammaTable(sample, toDisplay);
  if (alpha == 0) return GammaTable(background, toDisplay);
  const double toLinear = 1.0 / fileGamma;
  const int blend =
      GammaTable(sample, toLinear) * alpha + GammaTable(background, toLinear) * (255 - alpha) + 128;
  return GammaTable((blend + (blend >> 8)) >> 8, 1.0 / 2.2);
}

// gAMA asks for correction to a display gamma of 2.2; a file gamma that
// already matches the display leaves the samples alone. With bKGD and alpha
// as well, the blend is formed in linear light: a reader that swapped the
// display and file gammas would correct opaque pixels the same and blend
// the others in the wrong light.
TEST(PngGammaTest, CorrectsForDisplayGammaOnlyWhenTheFileSaysSo) {
  const struct {
    int colorType;
    double fileGamma;
    bool background;
  } cases[] = {
      {PNG_COLOR_TYPE_RGB, 1.0, false},
      {PNG_COLOR_TYPE_RGB_ALPHA, 1.0, false},
      {PNG_COLOR_TYPE_RGB, 1.0 / 2.2, false},
      {PNG_COLOR_TYPE_GRAY, 0.7, false},
      {PNG_COLOR_TYPE_RGB_ALPHA, 1.0 / 2.2, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "colour type " << c.colorType << ", gAMA " << c.fileGamma
                                    << (c.background ? ", bKGD" : ""));
    ScratchDir dir;
    PngFixture f;
    f.width = 16;
    f.height = 16;
    f.colorType = c.colorType;
    FillPattern(f);
    f.gamma = c.fileGamma;
    if (c.background) {
      png_color_16 bg{};
      bg.red = 40;
      bg.green = 200;
      bg.blue = 120;
      f.background = bg;
    }
    ASSERT_TRUE(WritePngFixture(dir.File("g.png"), f));
    ObservedLoad load = ObserveLoad(dir.File("g.png"));
    ASSERT_EQ(load.result, 0);
    const int channels = ExpectedChannels(f);
    ASSERT_EQ(load.image.channels, channels);
    const double exponent = 1.0 / (c.fileGamma * 2.2);
    for (size_t i = 0; i < size_t{f.width} * f.height; ++i) {
      int depth = 0;
      const Rgba p = SourcePixel(f, i, &depth);
      const int source[4] = {p.r, p.g, p.b, p.a};
      for (int ch = 0; ch < channels; ++ch) {
        const bool isAlpha = ch == 3;
        int want =
            isAlpha ? source[ch]
                    : static_cast<int>(std::lround(255.0 * std::pow(source[ch] / 255.0, exponent)));
        if (c.background) {
          const int back[3] = {f.background->red, f.background->green, f.background->blue};
          want = ComposedForDisplay(source[ch], p.a, back[ch], c.fileGamma);
        }
        ASSERT_NEAR(load.image.pixels[i * channels + ch], want, 1) << "pixel " << i << " ch " << ch;
      }
    }
    std::free(load.image.pixels);
  }
}

// A clear pixel of a gray file with tRNS and bKGD shows the background,
// which must come out as an opaque pixel of the background's gray does:
// widened to 8 bits and corrected by the same gamma, at the low depths as at
// 8 bits, whether or not the file has a gamma.
TEST(PngGrayBackgroundTest, AClearPixelShowsTheBackgroundAsAnOpaquePixelOfItsGray) {
  const struct {
    int bitDepth;
    int background;
    int transparent;
  } grays[] = {{1, 1, 0}, {2, 2, 0}, {4, 7, 15}, {8, 119, 3}};
  // Either side of the threshold below which libpng leaves the samples
  // alone (a product of 1.03 and of 1.07 with the display's 2.2).
  const std::optional<double> gammas[] = {std::nullopt, 1.0 / 2.2, 0.468, 0.486, 0.6, 1.0, 2.0};
  for (const auto& gray : grays) {
    for (const std::optional<double>& gamma : gammas) {
      SCOPED_TRACE(testing::Message() << gray.bitDepth << "-bit, bKGD " << gray.background
                                      << ", gAMA " << (gamma ? std::to_string(*gamma) : "none"));
      ScratchDir dir;
      PngFixture f;
      f.width = 4;
      f.height = 1;
      f.colorType = PNG_COLOR_TYPE_GRAY;
      f.bitDepth = gray.bitDepth;
      const uint16_t full = static_cast<uint16_t>(MaxSample(gray.bitDepth));
      // Clear, the background's gray, black, white.
      f.samples = {static_cast<uint16_t>(gray.transparent), static_cast<uint16_t>(gray.background),
                   0, full};
      png_color_16 clear{};
      clear.gray = static_cast<png_uint_16>(gray.transparent);
      f.transparentColor = clear;
      png_color_16 background{};
      background.gray = static_cast<png_uint_16>(gray.background);
      f.background = background;
      f.gamma = gamma;
      ASSERT_TRUE(WritePngFixture(dir.File("g.png"), f));
      ObservedLoad load = ObserveLoad(dir.File("g.png"));
      ASSERT_EQ(load.result, 0) << load.errorOutput;
      ASSERT_EQ(load.image.channels, 3);
      const uint8_t* shown = load.image.pixels;
      const uint8_t* opaque = load.image.pixels + 3;
      // libpng leaves the samples alone where the file's gamma and the
      // display's are within 5 % of cancelling out.
      const bool corrected = gamma && std::fabs(*gamma * 2.2 - 1.0) > 0.05;
      const double exponent = corrected ? 1.0 / (*gamma * 2.2) : 1.0;
      const int model = GammaTable(To8(gray.background, gray.bitDepth), exponent);
      for (int ch = 0; ch < 3; ++ch) {
        EXPECT_EQ(int{shown[ch]}, int{opaque[ch]}) << "channel " << ch;
        EXPECT_NEAR(int{opaque[ch]}, model, 1) << "channel " << ch;
      }
      std::free(load.image.pixels);
    }
  }
}

}  // namespace

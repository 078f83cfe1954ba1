// Files written by other programs (ImageMagick, netpbm, Python PIL), made at
// test time from one source picture, decoded by our readers and by the
// program that wrote them: the pixels must agree. Each case also pins the
// variant the writer produced (depth, compression, origin), so that a change
// in a writer's defaults cannot quietly turn a case into another.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>

#include "image/image_loader.h"
#include "tests/image/reader_fixtures.h"

namespace {

constexpr int kWidth = 37;  // odd, so that rows carry padding in every format
constexpr int kHeight = 23;

// A picture of 40 colours in runs of 1 to 9 pixels, with an alpha ramp that
// reaches both 0 and 255.
void SourcePicture(Bytes* rgb, Bytes* rgba) {
  uint32_t seed = 12345;
  // A linear congruential generator of its own gives the same picture on every run, whatever the C
  // library's rand does. It returns the higher bits, 0 to 32767, because the low bits of such a
  // generator repeat after short periods.
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) & 0x7fff;
  };
  uint8_t colours[40][3];
  for (auto& c : colours) {
    for (uint8_t& v : c) v = static_cast<uint8_t>(next());
  }
  // Two entries are forced to black and white, so that both ends of the sample range are among the
  // colours to draw from.
  colours[0][0] = colours[0][1] = colours[0][2] = 0;
  colours[1][0] = colours[1][1] = colours[1][2] = 255;
  rgb->clear();
  rgba->clear();
  for (int y = 0; y < kHeight; ++y) {
    int x = 0;
    while (x < kWidth) {
      const uint8_t* c = colours[next() % 40];
      const int run = 1 + static_cast<int>(next() % 9);
      // A run is cut at the end of its row, and the next row draws a new colour.
      for (int k = 0; k < run && x < kWidth; ++k, ++x) {
        rgb->insert(rgb->end(), c, c + 3);
        rgba->insert(rgba->end(), c, c + 3);
        // The ramp spans 0 to 299 and is clamped at 255, which makes a stretch of fully opaque
        // pixels. In row 0, x = 0 gives 0, x = 28 gives 252, x = 29 gives 261 and so 255, and x =
        // 34 wraps round to 6.
        const int a = (x * 9 + y * 13) % 300;
        rgba->push_back(static_cast<uint8_t>(a > 255 ? 255 : a));
      }
    }
  }
}

bool WriteAll(const std::string& path, const Bytes& b) {
  std::ofstream f(path, std::ios::binary);
  f.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  return bool(f);
}

Bytes ReadAll(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// A binary PPM as 8-bit RGB, values scaled from its maxval; empty on error.
Bytes PpmPixels(const Bytes& file, int* width, int* height) {
  std::string text(file.begin(), file.end());
  std::istringstream in(text);
  std::string magic;
  int maxval = 0;
  in >> magic >> *width >> *height >> maxval;
  // A maxval above 255 would mean two bytes per sample, which the byte copy below does not handle.
  if (magic != "P6" || maxval <= 0 || maxval > 255) return {};
  // Exactly one whitespace byte ends the header. Skipping more could swallow first samples whose
  // values happen to look like whitespace.
  in.get();
  const size_t start = static_cast<size_t>(in.tellg());
  const size_t n = size_t(*width) * size_t(*height) * 3;
  if (start + n > file.size()) return {};
  Bytes out(file.begin() + static_cast<long>(start), file.begin() + static_cast<long>(start + n));
  // Half of maxval is added so that the division rounds to nearest. With maxval 31, a sample of 16
  // becomes (4080 + 15) / 31 = 132.
  for (uint8_t& v : out) v = static_cast<uint8_t>((v * 255 + maxval / 2) / maxval);
  return out;
}

// A 16-bit TGA of the source (5-5-5, the alpha bit set from alpha 128 up),
// stored as raw or run-length packets, bottom or top row first, with one
// attribute bit declared.
Bytes Tga16(const Bytes& rgba, bool runLength, bool topFirst) {
  TgaFields f;
  f.imageType = runLength ? 10 : 2;
  f.width = kWidth;
  f.height = kHeight;
  f.depth = 16;
  // Bit 5 of the descriptor says that the top row comes first, and the low four bits hold the
  // number of attribute bits, here 1.
  f.descriptor = topFirst ? 0x21 : 0x01;
  std::vector<uint16_t> values;
  for (int row = 0; row < kHeight; ++row) {
    // The loop counts rows in file order, and y is the source row stored there. Bottom first, file
    // row 0 is source row 22.
    const int y = topFirst ? row : kHeight - 1 - row;
    for (int x = 0; x < kWidth; ++x) {
      const uint8_t* p = &rgba[(size_t(y) * kWidth + x) * 4];
      // Each colour keeps its top five bits, red highest. The pixel 200, 100, 50 gives 25, 12 and
      // 6, packed as 0x6586, or 0xE586 once alpha reaches 128.
      values.push_back(static_cast<uint16_t>(((p[0] >> 3) << 10) | ((p[1] >> 3) << 5) |
                                             (p[2] >> 3) | (p[3] >= 128 ? 0x8000 : 0)));
    }
  }
  size_t i = 0;
  while (i < values.size()) {
    if (!runLength) {
      PutU16(&f.data, values[i++]);
      continue;
    }
    // A packet header has seven bits for the length minus one, so a run stops at 128. The values
    // form one flat list, so a run may go on from one row into the next. Five equal pixels become
    // the header 0x84 and one value.
    size_t run = 1;
    while (i + run < values.size() && values[i + run] == values[i] && run < 128) ++run;
    if (run > 1) {
      f.data.push_back(static_cast<uint8_t>(0x80 | (run - 1)));
      PutU16(&f.data, values[i]);
    } else {
      // A lone pixel is written as a raw packet of length one, whose header is 0.
      f.data.push_back(0);
      PutU16(&f.data, values[i]);
    }
    i += run;
  }
  return BuildTga(f);
}

// This text is a snprintf format: the two %d take the picture size, and any other percent sign
// added to the script would have to be doubled. The script is called as "write file mode
// key=value..." or as "read file mode output". Option values turn into booleans or integers where
// they look like them and stay strings otherwise. The 64 palette entries exceed the 40 source
// colours, and the reference is read back from the written file, so a colour changed by quantizing
// would change on both sides.
const char kPilHelper[] = R"(import sys
from PIL import Image
W, H = %d, %d
def source(alpha):
    if alpha:
        return Image.frombytes('RGBA', (W, H), open('src.rgba', 'rb').read())
    return Image.open('src.ppm').convert('RGB')
if sys.argv[1] == 'write':
    out, mode = sys.argv[2], sys.argv[3]
    im = source(mode == 'RGBA')
    im = im.quantize(64) if mode == 'P' else im.convert(mode)
    options = {}
    for a in sys.argv[4:]:
        k, v = a.split('=')
        options[k] = {'True': True, 'False': False}.get(v, int(v) if v.lstrip('-').isdigit() else v)
    im.save(out, **options)
else:
    open(sys.argv[4], 'wb').write(Image.open(sys.argv[2]).convert(sys.argv[3]).tobytes())
)";

// Tells which file the read-back command leaves. Ppm means ref.ppm, which states its own size. The
// raw kinds mean ref.raw, bare samples at three or four bytes per pixel, whose size is taken to be
// that of the source.
enum class Reference { Ppm, RawRgb, RawRgba };

// One expected byte at a fixed file offset. For a wider little-endian field this is its low byte.
struct HeaderByte {
  size_t offset;
  uint8_t value;
};

struct WriterCase {
  const char* name;
  const char* extension;
  const char* write;  // shell command making out.<ext>; "tga16[top][rle]" are built here
  const char* readBack;
  Reference reference;
  std::vector<HeaderByte> header;
  bool fiveBitColour = false;  // compare the top 5 bits: writers widen 5 bits unlike our x8
};

// GoogleTest finds this overload by argument type and prints the case name; without it a failing
// parameter would show as raw bytes.
void PrintTo(const WriterCase& c, std::ostream* out) {
  *out << c.name;
}

const char kPython[] = "/usr/bin/python3 pil.py";

// Header bytes that pin a variant.
std::vector<HeaderByte> Bmp(uint8_t bits, uint8_t compression) {
  // Offset 28 is the bit count and offset 30 the compression, where 0 is none and 1 is 8-bit
  // run-length.
  return {{28, bits}, {30, compression}};
}
std::vector<HeaderByte> Tga(uint8_t type, uint8_t depth) {
  // Offset 2 is the image type and offset 16 the pixel depth. Types 1, 2 and 3 are colour-mapped,
  // true-colour and grey; adding 8 gives the run-length form, so 9, 10 and 11.
  return {{2, type}, {16, depth}};
}
std::vector<HeaderByte> Pcx(uint8_t bytesPerLine) {
  // Pins 8 bits per pixel, one plane and the low byte of the line length. The length differs by
  // writer: some store the 37 pixels as they are, others pad the line to 38.
  return {{3, 8}, {65, 1}, {66, bytesPerLine}};
}

// Cases that spell out their bytes pin something the helpers above do not. In BMP, 124 at offset
// 14 is the size of the long information header, which the BMP3: prefix avoids. In TGA, 3 at
// offset 0 is an identification field that the reader has to step over, 15 at offset 7 is the
// depth of the colour map entries, and 0x20 at offset 17 marks a top-left origin. When a tool
// update changes one of these, the case fails on its header byte even if the pixels still agree.
const WriterCase kCases[] = {
    // BMP
    {"NetpbmBmp8", ".bmp", "ppmtobmp -bpp=8 src.ppm > out.bmp", "bmptoppm out.bmp > ref.ppm",
     Reference::Ppm, Bmp(8, 0)},
    {"NetpbmBmp24", ".bmp", "ppmtobmp -bpp=24 src.ppm > out.bmp", "bmptoppm out.bmp > ref.ppm",
     Reference::Ppm, Bmp(24, 0)},
    {"MagickBmp8", ".bmp", "convert src.ppm -type Palette -compress None BMP3:out.bmp",
     "convert out.bmp -depth 8 rgb:ref.raw", Reference::RawRgb, Bmp(8, 0)},
    {"MagickBmpRle8", ".bmp", "convert src.ppm -type Palette -compress RLE BMP3:out.bmp",
     "convert out.bmp -depth 8 rgb:ref.raw", Reference::RawRgb, Bmp(8, 1)},
    {"MagickBmpRle8LongHeader",
     ".bmp",
     "convert src.ppm -type Palette -compress RLE out.bmp",
     "convert out.bmp -depth 8 rgb:ref.raw",
     Reference::RawRgb,
     {{14, 124}, {28, 8}, {30, 1}}},
    {"MagickBmp24", ".bmp", "convert src.ppm -type TrueColor BMP3:out.bmp",
     "convert out.bmp -depth 8 rgb:ref.raw", Reference::RawRgb, Bmp(24, 0)},
    {"MagickBmp24LongHeader",
     ".bmp",
     "convert src.ppm -type TrueColor out.bmp",
     "convert out.bmp -depth 8 rgb:ref.raw",
     Reference::RawRgb,
     {{14, 124}, {28, 24}}},
    {"PilBmp8", ".bmp", "%PY write out.bmp P", "%PY read out.bmp RGB ref.raw", Reference::RawRgb,
     Bmp(8, 0)},
    {"PilBmp24", ".bmp", "%PY write out.bmp RGB", "%PY read out.bmp RGB ref.raw", Reference::RawRgb,
     Bmp(24, 0)},
    // TGA
    {"NetpbmTga8Rle",
     ".tga",
     "ppmtotga -cmap src.ppm > out.tga",
     "tgatoppm out.tga > ref.ppm",
     Reference::Ppm,
     {{0, 3}, {2, 9}, {16, 8}}},
    {"NetpbmTga8", ".tga", "ppmtotga -cmap -norle src.ppm > out.tga", "tgatoppm out.tga > ref.ppm",
     Reference::Ppm, Tga(1, 8)},
    {"NetpbmTga8FifteenBitMap",
     ".tga",
     "ppmtotga -cmap16 -norle src.ppm > out.tga",
     "tgatoppm out.tga > ref.ppm",
     Reference::Ppm,
     {{2, 1}, {7, 15}, {16, 8}},
     true},
    {"NetpbmTgaGrey", ".tga", "ppmtotga -mono -norle src.ppm > out.tga",
     "tgatoppm out.tga > ref.ppm", Reference::Ppm, Tga(3, 8)},
    {"NetpbmTgaGreyRle", ".tga", "ppmtotga -mono src.ppm > out.tga", "tgatoppm out.tga > ref.ppm",
     Reference::Ppm, Tga(11, 8)},
    {"NetpbmTga24", ".tga", "ppmtotga -rgb -norle src.ppm > out.tga", "tgatoppm out.tga > ref.ppm",
     Reference::Ppm, Tga(2, 24)},
    {"NetpbmTga24Rle", ".tga", "ppmtotga -rgb src.ppm > out.tga", "tgatoppm out.tga > ref.ppm",
     Reference::Ppm, Tga(10, 24)},
    {"MagickTga8", ".tga", "convert src.ppm -type Palette out.tga", "%PY read out.tga RGB ref.raw",
     Reference::RawRgb, Tga(1, 8)},
    {"MagickTga8Rle", ".tga", "convert src.ppm -type Palette -compress RLE out.tga",
     "%PY read out.tga RGB ref.raw", Reference::RawRgb, Tga(9, 8)},
    {"MagickTga24", ".tga", "convert src.ppm out.tga", "%PY read out.tga RGB ref.raw",
     Reference::RawRgb, Tga(2, 24)},
    {"MagickTga24Rle", ".tga", "convert src.ppm -compress RLE out.tga",
     "%PY read out.tga RGB ref.raw", Reference::RawRgb, Tga(10, 24)},
    {"MagickTga32", ".tga", "convert -size 37x23 -depth 8 rgba:src.rgba out.tga",
     "%PY read out.tga RGBA ref.raw", Reference::RawRgba, Tga(2, 32)},
    {"MagickTga32Rle", ".tga", "convert -size 37x23 -depth 8 rgba:src.rgba -compress RLE out.tga",
     "%PY read out.tga RGBA ref.raw", Reference::RawRgba, Tga(10, 32)},
    {"PilTga8", ".tga", "%PY write out.tga P", "%PY read out.tga RGB ref.raw", Reference::RawRgb,
     Tga(1, 8)},
    {"PilTga8Rle", ".tga", "%PY write out.tga P rle=True", "%PY read out.tga RGB ref.raw",
     Reference::RawRgb, Tga(9, 8)},
    {"PilTgaGrey", ".tga", "%PY write out.tga L", "%PY read out.tga RGB ref.raw", Reference::RawRgb,
     Tga(3, 8)},
    {"PilTgaGreyRle", ".tga", "%PY write out.tga L rle=True", "%PY read out.tga RGB ref.raw",
     Reference::RawRgb, Tga(11, 8)},
    {"PilTga24", ".tga", "%PY write out.tga RGB", "%PY read out.tga RGB ref.raw", Reference::RawRgb,
     Tga(2, 24)},
    {"PilTga24Rle", ".tga", "%PY write out.tga RGB rle=True", "%PY read out.tga RGB ref.raw",
     Reference::RawRgb, Tga(10, 24)},
    {"PilTga24TopLeft",
     ".tga",
     "%PY write out.tga RGB orientation=1",
     "%PY read out.tga RGB ref.raw",
     Reference::RawRgb,
     {{2, 2}, {16, 24}, {17, 0x20}}},
    {"PilTga32", ".tga", "%PY write out.tga RGBA", "%PY read out.tga RGBA ref.raw",
     Reference::RawRgba, Tga(2, 32)},
    {"PilTga32Rle", ".tga", "%PY write out.tga RGBA rle=True", "%PY read out.tga RGBA ref.raw",
     Reference::RawRgba, Tga(10, 32)},
    // Nobody here writes 16-bit TGA, so the test does; three programs read it.
    // ImageMagick 6.9 takes bottom-left files for top-left ones (and writes
    // its own upside down), so the files it reads are stored top row first,
    // and the files it writes above are judged by how PIL reads them.
    {"Tga16ReadByMagick", ".tga", "tga16top", "convert out.tga -depth 8 rgba:ref.raw",
     Reference::RawRgba, Tga(2, 16), true},
    {"Tga16RleReadByMagick", ".tga", "tga16toprle", "convert out.tga -depth 8 rgba:ref.raw",
     Reference::RawRgba, Tga(10, 16), true},
    {"Tga16ReadByPil", ".tga", "tga16", "%PY read out.tga RGB ref.raw", Reference::RawRgb,
     Tga(2, 16), true},
    {"Tga16RleReadByPil", ".tga", "tga16rle", "%PY read out.tga RGB ref.raw", Reference::RawRgb,
     Tga(10, 16), true},
    {"Tga16ReadByNetpbm", ".tga", "tga16", "tgatoppm out.tga > ref.ppm", Reference::Ppm, Tga(2, 16),
     true},
    // PCX
    {"NetpbmPcx8", ".pcx", "ppmtopcx -8bit src.ppm > out.pcx", "pcxtoppm out.pcx > ref.ppm",
     Reference::Ppm, Pcx(37)},
    {"MagickPcx8", ".pcx", "convert src.ppm -type Palette out.pcx",
     "convert out.pcx -depth 8 rgb:ref.raw", Reference::RawRgb, Pcx(37)},
    {"PilPcx8", ".pcx", "%PY write out.pcx P", "%PY read out.pcx RGB ref.raw", Reference::RawRgb,
     Pcx(38)},
};

std::string Expand(std::string command) {
  const std::string key = "%PY";
  // Replaces every occurrence in turn. The loop ends because the replacement text does not contain
  // the key.
  for (size_t at; (at = command.find(key)) != std::string::npos;) {
    command.replace(at, key.size(), kPython);
  }
  return command;
}

// The braces make the redirection cover the whole command, so the error output of each tool in it
// is appended to tool.log. The directory is put in single quotes and must not contain one itself.
// The result is the status from system, which is 0 when the command succeeded.
int RunIn(const std::string& dir, const std::string& command) {
  const std::string line = "cd '" + dir + "' && { " + command + " ; } 2>>tool.log";
  return std::system(line.c_str());
}

ReaderFunction ReaderFor(const std::string& extension) {
  if (extension == ".bmp") return LoadBmp;
  if (extension == ".tga") return LoadTga;
  // The table uses three extensions, so whatever is neither .bmp nor .tga is PCX here. A new
  // format needs its own line above.
  return LoadPcx;
}

// Gives each case a new directory holding the source picture in two forms and the Python helper,
// so that cases can reuse the same file names without meeting each other's output.
class OtherWritersTest : public ::testing::TestWithParam<WriterCase> {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this has to be a writable array.
    char name[] = "/tmp/lumora-writers-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    dir_ = name;
    SourcePicture(&rgb_, &rgba_);
    std::string ppm = "P6\n" + std::to_string(kWidth) + " " + std::to_string(kHeight) + "\n255\n";
    Bytes ppmFile(ppm.begin(), ppm.end());
    Append(&ppmFile, rgb_);
    ASSERT_TRUE(WriteAll(dir_ + "/src.ppm", ppmFile));
    // The raw file has no header, so the ImageMagick commands that read it state 37x23 themselves.
    // A change to kWidth or kHeight must be repeated there, and in the expected PCX line lengths.
    ASSERT_TRUE(WriteAll(dir_ + "/src.rgba", rgba_));
    // The spare 32 bytes leave room for the digits that replace the two %d.
    char helper[sizeof kPilHelper + 32];
    std::snprintf(helper, sizeof helper, kPilHelper, kWidth, kHeight);
    ASSERT_TRUE(WriteAll(dir_ + "/pil.py", Bytes(helper, helper + std::strlen(helper))));
  }

  void TearDown() override {
    if (!dir_.empty()) RunIn("/", "rm -rf '" + dir_ + "'");
  }

  std::string dir_;
  Bytes rgb_;
  Bytes rgba_;
};

// Writes the file, lets the other program turn it into a reference, checks the pinned header
// bytes, then decodes the same file with our reader and compares sample by sample. The reference
// comes from the written file and not from the source picture, so what the writer itself changed
// is not counted against the reader.
TEST_P(OtherWritersTest, DecodesAsTheWriterReadsIt) {
  const WriterCase& c = GetParam();
  const std::string out = dir_ + "/out" + c.extension;
  const std::string write = c.write;
  // These names are not shell commands. The words after the prefix select the variant, so
  // "tga16toprle" builds a run-length file with the top row first.
  if (write.compare(0, 5, "tga16") == 0) {
    const bool runLength = write.find("rle") != std::string::npos;
    const bool topFirst = write.find("top") != std::string::npos;
    ASSERT_TRUE(WriteAll(out, Tga16(rgba_, runLength, topFirst)));
  } else {
    ASSERT_EQ(RunIn(dir_, Expand(c.write)), 0)
        << c.write << "\n"
        << std::string(ReadAll(dir_ + "/tool.log").begin(), ReadAll(dir_ + "/tool.log").end());
  }
  ASSERT_EQ(RunIn(dir_, Expand(c.readBack)), 0) << c.readBack;

  const Bytes file = ReadAll(out);
  for (const HeaderByte& h : c.header) {
    // Stops the test on a file too short to hold the offset, before the byte is read.
    ASSERT_GT(file.size(), h.offset);
    EXPECT_EQ(int(file[h.offset]), int(h.value)) << "header byte " << h.offset;
  }

  // Raw references keep these defaults, while PpmPixels overwrites the size with what the file
  // states.
  int refWidth = kWidth, refHeight = kHeight, refChannels = 3;
  Bytes ref;
  if (c.reference == Reference::Ppm) {
    ref = PpmPixels(ReadAll(dir_ + "/ref.ppm"), &refWidth, &refHeight);
  } else {
    ref = ReadAll(dir_ + "/ref.raw");
    if (c.reference == Reference::RawRgba) refChannels = 4;
  }
  // PpmPixels returns nothing on an error, and with a nonzero size that fails here, before the
  // loop indexes the reference.
  ASSERT_EQ(ref.size(), size_t(refWidth) * refHeight * refChannels);

  const Decoded d = DecodeFile(ReaderFor(c.extension), out);
  ASSERT_EQ(d.result, 0);
  ASSERT_EQ(d.width, uint32_t(refWidth));
  ASSERT_EQ(d.height, uint32_t(refHeight));
  // Our reader may return more channels than the reference has. The extra ones are not compared,
  // and each side is stepped through by its own channel count.
  ASSERT_GE(d.channels, refChannels);
  int mismatches = 0;
  for (int i = 0; i < refWidth * refHeight; ++i) {
    for (int k = 0; k < refChannels; ++k) {
      int ours = d.pixels[size_t(i) * d.channels + k];
      int theirs = ref[size_t(i) * refChannels + k];
      // A five-bit 25 becomes 200 when multiplied by 8, but 206 when scaled to 255; shifted right
      // by 3, both are 25 again. Alpha is not widened from five bits, so channel 3 is still
      // compared exactly.
      if (c.fiveBitColour && k < 3) {
        ours >>= 3;
        theirs >>= 3;
      }
      // The first five differences are reported one by one. The rest are only counted, so a wholly
      // wrong picture does not flood the log, and the check after the loop gives the total.
      if (ours != theirs && ++mismatches <= 5) {
        ADD_FAILURE() << "pixel " << i % refWidth << "," << i / refWidth << " channel " << k
                      << ": ours " << ours << ", theirs " << theirs;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(Writers, OtherWritersTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<WriterCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

#include "image/png_reader.h"

#include <png.h>

#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

#include "image/image_loader.h"
#include "image/image_size_limit.h"

static_assert(std::is_same<png_uint_32, uint32_t>::value,
              "the header's width and height are written straight into the caller's");

namespace {

constexpr char kOutOfMemory[] = "Verivi DOD: out of memory";
constexpr double kScreenGamma = 2.2;
constexpr size_t kSignatureBytes = 8;

// The most libpng may allocate for one ancillary chunk, its decompressed
// contents or a colour profile. The reader keeps none of them; libpng reads
// a profile only to see whether it is sRGB (which it then takes as a gamma),
// and 64 KiB still holds the common sRGB profiles.
constexpr png_alloc_size_t kChunkMallocMax = 64 * 1024;

// 1 tells libpng to keep no text, palette-suggestion or unknown chunk at all:
// it skips each one without reading it into memory.
constexpr png_uint_32 kChunkCacheMax = 1;

// Chunks libpng would read whole into a buffer of the chunk's own claimed
// length, and that change nothing in the decoded pixels: skipped unread. The
// text and palette-suggestion chunks are skipped by the cache limit already;
// listed here, they stay skipped whatever that limit becomes.
constexpr png_byte kSkippedChunks[] = "eXIf\0pCAL\0sCAL\0sPLT\0tEXt\0zTXt\0iTXt";
constexpr int kSkippedChunkCount = sizeof(kSkippedChunks) / 5;

// The longest side libpng accepts: its own default, set here so that it no
// longer depends on how libpng was built. Within the pixel bound it keeps
// the memory around the picture small: the row-address array (8 bytes a row)
// and each of libpng's two row buffers (up to 8 bytes a pixel) stay within
// about 8 MB, where a side of 2^24 pixels would make them 128 MB.
constexpr png_uint_32 kMaxSide = 1000000;

// The recovery point of the load in progress, null while none runs. The error
// callback finds it only through this pointer, never through libpng's error pointer.
std::jmp_buf* g_activeRecoveryPoint = nullptr;

// Everything one load holds. It lives in DecodePngStream's frame, which the
// error jump never unwinds (the jump lands in DecodeWithRecovery, called from
// DecodePngStream), so the failure path finds each member as the decode left
// it. The pixel buffer itself goes into the caller's output the moment it
// exists.
struct PngLoad {
  std::jmp_buf recoveryPoint;
  std::jmp_buf* previousRecoveryPoint = nullptr;
  std::FILE* file = nullptr;  // the stream being read, closed by its opener
  png_structp png = nullptr;
  png_infop info = nullptr;
  png_bytep* rows = nullptr;
  uint8_t** pixels = nullptr;
  uint32_t* width = nullptr;
  uint32_t* height = nullptr;
  int32_t* channels = nullptr;
};

void PngErrorCallback(png_structp, png_const_charp message) {
  // With no recovery point active (libpng failing inside png_create_read_struct,
  // before a load has made its own), the callback returns: libpng's own handler
  // then reports the error and unwinds the creation, which answers null.
  if (g_activeRecoveryPoint == nullptr) return;
  std::fprintf(stderr, "libpng error: %s\n", message);
  std::longjmp(*g_activeRecoveryPoint, 1);
}

// libpng keeps gammas in fixed point, PNG_FP_1 standing for 1.0.
double FixedGamma(double gamma) {
  return std::floor(gamma * PNG_FP_1 + 0.5);
}

// Whether libpng corrects a file of this gamma for the display at all: not
// where the file's gamma and the display's nearly cancel out.
bool CorrectedForDisplay(double fileGamma) {
  const double product =
      std::floor(FixedGamma(fileGamma) * FixedGamma(kScreenGamma) / PNG_FP_1 + 0.5);
  return std::fabs(product - PNG_FP_1) > PNG_GAMMA_THRESHOLD_FIXED;
}

// An 8-bit sample of a file of this gamma as libpng's 8-bit table gives it
// for the display: the exponent rounded in fixed point, then the sample.
int DisplaySample(int sample, double fileGamma) {
  const double exponent =
      std::floor(1e15 / FixedGamma(fileGamma) / FixedGamma(kScreenGamma) + 0.5) / PNG_FP_1;
  return static_cast<int>(std::floor(255.0 * std::pow(sample / 255.0, exponent) + 0.5));
}

struct Background {
  png_color_16 color;
  int gammaCode;
};

// The background as libpng is asked to blend over it: the file's colour, at
// the file's gamma, but for a gray file below 8 bits. There libpng widens
// the background to 8 bits in its red, green and blue members only, yet
// blends gray pixels over the gray member, left at the file's depth (a
// 2-bit file's light gray background would come out nearly black), so that
// member is widened here. Where libpng also corrects the file's gamma, it
// corrects that member as a 16-bit sample, the precision it takes for any
// depth other than 8, and a clear pixel came out far from an opaque pixel of
// the same gray (a 4-bit file of gamma 1.0: 136 where the opaque pixel gives
// 180). Such a background is handed over corrected for the display already,
// as libpng's table corrects that opaque pixel, and said to be at the
// display's gamma, which libpng leaves alone. Every other colour type and
// depth goes to libpng as the file gives it.
Background BackgroundToBlendOver(const png_color_16& file, int colorType, int bitDepth,
                                 const double* fileGamma) {
  Background background = {file, PNG_BACKGROUND_GAMMA_FILE};
  if ((colorType & PNG_COLOR_MASK_COLOR) != 0 || bitDepth >= 8) return background;
  const int largest = (1 << bitDepth) - 1;
  int gray = file.gray < largest ? file.gray : largest;
  gray *= 255 / largest;
  if (fileGamma != nullptr && CorrectedForDisplay(*fileGamma)) {
    gray = DisplaySample(gray, *fileGamma);
    background.gammaCode = PNG_BACKGROUND_GAMMA_SCREEN;
  }
  background.color.gray = static_cast<png_uint_16>(gray);
  return background;
}

// Reads header, transformed rows and trailing chunks into the caller's outputs.
// Any libpng error leaves through the error callback's jump.
void DecodeImage(PngLoad& load) {
  png_structp png = load.png;
  png_infop info = load.info;
  png_init_io(png, load.file);
  png_set_sig_bytes(png, static_cast<int>(kSignatureBytes));
  png_set_user_limits(png, kMaxSide, kMaxSide);
  png_set_chunk_malloc_max(png, kChunkMallocMax);
  png_set_chunk_cache_max(png, kChunkCacheMax);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks, kSkippedChunkCount);
#ifdef LUMORA_PNG_IGNORE_CHECKSUMS
  // Fuzz builds only: damaged chunk CRCs and zlib checksums are accepted, so
  // that mutated inputs reach the chunk parsers instead of stopping at the
  // checksum test.
  png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
  png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
  png_read_info(png, info);

  int bitDepth = 0;
  int colorType = 0;
  png_get_IHDR(png, info, load.width, load.height, &bitDepth, &colorType, nullptr, nullptr,
               nullptr);
  // The same bound as the other readers, from the header alone: no pixel
  // buffer is made for a picture of more than kMaxImagePixels pixels. Four
  // bytes a pixel is the most the transformations below deliver.
  size_t largestBytes = 0;
  if (!ImageBufferBytes(*load.width, *load.height, 4, kMaxImagePixels, &largestBytes)) {
    png_error(png, kOutOfMemory);
  }

  if (bitDepth == 16) png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_PALETTE) png_set_expand(png);
  if (bitDepth < 8) png_set_expand(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS) != 0) png_set_expand(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  // The file's gamma is asked before the background, which depends on it;
  // the requests still go to libpng in their order, background then gamma.
  double fileGamma = 0.0;
  const bool hasGamma = png_get_gAMA(png, info, &fileGamma) != 0;
  png_color_16p fileBackground = nullptr;
  if (png_get_bKGD(png, info, &fileBackground) != 0) {
    const Background background = BackgroundToBlendOver(*fileBackground, colorType, bitDepth,
                                                        hasGamma ? &fileGamma : nullptr);
    png_set_background(png, &background.color, background.gammaCode, 1, 1.0);
  }
  if (hasGamma) png_set_gamma(png, kScreenGamma, fileGamma);
  // Adam7 files need the passes combined into whole rows. Without this request
  // libpng still combines them inside png_read_image, but warns on every such file.
  png_set_interlace_handling(png);

  png_read_update_info(png, info);
  png_get_IHDR(png, info, load.width, load.height, &bitDepth, &colorType, nullptr, nullptr,
               nullptr);

  const size_t rowBytes = png_get_rowbytes(png, info);
  *load.channels = png_get_channels(png, info);
  const size_t rowCount = *load.height;

  if (rowBytes != 0 && rowCount > SIZE_MAX / rowBytes) png_error(png, kOutOfMemory);
  *load.pixels = static_cast<uint8_t*>(std::malloc(rowCount * rowBytes));
  if (*load.pixels == nullptr) png_error(png, kOutOfMemory);

  if (rowCount > SIZE_MAX / sizeof(png_bytep)) png_error(png, kOutOfMemory);
  load.rows = static_cast<png_bytep*>(std::malloc(rowCount * sizeof(png_bytep)));
  if (load.rows == nullptr) png_error(png, kOutOfMemory);
  for (size_t i = 0; i < rowCount; ++i) load.rows[i] = *load.pixels + i * rowBytes;

  png_read_image(png, load.rows);
  png_read_end(png, nullptr);

  std::free(load.rows);
  load.rows = nullptr;
}

// Runs the decode under this load's recovery point and puts back the one that
// was active before, on both paths. False when libpng raised an error.
bool DecodeWithRecovery(PngLoad& load) {
  load.previousRecoveryPoint = g_activeRecoveryPoint;
  if (setjmp(load.recoveryPoint) != 0) {
    g_activeRecoveryPoint = load.previousRecoveryPoint;
    return false;
  }
  g_activeRecoveryPoint = &load.recoveryPoint;
  DecodeImage(load);
  g_activeRecoveryPoint = load.previousRecoveryPoint;
  return true;
}

}  // namespace

bool DecodePngStream(std::FILE* stream, uint8_t** pixels, uint32_t* width, uint32_t* height,
                     int32_t* channels) {
  // Missing out-parameters leave nowhere to put an image; refuse the load.
  if (pixels == nullptr || width == nullptr || height == nullptr || channels == nullptr) {
    return false;
  }
  *pixels = nullptr;
  if (stream == nullptr) return false;

  PngLoad load;
  load.file = stream;
  load.pixels = pixels;
  load.width = width;
  load.height = height;
  load.channels = channels;

  png_byte signature[kSignatureBytes];
  if (std::fread(signature, 1, kSignatureBytes, load.file) != kSignatureBytes ||
      png_sig_cmp(signature, 0, kSignatureBytes) != 0) {
    return false;
  }

  // Creation runs with no recovery point active, so an error libpng raises
  // while building the structure stays inside libpng (see PngErrorCallback)
  // and can never land at a recovery point that belongs to someone else.
  std::jmp_buf* const outerRecoveryPoint = g_activeRecoveryPoint;
  g_activeRecoveryPoint = nullptr;
  load.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, PngErrorCallback, nullptr);
  g_activeRecoveryPoint = outerRecoveryPoint;
  if (load.png == nullptr) return false;
  load.info = png_create_info_struct(load.png);
  if (load.info == nullptr) {
    png_destroy_read_struct(&load.png, nullptr, nullptr);
    return false;
  }

  const bool decoded = DecodeWithRecovery(load);
  png_destroy_read_struct(&load.png, &load.info, nullptr);
  if (!decoded) {
    std::free(*pixels);
    *pixels = nullptr;
    std::free(load.rows);
    load.rows = nullptr;
  }
  return decoded;
}

bool LoadPng(const char* fileName, uint8_t** pixels, uint32_t* width, uint32_t* height,
             int32_t* channels) {
  // Missing out-parameters leave nowhere to put an image; refuse the load
  // before the file is opened.
  if (pixels == nullptr || width == nullptr || height == nullptr || channels == nullptr) {
    return false;
  }
  *pixels = nullptr;
  if (fileName == nullptr) return false;
  std::FILE* file = std::fopen(fileName, "rb");
  if (file == nullptr) return false;
  const bool decoded = DecodePngStream(file, pixels, width, height, channels);
  std::fclose(file);
  return decoded;
}

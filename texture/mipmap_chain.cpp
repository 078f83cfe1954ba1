#include "texture/mipmap_chain.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "image/image_size_limit.h"

namespace {

// The size of the next level along one dimension. An odd size above 1 loses
// its last column (or row): the filter then reads only inside the source level
// and writes exactly the size that is specified, and each level still holds at
// most half the pixels of the one before, so level 0's size is enough scratch
// for all the others.
uint32_t NextLevelSize(uint32_t size) {
  return size > 1 ? size / 2 : size;
}

// (a + b + c + d + 2) >> 2, the rounded mean with halves going up.
inline uint8_t Mean4(unsigned a, unsigned b, unsigned c, unsigned d) {
  return static_cast<uint8_t>((a + b + c + d + 2) >> 2);
}

// One output row from a pair of source rows (the same row twice for a level
// one pixel high). A group is two horizontally adjacent source pixels, 2N
// bytes; it gives one output pixel.
template <int N>
void HalveGroupsScalar(uint8_t* __restrict out, const uint8_t* __restrict top,
                       const uint8_t* __restrict bottom, size_t groups) {
  for (size_t g = 0; g < groups; ++g) {
    const size_t s = 2 * N * g;
    for (int k = 0; k < N; ++k) {
      out[N * g + k] = Mean4(top[s + k], top[s + N + k], bottom[s + k], bottom[s + N + k]);
    }
  }
}

#if defined(__SSE2__)

// The same rounded mean on 16 bytes at once from byte averages, which round
// up: with p = avg(a, b), q = avg(c, d), the sum a + b + c + d is 2p + 2q less
// the rounding of each pair, and avg(p, q) is one too high exactly when a pair
// was rounded and p + q is odd. So the result equals Mean4 bit for bit.
inline __m128i Mean4x16(__m128i a, __m128i b, __m128i c, __m128i d) {
  const __m128i one = _mm_set1_epi8(1);
  const __m128i p = _mm_avg_epu8(a, b);
  const __m128i q = _mm_avg_epu8(c, d);
  const __m128i rounded = _mm_or_si128(_mm_xor_si128(a, b), _mm_xor_si128(c, d));
  const __m128i tooHigh = _mm_and_si128(_mm_and_si128(rounded, _mm_xor_si128(p, q)), one);
  return _mm_sub_epi8(_mm_avg_epu8(p, q), tooHigh);
}

inline __m128i Load(const uint8_t* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}
inline void Store(uint8_t* p, __m128i v) {
  _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

// Even and odd 32-bit pixels of 32 bytes.
inline __m128i EvenDwords(__m128i lo, __m128i hi) {
  return _mm_castps_si128(
      _mm_shuffle_ps(_mm_castsi128_ps(lo), _mm_castsi128_ps(hi), _MM_SHUFFLE(2, 0, 2, 0)));
}
inline __m128i OddDwords(__m128i lo, __m128i hi) {
  return _mm_castps_si128(
      _mm_shuffle_ps(_mm_castsi128_ps(lo), _mm_castsi128_ps(hi), _MM_SHUFFLE(3, 1, 3, 1)));
}

// Even and odd 16-bit pixels of 32 bytes. Sign-extending each word first
// makes the saturating pack exact.
inline __m128i EvenWords(__m128i lo, __m128i hi) {
  return _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(lo, 16), 16),
                         _mm_srai_epi32(_mm_slli_epi32(hi, 16), 16));
}
inline __m128i OddWords(__m128i lo, __m128i hi) {
  return _mm_packs_epi32(_mm_srai_epi32(lo, 16), _mm_srai_epi32(hi, 16));
}

// Four-byte pixels: 4 groups (32 bytes of each row) per step, split into the
// left and right pixel of every group and averaged to 16 output bytes.
void HalveGroups4(uint8_t* __restrict out, const uint8_t* __restrict top,
                  const uint8_t* __restrict bottom, size_t groups) {
  size_t g = 0;
  for (; g + 4 <= groups; g += 4) {
    const uint8_t* t = top + 8 * g;
    const uint8_t* b = bottom + 8 * g;
    const __m128i t0 = Load(t), t1 = Load(t + 16), b0 = Load(b), b1 = Load(b + 16);
    Store(out + 4 * g,
          Mean4x16(EvenDwords(t0, t1), OddDwords(t0, t1), EvenDwords(b0, b1), OddDwords(b0, b1)));
  }
  HalveGroupsScalar<4>(out + 4 * g, top + 8 * g, bottom + 8 * g, groups - g);
}

// Two-byte pixels: 8 groups per step, as for four-byte pixels.
void HalveGroups2(uint8_t* __restrict out, const uint8_t* __restrict top,
                  const uint8_t* __restrict bottom, size_t groups) {
  size_t g = 0;
  for (; g + 8 <= groups; g += 8) {
    const uint8_t* t = top + 4 * g;
    const uint8_t* b = bottom + 4 * g;
    const __m128i t0 = Load(t), t1 = Load(t + 16), b0 = Load(b), b1 = Load(b + 16);
    Store(out + 2 * g,
          Mean4x16(EvenWords(t0, t1), OddWords(t0, t1), EvenWords(b0, b1), OddWords(b0, b1)));
  }
  HalveGroupsScalar<2>(out + 2 * g, top + 4 * g, bottom + 4 * g, groups - g);
}

// Per 64-bit lane, keeps the bytes (x & keep) | ((x >> 16) & keep16) |
// ((x >> 24) & keep24): the way three-byte means spread over a lane are
// packed to its low bytes.
struct LaneKeep {
  uint64_t keep;
  uint64_t keep16;
  uint64_t keep24;
};
// The three lane patterns of 8 groups' byte means (valid bytes of a 6-byte
// group are its first 3): bytes 0-2 and 6-7 (5 kept), byte 0 and 4-6
// (4 kept), bytes 2-4 (3 kept).
constexpr LaneKeep kFive = {0xFFFFFFu, 0, 0xFFFF000000u};
constexpr LaneKeep kFour = {0xFFu, 0, 0xFFFFFF00u};
constexpr LaneKeep kThree = {0, 0xFFFFFFu, 0};

inline __m128i Lanes(uint64_t lo, uint64_t hi) {
  return _mm_set_epi64x(static_cast<long long>(hi), static_cast<long long>(lo));
}

// Packs the kept bytes of both lanes to the front of the register, the high
// lane's right after the `loKept` bytes of the low one; the rest is zero.
template <int loKept>
inline __m128i PackLanes(__m128i m, LaneKeep lo, LaneKeep hi) {
  const __m128i kept =
      _mm_or_si128(_mm_and_si128(m, Lanes(lo.keep, hi.keep)),
                   _mm_or_si128(_mm_and_si128(_mm_srli_epi64(m, 16), Lanes(lo.keep16, hi.keep16)),
                                _mm_and_si128(_mm_srli_epi64(m, 24), Lanes(lo.keep24, hi.keep24))));
  const __m128i highLane = _mm_unpackhi_epi64(kept, _mm_setzero_si128());
  return _mm_or_si128(_mm_move_epi64(kept), _mm_slli_si128(highLane, loKept));
}

// Three-byte pixels do not split into halves with SSE2 shuffles, so each step
// averages every byte position of 8 groups (48 bytes) with the byte 3 further
// on, keeps the first 3 bytes of each 6, which are the group means, and packs
// them into 24 output bytes. The partner loads reach 3 bytes past the 8
// groups; the step runs only while another group follows in the row, so they
// stay inside it.
void HalveGroups3(uint8_t* __restrict out, const uint8_t* __restrict top,
                  const uint8_t* __restrict bottom, size_t groups) {
  size_t g = 0;
  for (; g + 8 < groups; g += 8) {
    const uint8_t* t = top + 6 * g;
    const uint8_t* b = bottom + 6 * g;
    const __m128i m0 = Mean4x16(Load(t), Load(t + 3), Load(b), Load(b + 3));
    const __m128i m1 = Mean4x16(Load(t + 16), Load(t + 19), Load(b + 16), Load(b + 19));
    const __m128i m2 = Mean4x16(Load(t + 32), Load(t + 35), Load(b + 32), Load(b + 35));
    const __m128i p0 = PackLanes<5>(m0, kFive, kFour);   // output bytes 0-8
    const __m128i p1 = PackLanes<3>(m1, kThree, kFive);  // 9-16
    const __m128i p2 = PackLanes<4>(m2, kFour, kThree);  // 17-23
    uint8_t* o = out + 3 * g;
    Store(o, _mm_or_si128(p0, _mm_slli_si128(p1, 9)));
    _mm_storel_epi64(reinterpret_cast<__m128i*>(o + 16),
                     _mm_or_si128(_mm_srli_si128(p1, 7), _mm_slli_si128(p2, 1)));
  }
  HalveGroupsScalar<3>(out + 3 * g, top + 6 * g, bottom + 6 * g, groups - g);
}

#else

void HalveGroups4(uint8_t* out, const uint8_t* top, const uint8_t* bottom, size_t groups) {
  HalveGroupsScalar<4>(out, top, bottom, groups);
}
void HalveGroups3(uint8_t* out, const uint8_t* top, const uint8_t* bottom, size_t groups) {
  HalveGroupsScalar<3>(out, top, bottom, groups);
}
void HalveGroups2(uint8_t* out, const uint8_t* top, const uint8_t* bottom, size_t groups) {
  HalveGroupsScalar<2>(out, top, bottom, groups);
}

#endif

// The rounded mean of four two's-complement bytes, taken as the signed values
// they are. Flipping the top bit maps -128..127 onto 0..255 in order, and the
// four biases (4 x 128) divide by four exactly, so the signed mean is the
// unsigned mean of the flipped bytes, flipped back.
inline uint8_t SignedMean4(unsigned a, unsigned b, unsigned c, unsigned d) {
  return static_cast<uint8_t>(Mean4(a ^ 0x80u, b ^ 0x80u, c ^ 0x80u, d ^ 0x80u) ^ 0x80u);
}

// Any other pixel size, and levels one pixel wide (whose horizontal partner
// is the pixel itself).
template <uint8_t (*Mean)(unsigned, unsigned, unsigned, unsigned)>
void HalveRowGeneric(uint8_t* out, const uint8_t* top, const uint8_t* bottom, size_t pixels,
                     size_t partner, size_t n) {
  for (size_t x = 0; x < pixels; ++x) {
    const size_t s = 2 * n * x;
    for (size_t k = 0; k < n; ++k) {
      out[n * x + k] =
          Mean(top[s + k], top[s + partner + k], bottom[s + k], bottom[s + partner + k]);
    }
  }
}

constexpr uint32_t kMaxGlSize = static_cast<uint32_t>(std::numeric_limits<GLsizei>::max());

}  // namespace

void HalveImage(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height,
                int32_t bytesPerPixel) {
  if (width == 0 || height == 0 || bytesPerPixel <= 0) return;
  const size_t n = static_cast<size_t>(bytesPerPixel);
  const size_t rowBytes = static_cast<size_t>(width) * n;
  const uint32_t outWidth = NextLevelSize(width);
  const uint32_t outHeight = NextLevelSize(height);
  const size_t outRowBytes = static_cast<size_t>(outWidth) * n;
  const size_t verticalPartner = height >= 2 ? rowBytes : 0;

  for (uint32_t y = 0; y < outHeight; ++y) {
    const uint8_t* top = source + 2 * static_cast<size_t>(y) * rowBytes;
    const uint8_t* bottom = top + verticalPartner;
    uint8_t* out = destination + static_cast<size_t>(y) * outRowBytes;
    if (width == 1) {
      HalveRowGeneric<Mean4>(out, top, bottom, 1, 0, n);
    } else if (n == 4) {
      HalveGroups4(out, top, bottom, outWidth);
    } else if (n == 3) {
      HalveGroups3(out, top, bottom, outWidth);
    } else if (n == 2) {
      HalveGroups2(out, top, bottom, outWidth);
    } else {
      HalveRowGeneric<Mean4>(out, top, bottom, outWidth, n, n);
    }
  }
}

void HalveSignedImage(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height,
                      int32_t bytesPerPixel) {
  if (width == 0 || height == 0 || bytesPerPixel <= 0) return;
  const size_t n = static_cast<size_t>(bytesPerPixel);
  const size_t rowBytes = static_cast<size_t>(width) * n;
  const uint32_t outWidth = NextLevelSize(width);
  const uint32_t outHeight = NextLevelSize(height);
  const size_t verticalPartner = height >= 2 ? rowBytes : 0;
  const size_t horizontalPartner = width >= 2 ? n : 0;
  for (uint32_t y = 0; y < outHeight; ++y) {
    const uint8_t* top = source + 2 * static_cast<size_t>(y) * rowBytes;
    HalveRowGeneric<SignedMean4>(destination + static_cast<size_t>(y) * outWidth * n, top,
                                 top + verticalPartner, outWidth, horizontalPartner, n);
  }
}

void BuildMipmapChain(const uint8_t* pixels, uint32_t width, uint32_t height, GLenum internalFormat,
                      GLenum pixelFormat, int32_t bytesPerPixel) {
  // Sizes OpenGL cannot take, or a missing buffer that has a size, specify
  // nothing: there is no level 0 to read.
  if (width > kMaxGlSize || height > kMaxGlSize || bytesPerPixel <= 0) return;
  size_t levelZeroBytes = 0;
  if (!ImageBufferBytes(width, height, static_cast<size_t>(bytesPerPixel), kAnyPixelCount,
                        &levelZeroBytes)) {
    return;
  }
  if (pixels == nullptr && levelZeroBytes != 0) return;

  const GLint internal = static_cast<GLint>(internalFormat);
  glTexImage2D(GL_TEXTURE_2D, 0, internal, static_cast<GLsizei>(width),
               static_cast<GLsizei>(height), 0, pixelFormat, GL_UNSIGNED_BYTE, pixels);
  if (width <= 1 && height <= 1) return;

  // All further levels fit in level 0's size (see NextLevelSize). When the
  // allocation fails only level 0 exists, which OpenGL treats as an
  // incomplete mipmapped texture rather than reading a missing buffer.
  uint8_t* scratch = static_cast<uint8_t*>(std::malloc(levelZeroBytes > 0 ? levelZeroBytes : 1));
  if (scratch == nullptr) return;

  const size_t n = static_cast<size_t>(bytesPerPixel);
  const uint8_t* current = pixels;
  uint8_t* write = scratch;
  GLint level = 0;
  while (width > 1 || height > 1) {
    // du/dv bytes are signed offsets: averaged as unsigned bytes, +57 and -57
    // would meet at -128, the largest offset, and relief would sparkle at a
    // distance. Colour bytes are averaged as the unsigned values they are.
    if (pixelFormat == GL_DUDV_ATI) {
      HalveSignedImage(write, current, width, height, bytesPerPixel);
    } else {
      HalveImage(write, current, width, height, bytesPerPixel);
    }
    width = NextLevelSize(width);
    height = NextLevelSize(height);
    ++level;
    glTexImage2D(GL_TEXTURE_2D, level, internal, static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, pixelFormat, GL_UNSIGNED_BYTE, write);
    current = write;
    write += static_cast<size_t>(width) * height * n;
  }
  std::free(scratch);
}

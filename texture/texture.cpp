#include "texture/texture.h"

#include <cstddef>
#include <cstdlib>
#include <limits>

#include "image/image_loader.h"
#include "image/image_size_limit.h"
#include "texture/mipmap_chain.h"

namespace {

constexpr uint32_t kMaxGlSize = static_cast<uint32_t>(std::numeric_limits<GLsizei>::max());

}  // namespace

Texture::Texture(const char* path)
    : glName(kNoName), pixels(nullptr), width(0), height(0), channels(0) {
  Load(path);
}

Texture::~Texture() {
  Release();
}

int Texture::Load(const char* path) {
  return LoadImageFile(path, &pixels, &width, &height, &channels);
}

void Texture::ReduceToDuDv() {
  size_t sourceBytes = 0;
  size_t reducedBytes = 0;
  // A texture's buffers are bounded only by what a size_t can count.
  if (!ImageBufferBytes(width, height, channels > 0 ? static_cast<size_t>(channels) : 1,
                        kAnyPixelCount, &sourceBytes) ||
      !ImageBufferBytes(width, height, 2, kAnyPixelCount, &reducedBytes)) {
    return;
  }
  // A reader that failed after the header leaves sizes without pixels, and a
  // pixel of fewer than two bytes has no dv: there is nothing to reduce, and
  // the texture is left as it is rather than read outside its buffer.
  if (reducedBytes != 0 && (pixels == nullptr || channels < 2)) return;

  // An empty image still becomes a (one-byte, never read) two-channel buffer,
  // so that its upload specifies the 0 x 0 level.
  uint8_t* reduced = static_cast<uint8_t*>(std::malloc(reducedBytes > 0 ? reducedBytes : 1));
  if (reduced == nullptr) return;
  const size_t pixelCount = reducedBytes / 2;
  const size_t stride = static_cast<size_t>(channels);
  for (size_t i = 0; i < pixelCount; ++i) {
    reduced[2 * i] = pixels[i * stride];
    reduced[2 * i + 1] = pixels[i * stride + 1];
  }
  std::free(pixels);
  pixels = reduced;
  channels = 2;
}

int Texture::Upload(GLenum internalFormat, GLenum minFilter, GLenum wrapS, GLenum wrapT) {
  if (glName == kNoName) glGenTextures(1, &glName);
  glBindTexture(GL_TEXTURE_2D, glName);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(minFilter));
  const bool nearest = minFilter == GL_NEAREST || minFilter == GL_NEAREST_MIPMAP_LINEAR;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(wrapS));
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(wrapT));

  GLenum pixelFormat;
  switch (channels) {
    case 2:
      pixelFormat = GL_DUDV_ATI;
      break;
    case 3:
      pixelFormat = GL_RGB;
      break;
    case 4:
      pixelFormat = GL_RGBA;
      break;
    default:
      return 0;
  }
  // Sizes with no pixels behind them (a reader that failed after the header),
  // or sizes no buffer or OpenGL image can have, are not handed to OpenGL:
  // it would read a missing buffer. The texture keeps its parameters only.
  size_t bytes = 0;
  if (!ImageBufferBytes(width, height, static_cast<size_t>(channels), kAnyPixelCount, &bytes) ||
      width > kMaxGlSize || height > kMaxGlSize || (bytes != 0 && pixels == nullptr)) {
    return 0;
  }

  // Rows are stored with nothing between them, while OpenGL starts each row it
  // reads at a multiple of GL_UNPACK_ALIGNMENT (4 by default): 3-channel rows
  // of 1 or 2 pixels and 2-channel rows of 1 pixel would be read skewed and
  // past the buffer's end. Byte alignment reads every level as stored; the
  // caller's setting is put back afterwards.
  GLint previousAlignment = 4;
  glGetIntegerv(GL_UNPACK_ALIGNMENT, &previousAlignment);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (minFilter == GL_NEAREST || minFilter == GL_LINEAR) {
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(internalFormat), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, pixelFormat, GL_UNSIGNED_BYTE, pixels);
  } else {
    BuildMipmapChain(pixels, width, height, internalFormat, pixelFormat, channels);
  }
  glPixelStorei(GL_UNPACK_ALIGNMENT, previousAlignment);
  return 1;
}

void Texture::Bind() const {
  glBindTexture(GL_TEXTURE_2D, glName);
}

void Texture::Release() {
  if (pixels != nullptr) std::free(pixels);
  glDeleteTextures(1, &glName);
  width = 0;
  height = 0;
  channels = 0;
  // Forgetting the freed buffer and the deleted name makes a second Release
  // (an explicit one before destruction) harmless instead of a double free.
  pixels = nullptr;
  glName = kNoName;
}

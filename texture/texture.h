#pragma once

#include <cstdint>

#include "platform/gl.h"

// One decoded image and the OpenGL texture object made from it. Created and
// destroyed only while the rendering context is current.
class Texture {
 public:
  // Loads the file; a file that cannot be read leaves the texture empty.
  explicit Texture(const char* path);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  // LoadImageFile into this texture's own fields; returns its result code.
  int Load(const char* path);
  // Keeps the first two bytes (du, dv) of every pixel.
  void ReduceToDuDv();
  // Generates (once), binds and configures the texture object and specifies its
  // image, with a software mipmap chain unless the filter is GL_NEAREST or
  // GL_LINEAR. Returns 1 when an image was specified, 0 for an unusable
  // channel count.
  int Upload(GLenum internalFormat, GLenum minFilter, GLenum wrapS, GLenum wrapT);
  // Binds to GL_TEXTURE_2D of the active unit.
  void Bind() const;
  void Release();

  static constexpr uint32_t kNoName = 0xFFFFFFFFu;

  uint32_t glName;
  uint8_t* pixels;
  uint32_t width;
  uint32_t height;
  int32_t channels;
};

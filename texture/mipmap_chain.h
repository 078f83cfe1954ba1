#pragma once

#include <cstdint>

#include "platform/gl.h"

// Specifies level 0 from `pixels` and every smaller level down to 1 x 1 for
// the texture bound to GL_TEXTURE_2D, each level box-filtered from the one
// before it. One scratch allocation holds all levels from 1 on.
void BuildMipmapChain(const uint8_t* pixels, uint32_t width, uint32_t height, GLenum internalFormat,
                      GLenum pixelFormat, int32_t bytesPerPixel);

// Writes the next level of a width x height image of `bytesPerPixel`-byte
// pixels: every byte is (a + b + c + d + 2) >> 2 of its 2 x 2 block.
// A dimension of 1 stays 1; an odd one above 1 is halved rounding down (its
// last column or row is not read), so the output is exactly the next level.
void HalveImage(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height,
                int32_t bytesPerPixel);

// The same filter for two's-complement bytes (du/dv offsets), averaged as the
// signed values they hold; BuildMipmapChain uses it for GL_DUDV_ATI data.
void HalveSignedImage(uint8_t* destination, const uint8_t* source, uint32_t width, uint32_t height,
                      int32_t bytesPerPixel);

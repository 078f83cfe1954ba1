#include "image/image_loader.h"

// Placeholder until the bmp reader lands: every bmp file is refused.
int LoadBmp(const char*, uint8_t** pixels, uint32_t*, uint32_t*, int32_t*) {
  if (pixels != nullptr) *pixels = nullptr;
  return ImageLoadResult::Unsupported;
}

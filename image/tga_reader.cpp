#include "image/image_loader.h"

// Placeholder until the tga reader lands: every tga file is refused.
int LoadTga(const char*, uint8_t** pixels, uint32_t*, uint32_t*, int32_t*) {
  if (pixels != nullptr) *pixels = nullptr;
  return ImageLoadResult::Unsupported;
}

#include "image/image_loader.h"

// Placeholder until the pcx reader lands: every pcx file is refused.
int LoadPcx(const char*, uint8_t** pixels, uint32_t*, uint32_t*, int32_t*) {
  if (pixels != nullptr) *pixels = nullptr;
  return ImageLoadResult::Unsupported;
}

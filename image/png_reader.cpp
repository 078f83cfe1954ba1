#include "image/image_loader.h"

// Placeholder until the PNG reader lands: every load fails.
bool LoadPng(const char*, uint8_t** pixels, uint32_t*, uint32_t*, int32_t*) {
  if (pixels != nullptr) *pixels = nullptr;
  return false;
}

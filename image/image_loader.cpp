/*
 * Dispatches a file name to one of four readers and passes the out-parameters through untouched,
 * so a refused name leaves them as the caller set them.
 */
#include "image/image_loader.h"

#include <cstring>

int LoadImageFile(const char* fileName, uint8_t** pixels, uint32_t* width, uint32_t* height,
                  int32_t* channels) {
  if (fileName == nullptr) return ImageLoadResult::Unsupported;
  // The search covers the whole path, so "a.b/c" yields ".b/c", which matches no reader.
  const char* dot = std::strrchr(fileName, '.');
  if (dot == nullptr) return ImageLoadResult::Unsupported;

  // The extension alone picks the reader, compared byte for byte.
  if (std::strcmp(dot, ".tga") == 0) return LoadTga(fileName, pixels, width, height, channels);
  if (std::strcmp(dot, ".pcx") == 0) return LoadPcx(fileName, pixels, width, height, channels);
  if (std::strcmp(dot, ".bmp") == 0) return LoadBmp(fileName, pixels, width, height, channels);
  // LoadPng returns a bool, and its true, returned unconverted, would read as ReadFailed (1).
  if (std::strcmp(dot, ".png") == 0) {
    return LoadPng(fileName, pixels, width, height, channels) ? ImageLoadResult::Ok
                                                              : ImageLoadResult::ReadFailed;
  }
  return ImageLoadResult::Unsupported;
}

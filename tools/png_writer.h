#pragma once

#include <string>

#include "tools/rgb_image.h"

// Writes `image` as an 8-bit RGB PNG holding only the header, the pixel data
// and the end chunk, so a reader gets the bytes exactly as stored. False when
// the file cannot be created or libpng reports an error; a failed write
// leaves no partial file behind.
bool WritePngRgb(const std::string& path, const RgbImage& image);

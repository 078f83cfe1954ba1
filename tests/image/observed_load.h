#pragma once

#include <cstdint>
#include <string>

#include "image/image_data.h"

// One LoadImageFile call and what it left behind in the process: its result and
// outputs, everything it wrote to the standard error stream, and the change in
// open descriptors across the call. Memory left behind is LeakSanitizer's to
// find, in the sanitizer tree.
struct ObservedLoad {
  int result = -1;
  ImageData image;
  std::string errorOutput;
  int descriptorsLeftOpen = 0;
  bool pixelsWereNull = true;
};

// Runs the load; the caller owns image.pixels afterwards (free).
ObservedLoad ObserveLoad(const std::string& fileName);

// How many lines of text begin with prefix.
int CountLinesStartingWith(const std::string& text, const std::string& prefix);

std::string ReadWholeFile(const std::string& path);
bool WriteWholeFile(const std::string& path, const std::string& bytes);

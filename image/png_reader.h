#pragma once

#include <cstdint>
#include <cstdio>

// Decodes a PNG from an open stream, read from its current position, with
// LoadPng's out-parameters and answer; the stream stays open, the caller
// closes it. libpng reads through the stream itself, so any readable stdio
// stream serves: a file LoadPng opened, or one over bytes in memory.
bool DecodePngStream(std::FILE* stream, uint8_t** pixels, uint32_t* width, uint32_t* height,
                     int32_t* channels);

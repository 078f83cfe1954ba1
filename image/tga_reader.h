#pragma once

#include <cstddef>
#include <cstdint>

// Decodes the bytes of a whole Targa file (8 bits per pixel through the
// colour map, 16, 24 or 32, plain or run-length encoded) into 3- or
// 4-channel rows, top row first, with LoadTga's out-parameters and codes: 0,
// or 2 for a variant or layout it refuses, or 1 when there is no memory for
// the picture. It reads only inside the size bytes it is given.
int DecodeTga(const uint8_t* bytes, size_t size, uint8_t** pixels, uint32_t* width,
              uint32_t* height, int32_t* channels);

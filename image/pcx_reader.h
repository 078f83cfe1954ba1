#pragma once

#include <cstddef>
#include <cstdint>

// Decodes the bytes of a whole 256-colour PCX file into 3-channel rows, top
// row first, with LoadPcx's out-parameters and codes: 0, or 2 for a variant
// or layout it refuses, or 1 when there is no memory for the picture. It
// reads only inside the size bytes it is given.
int DecodePcx(const uint8_t* bytes, size_t size, uint8_t** pixels, uint32_t* width,
              uint32_t* height, int32_t* channels);

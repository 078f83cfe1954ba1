#pragma once

#include <cstddef>
#include <cstdint>

// A decoder of a whole file's bytes, with the readers' out-parameters and codes.
using FuzzedDecoder = int (*)(const uint8_t*, size_t, uint8_t**, uint32_t*, uint32_t*, int32_t*);

// Hands one fuzz input to a decoder as a file's bytes and checks what comes
// back: a nonzero code with a buffer, or a zero code with a buffer whose
// allocated size is not width x height x channels, stops the run.
int FuzzDecoder(FuzzedDecoder decode, const uint8_t* data, size_t size);

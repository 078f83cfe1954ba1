#pragma once

#include <cstddef>
#include <cstdint>

// A reader with the loader's five parameters.
using FuzzedReader = int (*)(const char*, uint8_t**, uint32_t*, uint32_t*, int32_t*);

// Hands one fuzz input to a reader as a file and checks what comes back:
// a nonzero code with a buffer, or a zero code with a buffer whose
// allocated size is not width x height x channels, stops the run.
int FuzzReader(FuzzedReader reader, const uint8_t* data, size_t size);

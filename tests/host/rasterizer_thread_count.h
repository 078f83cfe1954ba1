#pragma once

// How many rasterizer threads the software driver runs in a process, seen
// from outside through /proc; the tests and the pacing benchmark read it.

#include <sys/types.h>

// The driver names its rasterizer threads llvmpipe-0, llvmpipe-1, ...; 0
// when the process has none or is gone.
int RasterizerThreadsOf(pid_t pid);

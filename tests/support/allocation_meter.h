#pragma once

#include <cstddef>

// Watches every heap allocation the process makes (malloc, calloc, realloc,
// the aligned forms, and whatever libpng, zlib and operator new make through
// them) while one meter is alive: the most bytes held at once above what was
// held when the meter started, and the largest single request. A test binary
// that links this counts through the sanitizer's allocation hooks in the
// sanitizer tree, and otherwise through its own malloc family over the C
// library's; one meter at a time, on one thread.
class AllocationMeter {
 public:
  AllocationMeter();
  ~AllocationMeter();
  AllocationMeter(const AllocationMeter&) = delete;
  AllocationMeter& operator=(const AllocationMeter&) = delete;

  // Bytes held at the busiest moment beyond those held at the start.
  size_t PeakBytes() const;
  // The largest size asked for in one call, granted or not.
  size_t LargestRequest() const;
};

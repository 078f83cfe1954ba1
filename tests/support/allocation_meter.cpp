#include "tests/support/allocation_meter.h"

#include <atomic>
#include <cstddef>
#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define LUMORA_METER_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LUMORA_METER_SANITIZER 1
#endif
#endif

#ifdef LUMORA_METER_SANITIZER
#include <sanitizer/allocator_interface.h>
#else
#include <errno.h>
#include <malloc.h>
#include <unistd.h>
#endif

namespace {

// Held bytes count always; the peak and the largest request only while a
// meter is alive. Relaxed atomics: the counts are exact on one thread and
// harmless if another thread allocates.
std::atomic<int64_t> g_held{0};
std::atomic<int64_t> g_start{0};
std::atomic<int64_t> g_peak{0};
std::atomic<size_t> g_largest{0};
std::atomic<bool> g_active{false};

void Requested(size_t size) {
  if (!g_active.load(std::memory_order_relaxed)) return;
  if (size > g_largest.load(std::memory_order_relaxed)) {
    g_largest.store(size, std::memory_order_relaxed);
  }
}

void Gained(size_t size) {
  const int64_t held = g_held.fetch_add(static_cast<int64_t>(size), std::memory_order_relaxed) +
                       static_cast<int64_t>(size);
  if (g_active.load(std::memory_order_relaxed) && held > g_peak.load(std::memory_order_relaxed)) {
    g_peak.store(held, std::memory_order_relaxed);
  }
}

void Lost(size_t size) {
  g_held.fetch_sub(static_cast<int64_t>(size), std::memory_order_relaxed);
}

}  // namespace

#ifdef LUMORA_METER_SANITIZER

// The sanitizer's allocator calls these around every allocation it serves;
// the free hook runs while the block still has its size.
namespace {

void OnMalloc(const volatile void*, size_t size) {
  Requested(size);
  Gained(size);
}

void OnFree(const volatile void* p) {
  if (p != nullptr) Lost(__sanitizer_get_allocated_size(const_cast<const void*>(p)));
}

[[maybe_unused]] const int g_hooksInstalled =
    __sanitizer_install_malloc_and_free_hooks(OnMalloc, OnFree);

}  // namespace

#else

// The C library's allocator under its internal names; the functions below
// take the public names for the whole process. Sizes are the blocks' usable
// sizes, counted the same way when a block is made and when it goes.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);
}

namespace {

void* Counted(void* p) {
  if (p != nullptr) Gained(malloc_usable_size(p));
  return p;
}

}  // namespace

extern "C" {

void* malloc(size_t size) {
  Requested(size);
  return Counted(__libc_malloc(size));
}

void* calloc(size_t count, size_t size) {
  Requested(size != 0 && count > SIZE_MAX / size ? SIZE_MAX : count * size);
  return Counted(__libc_calloc(count, size));
}

void* realloc(void* p, size_t size) {
  Requested(size);
  const size_t before = p != nullptr ? malloc_usable_size(p) : 0;
  void* q = __libc_realloc(p, size);
  // A failed realloc keeps the old block; a zero-size one may free it.
  if (q == nullptr && size != 0) return nullptr;
  Lost(before);
  return Counted(q);
}

void free(void* p) {
  if (p == nullptr) return;
  Lost(malloc_usable_size(p));
  __libc_free(p);
}

void* memalign(size_t alignment, size_t size) {
  Requested(size);
  return Counted(__libc_memalign(alignment, size));
}

void* aligned_alloc(size_t alignment, size_t size) {
  return memalign(alignment, size);
}

int posix_memalign(void** out, size_t alignment, size_t size) {
  if (alignment < sizeof(void*) || (alignment & (alignment - 1)) != 0) return EINVAL;
  void* p = memalign(alignment, size);
  if (p == nullptr && size != 0) return ENOMEM;
  *out = p;
  return 0;
}

void* valloc(size_t size) {
  return memalign(static_cast<size_t>(sysconf(_SC_PAGESIZE)), size);
}
}

#endif

AllocationMeter::AllocationMeter() {
  const int64_t held = g_held.load(std::memory_order_relaxed);
  g_start.store(held, std::memory_order_relaxed);
  g_peak.store(held, std::memory_order_relaxed);
  g_largest.store(0, std::memory_order_relaxed);
  g_active.store(true, std::memory_order_relaxed);
}

AllocationMeter::~AllocationMeter() {
  g_active.store(false, std::memory_order_relaxed);
}

size_t AllocationMeter::PeakBytes() const {
  const int64_t above =
      g_peak.load(std::memory_order_relaxed) - g_start.load(std::memory_order_relaxed);
  return above > 0 ? static_cast<size_t>(above) : 0;
}

size_t AllocationMeter::LargestRequest() const {
  return g_largest.load(std::memory_order_relaxed);
}

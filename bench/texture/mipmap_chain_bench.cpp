// HalveImage and the whole mipmap chain at 2048 x 2048 (and at 512 x 512,
// which stays in cache and so shows the filter's own speed), in bytes of
// level 0 per second against two references in the same run: memcpy of the
// same bytes, and a plain read of them, the most any filter of level 0 can
// reach from memory. The chain runs against the no-op OpenGL of gl_stubs.cpp,
// so only the filter, the scratch buffer and the call overhead are timed.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "texture/mipmap_chain.h"

namespace {

std::vector<uint8_t> Image(int32_t channels, uint32_t size) {
  std::vector<uint8_t> pixels(static_cast<size_t>(size) * size * channels);
  uint32_t state = 12345;
  for (uint8_t& byte : pixels) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<uint8_t>(state >> 24);
  }
  return pixels;
}

void Shapes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"channels", "size"});
  for (int64_t size : {2048, 512}) {
    for (int64_t channels : {3, 4}) benchmark->Args({channels, size});
  }
}

void SetBytes(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_HalveImage(benchmark::State& state) {
  const int32_t channels = static_cast<int32_t>(state.range(0));
  const uint32_t size = static_cast<uint32_t>(state.range(1));
  const std::vector<uint8_t> source = Image(channels, size);
  std::vector<uint8_t> destination(source.size() / 4);
  for (auto _ : state) {
    HalveImage(destination.data(), source.data(), size, size, channels);
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state, source.size());
}
BENCHMARK(BM_HalveImage)->Apply(Shapes);

void BM_BuildMipmapChain(benchmark::State& state) {
  const int32_t channels = static_cast<int32_t>(state.range(0));
  const uint32_t size = static_cast<uint32_t>(state.range(1));
  const std::vector<uint8_t> source = Image(channels, size);
  for (auto _ : state) {
    BuildMipmapChain(source.data(), size, size, channels == 3 ? GL_RGB8 : GL_RGBA8,
                     channels == 3 ? GL_RGB : GL_RGBA, channels);
    benchmark::ClobberMemory();
  }
  SetBytes(state, source.size());
}
BENCHMARK(BM_BuildMipmapChain)->Apply(Shapes);

// Reference: copying level 0 once, which reads as many bytes as the filter
// reads and writes four times as many as it writes.
void BM_ReferenceMemcpy(benchmark::State& state) {
  const int32_t channels = static_cast<int32_t>(state.range(0));
  const uint32_t size = static_cast<uint32_t>(state.range(1));
  const std::vector<uint8_t> source = Image(channels, size);
  std::vector<uint8_t> destination(source.size());
  for (auto _ : state) {
    std::memcpy(destination.data(), source.data(), source.size());
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state, source.size());
}
BENCHMARK(BM_ReferenceMemcpy)->Apply(Shapes);

// Reference: reading level 0 once and nothing else, with the C library's
// vectorised byte search over a buffer that lacks the byte sought.
void BM_ReferenceRead(benchmark::State& state) {
  const int32_t channels = static_cast<int32_t>(state.range(0));
  const uint32_t size = static_cast<uint32_t>(state.range(1));
  const std::vector<uint8_t> source(static_cast<size_t>(size) * size * channels, 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::memchr(source.data(), 1, source.size()));
  }
  SetBytes(state, source.size());
}
BENCHMARK(BM_ReferenceRead)->Apply(Shapes);

}  // namespace

// HalveImage and the whole mipmap chain at 2048 x 2048, measured in bytes of
// level 0 per second against memcpy of the same bytes in the same run. The
// chain runs against the no-op OpenGL of gl_stubs.cpp, so only the filter,
// the scratch buffer and the call overhead are timed.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "texture/mipmap_chain.h"

namespace {

constexpr uint32_t kSize = 2048;

std::vector<uint8_t> Image(int32_t channels) {
  std::vector<uint8_t> pixels(static_cast<size_t>(kSize) * kSize * channels);
  uint32_t state = 12345;
  for (uint8_t& byte : pixels) {
    state = state * 1664525u + 1013904223u;
    byte = static_cast<uint8_t>(state >> 24);
  }
  return pixels;
}

void SetBytes(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}

void BM_HalveImage(benchmark::State& state) {
  const int32_t channels = static_cast<int32_t>(state.range(0));
  const std::vector<uint8_t> source = Image(channels);
  std::vector<uint8_t> destination(source.size() / 4);
  for (auto _ : state) {
    HalveImage(destination.data(), source.data(), kSize, kSize, channels);
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state, source.size());
}
BENCHMARK(BM_HalveImage)->Arg(3)->Arg(4)->ArgName("channels");

void BM_BuildMipmapChain(benchmark::State& state) {
  const int32_t channels = static_cast<int32_t>(state.range(0));
  const std::vector<uint8_t> source = Image(channels);
  for (auto _ : state) {
    BuildMipmapChain(source.data(), kSize, kSize, channels == 3 ? GL_RGB8 : GL_RGBA8,
                     channels == 3 ? GL_RGB : GL_RGBA, channels);
    benchmark::ClobberMemory();
  }
  SetBytes(state, source.size());
}
BENCHMARK(BM_BuildMipmapChain)->Arg(3)->Arg(4)->ArgName("channels");

// Reference: copying level 0 once, which reads as many bytes as the filter
// reads and writes four times as many as it writes.
void BM_ReferenceMemcpy(benchmark::State& state) {
  const int32_t channels = static_cast<int32_t>(state.range(0));
  const std::vector<uint8_t> source = Image(channels);
  std::vector<uint8_t> destination(source.size());
  for (auto _ : state) {
    std::memcpy(destination.data(), source.data(), source.size());
    benchmark::DoNotOptimize(destination.data());
    benchmark::ClobberMemory();
  }
  SetBytes(state, source.size());
}
BENCHMARK(BM_ReferenceMemcpy)->Arg(3)->Arg(4)->ArgName("channels");

}  // namespace

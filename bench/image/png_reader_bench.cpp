// LoadPng throughput on 1024 x 1024 RGB and RGBA files, against libpng's
// simplified reading interface decoding the same file in the same run. The
// "ratio" benchmarks alternate the two decoders iteration by iteration and
// report LoadPng's throughput as a multiple of the reference's. The seven
// coin images the saver loads at start-up are timed as one load as well.

#include <benchmark/benchmark.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "image/image_loader.h"

namespace {

constexpr uint32_t kSide = 1024;

// Texture-like content: smooth colour fields with a little grain, so the
// compressed stream is neither trivial nor noise.
std::vector<uint8_t> PaintPicture(int channels) {
  std::vector<uint8_t> pixels(size_t{kSide} * kSide * channels);
  uint32_t grain = 12345;
  for (uint32_t y = 0; y < kSide; ++y) {
    for (uint32_t x = 0; x < kSide; ++x) {
      grain = grain * 1664525u + 1013904223u;
      uint8_t* p = &pixels[(size_t{y} * kSide + x) * channels];
      const double u = x / double(kSide), v = y / double(kSide);
      p[0] = static_cast<uint8_t>(127 + 120 * std::sin(6.0 * u + 2.0 * v) + (grain >> 29));
      p[1] = static_cast<uint8_t>(127 + 120 * std::cos(4.0 * v - 3.0 * u) + (grain >> 30));
      p[2] = static_cast<uint8_t>(255 * u * v);
      if (channels == 4) p[3] = static_cast<uint8_t>(255 * (0.5 + 0.5 * std::sin(9.0 * u * v)));
    }
  }
  return pixels;
}

// The two files, written once per run into a private folder removed at exit.
struct BenchFiles {
  std::string folder;
  std::string rgb;
  std::string rgba;

  BenchFiles() {
    char pattern[] = "/tmp/lumora-png-bench-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return;
    folder = pattern;
    rgb = Write("rgb.png", 3);
    rgba = Write("rgba.png", 4);
  }
  ~BenchFiles() {
    if (!rgb.empty()) unlink(rgb.c_str());
    if (!rgba.empty()) unlink(rgba.c_str());
    if (!folder.empty()) rmdir(folder.c_str());
  }

  std::string Write(const char* name, int channels) {
    const std::string path = folder + "/" + name;
    const std::vector<uint8_t> pixels = PaintPicture(channels);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kSide;
    image.height = kSide;
    image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
    if (png_image_write_to_file(&image, path.c_str(), 0, pixels.data(), 0, nullptr) == 0) {
      return "";
    }
    return path;
  }

  const std::string& For(int channels) const { return channels == 4 ? rgba : rgb; }
};

const BenchFiles& Files() {
  static const BenchFiles files;
  return files;
}

bool DecodeWithLoadPng(const std::string& path) {
  uint8_t* pixels = nullptr;
  uint32_t width = 0, height = 0;
  int32_t channels = 0;
  const bool ok = LoadPng(path.c_str(), &pixels, &width, &height, &channels);
  benchmark::DoNotOptimize(pixels);
  std::free(pixels);
  return ok;
}

bool DecodeWithSimplifiedApi(const std::string& path, int channels) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return false;
  image.format = channels == 4 ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  uint8_t* buffer = static_cast<uint8_t*>(std::malloc(PNG_IMAGE_SIZE(image)));
  const bool ok =
      buffer != nullptr && png_image_finish_read(&image, nullptr, buffer, 0, nullptr) != 0;
  if (!ok) png_image_free(&image);
  benchmark::DoNotOptimize(buffer);
  std::free(buffer);
  return ok;
}

void CountBytes(benchmark::State& state, int channels) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kSide * kSide * channels);
}

void BM_LoadPng(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  const std::string& path = Files().For(channels);
  for (auto _ : state) {
    if (!DecodeWithLoadPng(path)) state.SkipWithError("LoadPng failed");
  }
  CountBytes(state, channels);
}

void BM_SimplifiedRead(benchmark::State& state) {
  const int channels = static_cast<int>(state.range(0));
  const std::string& path = Files().For(channels);
  for (auto _ : state) {
    if (!DecodeWithSimplifiedApi(path, channels)) state.SkipWithError("reference failed");
  }
  CountBytes(state, channels);
}

// Both decoders in turn inside one loop, so drift in the machine's speed hits
// them alike; the iteration time is LoadPng's alone.
void BM_LoadPngRatio(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const int channels = static_cast<int>(state.range(0));
  const std::string& path = Files().For(channels);
  double loadPngSeconds = 0, referenceSeconds = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const bool ours = DecodeWithLoadPng(path);
    const auto middle = Clock::now();
    const bool theirs = DecodeWithSimplifiedApi(path, channels);
    const auto end = Clock::now();
    if (!ours || !theirs) state.SkipWithError("a decoder failed");
    const double ownTime = std::chrono::duration<double>(middle - start).count();
    loadPngSeconds += ownTime;
    referenceSeconds += std::chrono::duration<double>(end - middle).count();
    state.SetIterationTime(ownTime);
  }
  // Throughput of LoadPng over that of the reference: 1.0 is equal speed.
  if (loadPngSeconds > 0) state.counters["ratio"] = referenceSeconds / loadPngSeconds;
  CountBytes(state, channels);
}

// The saver's start-up reads: the seven painted coin images, one after the other.
void BM_LoadCoinImages(benchmark::State& state) {
  static const char* const kNames[] = {"coinFront.png",    "coinFrontDUDV.png", "coinBack.png",
                                       "coinBackDUDV.png", "coinSide.png",      "coinSideDUDV.png",
                                       "spheremap.png"};
  int64_t bytes = 0;
  for (auto _ : state) {
    for (const char* name : kNames) {
      uint8_t* pixels = nullptr;
      uint32_t width = 0, height = 0;
      int32_t channels = 0;
      const std::string path = std::string(COIN_ART_DIR) + "/" + name;
      if (!LoadPng(path.c_str(), &pixels, &width, &height, &channels)) {
        state.SkipWithError("a coin image did not load");
      }
      bytes += int64_t{width} * height * channels;
      benchmark::DoNotOptimize(pixels);
      std::free(pixels);
    }
  }
  state.SetBytesProcessed(bytes);
}

BENCHMARK(BM_LoadPng)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SimplifiedRead)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPngRatio)->Arg(3)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCoinImages)->Unit(benchmark::kMillisecond);

}  // namespace

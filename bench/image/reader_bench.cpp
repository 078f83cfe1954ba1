// Throughput of the BMP, TGA and PCX decoders on 1024 x 1024 files held in
// memory, against stb_image decoding the same bytes from memory in the same
// run, so that neither side's time includes reading a file. stb_image reads
// no RLE8 BMP and no PCX: those are measured against the decoder's own
// uncompressed 8-bit BMP and against a memcpy of the decoded picture's size. After the
// usual table, the ratios are printed: reference time / reader time, so
// above 1 means the reader is faster. On a busy machine, run with
// --benchmark_repetitions=N (and --benchmark_enable_random_interleaving=true):
// the ratios take each benchmark's fastest repetition.

#include <benchmark/benchmark.h>
#include <stb/stb_image.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/image/bench_files.h"
#include "image/bmp_reader.h"
#include "image/pcx_reader.h"
#include "image/tga_reader.h"

namespace {

using Decoder = int (*)(const uint8_t*, size_t, uint8_t**, uint32_t*, uint32_t*, int32_t*);
using Bytes = std::vector<uint8_t>;

void BM_Decoder(benchmark::State& state, Decoder decode, const Bytes* file) {
  for (auto _ : state) {
    uint8_t* pixels = nullptr;
    uint32_t w = 0, h = 0;
    int32_t c = 0;
    if (decode(file->data(), file->size(), &pixels, &w, &h, &c) != 0) {
      state.SkipWithError("the decoder refused the file");
      break;
    }
    benchmark::DoNotOptimize(pixels);
    std::free(pixels);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kBenchSide} * kBenchSide);
}

void BM_Stb(benchmark::State& state, const Bytes* file) {
  for (auto _ : state) {
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels =
        stbi_load_from_memory(file->data(), static_cast<int>(file->size()), &w, &h, &n, 0);
    if (pixels == nullptr) {
      state.SkipWithError(stbi_failure_reason());
      break;
    }
    benchmark::DoNotOptimize(pixels);
    stbi_image_free(pixels);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kBenchSide} * kBenchSide);
}

// The floor for any decoder: writing the picture's bytes once.
void BM_Memcpy(benchmark::State& state, size_t bytes) {
  std::vector<uint8_t> from(bytes, 0x5a);
  for (auto _ : state) {
    auto* to = static_cast<uint8_t*>(std::malloc(bytes));
    std::memcpy(to, from.data(), bytes);
    benchmark::DoNotOptimize(to);
    std::free(to);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kBenchSide} * kBenchSide);
}

// Console output as usual, plus each benchmark's real time kept for the
// ratios: the fastest of its repetitions, the one least disturbed by
// whatever else the machine runs.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const double t = run.GetAdjustedRealTime();
      auto [it, added] = times.emplace(run.run_name.function_name, t);
      if (!added && t < it->second) it->second = t;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  const BenchPicture picture = MakeBenchPicture();
  // Each file's bytes, built once and kept for the whole run.
  const std::map<std::string, Bytes> files = {
      {"bmp24", EncodeBmp24(picture)},
      {"bmp8", EncodeBmp8(picture, false)},
      {"bmp8rle", EncodeBmp8(picture, true)},
      {"tga8", EncodeTga(picture, 8, false)},
      {"tga8rle", EncodeTga(picture, 8, true)},
      {"tga16", EncodeTga(picture, 16, false)},
      {"tga16rle", EncodeTga(picture, 16, true)},
      {"tga24", EncodeTga(picture, 24, false)},
      {"tga24rle", EncodeTga(picture, 24, true)},
      {"tga32", EncodeTga(picture, 32, false)},
      {"tga32rle", EncodeTga(picture, 32, true)},
      {"pcx8", EncodePcx(picture)},
  };
  auto file = [&](const char* name) { return &files.at(name); };

  struct Pair {
    std::string ours;
    std::string reference;
  };
  std::vector<Pair> pairs;
  auto withStb = [&](const char* label, Decoder decode, const char* name) {
    benchmark::RegisterBenchmark((std::string(label) + "/reader").c_str(), BM_Decoder, decode,
                                 file(name));
    benchmark::RegisterBenchmark((std::string(label) + "/stb_image").c_str(), BM_Stb, file(name));
    pairs.push_back({std::string(label) + "/reader", std::string(label) + "/stb_image"});
  };
  withStb("Bmp24", DecodeBmp, "bmp24");
  withStb("Bmp8", DecodeBmp, "bmp8");
  withStb("Tga8", DecodeTga, "tga8");
  withStb("Tga8Rle", DecodeTga, "tga8rle");
  withStb("Tga16", DecodeTga, "tga16");
  withStb("Tga16Rle", DecodeTga, "tga16rle");
  withStb("Tga24", DecodeTga, "tga24");
  withStb("Tga24Rle", DecodeTga, "tga24rle");
  withStb("Tga32", DecodeTga, "tga32");
  withStb("Tga32Rle", DecodeTga, "tga32rle");
  benchmark::RegisterBenchmark("Bmp8Rle/reader", BM_Decoder, DecodeBmp, file("bmp8rle"));
  benchmark::RegisterBenchmark("Pcx8/reader", BM_Decoder, DecodePcx, file("pcx8"));
  benchmark::RegisterBenchmark("Memcpy/rgb", BM_Memcpy, size_t{kBenchSide} * kBenchSide * 3);
  pairs.push_back({"Bmp8Rle/reader", "Bmp8/reader"});
  pairs.push_back({"Bmp8Rle/reader", "Memcpy/rgb"});
  pairs.push_back({"Pcx8/reader", "Bmp8/reader"});
  pairs.push_back({"Pcx8/reader", "Memcpy/rgb"});

  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  std::printf("\n%-16s %-16s %8s\n", "reader", "reference", "ratio");
  for (const Pair& p : pairs) {
    const auto ours = reporter.times.find(p.ours);
    const auto ref = reporter.times.find(p.reference);
    if (ours == reporter.times.end() || ref == reporter.times.end() || ours->second <= 0) continue;
    std::printf("%-16s %-16s %8.2f\n", p.ours.c_str(), p.reference.c_str(),
                ref->second / ours->second);
  }
  return 0;
}

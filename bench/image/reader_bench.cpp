// Throughput of the BMP, TGA and PCX readers on 1024 x 1024 files, against
// stb_image on the same files in the same run. stb_image reads no RLE8 BMP
// and no PCX: those are measured against the reader's own uncompressed
// 8-bit BMP and against a memcpy of the decoded picture's size. After the
// usual table, the ratios are printed: reference time / reader time, so
// above 1 means the reader is faster. On a busy machine, run with
// --benchmark_repetitions=N (and --benchmark_enable_random_interleaving=true):
// the ratios take each benchmark's fastest repetition.

#include <benchmark/benchmark.h>
#include <stb/stb_image.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/image/bench_files.h"
#include "image/image_loader.h"

namespace {

using Reader = int (*)(const char*, uint8_t**, uint32_t*, uint32_t*, int32_t*);

void BM_Reader(benchmark::State& state, Reader reader, const std::string& path) {
  for (auto _ : state) {
    uint8_t* pixels = nullptr;
    uint32_t w = 0, h = 0;
    int32_t c = 0;
    if (reader(path.c_str(), &pixels, &w, &h, &c) != 0) {
      state.SkipWithError("the reader refused the file");
      break;
    }
    benchmark::DoNotOptimize(pixels);
    std::free(pixels);
  }
  state.SetItemsProcessed(state.iterations() * int64_t{kBenchSide} * kBenchSide);
}

void BM_Stb(benchmark::State& state, const std::string& path) {
  for (auto _ : state) {
    int w = 0, h = 0, n = 0;
    stbi_uc* pixels = stbi_load(path.c_str(), &w, &h, &n, 0);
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
  char dirName[] = "/tmp/lumora-reader-bench-XXXXXX";
  if (mkdtemp(dirName) == nullptr) {
    std::perror("bench folder");
    return 1;
  }
  const std::string dir = dirName;
  const BenchPicture picture = MakeBenchPicture();
  struct File {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const std::vector<File> files = {
      {"bmp24.bmp", EncodeBmp24(picture)},
      {"bmp8.bmp", EncodeBmp8(picture, false)},
      {"bmp8rle.bmp", EncodeBmp8(picture, true)},
      {"tga8.tga", EncodeTga(picture, 8, false)},
      {"tga8rle.tga", EncodeTga(picture, 8, true)},
      {"tga16.tga", EncodeTga(picture, 16, false)},
      {"tga16rle.tga", EncodeTga(picture, 16, true)},
      {"tga24.tga", EncodeTga(picture, 24, false)},
      {"tga24rle.tga", EncodeTga(picture, 24, true)},
      {"tga32.tga", EncodeTga(picture, 32, false)},
      {"tga32rle.tga", EncodeTga(picture, 32, true)},
      {"pcx8.pcx", EncodePcx(picture)},
  };
  std::vector<std::string> paths;
  for (const File& f : files) {
    paths.push_back(dir + "/" + f.name);
    if (!WriteBenchFile(paths.back(), f.bytes)) {
      std::perror(paths.back().c_str());
      return 1;
    }
  }
  auto path = [&](const char* name) { return dir + "/" + name; };

  struct Pair {
    std::string ours;
    std::string reference;
  };
  std::vector<Pair> pairs;
  auto withStb = [&](const char* label, Reader reader, const char* file) {
    benchmark::RegisterBenchmark((std::string(label) + "/reader").c_str(), BM_Reader, reader,
                                 path(file));
    benchmark::RegisterBenchmark((std::string(label) + "/stb_image").c_str(), BM_Stb, path(file));
    pairs.push_back({std::string(label) + "/reader", std::string(label) + "/stb_image"});
  };
  withStb("Bmp24", LoadBmp, "bmp24.bmp");
  withStb("Bmp8", LoadBmp, "bmp8.bmp");
  withStb("Tga8", LoadTga, "tga8.tga");
  withStb("Tga8Rle", LoadTga, "tga8rle.tga");
  withStb("Tga16", LoadTga, "tga16.tga");
  withStb("Tga16Rle", LoadTga, "tga16rle.tga");
  withStb("Tga24", LoadTga, "tga24.tga");
  withStb("Tga24Rle", LoadTga, "tga24rle.tga");
  withStb("Tga32", LoadTga, "tga32.tga");
  withStb("Tga32Rle", LoadTga, "tga32rle.tga");
  benchmark::RegisterBenchmark("Bmp8Rle/reader", BM_Reader, LoadBmp, path("bmp8rle.bmp"));
  benchmark::RegisterBenchmark("Pcx8/reader", BM_Reader, LoadPcx, path("pcx8.pcx"));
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
  for (const std::string& p : paths) std::remove(p.c_str());
  rmdir(dir.c_str());
  return 0;
}

// The per-frame tumble, measured against a bare Matrix4 rotation of three
// vectors in the same run, so the ratio shows what the step itself adds.

#include <benchmark/benchmark.h>

#include "scene/coin_body.h"
#include "scene/matrix4.h"

namespace {

CoinBody StartCoin() {
  return CoinBody(Vec3{0, 0, 0}, Vec3{1, 0, 0}, Vec3{0, 1, 0}, nullptr, nullptr, nullptr, nullptr,
                  nullptr, nullptr, nullptr, 50.0f, 64);
}

void BM_AnimateCoin(benchmark::State& state) {
  CoinBody coin = StartCoin();
  for (auto _ : state) {
    coin.AnimateCoin();
    benchmark::DoNotOptimize(coin);
  }
}
BENCHMARK(BM_AnimateCoin);

// Reference: one rotation matrix built and applied to three vectors, no
// trigonometry for the axis and no normalisation.
void BM_ReferenceRotateThreeVectors(benchmark::State& state) {
  Vec3 a{1, 0, 0}, b{0, 1, 0}, c{0, 0, 1};
  const Vec3 axis{1.0f, 0.5f, 0.25f};
  for (auto _ : state) {
    Matrix4 m;
    m.SetIdentity();
    m.Rotate(axis, 0.015f);
    a = TransformVector(m, a);
    b = TransformVector(m, b);
    c = TransformVector(m, c);
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(c);
  }
}
BENCHMARK(BM_ReferenceRotateThreeVectors);

}  // namespace

// The 3D rotate effect (turned about all three axes, perspective 60) updating outlines of about
// 100,000 nodes in a 10-inch square, beside its point function alone over the points the update
// emits: the update's subdivision and path building should cost at most a few times the mapping
// itself.
#include <benchmark/benchmark.h>

#include "bench/WarpBenchSupport.h"
#include "designtools/CDW_KoltFx3dRotate.h"

namespace {

void Rotate3dSetUp(CDW_KoltFx3dRotate& effect, const std::vector<std::unique_ptr<CDW_KoltObject>>& stars) {
  warpbench::GiveSources(effect, stars);
  effect.settings.SetAngleX(35);
  effect.settings.SetAngleY(-20);
  effect.settings.SetAngleZ(10);
  effect.settings.SetPerspective(60);
}

void BM_Rotate3dUpdate(benchmark::State& state) {
  const auto stars = warpbench::Stars(20);
  CDW_KoltFx3dRotate effect;
  Rotate3dSetUp(effect, stars);
  warpbench::Update(state, effect);
}
BENCHMARK(BM_Rotate3dUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Rotate3dPointsOnly(benchmark::State& state) {
  const auto stars = warpbench::Stars(20);
  CDW_KoltFx3dRotate effect;
  Rotate3dSetUp(effect, stars);
  warpbench::PointsOnly(state, effect);
}
BENCHMARK(BM_Rotate3dPointsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

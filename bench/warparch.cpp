// The arch effect (the default 3 x 2 inch ellipse) updating outlines of about 100,000 nodes in a
// 10 x 2.5 inch band (a line of text, as arched), beside its point function alone over the points
// the update emits: the update's subdivision and path building should cost at most a few times the
// mapping itself.
#include <benchmark/benchmark.h>

#include "bench/WarpBenchSupport.h"
#include "designtools/CDW_KoltFxArch.h"

namespace {

void BM_ArchUpdate(benchmark::State& state) {
  const auto stars = warpbench::Stars(80);
  CDW_KoltFxArch effect;
  warpbench::GiveSources(effect, stars);
  warpbench::Update(state, effect);
}
BENCHMARK(BM_ArchUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ArchPointsOnly(benchmark::State& state) {
  const auto stars = warpbench::Stars(80);
  CDW_KoltFxArch effect;
  warpbench::GiveSources(effect, stars);
  warpbench::PointsOnly(state, effect);
}
BENCHMARK(BM_ArchPointsOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

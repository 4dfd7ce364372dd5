// Hole marking of traced rings: concentric rings beside as many disjoint rings with the same
// vertex count. Goal: the concentric case at most 3x the disjoint one (no growth with depth).
// Arguments: rings, vertices per ring.
#include <benchmark/benchmark.h>

#include <cmath>

#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// A closed polygon of `vertices` points on a circle.
void AddPolygonRing(CDW_KoltPathList& list, double cx, double cy, double r, int vertices) {
  for (int i = 0; i <= vertices; ++i) {
    const double a = 2 * M_PI * (i % vertices) / vertices;
    if (i == 0)
      list.MoveTo(cx + r * std::cos(a), cy + r * std::sin(a), 0);
    else
      list.LineTo(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  list.EndPath(CDW_KoltPathList::kEndClose);
}

void MarkRepeatedly(benchmark::State& state, CDW_KoltPathList& list) {
  for (auto _ : state) {
    list.MarkInnerPaths();
    benchmark::DoNotOptimize(list.paths.front()->role);
  }
  int inner = 0;
  for (const CDW_KoltPath* p : list.paths) inner += p->role == CDW_KoltPath::kRoleInner ? 1 : 0;
  state.counters["holes"] = inner;
  state.SetItemsProcessed(state.iterations() * list.PathCount());
}

void BM_MarkConcentricRings(benchmark::State& state) {
  const int rings = static_cast<int>(state.range(0)), vertices = static_cast<int>(state.range(1));
  CDW_KoltPathList list;
  for (int i = 0; i < rings; ++i) AddPolygonRing(list, 0, 0, 100.0 + 30.0 * (rings - i), vertices);
  MarkRepeatedly(state, list);
}

void BM_MarkDisjointRings(benchmark::State& state) {
  const int rings = static_cast<int>(state.range(0)), vertices = static_cast<int>(state.range(1));
  CDW_KoltPathList list;
  const int perRow = static_cast<int>(std::sqrt(rings)) + 1;
  for (int i = 0; i < rings; ++i)
    AddPolygonRing(list, (i % perRow) * 300.0, (i / perRow) * 300.0, 100.0, vertices);
  MarkRepeatedly(state, list);
}

void RingSizes(benchmark::internal::Benchmark* b) {
  for (int rings : {250, 500, 1000, 2000}) b->Args({rings, 64});
  b->Args({2000, 16})->Args({2000, 256})->Args({500, 1024});
}

BENCHMARK(BM_MarkConcentricRings)->Apply(RingSizes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkDisjointRings)->Apply(RingSizes)->Unit(benchmark::kMillisecond);

}  // namespace

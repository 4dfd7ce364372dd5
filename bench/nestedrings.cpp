// Hole marking of traced rings: 2,000 concentric rings beside 2,000 disjoint rings with the same
// vertex count. Goal: the concentric case at most 3x the disjoint one (no growth with depth).
#include <benchmark/benchmark.h>

#include <cmath>

#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

constexpr int kRingVertices = 64;

// A closed polygon of kRingVertices points on a circle.
void AddPolygonRing(CDW_KoltPathList& list, double cx, double cy, double r) {
  for (int i = 0; i <= kRingVertices; ++i) {
    const double a = 2 * M_PI * (i % kRingVertices) / kRingVertices;
    if (i == 0)
      list.MoveTo(cx + r * std::cos(a), cy + r * std::sin(a), 0);
    else
      list.LineTo(cx + r * std::cos(a), cy + r * std::sin(a));
  }
  list.EndPath(CDW_KoltPathList::kEndClose);
}

void BM_MarkConcentricRings(benchmark::State& state) {
  const int rings = static_cast<int>(state.range(0));
  CDW_KoltPathList list;
  for (int i = 0; i < rings; ++i) AddPolygonRing(list, 0, 0, 100.0 + 30.0 * (rings - i));
  for (auto _ : state) {
    list.MarkInnerPaths();
    benchmark::DoNotOptimize(list.paths.front()->role);
  }
}

void BM_MarkDisjointRings(benchmark::State& state) {
  const int rings = static_cast<int>(state.range(0));
  CDW_KoltPathList list;
  const int perRow = static_cast<int>(std::sqrt(rings)) + 1;
  for (int i = 0; i < rings; ++i) AddPolygonRing(list, (i % perRow) * 300.0, (i / perRow) * 300.0, 100.0);
  for (auto _ : state) {
    list.MarkInnerPaths();
    benchmark::DoNotOptimize(list.paths.front()->role);
  }
}

BENCHMARK(BM_MarkConcentricRings)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MarkDisjointRings)->Arg(250)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

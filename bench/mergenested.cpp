// Merging nested shapes into compound paths, as importers do for traced pages: rings (an outline
// and its hole) side by side, and a deep chain of nested outlines.
#include <benchmark/benchmark.h>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "formats/CDW_KoltObjectImporter.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

void AddRectShape(CDW_KoltObjectGroup& group, double l, double t, double r, double b) {
  auto* shape = new CDW_KoltObjectShape();
  const double rect[4] = {l, t, r, b};
  shape->GetPathList()->AddRect(rect);
  group.AddChild(shape);
}

void BM_MergeRings(benchmark::State& state) {
  const int rings = static_cast<int>(state.range(0)) / 2;
  for (auto _ : state) {
    state.PauseTiming();
    CDW_KoltObjectGroup group;
    for (int i = 0; i < rings; ++i) {
      const double x = (i % 100) * 12.0, y = (i / 100) * 12.0;
      AddRectShape(group, x + 3, y + 3, x + 7, y + 7);  // hole first: it must find its outline later
      AddRectShape(group, x, y, x + 10, y + 10);
    }
    state.ResumeTiming();
    CDW_KoltObjectImporter importer;
    importer.MergeNestedShapes(&group);
    benchmark::DoNotOptimize(group.GetChildCount());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MergeRings)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_MergeChain(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    CDW_KoltObjectGroup group;
    for (int i = 0; i < n; ++i) AddRectShape(group, n - i, n - i, n + i + 1.0, n + i + 1.0);  // innermost first
    state.ResumeTiming();
    CDW_KoltObjectImporter importer;
    importer.MergeNestedShapes(&group);
    benchmark::DoNotOptimize(group.GetChildCount());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MergeChain)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

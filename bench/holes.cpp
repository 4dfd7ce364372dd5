// Hole detection (marking inner contours) on traced-design-like layouts: a grid of letters, each
// an outer outline with one or two holes, some with islands. Reports contours per second; the time
// per contour should stay nearly flat from 1,000 to 20,000 contours (n log n at most).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPath.h"

namespace {

void AddGlyphLike(CDW_KoltPathList& list, double x, double y, double size, std::mt19937& random) {
  const double outer[4] = {x, y, x + size, y + size * 1.3};
  list.AddRoundedRect(outer, size * 0.2);
  std::uniform_int_distribution<int> holes(1, 2);
  const int count = holes(random);
  for (int h = 0; h < count; ++h) {
    const double top = y + size * (0.15 + 0.55 * h);
    const double hole[4] = {x + size * 0.25, top, x + size * 0.75, top + size * 0.45};
    list.AddEllipse(hole);
  }
}

void BuildLayout(CDW_KoltPathList& list, int contours) {
  std::mt19937 random(1234);
  const double size = 40;
  const int perRow = static_cast<int>(std::sqrt(contours / 2.5)) + 1;
  int column = 0, row = 0;
  while (list.PathCount() < contours) {
    AddGlyphLike(list, column * size * 1.2, row * size * 1.6, size, random);
    if (++column == perRow) {
      column = 0;
      ++row;
    }
  }
}

void BM_MarkInnerPaths(benchmark::State& state) {
  CDW_KoltPathList list;
  BuildLayout(list, static_cast<int>(state.range(0)));
  int inner = 0;
  for (auto _ : state) {
    list.MarkInnerPaths();
    benchmark::DoNotOptimize(list.paths.data());
  }
  for (const CDW_KoltPath* p : list.paths) inner += p->role == CDW_KoltPath::kRoleInner ? 1 : 0;
  state.counters["contours"] = static_cast<double>(list.PathCount());
  state.counters["holes"] = inner;
  state.SetItemsProcessed(state.iterations() * list.PathCount());
  state.SetComplexityN(list.PathCount());
}

BENCHMARK(BM_MarkInnerPaths)->Arg(1000)->Arg(2500)->Arg(5000)->Arg(10000)->Arg(20000)
    ->Unit(benchmark::kMillisecond)->Complexity(benchmark::oNLogN);

}  // namespace

// Joining open strokes whose ends meet, as traced and imported drawings need: a long outline cut
// into n shuffled pieces (every other one reversed), and n short separate chains of four pieces.
// Both should grow near n log n.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/CDW_KoltPathJoin.h"

namespace {

struct Piece {
  double x1, y1, x2, y2;
};

CDW_KoltObject* MakeStroke(const Piece& p) {
  auto* shape = new CDW_KoltObjectShape();
  auto* contour = new CDW_KoltPath;
  contour->MoveTo(p.x1, p.y1);
  contour->LineTo(p.x2, p.y2);
  contour->RecomputeBounds();
  shape->GetPathList()->AppendPath(contour);
  shape->GetPathList()->UpdateBounds();
  return shape;
}

void RunJoin(benchmark::State& state, const std::vector<Piece>& pieces) {
  for (auto _ : state) {
    state.PauseTiming();
    CDW_KoltObjectGroupFolder layer;
    std::vector<CDW_KoltObject*> strokes;
    for (const Piece& p : pieces) strokes.push_back(MakeStroke(p));
    layer.AppendChildrenDeferred(strokes);
    std::vector<CDW_KoltObject*> sources(layer.GetChildren());
    state.ResumeTiming();
    CDW_KoltObjectUtilsPathSegmentJoin join;
    join.AddObjects(sources, 0);
    join.Apply();
    benchmark::DoNotOptimize(layer.GetChildCount());
  }
  state.SetComplexityN(state.range(0));
}

// A spiral cut into n pieces, shuffled; every other piece reversed.
void BM_JoinOneOutline(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Piece> pieces;
  auto at = [](int i) {
    const double a = i * 0.05, r = 50 + i * 0.5;
    return std::pair<double, double>(r * std::cos(a), r * std::sin(a));
  };
  for (int i = 0; i < n; ++i) {
    auto [x1, y1] = at(i);
    auto [x2, y2] = at(i + 1);
    pieces.push_back(i % 2 == 0 ? Piece{x1, y1, x2, y2} : Piece{x2, y2, x1, y1});
  }
  std::mt19937 random(3);
  std::shuffle(pieces.begin(), pieces.end(), random);
  RunJoin(state, pieces);
}
BENCHMARK(BM_JoinOneOutline)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

// n / 4 separate chains of four pieces each, on a grid, shuffled.
void BM_JoinManyChains(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  std::vector<Piece> pieces;
  for (int c = 0; c < n / 4; ++c) {
    const double x = (c % 100) * 50.0, y = (c / 100) * 50.0;
    for (int k = 0; k < 4; ++k)
      pieces.push_back({x + k * 10.0, y + (k % 2) * 5.0, x + (k + 1) * 10.0, y + ((k + 1) % 2) * 5.0});
  }
  std::mt19937 random(5);
  std::shuffle(pieces.begin(), pieces.end(), random);
  RunJoin(state, pieces);
}
BENCHMARK(BM_JoinManyChains)->Arg(1250)->Arg(2500)->Arg(5000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

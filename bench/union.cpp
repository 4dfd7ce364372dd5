// Union of many overlapping circles spread at constant density (the square they lie in grows with
// the count): the boolean utility's Union and the polygon engine's rebuild under the non-zero rule
// beside one plain Clipper union of the same polygons. Union should stay within 1.2x Clipper at
// 10,000 circles and the rebuild within 2x; both should grow no faster than n log n allows (15x)
// from 10,000 to 100,000 circles, while the single Clipper call, whose sweep keeps every circle
// crossing the scan line active, grows faster.
#include <benchmark/benchmark.h>

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/livarot/LivarotGraph.h"
#include "shapes/CDW_KoltObjectUtilsBoolOp.h"
#include "shapes/ClipperOperations.h"

namespace {

constexpr double kUnionBenchRadius = 6;
// Circles per square unit: each point of the square lies in about three circles.
constexpr double kUnionBenchDensity = 3 / (M_PI * kUnionBenchRadius * kUnionBenchRadius);

struct UnionBenchCircles {
  std::vector<std::unique_ptr<CDW_KoltObject>> owned;
  std::vector<CDW_KoltObject*> objects;
  ClipperLib::Paths polygons;  // the same circles as the Clipper layer flattens them
};

const UnionBenchCircles& CirclesFor(int count) {
  static std::vector<std::pair<int, std::unique_ptr<UnionBenchCircles>>> cache;
  for (const auto& [n, circles] : cache)
    if (n == count) return *circles;
  auto circles = std::make_unique<UnionBenchCircles>();
  std::mt19937 random(static_cast<unsigned>(count));
  const double side = std::sqrt(count / kUnionBenchDensity);
  std::uniform_real_distribution<double> at(0, side);
  for (int i = 0; i < count; ++i) {
    auto* shape = new CDW_KoltObjectShape;
    const double x = at(random), y = at(random);
    const double rect[4] = {x - kUnionBenchRadius, y - kUnionBenchRadius, x + kUnionBenchRadius,
                            y + kUnionBenchRadius};
    shape->GetPathList()->AddCircle(rect);
    shape->GetPathList()->UpdateBounds();
    circles->owned.emplace_back(shape);
    circles->objects.push_back(shape);
    ClipperLib::Paths open;
    ClipperSplitContours(shape, circles->polygons, open, TDW_ClipperOptions());
  }
  cache.emplace_back(count, std::move(circles));
  return *cache.back().second;
}

void BM_UnionUtility(benchmark::State& state) {
  const UnionBenchCircles& circles = CirclesFor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    CDW_KoltObjectUtilsBoolOp utility;
    utility.AddObjects(circles.objects, 0);
    std::unique_ptr<CDW_KoltObject> result(utility.Union(0));
    if (result == nullptr) state.SkipWithError("no union");
    benchmark::DoNotOptimize(result.get());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_UnionUtility)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

// The same polygons (Clipper holds them at x100) as one raw graph, rebuilt under the non-zero rule.
void BM_LivarotRebuildUnion(benchmark::State& state) {
  const UnionBenchCircles& circles = CirclesFor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    LivarotGraph raw, result;
    for (const ClipperLib::Path& polygon : circles.polygons) {
      const int32_t first = raw.PointCount();
      for (const ClipperLib::IntPoint& p : polygon) raw.AppendPoint(p.X / 100.0, p.Y / 100.0);
      const int32_t n = static_cast<int32_t>(polygon.size());
      for (int32_t k = 0; k < n; ++k) raw.AppendEdge(first + k, first + (k + 1) % n);
    }
    if (result.BuildFromRaw(raw, LivarotGraph::kFillNonZero, false) != LivarotGraph::kOk)
      state.SkipWithError("rebuild failed");
    benchmark::DoNotOptimize(result.EdgeCount());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LivarotRebuildUnion)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ClipperSingleUnion(benchmark::State& state) {
  const UnionBenchCircles& circles = CirclesFor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(circles.polygons, ClipperLib::ptSubject, true);
    ClipperLib::Paths out;
    if (!clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
      state.SkipWithError("no union");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ClipperSingleUnion)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

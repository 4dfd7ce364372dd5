// Union of many overlapping circles spread at constant density (the square they lie in grows with
// the count): the boolean utility's Union beside one plain Clipper union of the same polygons.
// Union unites neighbouring regions first and should stay near n log n from 10,000 to 100,000
// circles (at most 15x); the single Clipper call, whose sweep keeps every circle crossing the
// scan line active, grows faster.
#include <benchmark/benchmark.h>

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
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

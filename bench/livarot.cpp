// Union of many overlapping circles spread at constant density, through the Livarot rebuild under
// the non-zero rule, beside one Clipper union of the same polygons (coordinates x100). The
// rebuild should stay within 2x Clipper at 10,000 circles and grow no faster than n log n
// allows (15x) from 10,000 to 100,000.
#include <benchmark/benchmark.h>

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "geometry/livarot/LivarotGraph.h"

namespace {

// Both benchmarks take their circles from one cached set per count, so the two unions work on the
// same layout, as doubles for Livarot and as scaled integers for Clipper. The set is fetched
// before the timed loop, but loading it into the graph or the clipper is timed on both sides. Each
// run also reports its circle count, from which the growth curve is fitted.
constexpr double kLivarotBenchRadius = 6;
constexpr int kLivarotBenchSides = 32;
// Circles per square unit: each point of the square lies in about three circles.
constexpr double kLivarotBenchDensity = 3 / (M_PI * kLivarotBenchRadius * kLivarotBenchRadius);

struct LivarotBenchCircles {
  std::vector<std::vector<std::pair<double, double>>> rings;
  ClipperLib::Paths polygons;
};

// Builds the circles for a count on first use and keeps them for later calls. The entries are held
// by pointer, so a returned reference stays valid when the cache vector grows and moves its
// elements.
const LivarotBenchCircles& LivarotCirclesFor(int count) {
  static std::vector<std::pair<int, std::unique_ptr<LivarotBenchCircles>>> cache;
  for (const auto& [n, circles] : cache)
    if (n == count) return *circles;
  auto circles = std::make_unique<LivarotBenchCircles>();
  // Seeding with the count gives the same layout for that count in every run.
  std::mt19937 random(static_cast<unsigned>(count));
  // The area grows with the count to hold the density steady: 10,000 circles get a side of about
  // 614 units, 100,000 about 1,942.
  const double side = std::sqrt(count / kLivarotBenchDensity);
  std::uniform_real_distribution<double> at(0, side);
  for (int i = 0; i < count; ++i) {
    const double cx = at(random), cy = at(random);
    std::vector<std::pair<double, double>> ring;
    ClipperLib::Path polygon;
    for (int k = 0; k < kLivarotBenchSides; ++k) {
      // k stops short of the full turn, so the first point is not repeated at the end and users of
      // the ring must close it themselves.
      const double a = 2 * M_PI * k / kLivarotBenchSides;
      const double x = cx + kLivarotBenchRadius * std::cos(a);
      const double y = cy + kLivarotBenchRadius * std::sin(a);
      ring.emplace_back(x, y);
      // Clipper works on integers, so the radius of 6 becomes 600 and points are rounded to the
      // nearest hundredth of a unit.
      polygon.emplace_back(static_cast<ClipperLib::cInt>(std::llround(x * 100)),
                           static_cast<ClipperLib::cInt>(std::llround(y * 100)));
    }
    circles->rings.push_back(std::move(ring));
    circles->polygons.push_back(std::move(polygon));
  }
  cache.emplace_back(count, std::move(circles));
  return *cache.back().second;
}

void BM_LivarotRebuildUnion(benchmark::State& state) {
  const LivarotBenchCircles& circles = LivarotCirclesFor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    LivarotGraph raw, result;
    for (const auto& ring : circles.rings) {
      // Taken before the ring's points are appended, as the offset of its first point: 0, then 32,
      // then 64.
      const int32_t first = raw.PointCount();
      for (const auto& [x, y] : ring) raw.AppendPoint(x, y);
      const int32_t n = static_cast<int32_t>(ring.size());
      // The modulo closes the ring: with 32 points, the edge from point 31 runs back to point 0.
      for (int32_t k = 0; k < n; ++k) raw.AppendEdge(first + k, first + (k + 1) % n);
    }
    if (result.BuildFromRaw(raw, LivarotGraph::kFillNonZero, false) != LivarotGraph::kOk)
      state.SkipWithError("rebuild failed");
    benchmark::DoNotOptimize(result.EdgeCount());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LivarotRebuildUnion)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_LivarotClipperSingleUnion(benchmark::State& state) {
  const LivarotBenchCircles& circles = LivarotCirclesFor(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    ClipperLib::Clipper clipper;
    // The last argument marks the paths as closed, matching the wrapped edges of the Livarot
    // input.
    clipper.AddPaths(circles.polygons, ClipperLib::ptSubject, true);
    ClipperLib::Paths out;
    if (!clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero))
      state.SkipWithError("no union");
    benchmark::DoNotOptimize(out.data());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LivarotClipperSingleUnion)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

// Union of many overlapping circles spread at constant density (the square they lie in grows with
// the count): the boolean utility's Union (the Weld command) beside one plain Clipper union of the
// same polygons in the same run, and the polygon engine's rebuild under the non-zero rule. Union
// should stay within 1.2x the single Clipper call at 10,000 and 100,000 circles.
//
// --quick runs one small size (2,000 circles) once. The program exits non-zero when a benchmark
// reports an error or the weld's area disagrees with Clipper's; the ratios are printed last.
#include <benchmark/benchmark.h>

#include <polyclipping/clipper.hpp>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchQuick.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/livarot/LivarotGraph.h"
#include "shapes/CDW_KoltObjectUtilsBoolOp.h"
#include "shapes/ClipperOperations.h"

namespace {

constexpr double kUnionBenchRadius = 6;
// Circles per square unit: each point of the square lies in about three circles.
constexpr double kUnionBenchDensity = 3 / (M_PI * kUnionBenchRadius * kUnionBenchRadius);
// The weld and Clipper unite the same polygons; only the rounding of crossing points may differ.
constexpr double kUnionBenchAreaAgreement = 1e-4;

struct UnionBenchCircles {
  std::vector<std::unique_ptr<CDW_KoltObject>> owned;
  std::vector<CDW_KoltObject*> objects;
  ClipperLib::Paths polygons;  // the same circles as the Clipper layer flattens them
};

const UnionBenchCircles& CirclesFor(int count) {
  static std::map<int, std::unique_ptr<UnionBenchCircles>> cache;
  std::unique_ptr<UnionBenchCircles>& circles = cache[count];
  if (circles != nullptr) return *circles;
  circles = std::make_unique<UnionBenchCircles>();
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
  return *circles;
}

// Area of a result's straight-line contours in internal units, holes (turned the other way)
// subtracted.
double UnionBenchArea(const CDW_KoltObject& shape) {
  double twice = 0;
  for (const CDW_KoltPath* contour : shape.GetPathList()->paths) {
    const std::vector<CDW_KoltPathNode*>& nodes = contour->nodes;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const CDW_KoltPathNode* a = nodes[i];
      const CDW_KoltPathNode* b = nodes[(i + 1) % nodes.size()];
      twice += a->x * b->y - b->x * a->y;
    }
  }
  return std::fabs(twice) / 2;
}

double UnionBenchArea(const ClipperLib::Paths& rings) {
  double area = 0;
  for (const ClipperLib::Path& ring : rings) area += ClipperLib::Area(ring);
  return std::fabs(area) / (100.0 * 100.0);
}

// Areas of the last weld and Clipper union of each size, for the side-by-side check.
std::map<int, double> gWeldArea, gClipperArea;

void UnionBenchWeld(benchmark::State& state, int count) {
  const UnionBenchCircles& circles = CirclesFor(count);
  for (auto _ : state) {
    CDW_KoltObjectUtilsBoolOp utility;
    utility.AddObjects(circles.objects, 0);
    std::unique_ptr<CDW_KoltObject> result(utility.Union(0));
    if (result == nullptr) {
      state.SkipWithError("no union");
      break;
    }
    gWeldArea[count] = UnionBenchArea(*result);
    benchmark::DoNotOptimize(result.get());
  }
}

void UnionBenchClipper(benchmark::State& state, int count) {
  const UnionBenchCircles& circles = CirclesFor(count);
  for (auto _ : state) {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(circles.polygons, ClipperLib::ptSubject, true);
    ClipperLib::Paths out;
    if (!clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) {
      state.SkipWithError("no union");
      break;
    }
    gClipperArea[count] = UnionBenchArea(out);
    benchmark::DoNotOptimize(out.data());
  }
}

// The same polygons (Clipper holds them at x100) as one raw graph, rebuilt under the non-zero rule.
void UnionBenchRebuild(benchmark::State& state, int count) {
  const UnionBenchCircles& circles = CirclesFor(count);
  for (auto _ : state) {
    LivarotGraph raw, result;
    for (const ClipperLib::Path& polygon : circles.polygons) {
      const int32_t first = raw.PointCount();
      for (const ClipperLib::IntPoint& p : polygon) raw.AppendPoint(p.X / 100.0, p.Y / 100.0);
      const int32_t n = static_cast<int32_t>(polygon.size());
      for (int32_t k = 0; k < n; ++k) raw.AppendEdge(first + k, first + (k + 1) % n);
    }
    if (result.BuildFromRaw(raw, LivarotGraph::kFillNonZero, false) != LivarotGraph::kOk) {
      state.SkipWithError("rebuild failed");
      break;
    }
    benchmark::DoNotOptimize(result.EdgeCount());
  }
}

// The console report, with every error and the best seconds per iteration of each benchmark kept.
class UnionBenchReporter : public benchmark::ConsoleReporter {
 public:
  // Without colours, so that the ratios printed after the report stand on lines of their own.
  UnionBenchReporter() : ConsoleReporter(OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) {
        ++errors;
        continue;
      }
      if (run.run_type != Run::RT_Iteration || run.iterations == 0) continue;
      const double seconds = run.real_accumulated_time / static_cast<double>(run.iterations);
      auto [entry, fresh] = best.emplace(run.run_name.function_name, seconds);
      if (!fresh && seconds < entry->second) entry->second = seconds;
    }
  }

  int errors = 0;
  std::map<std::string, double> best;
};

}  // namespace

int main(int argc, char** argv) {
  const bool quick = TakeBenchFlag(argc, argv, "--quick");
  benchmark::Initialize(&argc, argv);
  // The quick run only proves every path runs and agrees; its page is small to keep it quick.
  const std::vector<int> sizes = quick ? std::vector<int>{2000} : std::vector<int>{10000, 100000};
  for (int size : sizes) {
    const std::string n = std::to_string(size);
    for (auto* bench : {benchmark::RegisterBenchmark(("Weld/" + n).c_str(), UnionBenchWeld, size),
                        benchmark::RegisterBenchmark(("ClipperSingleUnion/" + n).c_str(), UnionBenchClipper, size),
                        benchmark::RegisterBenchmark(("LivarotRebuildUnion/" + n).c_str(), UnionBenchRebuild, size)}) {
      bench->Unit(benchmark::kMillisecond);
      if (quick) bench->Iterations(1)->Repetitions(1);
    }
  }
  UnionBenchReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  bool failed = reporter.errors > 0;
  std::vector<std::string> ratios;
  for (int size : sizes) {
    const std::string n = std::to_string(size);
    const auto weld = reporter.best.find("Weld/" + n);
    const auto clipper = reporter.best.find("ClipperSingleUnion/" + n);
    // A size left out by --benchmark_filter has nothing to compare.
    if (weld == reporter.best.end() || clipper == reporter.best.end()) continue;
    const double weldArea = gWeldArea[size], clipperArea = gClipperArea[size];
    if (!(std::fabs(weldArea - clipperArea) <= kUnionBenchAreaAgreement * clipperArea)) {
      std::fprintf(stderr, "weld of %d circles: area %.6f, Clipper's %.6f\n", size, weldArea, clipperArea);
      failed = true;
    }
    char line[160];
    std::snprintf(line, sizeof line, "weld/clipper %d circles: %.3fx (goal <= 1.2x)", size,
                  weld->second / clipper->second);
    ratios.push_back(line);
  }
  if (reporter.errors > 0) std::fprintf(stderr, "%d benchmark(s) reported an error\n", reporter.errors);
  for (const std::string& line : ratios) std::printf("%s\n", line.c_str());
  return failed ? 1 : 0;
}

// Union of many overlapping circles spread at constant density (the square they lie in grows with
// the count): the boolean utility's Union (the Weld command) beside one plain Clipper union of the
// same polygons in the same run, and the polygon engine's rebuild under the non-zero rule. Two
// pages: dense (each point in about three circles of 12 units) and sparse (each point in about one
// circle of 0.1 in, so that most circles meet few others). Union should stay within 1.2x the
// single Clipper call at 10,000 and 100,000 circles on both.
//
// --quick runs one small size (2,000 circles) once. The program exits non-zero when a benchmark
// reports an error or the weld's region or area disagrees with Clipper's; the ratios (the median
// of three runs, with their spread) and the growth from 10,000 to 100,000 are printed last.
#include <benchmark/benchmark.h>

#include <polyclipping/clipper.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchQuick.h"
#include "bench/support/BenchTimes.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/livarot/LivarotGraph.h"
#include "shapes/CDW_KoltObjectUtilsBoolOp.h"
#include "shapes/ClipperOperations.h"

namespace {

struct UnionBenchLayout {
  const char* name;
  double radius;
  // Circles per square unit: how many circles each point of the square lies in, over one's area.
  double density;
};
const UnionBenchLayout kUnionBenchLayouts[] = {
    {"dense", 6, 3 / (M_PI * 6 * 6)},
    {"sparse", 4.8, 1 / (M_PI * 4.8 * 4.8)},
};
// The weld and Clipper unite the same polygons; only the rounding of crossing points may differ.
constexpr double kUnionBenchAreaAgreement = 1e-4;

struct UnionBenchCircles {
  std::vector<std::unique_ptr<CDW_KoltObject>> owned;
  std::vector<CDW_KoltObject*> objects;
  ClipperLib::Paths polygons;  // the same circles as the Clipper layer flattens them
};

const UnionBenchCircles& CirclesFor(const UnionBenchLayout& layout, int count) {
  static std::map<std::pair<const UnionBenchLayout*, int>, std::unique_ptr<UnionBenchCircles>> cache;
  std::unique_ptr<UnionBenchCircles>& circles = cache[{&layout, count}];
  if (circles != nullptr) return *circles;
  circles = std::make_unique<UnionBenchCircles>();
  std::mt19937 random(static_cast<unsigned>(count));
  const double side = std::sqrt(count / layout.density);
  const double r = layout.radius;
  std::uniform_real_distribution<double> at(0, side);
  for (int i = 0; i < count; ++i) {
    auto* shape = new CDW_KoltObjectShape;
    const double x = at(random), y = at(random);
    const double rect[4] = {x - r, y - r, x + r, y + r};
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

// The result's contours as Clipper holds them (x100).
ClipperLib::Paths UnionBenchRings(const CDW_KoltObject& shape) {
  ClipperLib::Paths rings;
  for (const CDW_KoltPath* contour : shape.GetPathList()->paths) {
    ClipperLib::Path ring;
    for (const CDW_KoltPathNode* node : contour->nodes)
      ring.emplace_back(static_cast<ClipperLib::cInt>(std::llround(node->x * 100)),
                        static_cast<ClipperLib::cInt>(std::llround(node->y * 100)));
    rings.push_back(std::move(ring));
  }
  return rings;
}

// Areas and contours of the last weld and Clipper union of each page, for the side-by-side check:
// the two must cover the same region (their exclusive or next to nothing), not only as much.
std::map<std::string, double> gWeldArea, gClipperArea;
std::map<std::string, std::size_t> gWeldContours, gClipperContours;
std::map<std::string, ClipperLib::Paths> gWeldRings, gClipperRings;

double UnionBenchExclusiveArea(const ClipperLib::Paths& a, const ClipperLib::Paths& b) {
  ClipperLib::Clipper clipper;
  clipper.AddPaths(a, ClipperLib::ptSubject, true);
  clipper.AddPaths(b, ClipperLib::ptClip, true);
  ClipperLib::Paths out;
  if (!clipper.Execute(ClipperLib::ctXor, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) return -1;
  return UnionBenchArea(out);
}

std::string UnionBenchPage(const UnionBenchLayout& layout, int count) {
  return std::string(layout.name) + "/" + std::to_string(count);
}

void UnionBenchWeld(benchmark::State& state, const UnionBenchLayout* layout, int count) {
  const UnionBenchCircles& circles = CirclesFor(*layout, count);
  for (auto _ : state) {
    CDW_KoltObjectUtilsBoolOp utility;
    utility.AddObjects(circles.objects, 0);
    std::unique_ptr<CDW_KoltObject> result(utility.Union(0));
    if (result == nullptr) {
      state.SkipWithError("no union");
      break;
    }
    gWeldArea[UnionBenchPage(*layout, count)] = UnionBenchArea(*result);
    gWeldContours[UnionBenchPage(*layout, count)] = result->GetPathList()->paths.size();
    gWeldRings[UnionBenchPage(*layout, count)] = UnionBenchRings(*result);
    benchmark::DoNotOptimize(result.get());
  }
}

void UnionBenchClipper(benchmark::State& state, const UnionBenchLayout* layout, int count) {
  const UnionBenchCircles& circles = CirclesFor(*layout, count);
  for (auto _ : state) {
    ClipperLib::Clipper clipper;
    clipper.AddPaths(circles.polygons, ClipperLib::ptSubject, true);
    ClipperLib::Paths out;
    if (!clipper.Execute(ClipperLib::ctUnion, out, ClipperLib::pftNonZero, ClipperLib::pftNonZero)) {
      state.SkipWithError("no union");
      break;
    }
    gClipperArea[UnionBenchPage(*layout, count)] = UnionBenchArea(out);
    gClipperContours[UnionBenchPage(*layout, count)] = out.size();
    gClipperRings[UnionBenchPage(*layout, count)] = out;
    benchmark::DoNotOptimize(out.data());
  }
}

// The same polygons (Clipper holds them at x100) as one raw graph, rebuilt under the non-zero rule.
void UnionBenchRebuild(benchmark::State& state, const UnionBenchLayout* layout, int count) {
  const UnionBenchCircles& circles = CirclesFor(*layout, count);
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

}  // namespace

int main(int argc, char** argv) {
  const bool quick = TakeBenchFlag(argc, argv, "--quick");
  benchmark::Initialize(&argc, argv);
  // The quick run only proves every path runs and agrees; its page is small to keep it quick.
  const std::vector<int> sizes = quick ? std::vector<int>{2000} : std::vector<int>{10000, 100000};
  for (const UnionBenchLayout& layout : kUnionBenchLayouts) {
    for (int size : sizes) {
      const std::string n = UnionBenchPage(layout, size);
      for (auto* bench :
           {benchmark::RegisterBenchmark(("Weld/" + n).c_str(), UnionBenchWeld, &layout, size),
            benchmark::RegisterBenchmark(("ClipperSingleUnion/" + n).c_str(), UnionBenchClipper, &layout, size),
            benchmark::RegisterBenchmark(("LivarotRebuildUnion/" + n).c_str(), UnionBenchRebuild, &layout, size)}) {
        bench->Unit(benchmark::kMillisecond);
        // Three runs each, for the spread of the ratio.
        if (quick) bench->Iterations(1)->Repetitions(1);
        else bench->Iterations(1)->Repetitions(3);
      }
    }
  }
  BenchTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  bool failed = reporter.errors > 0;
  std::vector<std::string> ratios;
  for (const UnionBenchLayout& layout : kUnionBenchLayouts) {
    const std::vector<double>* lastWeld = nullptr;
    const std::vector<double>* lastClipper = nullptr;
    int lastSize = 0;
    for (int size : sizes) {
      const std::string n = UnionBenchPage(layout, size);
      const auto weld = reporter.seconds.find("Weld/" + n);
      const auto clipper = reporter.seconds.find("ClipperSingleUnion/" + n);
      // A page left out by --benchmark_filter has nothing to compare.
      if (weld == reporter.seconds.end() || clipper == reporter.seconds.end()) continue;
      const double weldArea = gWeldArea[n], clipperArea = gClipperArea[n];
      if (!(std::fabs(weldArea - clipperArea) <= kUnionBenchAreaAgreement * clipperArea)) {
        std::fprintf(stderr, "weld of %s circles: area %.6f, Clipper's %.6f\n", n.c_str(), weldArea, clipperArea);
        failed = true;
      }
      const double apart = UnionBenchExclusiveArea(gWeldRings[n], gClipperRings[n]);
      if (!(apart >= 0 && apart <= kUnionBenchAreaAgreement * clipperArea)) {
        std::fprintf(stderr, "weld of %s circles: %.6f of the area lies in only one of weld and Clipper\n",
                     n.c_str(), apart);
        failed = true;
      }
      std::vector<double> runs;
      for (std::size_t i = 0; i < std::min(weld->second.size(), clipper->second.size()); ++i)
        runs.push_back(weld->second[i] / clipper->second[i]);
      char line[240];
      std::snprintf(line, sizeof line,
                    "weld/clipper %s circles: %.3fx (runs %.3f-%.3f; weld %.0f ms, clipper %.0f ms; contours %zu, "
                    "Clipper's %zu; apart %.2g of the area; goal <= 1.2x)",
                    n.c_str(), BenchMedian(runs), *std::min_element(runs.begin(), runs.end()),
                    *std::max_element(runs.begin(), runs.end()), BenchMedian(weld->second) * 1e3,
                    BenchMedian(clipper->second) * 1e3, gWeldContours[n], gClipperContours[n],
                    apart / clipperArea);
      ratios.push_back(line);
      if (lastWeld != nullptr) {
        std::snprintf(line, sizeof line, "growth %s %d -> %d circles (%.0fx): weld %.1fx, clipper %.1fx",
                      layout.name, lastSize, size, static_cast<double>(size) / lastSize,
                      BenchMedian(weld->second) / BenchMedian(*lastWeld),
                      BenchMedian(clipper->second) / BenchMedian(*lastClipper));
        ratios.push_back(line);
      }
      lastWeld = &weld->second;
      lastClipper = &clipper->second;
      lastSize = size;
    }
  }
  if (reporter.errors > 0) std::fprintf(stderr, "%d benchmark(s) reported an error\n", reporter.errors);
  for (const std::string& line : ratios) std::printf("%s\n", line.c_str());
  return failed ? 1 : 0;
}

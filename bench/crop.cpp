// Cropping 5,000 shapes (rings: a circle with a round hole) spread over a square to a rectangle
// that holds some, crosses some and misses the rest: the chop utility (collecting, flattening,
// Clipper, putting the results back, deleting the rest) beside the same Clipper intersections
// done directly (flattening the shapes and one Clipper run each). The utility should stay within
// 1.3x of the direct route.
#include <benchmark/benchmark.h>

#include <polyclipping/clipper.hpp>

#include <memory>
#include <random>
#include <vector>

#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/CDW_KoltObjectUtilsChop.h"
#include "shapes/ClipperOperations.h"

namespace {

constexpr int kCropBenchShapes = 5000;
constexpr double kCropBenchSide = 4000;  // internal units
// The crop rectangle (inches): the middle of the square, a quarter of its area.
constexpr double kCropBenchLeft = 1000.0 / 96, kCropBenchTop = 1000.0 / 96;
constexpr double kCropBenchRight = 3000.0 / 96, kCropBenchBottom = 3000.0 / 96;

struct CropBenchRing {
  double x, y, r;
};

const std::vector<CropBenchRing>& CropBenchRings() {
  static const std::vector<CropBenchRing> rings = [] {
    std::mt19937 random(5000);
    std::uniform_real_distribution<double> at(0, kCropBenchSide), radius(10, 60);
    std::vector<CropBenchRing> out;
    for (int i = 0; i < kCropBenchShapes; ++i) out.push_back({at(random), at(random), radius(random)});
    return out;
  }();
  return rings;
}

CDW_KoltObjectShape* CropBenchShape(const CropBenchRing& ring) {
  auto* shape = new CDW_KoltObjectShape;
  const double outer[4] = {ring.x - ring.r, ring.y - ring.r, ring.x + ring.r, ring.y + ring.r};
  const double inner[4] = {ring.x - ring.r / 2, ring.y - ring.r / 2, ring.x + ring.r / 2, ring.y + ring.r / 2};
  shape->GetPathList()->AddCircle(outer);
  shape->GetPathList()->AddCircle(inner);
  shape->GetPathList()->UpdateBounds();
  return shape;
}

std::unique_ptr<CDW_KoltObject> CropBenchLayer() {
  auto layer = std::make_unique<CDW_KoltObjectGroupFolder>();
  std::vector<CDW_KoltObject*> children;
  for (const CropBenchRing& ring : CropBenchRings()) children.push_back(CropBenchShape(ring));
  layer->AppendChildrenDeferred(children);
  return layer;
}

void BM_ChopUtility(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<CDW_KoltObject> layer = CropBenchLayer();
    state.ResumeTiming();
    CDW_KoltObjectUtilsChop chop;
    chop.AddObjects({layer.get()}, 0);
    const std::int32_t count = chop.Run(kCropBenchLeft, kCropBenchTop, kCropBenchRight, kCropBenchBottom);
    if (count != kCropBenchShapes) state.SkipWithError("not every shape was cut or deleted");
    benchmark::DoNotOptimize(count);
    state.PauseTiming();
    layer.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_ChopUtility)->Unit(benchmark::kMillisecond)->UseRealTime();

// The direct route: the shapes whose bounds meet the rectangle, each flattened as the Clipper
// layer flattens it and intersected with the rectangle in its own Clipper run. With flatten set
// the flattening is timed too (the direct equivalent of the utility's work); without it the
// polygons are made once beforehand (Clipper alone).
void CropBenchDirect(benchmark::State& state, bool flatten) {
  std::vector<std::unique_ptr<CDW_KoltObjectShape>> shapes;
  for (const CropBenchRing& ring : CropBenchRings()) {
    std::unique_ptr<CDW_KoltObjectShape> shape(CropBenchShape(ring));
    const TDW_ObjectRect& b = shape->GetBounds();
    if (b.right < kCropBenchLeft * 96 || b.left > kCropBenchRight * 96 || b.bottom < kCropBenchTop * 96 ||
        b.top > kCropBenchBottom * 96)
      continue;
    shapes.push_back(std::move(shape));
  }
  std::vector<ClipperLib::Paths> flattened(shapes.size());
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    ClipperLib::Paths open;
    ClipperSplitContours(shapes[i].get(), flattened[i], open, TDW_ClipperOptions());
  }
  const ClipperLib::cInt l = static_cast<ClipperLib::cInt>(kCropBenchLeft * 9600);
  const ClipperLib::cInt t = static_cast<ClipperLib::cInt>(kCropBenchTop * 9600);
  const ClipperLib::cInt r = static_cast<ClipperLib::cInt>(kCropBenchRight * 9600);
  const ClipperLib::cInt b = static_cast<ClipperLib::cInt>(kCropBenchBottom * 9600);
  const ClipperLib::Path rect = {{l, t}, {r, t}, {r, b}, {l, b}};
  for (auto _ : state) {
    std::size_t pieces = 0;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
      ClipperLib::Paths subject, open;
      if (flatten) ClipperSplitContours(shapes[i].get(), subject, open, TDW_ClipperOptions());
      ClipperLib::Clipper clipper;
      clipper.AddPaths(flatten ? subject : flattened[i], ClipperLib::ptSubject, true);
      clipper.AddPath(rect, ClipperLib::ptClip, true);
      ClipperLib::PolyTree tree;
      clipper.Execute(ClipperLib::ctIntersection, tree, ClipperLib::pftEvenOdd, ClipperLib::pftEvenOdd);
      ClipperLib::Paths out;
      ClipperLib::ClosedPathsFromPolyTree(tree, out);
      pieces += out.size();
    }
    benchmark::DoNotOptimize(pieces);
  }
}

void BM_ClipperIntersections(benchmark::State& state) { CropBenchDirect(state, true); }
BENCHMARK(BM_ClipperIntersections)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_ClipperIntersectionsPreflattened(benchmark::State& state) { CropBenchDirect(state, false); }
BENCHMARK(BM_ClipperIntersectionsPreflattened)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Rhinestone placement (outline walk and fill rows) over about 1,000 traced contours, beside a
// plain pass that walks the same flattened contours at the same step and keeps every candidate a
// pitch from the last one, with no box test: the placement should stay within twice its time.
// The page: 880 discs, every second one a ring (a 12-inch square traced from 3000 x 3000 pixels).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

#include "base/CDW_FilePath.h"
#include "designtools/RhinestoneLayout.h"
#include "document/CDW_KoltObject.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "raster/trace/CDW_TraceBitmap4.h"
#include "raster/trace/TDW_TraceParams.h"

namespace {

// Paints random discs into a grey bitmap, traces it and flattens the result into point lists,
// which three benchmarks then walk. TracedStonesPage does this once, on first use and before the
// timed loop of whichever benchmark runs first. The plain pass and the two placements share the
// same contours and metrics, so their times differ only by the work done on them. The counters
// report the contours and the points or stones left by the last iteration.
constexpr int kStonesSide = 3000;
// 12 inches of 96 units over 3,000 pixels: 0.384 units per pixel.
constexpr double kStonesUnitsPerPixel = 12.0 * 96.0 / kStonesSide;
constexpr double kStonesSizeMm = 1.5;
constexpr double kStonesSpacingMm = 1.0;

void StonesPaintDisc(std::vector<uint8_t>& px, double cx, double cy, double r, uint8_t value) {
  // The box is clipped to the bitmap, and the extra 1 makes up for the cast rounding down: cx =
  // 100.4 with r = 12.3 gives columns 88 to 113. The test on pixel centres then drops what lies
  // outside the circle.
  const int x0 = std::max(0, static_cast<int>(cx - r)), x1 = std::min(kStonesSide - 1, static_cast<int>(cx + r) + 1);
  const int y0 = std::max(0, static_cast<int>(cy - r)), y1 = std::min(kStonesSide - 1, static_cast<int>(cy + r) + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r)
        px[static_cast<size_t>(y) * kStonesSide + x] = value;
}

struct StonesPage {
  std::vector<TDW_StoneContour> contours;
  // Left, top, right and bottom of all flattened points, needed by the fill rows.
  double bounds[4] = {0, 0, 0, 0};
};

// The traced page, flattened as the rhinestone object flattens its source (5-unit segments).
const StonesPage& TracedStonesPage() {
  static const StonesPage page = [] {
    std::vector<uint8_t> px(static_cast<size_t>(kStonesSide) * kStonesSide, 255);
    // A fixed seed, so each run paints the same discs and times stay comparable.
    std::mt19937 random(31);
    std::uniform_real_distribution<double> at(0, kStonesSide), radius(12, 40);
    for (int i = 0; i < 880; ++i) {
      const double cx = at(random), cy = at(random), r = radius(random);
      StonesPaintDisc(px, cx, cy, r, 0);
      // Painted in white after the black disc, so it makes the hole of a ring; it also clears
      // whatever earlier discs left there.
      if (i % 2 == 1) StonesPaintDisc(px, cx, cy, r * 0.5, 255);
    }
    TDW_TraceParams settings;
    settings.resolution = 72.0 * kStonesUnitsPerPixel;
    CDW_TraceBitmap4 tracer;
    tracer.TracePixels(px.data(), kStonesSide, kStonesSide, 8, kStonesSide, CDW_FilePath(""), settings);
    std::unique_ptr<CDW_KoltObject> traced(tracer.GetResult());
    StonesPage out;
    // Starts inside out, so that the first point sets all four sides.
    out.bounds[0] = out.bounds[1] = HUGE_VAL;
    out.bounds[2] = out.bounds[3] = -HUGE_VAL;
    // Without a result the page has no contours, and the contours counter shows 0.
    if (!traced) return out;
    // A stack in place of recursion. The last child is taken first, so contours don't follow the
    // order of the tree.
    std::vector<CDW_KoltObject*> pending = {traced.get()};
    while (!pending.empty()) {
      CDW_KoltObject* object = pending.back();
      pending.pop_back();
      for (int i = 0; i < object->GetChildCount(); ++i) pending.push_back(object->ChildAt(i));
      for (const CDW_KoltPath* contour : object->GetPathList()->paths) {
        TDW_StoneContour flat;
        flat.closed = contour->closed != 0;
        contour->FlattenToList(5.0, 1.0, false, flat.points);
        for (const CDW_PointD& p : flat.points) {
          out.bounds[0] = std::min(out.bounds[0], p.x);
          out.bounds[1] = std::min(out.bounds[1], p.y);
          out.bounds[2] = std::max(out.bounds[2], p.x);
          out.bounds[3] = std::max(out.bounds[3], p.y);
        }
        out.contours.push_back(std::move(flat));
      }
    }
    return out;
  }();
  return page;
}

TDW_StoneMetrics StonesMetrics() {
  TDW_StoneMetrics metrics;
  metrics.Set(kStonesSizeMm, kStonesSpacingMm);
  return metrics;
}

void BM_PlainPitchPass(benchmark::State& state) {
  const StonesPage& page = TracedStonesPage();
  const TDW_StoneMetrics m = StonesMetrics();
  // Kept outside the loop: clear() leaves the capacity, so later iterations don't pay for growing
  // it.
  std::vector<CDW_PointD> kept;
  for (auto _ : state) {
    kept.clear();
    for (const TDW_StoneContour& c : page.contours) {
      // Nothing to walk with one point, and points[0] would not exist with none.
      if (c.points.size() < 2) continue;
      CDW_PointD last = c.points[0];
      kept.push_back(last);
      for (std::size_t i = 0; i + 1 < c.points.size(); ++i) {
        const CDW_PointD a = c.points[i], b = c.points[i + 1];
        const double dx = b.x - a.x, dy = b.y - a.y, length = std::sqrt(dx * dx + dy * dy);
        // Steps restart at each segment's first point: with length 5 and a step of 2, candidates
        // lie at 0, 2 and 4. A segment of length zero yields just its start, and the check on
        // length avoids dividing by zero. The step must be above zero or the loop would not end.
        for (std::size_t k = 0; static_cast<double>(k) * m.step <= length; ++k) {
          const double f = length > 0 ? static_cast<double>(k) * m.step / length : 0;
          const CDW_PointD q{a.x + dx * f, a.y + dy * f};
          const double ex = q.x - last.x, ey = q.y - last.y;
          // Straight-line distance to the last point kept on this contour; points of other
          // contours are not looked at, which is the box test left out here.
          if (std::sqrt(ex * ex + ey * ey) >= m.pitch) {
            kept.push_back(q);
            last = q;
          }
        }
      }
    }
    benchmark::DoNotOptimize(kept.data());
  }
  state.counters["contours"] = static_cast<double>(page.contours.size());
  state.counters["kept"] = static_cast<double>(kept.size());
}
// Wall-clock time is reported and decides the number of iterations, for all three alike.
BENCHMARK(BM_PlainPitchPass)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RhinestoneOutline(benchmark::State& state) {
  const StonesPage& page = TracedStonesPage();
  TDW_StoneLayout layout;
  for (auto _ : state) {
    // One layout object serves all iterations, so Begin comes before every placement; it is part
    // of the measured time.
    layout.Begin(StonesMetrics());
    layout.PlaceAlongContours(page.contours);
    benchmark::DoNotOptimize(layout.Boxes().data());
  }
  state.counters["contours"] = static_cast<double>(page.contours.size());
  state.counters["stones"] = static_cast<double>(layout.Boxes().size());
}
BENCHMARK(BM_RhinestoneOutline)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RhinestoneFill(benchmark::State& state) {
  const StonesPage& page = TracedStonesPage();
  TDW_StoneLayout layout;
  for (auto _ : state) {
    layout.Begin(StonesMetrics());
    // Works on the same contours as the outline walk, but also takes the box around them.
    layout.PlaceFillRows(page.contours, page.bounds);
    benchmark::DoNotOptimize(layout.Boxes().data());
  }
  state.counters["contours"] = static_cast<double>(page.contours.size());
  state.counters["stones"] = static_cast<double>(layout.Boxes().size());
}
BENCHMARK(BM_RhinestoneFill)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

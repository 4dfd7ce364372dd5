// The wave and random edge effects updating about 10,000 traced contours (9,577), flattened as the effect
// dialogs hand them over (tolerance 0.03), beside cairo flattening the same outlines with
// cairo_copy_path_flat at tolerance 0.03. The page: 8,000 discs and rings (a 12-inch square
// traced from 4000 x 4000 pixels).
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <memory>
#include <random>
#include <vector>

#include "base/CDW_FilePath.h"
#include "designtools/CDW_KoltFx.h"
#include "designtools/CDW_KoltFxRandomEdge.h"
#include "designtools/CDW_KoltFxWave.h"
#include "document/CDW_KoltObject.h"
#include "document/TDW_ObjectSelection.h"
#include "draw/DrawHelpers.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "raster/trace/CDW_TraceBitmap4.h"
#include "raster/trace/TDW_TraceParams.h"

namespace {

constexpr int kSide = 4000;
// Twelve inches at 96 units each are 1152 units over 4000 pixels, so one pixel is 0.288 units
// wide.
constexpr double kUnitsPerPixel = 12.0 * 96.0 / kSide;

// The box around the disc is clamped to the page, so a disc centred near an edge is cut off there
// instead of writing outside px. Pixels are tested at their centres, hence the 0.5, and a later
// disc overwrites whatever lies beneath it.
void WarpsPaintDisc(std::vector<uint8_t>& px, double cx, double cy, double r, uint8_t value) {
  const int x0 = std::max(0, static_cast<int>(cx - r)), x1 = std::min(kSide - 1, static_cast<int>(cx + r) + 1);
  const int y0 = std::max(0, static_cast<int>(cy - r)), y1 = std::min(kSide - 1, static_cast<int>(cy + r) + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r)
        px[static_cast<size_t>(y) * kSide + x] = value;
}

// The traced page, made once.
CDW_KoltObject* TracedPage() {
  // The initializer runs on the first call only, and the benchmarks share its result. The static
  // keeps ownership, so callers must not delete the pointer; a null result is kept too, which is
  // why each caller checks for it.
  static std::unique_ptr<CDW_KoltObject> traced = [] {
    std::vector<uint8_t> px(static_cast<size_t>(kSide) * kSide, 255);
    // The fixed seed paints the same page in every run, which keeps timings comparable.
    std::mt19937 random(23);
    std::uniform_real_distribution<double> at(0, kSide), radius(5, 14);
    for (int i = 0; i < 8000; ++i) {
      const double cx = at(random), cy = at(random), r = radius(random);
      WarpsPaintDisc(px, cx, cy, r, 0);
      // Every second disc becomes a ring: a radius of 10 gets a white hole of radius 5.5, which
      // also clears earlier discs under it.
      if (i % 2 == 1) WarpsPaintDisc(px, cx, cy, r * 0.55, 255);
    }
    TDW_TraceParams settings;
    settings.resolution = 72.0 * kUnitsPerPixel;
    CDW_TraceBitmap4 tracer;
    tracer.TracePixels(px.data(), kSide, kSide, 8, kSide, CDW_FilePath(""), settings);
    return std::unique_ptr<CDW_KoltObject>(tracer.GetResult());
  }();
  return traced.get();
}

// The sources are handed over once, before the clock starts, so the loop times Update and the
// short count after it.
template <class Effect>
void RunEffect(benchmark::State& state, Effect& effect) {
  CDW_KoltObject* page = TracedPage();
  if (page == nullptr) {
    state.SkipWithError("trace failed");
    return;
  }
  TDW_ObjectSelection selection(nullptr);
  selection.Add(page, false, false);
  effect.SetSources(selection, CDW_KoltFx::kFlattenSources);
  long points = 0, contours = 0;
  for (auto _ : state) {
    effect.Update();
    // Starting from zero each time makes the counters report one update's output, not a sum that
    // grows with the iterations.
    points = contours = 0;
    for (const auto& [object, record] : effect.GetSources()) {
      contours += record->warped->PathCount();
      points += record->warped->CountNodes();
    }
  }
  state.counters["contours"] = static_cast<double>(contours);
  state.counters["points"] = static_cast<double>(points);
}

void BM_WaveUpdate(benchmark::State& state) {
  CDW_KoltFxWave effect;
  RunEffect(state, effect);
}
BENCHMARK(BM_WaveUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_RandomEdgeUpdate(benchmark::State& state) {
  SeedRandomInt(23);
  CDW_KoltFxRandomEdge effect;
  RunEffect(state, effect);
}
BENCHMARK(BM_RandomEdgeUpdate)->Unit(benchmark::kMillisecond)->UseRealTime();

// cairo's own flattening of the traced outlines (curves as traced, before our flattening).
void BM_CairoFlatten(benchmark::State& state) {
  CDW_KoltObject* page = TracedPage();
  if (page == nullptr) {
    state.SkipWithError("trace failed");
    return;
  }
  // Nothing is drawn; the one-pixel surface exists because a cairo context needs a target to hold
  // the path.
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(surface);
  cairo_set_tolerance(cr, 0.03);
  for (const CDW_KoltPath* contour : page->GetPathList()->paths) {
    const auto& n = contour->nodes;
    if (n.empty()) continue;
    cairo_move_to(cr, n[0]->x, n[0]->y);
    for (size_t i = 1; i < n.size(); ++i) {
      // A curve is two handles followed by its end node. With handles at 1 and 2, the curve ends
      // at node 3, and the extra step of 2 makes the loop resume at 4.
      if (n[i]->IsHandle() && i + 2 < n.size()) {
        cairo_curve_to(cr, n[i]->x, n[i]->y, n[i + 1]->x, n[i + 1]->y, n[i + 2]->x, n[i + 2]->y);
        i += 2;
      } else {
        cairo_line_to(cr, n[i]->x, n[i]->y);
      }
    }
    if (contour->closed != 0) cairo_close_path(cr);
  }
  long points = 0;
  for (auto _ : state) {
    // Each call flattens the stored curves afresh at the context's tolerance and leaves them
    // unchanged, so every iteration does equal work. The copy belongs to the caller.
    cairo_path_t* flat = cairo_copy_path_flat(cr);
    // This counts cairo's path elements, headers included, so a line takes two; it is not a number
    // of points.
    points = flat->num_data;
    cairo_path_destroy(flat);
  }
  state.counters["contours"] = static_cast<double>(page->GetPathList()->PathCount());
  state.counters["path_data"] = static_cast<double>(points);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoFlatten)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

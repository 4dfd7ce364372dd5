// A 100-inch brush stroke with a 0.25-inch round tip (a serpentine of ten 10-inch rows, the
// pointer sampled every 0.05 inch) turned into its shape, beside painting the same stamps into a
// coverage mask with cairo and tracing that mask directly: laying the stamps and placing the
// traced outline should cost at most 1.3 times the painting and tracing alone.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cmath>
#include <memory>
#include <vector>

#include "canvas/tools/CDW_KoltObjectShapeFreehandBrush.h"
#include "document/CDW_KoltObjectShape.h"
#include "draw/CDW_DrawContext.h"
#include "raster/trace/CDW_TraceBitmap4.h"

namespace {

constexpr double kTip = 0.25;  // inches

// Ten rows of 10 inches, 0.5 inch apart, joined at alternate ends; points in inches.
std::vector<CDW_PointD> Serpentine() {
  std::vector<CDW_PointD> points;
  for (int row = 0; row < 10; ++row) {
    const double y = 1 + row * 0.5;
    for (int i = 0; i <= 200; ++i) {
      const double t = i * 0.05;
      points.push_back({row % 2 == 0 ? 1 + t : 11 - t, y});
    }
  }
  return points;
}

// A stroke with every stamp painted on the canvas (a context without a surface paints nothing).
std::unique_ptr<CDW_KoltObjectShapeFreehandBrush> Stroke(const std::vector<CDW_PointD>& points) {
  auto stroke = std::make_unique<CDW_KoltObjectShapeFreehandBrush>();
  stroke->SetTip(CDW_KoltObjectShapeFreehandBrush::kTipCircle, kTip);
  for (const CDW_PointD& p : points) stroke->AddPoint(p.x, p.y);
  CDW_DrawContext none;
  stroke->DrawNewStamps(none);
  return stroke;
}

void BM_BrushStrokeToShape(benchmark::State& state) {
  SetStampTracer(TraceInkMask);
  const std::vector<CDW_PointD> points = Serpentine();
  std::size_t contours = 0;
  for (auto _ : state) {
    std::unique_ptr<CDW_KoltObjectShapeFreehandBrush> stroke = Stroke(points);
    std::unique_ptr<CDW_KoltObjectShape> shape(stroke->BuildShape());
    if (shape == nullptr) {
      state.SkipWithError("no shape");
      break;
    }
    contours = static_cast<std::size_t>(shape->GetPathList()->PathCount());
    benchmark::DoNotOptimize(shape.get());
  }
  state.counters["contours"] = static_cast<double>(contours);
  state.counters["stamps"] = static_cast<double>(Stroke(points)->GetDrawnStamps().size());
}
BENCHMARK(BM_BrushStrokeToShape)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PaintStampsAndTraceDirectly(benchmark::State& state) {
  const std::unique_ptr<CDW_KoltObjectShapeFreehandBrush> stroke = Stroke(Serpentine());
  const std::vector<TDW_BrushStamp>& stamps = stroke->GetDrawnStamps();
  const TDW_BrushStamp& b = stroke->GetStampBounds();
  const double ox = b.left - 10, oy = b.top - 10;
  const int width = static_cast<int>(std::ceil(b.right + 10 - ox));
  const int height = static_cast<int>(std::ceil(b.bottom + 10 - oy));
  for (auto _ : state) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_A8, width, height);
    cairo_t* context = cairo_create(surface);
    cairo_set_antialias(context, CAIRO_ANTIALIAS_NONE);
    cairo_translate(context, -ox, -oy);
    for (const TDW_BrushStamp& s : stamps) {
      const double r = (s.right - s.left) / 2;
      cairo_new_sub_path(context);
      cairo_arc(context, s.left + r, s.top + r, r, 0, 2 * M_PI);
    }
    cairo_fill(context);
    cairo_surface_flush(surface);
    std::unique_ptr<CDW_KoltObjectShape> shape(TraceInkMask(cairo_image_surface_get_data(surface), width, height,
                                                         cairo_image_surface_get_stride(surface)));
    benchmark::DoNotOptimize(shape.get());
    cairo_destroy(context);
    cairo_surface_destroy(surface);
  }
}
BENCHMARK(BM_PaintStampsAndTraceDirectly)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

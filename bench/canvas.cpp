// The canvas's Refresh of a page with 10,000 filled shapes on a 24 x 24 inch mat at zoom 1, in a
// 1200 x 800 view, measured against cairo filling and stroking the same paths directly into a
// surface of the same size. Counter "reference_ratio" is Refresh's time over the reference's (the
// goal is at most 1.3); run with --benchmark_repetitions to take the median.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "canvas/CDW_KoltControlMatUI.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "framework/TDW_AppSettings.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

constexpr int kCanvasBenchShapes = 10000;
constexpr int kCanvasBenchWidth = 1200;
constexpr int kCanvasBenchHeight = 800;

struct CanvasBenchRect {
  double x, y, w, h;  // design units
  std::uint32_t colour;
};

std::vector<CanvasBenchRect> CanvasBenchRects() {
  std::vector<CanvasBenchRect> rects;
  std::uint32_t seed = 1357;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) & 0xffff;
  };
  for (int i = 0; i < kCanvasBenchShapes; ++i)
    rects.push_back({double(next() % (22 * 96)), double(next() % (22 * 96)), 10.0 + next() % 90,
                     10.0 + next() % 90, next() * 0x10101u & 0xffffff});
  return rects;
}

class CanvasBenchOwner : public CDW_KoltMatOwner {
 public:
  CanvasBenchOwner() {
    document.orientation = 0;
    document.AddPage(new TDW_KoltPage(&document));
  }
  TDW_KoltDocument* GetDocument() override { return &document; }
  TDW_KoltPage* GetCurrentPage() override { return document.GetCurrentPage(); }
  TDW_KoltDocument document;
};

class CanvasBenchMat : public CDW_KoltControlMatUI {
 public:
  explicit CanvasBenchMat(CDW_KoltMatOwner* owner) : CDW_KoltControlMatUI(owner) {
    viewWidth_ = kCanvasBenchWidth;
    viewHeight_ = kCanvasBenchHeight;
  }
};

// cairo alone: the same rectangles, filled and stroked, under the same transform.
double CanvasBenchReference(const std::vector<CanvasBenchRect>& rects, const CDW_KoltControlMatUI& mat) {
  const auto start = std::chrono::steady_clock::now();
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCanvasBenchWidth, kCanvasBenchHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, mat.GetMatOriginX() - mat.GetScrollX(), mat.GetMatOriginY() - mat.GetScrollY());
  for (const CanvasBenchRect& r : rects) {
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    cairo_set_source_rgba(cr, (r.colour & 0xff) / 255.0, ((r.colour >> 8) & 0xff) / 255.0,
                          ((r.colour >> 16) & 0xff) / 255.0, 0.8);
    cairo_fill_preserve(cr);
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_stroke(cr);
  }
  cairo_surface_flush(surface);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CanvasRefresh(benchmark::State& state) {
  GetAppSettings().showGrid = true;
  const std::vector<CanvasBenchRect> rects = CanvasBenchRects();
  CanvasBenchOwner owner;
  for (const CanvasBenchRect& r : rects) {
    auto* shape = new CDW_KoltObjectShape();
    const double box[4] = {r.x, r.y, r.x + r.w, r.y + r.h};
    shape->GetPathList()->AddRect(box);
    shape->UpdateBounds();
    shape->SetFillType(kFillColor);
    shape->SetFillColor(r.colour);
    shape->SetStrokeType(kStrokeColor);
    owner.GetCurrentPage()->AddObject(shape, 0, nullptr);
  }
  CanvasBenchMat mat(&owner);
  mat.SetMatSize(24, 24, 1 | 4);
  double refreshTime = 0, referenceTime = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    mat.Refresh(0);
    refreshTime += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    referenceTime += CanvasBenchReference(rects, mat);
  }
  state.counters["reference_ratio"] = referenceTime > 0 ? refreshTime / referenceTime : 0;
}
BENCHMARK(BM_CanvasRefresh)->Unit(benchmark::kMillisecond);

}  // namespace

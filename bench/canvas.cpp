// The canvas against cairo drawing the same paths directly, each counter "reference_ratio" being
// the canvas's time over the reference's; run with --benchmark_repetitions to take the median.
//  - Refresh of a page with 10,000 filled shapes on a 24 x 24 inch mat in a 1200 x 800 view, at
//    zoom 1 (a fifth of the mat in view) and 0.3 (all of it), beside filling and stroking the paths
//    into a surface of that size (goal: at most 1.3).
//  - Opening a project of those 10,000 shapes to its first frame (the project reader into a fresh
//    document, the canvas's first Refresh with its mat) beside the same reader plus the direct
//    drawing (goal: at most 1.3).
//  - One frame of a move with 5,000 of them selected beside stroking the selected paths (goal: at
//    most 2).
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_ObjectSelection.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "framework/TDW_AppSettings.h"
#include "geometry/CDW_KoltPathList.h"
#include "project/CDW_KoltVrun.h"
#include "project/CDW_KoltVrunReader.h"
#include "project/CDW_KoltVrunWriter.h"
#include "tests/support/CairoReference.h"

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

CDW_KoltObject* CanvasBenchShape(const CanvasBenchRect& r) {
  auto* shape = new CDW_KoltObjectShape();
  const double box[4] = {r.x, r.y, r.x + r.w, r.y + r.h};
  shape->GetPathList()->AddRect(box);
  shape->UpdateBounds();
  shape->SetFillType(kFillColor);
  shape->SetFillColor(r.colour);
  shape->SetStrokeType(kStrokeColor);
  return shape;
}

void CanvasBenchFill(CanvasBenchOwner& owner, const std::vector<CanvasBenchRect>& rects) {
  for (const CanvasBenchRect& r : rects) owner.GetCurrentPage()->AddObject(CanvasBenchShape(r), 0, nullptr);
}

class CanvasBenchMat : public CDW_KoltControlMatUI {
 public:
  explicit CanvasBenchMat(CDW_KoltMatOwner* owner) : CDW_KoltControlMatUI(owner) {
    viewWidth_ = kCanvasBenchWidth;
    viewHeight_ = kCanvasBenchHeight;
  }
};

// cairo alone: the same rectangles, filled (at the canvas's 80 % for fills) and stroked, under the
// same transform.
double CanvasBenchReference(const std::vector<CanvasBenchRect>& rects, const CDW_KoltControlMatUI& mat) {
  const auto start = std::chrono::steady_clock::now();
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCanvasBenchWidth, kCanvasBenchHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, mat.GetMatOriginX() - mat.GetScrollX(), mat.GetMatOriginY() - mat.GetScrollY());
  cairo_scale(cr, mat.GetZoom(), mat.GetZoom());
  // The shapes' own stroke: one unit wide (cairo's default of two would land on whole pixels and
  // take cairo's faster path for boxes, which is not what the page asks for).
  cairo_set_line_width(cr, 1.0);
  for (const CanvasBenchRect& r : rects) {
    cairo_rectangle(cr, r.x, r.y, r.w, r.h);
    kolt::test::CairoFillAndStroke(cr, r.colour);
  }
  kolt::test::CairoFinish(cr, surface);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CanvasRefresh(benchmark::State& state) {
  GetAppSettings().showGrid = true;
  const std::vector<CanvasBenchRect> rects = CanvasBenchRects();
  CanvasBenchOwner owner;
  CanvasBenchFill(owner, rects);
  CanvasBenchMat mat(&owner);
  // Argument: the zoom in percent; at 100 the view shows a fifth of the mat, at 30 all of it.
  mat.SetZoomFactor(state.range(0) / 100.0);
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
BENCHMARK(BM_CanvasRefresh)->Arg(100)->Arg(30)->Unit(benchmark::kMillisecond);

// The owner of a document read from a file, made afresh for each opening.
class CanvasBenchReadOwner : public CDW_KoltMatOwner {
 public:
  TDW_KoltDocument* GetDocument() override { return document.get(); }
  TDW_KoltPage* GetCurrentPage() override { return document ? document->GetCurrentPage() : nullptr; }
  std::unique_ptr<TDW_KoltDocument> document = std::make_unique<TDW_KoltDocument>();
};

bool CanvasBenchRead(const std::string& file, TDW_KoltDocument& document) {
  CDW_KoltVrunReader reader;
  return reader.Read(CDW_FilePath(file.c_str()), &document, 0) && document.GetCurrentPage() != nullptr;
}

void BM_CanvasOpenToFirstFrame(benchmark::State& state) {
  GetAppSettings().showGrid = true;
  const std::vector<CanvasBenchRect> rects = CanvasBenchRects();
  const std::string file =
      (std::filesystem::temp_directory_path() / ("bench-canvas-open-" + std::to_string(::getpid()) + ".vrun4")).string();
  {
    CanvasBenchOwner source;
    source.document.SetMatSize(24, 24);
    CanvasBenchFill(source, rects);
    if (!CDW_KoltVrunWriter().Write(CDW_FilePath(file.c_str()), &source.document, kVrunSaveNoPreview)) {
      state.SkipWithError("the project could not be written");
      return;
    }
  }
  double openTime = 0, referenceTime = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    {
      CanvasBenchReadOwner owner;
      if (!CanvasBenchRead(file, *owner.document)) {
        state.SkipWithError("the project reader refused the file");
        break;
      }
      CanvasBenchMat mat(&owner);
      mat.SetMatSize(24, 24, 1 | 4);
      mat.Refresh(CDW_KoltControlMatUI::kRefreshMat);
      openTime += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

      start = std::chrono::steady_clock::now();
      TDW_KoltDocument document;
      CanvasBenchRead(file, document);
      referenceTime += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      referenceTime += CanvasBenchReference(rects, mat);
    }
  }
  std::remove(file.c_str());
  state.counters["reference_ratio"] = referenceTime > 0 ? openTime / referenceTime : 0;
}
BENCHMARK(BM_CanvasOpenToFirstFrame)->Unit(benchmark::kMillisecond);

constexpr int kCanvasBenchSelected = 5000;

// cairo alone: the outlines of the selected rectangles at their place in the frame.
double CanvasBenchOutlines(const std::vector<CanvasBenchRect>& rects, double dx, const CDW_KoltControlMatUI& mat) {
  const auto start = std::chrono::steady_clock::now();
  cairo_surface_t* surface =
      cairo_image_surface_create(CAIRO_FORMAT_RGB24, kCanvasBenchWidth, kCanvasBenchHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, mat.GetMatOriginX() - mat.GetScrollX(), mat.GetMatOriginY() - mat.GetScrollY());
  cairo_scale(cr, mat.GetZoom(), mat.GetZoom());
  cairo_set_source_rgb(cr, 0, 0.8, 0);
  // A selection outline is a one-pixel line with bevelled corners (miter limit 1), so cairo's
  // faster path for mitred boxes is not the work the frame has to do.
  cairo_set_line_width(cr, 1 / mat.GetZoom());
  cairo_set_miter_limit(cr, 1.0);
  for (int i = 0; i < kCanvasBenchSelected; ++i) {
    const CanvasBenchRect& r = rects[static_cast<std::size_t>(i)];
    cairo_rectangle(cr, r.x + dx, r.y, r.w, r.h);
    cairo_stroke(cr);
  }
  cairo_surface_flush(surface);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_CanvasMoveFrame(benchmark::State& state) {
  GetAppSettings().showGrid = true;
  const std::vector<CanvasBenchRect> rects = CanvasBenchRects();
  CanvasBenchOwner owner;
  CanvasBenchFill(owner, rects);
  TDW_KoltPage& page = *owner.GetCurrentPage();
  TDW_ObjectSelection& selection = page.GetSelection();
  const std::vector<CDW_KoltObject*>& shapes = page.GetRoot()->GetChildren();
  for (int i = 0; i < kCanvasBenchSelected; ++i) selection.Add(shapes[static_cast<std::size_t>(i)], false, false);
  selection.SaveTransformState();
  double left = 0, top = 0, width = 0, height = 0;
  selection.GetPosition(left, top);
  selection.GetSize(width, height);
  CanvasBenchMat mat(&owner);
  mat.SetMatSize(24, 24, 1 | 4);
  mat.SetDragStartSize(width, height);
  mat.Refresh(CDW_KoltControlMatUI::kRefreshMat);
  double frameTime = 0, referenceTime = 0;
  int frame = 0;
  for (auto _ : state) {
    // A pointer walking right a tenth of an inch per frame, then back.
    const double dx = 0.1 * (frame++ % 20);
    const auto start = std::chrono::steady_clock::now();
    mat.MoveFeedback(left + dx, top, 3);  // free along both axes, as the arrow tool drags
    frameTime += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    referenceTime += CanvasBenchOutlines(rects, dx * 96, mat);
  }
  state.counters["reference_ratio"] = referenceTime > 0 ? frameTime / referenceTime : 0;
}
BENCHMARK(BM_CanvasMoveFrame)->Unit(benchmark::kMillisecond);

}  // namespace

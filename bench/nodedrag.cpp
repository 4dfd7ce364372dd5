// One frame of a node drag with the node tool on a path of 50,000 nodes (the nodes moved, the
// object layer redrawn with the node marks, the view flushed) beside cairo stroking the same path
// into a surface of the view's size; the counter "reference_ratio" is the frame's time over the
// reference's (goal: at most 2). Run with --benchmark_repetitions to take the median. --quick:
// one drag.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "bench/support/BenchQuick.h"
#include "canvas/CDW_KoltControlMatUI.h"
#include "canvas/tools/CDW_KoltToolUI_ArrowNode.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "framework/TDW_AppSettings.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"

namespace {

constexpr int kNodeDragNodes = 50000;
constexpr int kNodeDragWidth = 1200;
constexpr int kNodeDragHeight = 800;
constexpr int kNodeDragFrames = 20;

class NodeDragOwner : public CDW_KoltMatOwner {
 public:
  NodeDragOwner() {
    document.orientation = 0;
    document.AddPage(new TDW_KoltPage(&document));
  }
  TDW_KoltDocument* GetDocument() override { return &document; }
  TDW_KoltPage* GetCurrentPage() override { return document.GetCurrentPage(); }
  TDW_KoltDocument document;
};

class NodeDragMat : public CDW_KoltControlMatUI {
 public:
  explicit NodeDragMat(CDW_KoltMatOwner* owner) : CDW_KoltControlMatUI(owner) {
    viewWidth_ = kNodeDragWidth;
    viewHeight_ = kNodeDragHeight;
  }
  void GetMouseInView(int& x, int& y) override {
    x = mouseX;
    y = mouseY;
  }
  int mouseX = 0, mouseY = 0;
};

// A closed wavy ring of straight segments, 50,000 anchors, about 8 inches across (internal units).
std::vector<CDW_PointD> NodeDragPoints() {
  std::vector<CDW_PointD> points;
  points.reserve(kNodeDragNodes);
  for (int i = 0; i < kNodeDragNodes; ++i) {
    const double t = 2 * std::numbers::pi * i / kNodeDragNodes;
    const double r = 384 + 24 * std::sin(400 * t);
    points.emplace_back(480 + r * std::cos(t), 480 + r * std::sin(t));
  }
  return points;
}

// Every tracking result measures the frame since the previous one, then moves the pointer on.
class NodeDragFrames : public CDW_KoltToolUI::TrackingSource {
 public:
  NodeDragFrames(NodeDragMat& mat, int x, int y) : mat_(mat), x_(x), y_(y) {}
  MouseTrackingResult NextResult(CDW_KoltControlMatUI&) override {
    const auto now = std::chrono::steady_clock::now();
    if (step_ > 0) frameTime += std::chrono::duration<double>(now - last_).count();
    if (step_ == kNodeDragFrames) {
      last_ = std::chrono::steady_clock::now();
      return kMouseTrackingMouseReleased;
    }
    ++step_;
    mat_.mouseX = x_ + 2 * step_;
    mat_.mouseY = y_ + step_;
    last_ = std::chrono::steady_clock::now();
    return kMouseTrackingMouseDragged;
  }
  double frameTime = 0;

 private:
  NodeDragMat& mat_;
  int x_, y_;
  int step_ = 0;
  std::chrono::steady_clock::time_point last_;
};

// cairo alone: the path stroked one pixel wide at the view transform.
double NodeDragReference(const std::vector<CDW_PointD>& points, const CDW_KoltControlMatUI& mat) {
  const auto start = std::chrono::steady_clock::now();
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, kNodeDragWidth, kNodeDragHeight);
  cairo_t* cr = cairo_create(surface);
  cairo_translate(cr, mat.GetMatOriginX() - mat.GetScrollX(), mat.GetMatOriginY() - mat.GetScrollY());
  cairo_scale(cr, mat.GetZoom(), mat.GetZoom());
  cairo_set_line_width(cr, 1 / mat.GetZoom());
  cairo_move_to(cr, points.front().x, points.front().y);
  for (std::size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].x, points[i].y);
  cairo_close_path(cr);
  cairo_stroke(cr);
  cairo_surface_flush(surface);
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_NodeDragFrame(benchmark::State& state) {
  GetAppSettings().showGrid = false;
  const std::vector<CDW_PointD> points = NodeDragPoints();
  NodeDragOwner owner;
  auto* shape = new CDW_KoltObjectShape();
  CDW_KoltPathList* list = shape->GetPathList();
  list->MoveTo(points.front().x, points.front().y, 0);
  for (std::size_t i = 1; i < points.size(); ++i) list->LineTo(points[i].x, points[i].y);
  list->EndPath(CDW_KoltPathList::kEndClose);
  shape->UpdateBounds();
  shape->SetStrokeType(kStrokeColor);
  TDW_KoltPage& page = *owner.GetCurrentPage();
  page.AddObject(shape, 0, nullptr);
  page.GetSelection().Add(shape, false, false);
  NodeDragMat mat(&owner);
  mat.SetMatSize(12, 12, 1 | 4);
  mat.SetZoomFactor(1.0);
  mat.Refresh(CDW_KoltControlMatUI::kRefreshMat);
  CDW_KoltToolUI_ArrowNode tool(&mat);
  // The press lands on the node at angle 0.
  double vx = 0, vy = 0;
  mat.DocumentToView(points.front().x / 96, points.front().y / 96, vx, vy);
  double frameTime = 0, referenceTime = 0;
  int frames = 0;
  for (auto _ : state) {
    state.PauseTiming();
    NodeDragFrames source(mat, static_cast<int>(std::lround(vx)), static_cast<int>(std::lround(vy)));
    CDW_KoltToolUI::SetTrackingSource(&source);
    mat.mouseX = static_cast<int>(std::lround(vx));
    mat.mouseY = static_cast<int>(std::lround(vy));
    state.ResumeTiming();
    tool.MouseDown(mat.mouseX, mat.mouseY, 0);
    state.PauseTiming();
    CDW_KoltToolUI::SetTrackingSource(nullptr);
    frameTime += source.frameTime;
    frames += kNodeDragFrames;
    for (int i = 0; i < kNodeDragFrames; ++i) referenceTime += NodeDragReference(points, mat);
    state.ResumeTiming();
  }
  state.counters["frame_ms"] = frames > 0 ? 1000 * frameTime / frames : 0;
  state.counters["reference_ms"] = frames > 0 ? 1000 * referenceTime / frames : 0;
  state.counters["reference_ratio"] = referenceTime > 0 ? frameTime / referenceTime : 0;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = TakeBenchFlag(argc, argv, "--quick");
  benchmark::RegisterBenchmark("BM_NodeDragFrame", BM_NodeDragFrame)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(quick ? 1 : 5);
  // The run above already follows --quick, so the shared run gets no --quick of its own.
  return RunBenchmarkMain(argc, argv);
}

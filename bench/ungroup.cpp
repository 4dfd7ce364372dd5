// Ungrouping the page's one group beside grouping the same shapes, as Object > Group and
// Object > Ungroup do on a selected page: circles with cubic contours on the
// 12 x 12 in mat. Each run reports the time per shape, so a page four times as big should cost
// four times as much; ungrouping should cost no more than grouping. Send to Layer (the Layers
// list's drop) moves the same selected shapes into a layer of as many shapes, after its first:
// beside Group of them on that page, it should cost no more. The ratios and the growth between
// sizes are printed last; --quick runs 1,000 shapes once.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/BenchQuick.h"
#include "bench/support/BenchTimes.h"

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// A page holding count circles of 0.05 in in rows across the mat, all selected.
TDW_KoltPage* FilledPage(TDW_KoltDocument& document, int count) {
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  const int columns = 200;
  const double pitch = 12.0 / columns * UnitsPerInch;
  for (int i = 0; i < count; ++i) {
    auto* shape = new CDW_KoltObjectShape();
    const double x = (i % columns) * pitch;
    const double y = (i / columns % columns) * pitch;
    const double rect[4] = {x, y, x + pitch * 0.8, y + pitch * 0.8};
    shape->GetPathList()->AddCircle(rect);
    shape->SetMatrix(TDW_Matrix3x3(), kTransformStore);
    page->AddObject(shape, 0, nullptr);
  }
  page->SelectAll(true);
  return page;
}

// FilledPage with a layer of count more circles (not selected) below the selected ones.
CDW_KoltObject* AddLayerOfCircles(TDW_KoltPage& page, int count) {
  auto* layer = new CDW_KoltObjectGroupFolder();
  std::vector<CDW_KoltObject*> shapes;
  const double pitch = 12.0 / 200 * UnitsPerInch;
  for (int i = 0; i < count; ++i) {
    auto* shape = new CDW_KoltObjectShape();
    const double x = (i % 200 + 0.5) * pitch, y = (i / 200 % 200 + 0.5) * pitch;
    const double rect[4] = {x, y, x + pitch * 0.4, y + pitch * 0.4};
    shape->GetPathList()->AddCircle(rect);
    shape->SetMatrix(TDW_Matrix3x3(), kTransformStore);
    shapes.push_back(shape);
  }
  layer->AppendChildrenDeferred(shapes);
  page.AddObject(layer, 0, nullptr);
  return layer;
}

void PerShape(benchmark::State& state, int count) {
  state.counters["per_shape"] = benchmark::Counter(
      static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_GroupSelection(benchmark::State& state, int count) {
  // The last page is freed while the clock stands, when the next one is made.
  std::unique_ptr<TDW_KoltDocument> document;
  for (auto _ : state) {
    state.PauseTiming();
    document = std::make_unique<TDW_KoltDocument>();
    TDW_KoltPage* page = FilledPage(*document, count);
    state.ResumeTiming();
    if (!page->GroupSelection()) state.SkipWithError("nothing grouped");
    benchmark::DoNotOptimize(page->GetRoot()->GetBounds());
  }
  PerShape(state, count);
}

void BM_UngroupSelection(benchmark::State& state, int count) {
  std::unique_ptr<TDW_KoltDocument> document;
  for (auto _ : state) {
    state.PauseTiming();
    document = std::make_unique<TDW_KoltDocument>();
    TDW_KoltPage* page = FilledPage(*document, count);
    page->GroupSelection();
    state.ResumeTiming();
    page->UngroupSelection();
    benchmark::DoNotOptimize(page->GetRoot()->GetBounds());
    if (page->GetRoot()->GetChildCount() < count) state.SkipWithError("the group stayed");
  }
  PerShape(state, count);
}

void BM_GroupBesideLayer(benchmark::State& state, int count) {
  std::unique_ptr<TDW_KoltDocument> document;
  for (auto _ : state) {
    state.PauseTiming();
    document = std::make_unique<TDW_KoltDocument>();
    TDW_KoltPage* page = FilledPage(*document, count);
    AddLayerOfCircles(*page, count);
    state.ResumeTiming();
    if (!page->GroupSelection()) state.SkipWithError("nothing grouped");
    benchmark::DoNotOptimize(page->GetRoot()->GetBounds());
  }
  PerShape(state, count);
}

void BM_SendToLayer(benchmark::State& state, int count) {
  std::unique_ptr<TDW_KoltDocument> document;
  for (auto _ : state) {
    state.PauseTiming();
    document = std::make_unique<TDW_KoltDocument>();
    TDW_KoltPage* page = FilledPage(*document, count);
    CDW_KoltObject* layer = AddLayerOfCircles(*page, count);
    state.ResumeTiming();
    page->MoveSelectionInto(layer, layer->ChildAt(0));
    benchmark::DoNotOptimize(page->GetRoot()->GetBounds());
    if (layer->GetChildCount() < 2 * count) state.SkipWithError("the shapes stayed");
  }
  PerShape(state, count);
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = TakeBenchFlag(argc, argv, "--quick");
  benchmark::Initialize(&argc, argv);
  const std::vector<int> sizes = quick ? std::vector<int>{1000} : std::vector<int>{1000, 10000, 40000};
  for (int size : sizes) {
    const std::string n = std::to_string(size);
    for (auto* bench : {benchmark::RegisterBenchmark(("Group/" + n).c_str(), BM_GroupSelection, size),
                        benchmark::RegisterBenchmark(("Ungroup/" + n).c_str(), BM_UngroupSelection, size),
                        benchmark::RegisterBenchmark(("GroupBesideLayer/" + n).c_str(), BM_GroupBesideLayer, size),
                        benchmark::RegisterBenchmark(("SendToLayer/" + n).c_str(), BM_SendToLayer, size)}) {
      bench->Unit(benchmark::kMillisecond);
      // Three runs each, for the spread of the ratio.
      if (quick) bench->Iterations(1)->Repetitions(1);
      else bench->Repetitions(3);
    }
  }
  BenchTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  // Ungroup over Group, run by run; and how each grows from one size to the next, per shape.
  std::vector<std::string> lines;
  const std::vector<double>* lastGroup = nullptr;
  const std::vector<double>* lastUngroup = nullptr;
  int lastSize = 0;
  for (int size : sizes) {
    const std::string n = std::to_string(size);
    const auto group = reporter.seconds.find("Group/" + n);
    const auto ungroup = reporter.seconds.find("Ungroup/" + n);
    // A size left out by --benchmark_filter has nothing to compare.
    if (group == reporter.seconds.end() || ungroup == reporter.seconds.end()) continue;
    std::vector<double> ratios;
    for (std::size_t i = 0; i < std::min(group->second.size(), ungroup->second.size()); ++i)
      ratios.push_back(ungroup->second[i] / group->second[i]);
    char line[200];
    std::snprintf(line, sizeof line, "ungroup/group %d shapes: %.2fx (runs %.2f-%.2f; group %.1f ms, ungroup %.1f ms; goal <= 1.0x)",
                  size, BenchMedian(ratios), *std::min_element(ratios.begin(), ratios.end()),
                  *std::max_element(ratios.begin(), ratios.end()), BenchMedian(group->second) * 1e3,
                  BenchMedian(ungroup->second) * 1e3);
    lines.push_back(line);
    if (lastGroup != nullptr) {
      const double scale = static_cast<double>(size) / lastSize;
      std::snprintf(line, sizeof line, "growth %d -> %d shapes (%.0fx the shapes): group %.1fx, ungroup %.1fx",
                    lastSize, size, scale, BenchMedian(group->second) / BenchMedian(*lastGroup),
                    BenchMedian(ungroup->second) / BenchMedian(*lastUngroup));
      lines.push_back(line);
    }
    const auto beside = reporter.seconds.find("GroupBesideLayer/" + n);
    const auto send = reporter.seconds.find("SendToLayer/" + n);
    if (beside != reporter.seconds.end() && send != reporter.seconds.end()) {
      std::vector<double> sendRatios;
      for (std::size_t i = 0; i < std::min(beside->second.size(), send->second.size()); ++i)
        sendRatios.push_back(send->second[i] / beside->second[i]);
      std::snprintf(line, sizeof line,
                    "send to layer/group %d shapes: %.2fx (runs %.2f-%.2f; group %.1f ms, send %.1f ms; goal <= 1.0x)",
                    size, BenchMedian(sendRatios), *std::min_element(sendRatios.begin(), sendRatios.end()),
                    *std::max_element(sendRatios.begin(), sendRatios.end()), BenchMedian(beside->second) * 1e3,
                    BenchMedian(send->second) * 1e3);
      lines.push_back(line);
    }
    lastGroup = &group->second;
    lastUngroup = &ungroup->second;
    lastSize = size;
  }
  if (reporter.errors > 0) std::fprintf(stderr, "%d benchmark(s) reported an error\n", reporter.errors);
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return reporter.errors > 0 ? 1 : 0;
}

// Ungrouping the page's one group beside grouping the same shapes, as Object > Group and
// Object > Ungroup do on a selected page: circles with cubic contours on the
// 12 x 12 in mat. Each run reports the time per shape, so a page four times as big should cost
// four times as much; ungrouping should cost no more than grouping. Send to Layer (the Layers
// list's drop) moves the same selected shapes into a layer of as many shapes, after its first:
// beside Group of them on that page, it should cost no more. The other commands that move the
// selected shapes into another container are timed beside Group of the same page as well, each
// through the function its menu item calls: Object > Make Clip Path (a marked group in the place
// of the back-most shape) and Layer > Send to Page... (onto an empty second page, no copy). The
// ratios and the growth between sizes are printed last; --quick runs 1,000 shapes once.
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
#include "shapes/ClipGroups.h"
#include "workspace/commands/LayerDialogs.h"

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

// Each run makes a fresh page of count shapes and whatever setup adds while the clock stands, then
// times command; the last page is freed while the clock stands, when the next one is made.
template <typename Setup, typename Command>
void TimeOnFreshPages(benchmark::State& state, int count, Setup setup, Command command) {
  std::unique_ptr<TDW_KoltDocument> document;
  for (auto _ : state) {
    state.PauseTiming();
    document = std::make_unique<TDW_KoltDocument>();
    TDW_KoltPage* page = FilledPage(*document, count);
    auto* prepared = setup(*document, *page);
    state.ResumeTiming();
    command(state, *page, prepared);
  }
  PerShape(state, count);
}

CDW_KoltObject* NoSetup(TDW_KoltDocument&, TDW_KoltPage&) { return nullptr; }

void BM_GroupSelection(benchmark::State& state, int count) {
  TimeOnFreshPages(state, count, NoSetup, [](benchmark::State& state, TDW_KoltPage& page, CDW_KoltObject*) {
    if (!page.GroupSelection()) state.SkipWithError("nothing grouped");
    benchmark::DoNotOptimize(page.GetRoot()->GetBounds());
  });
}

void BM_UngroupSelection(benchmark::State& state, int count) {
  TimeOnFreshPages(
      state, count,
      [](TDW_KoltDocument&, TDW_KoltPage& page) -> CDW_KoltObject* {
        page.GroupSelection();
        return nullptr;
      },
      [count](benchmark::State& state, TDW_KoltPage& page, CDW_KoltObject*) {
        page.UngroupSelection();
        benchmark::DoNotOptimize(page.GetRoot()->GetBounds());
        if (page.GetRoot()->GetChildCount() < count) state.SkipWithError("the group stayed");
      });
}

CDW_KoltObject* LayerOfCircles(TDW_KoltPage& page, int count) { return AddLayerOfCircles(page, count); }

void BM_GroupBesideLayer(benchmark::State& state, int count) {
  TimeOnFreshPages(
      state, count, [count](TDW_KoltDocument&, TDW_KoltPage& page) { return LayerOfCircles(page, count); },
      [](benchmark::State& state, TDW_KoltPage& page, CDW_KoltObject*) {
        if (!page.GroupSelection()) state.SkipWithError("nothing grouped");
        benchmark::DoNotOptimize(page.GetRoot()->GetBounds());
      });
}

void BM_SendToLayer(benchmark::State& state, int count) {
  TimeOnFreshPages(
      state, count, [count](TDW_KoltDocument&, TDW_KoltPage& page) { return LayerOfCircles(page, count); },
      [count](benchmark::State& state, TDW_KoltPage& page, CDW_KoltObject* layer) {
        page.MoveSelectionInto(layer, layer->ChildAt(0));
        benchmark::DoNotOptimize(page.GetRoot()->GetBounds());
        if (layer->GetChildCount() < 2 * count) state.SkipWithError("the shapes stayed");
      });
}

void BM_MakeClipPath(benchmark::State& state, int count) {
  TimeOnFreshPages(state, count, NoSetup, [count](benchmark::State& state, TDW_KoltPage& page, CDW_KoltObject*) {
    // As the menu command does: the page numbered, the selection taken and cleared, then grouped
    // in tree order.
    TDW_ObjectSelection& selection = page.GetSelection();
    page.RenumberObjects();
    std::vector<CDW_KoltObject*> objects;
    kolt_clip::CollectObjects(objects, selection.objects);
    selection.Clear();
    CDW_KoltObject* group = kolt_clip::MakeClipPath(objects);
    benchmark::DoNotOptimize(page.GetRoot()->GetBounds());
    if (group == nullptr || group->GetChildCount() != count) state.SkipWithError("no clip group of every shape");
  });
}

void BM_SendToPage(benchmark::State& state, int count) {
  TimeOnFreshPages(
      state, count,
      [](TDW_KoltDocument& document, TDW_KoltPage&) {
        auto* other = new TDW_KoltPage(&document);
        document.AddPage(other);
        return other;
      },
      [count](benchmark::State& state, TDW_KoltPage& page, TDW_KoltPage* other) {
        const int sent = CDW_KoltSendLayerDialog::SendSelectionToPage(&page, other, false, nullptr);
        benchmark::DoNotOptimize(other->GetRoot()->GetBounds());
        if (sent != count || other->GetRoot()->GetChildCount() != count || page.GetRoot()->GetChildCount() != 0)
          state.SkipWithError("the shapes were not all sent");
      });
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
                        benchmark::RegisterBenchmark(("SendToLayer/" + n).c_str(), BM_SendToLayer, size),
                        benchmark::RegisterBenchmark(("MakeClipPath/" + n).c_str(), BM_MakeClipPath, size),
                        benchmark::RegisterBenchmark(("SendToPage/" + n).c_str(), BM_SendToPage, size)}) {
      bench->Unit(benchmark::kMillisecond);
      // Three runs each, for the spread of the ratio.
      if (quick) bench->Iterations(1)->Repetitions(1);
      else bench->Repetitions(3);
    }
  }
  BenchTimesReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  // Each command over Group of the same shapes, run by run; and how each grows from one size to
  // the next, per shape.
  struct Comparison {
    const char* label;
    const char* command;
    const char* baseline;
  };
  const Comparison comparisons[] = {{"ungroup", "Ungroup", "Group"},
                                    {"send to layer", "SendToLayer", "GroupBesideLayer"},
                                    {"make clip path", "MakeClipPath", "Group"},
                                    {"send to page", "SendToPage", "Group"}};
  const auto timesOf = [&reporter](const std::string& name) -> const std::vector<double>* {
    const auto found = reporter.seconds.find(name);
    return found == reporter.seconds.end() || found->second.empty() ? nullptr : &found->second;
  };
  std::vector<std::string> lines;
  int lastSize = 0;
  for (int size : sizes) {
    const std::string n = "/" + std::to_string(size);
    char line[240];
    bool any = false;
    for (const Comparison& c : comparisons) {
      const std::vector<double>* command = timesOf(c.command + n);
      const std::vector<double>* baseline = timesOf(c.baseline + n);
      // A size or command left out by --benchmark_filter has nothing to compare.
      if (command == nullptr || baseline == nullptr) continue;
      any = true;
      std::vector<double> ratios;
      for (std::size_t i = 0; i < std::min(command->size(), baseline->size()); ++i)
        ratios.push_back((*command)[i] / (*baseline)[i]);
      std::snprintf(line, sizeof line, "%s/group %d shapes: %.2fx (runs %.2f-%.2f; group %.1f ms, %s %.1f ms; goal <= 1.0x)",
                    c.label, size, BenchMedian(ratios), *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()), BenchMedian(*baseline) * 1e3, c.label,
                    BenchMedian(*command) * 1e3);
      lines.push_back(line);
    }
    if (lastSize != 0) {
      const std::string m = "/" + std::to_string(lastSize);
      std::string growth;
      for (const char* name : {"Group", "Ungroup", "SendToLayer", "MakeClipPath", "SendToPage"}) {
        const std::vector<double>* now = timesOf(name + n);
        const std::vector<double>* before = timesOf(name + m);
        if (now == nullptr || before == nullptr) continue;
        std::snprintf(line, sizeof line, "%s%s %.1fx", growth.empty() ? "" : ", ", name,
                      BenchMedian(*now) / BenchMedian(*before));
        growth += line;
      }
      if (!growth.empty()) {
        std::snprintf(line, sizeof line, "growth %d -> %d shapes (%.0fx the shapes): ", lastSize, size,
                      static_cast<double>(size) / lastSize);
        lines.push_back(line + growth);
      }
    }
    if (any) lastSize = size;
  }
  if (reporter.errors > 0) std::fprintf(stderr, "%d benchmark(s) reported an error\n", reporter.errors);
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  return reporter.errors > 0 ? 1 : 0;
}

// A page of 100,000 shapes: bounds of the whole selection, hit tests and selection walks.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"

namespace {

constexpr int kShapes = 100000;
constexpr int kColumns = 400;
constexpr int kPerLayer = 1000;

CDW_KoltObjectShape* GridSquare(int i) {
  auto* shape = new CDW_KoltObjectShape();
  const double x = (i % kColumns) * 30.0;
  const double y = (i / kColumns) * 30.0;
  const double rect[4] = {x, y, x + 20, y + 20};
  shape->GetPathList()->AddRect(rect);
  return shape;
}

// A document with one page of count 20-unit squares on a 30-unit grid, all selected. With
// layered set the squares stand in layers (folders) of kPerLayer, as a designer's page would.
struct BigPage {
  BigPage(int count, bool layered) {
    page = new TDW_KoltPage(&document);
    document.AddPage(page);
    if (!layered) {
      for (int i = 0; i < count; ++i) page->AddObject(GridSquare(i), 0, nullptr);
    } else {
      for (int first = 0; first < count; first += kPerLayer) {
        auto* layer = new CDW_KoltObjectGroupFolder();
        for (int i = first; i < first + kPerLayer && i < count; ++i) layer->AddChild(GridSquare(i));
        page->AddObject(layer, 0, nullptr);
      }
    }
    // The selection lists every square. Adding one by one checks the list each time, so the
    // list is filled directly: only the measured operations matter here.
    std::vector<CDW_KoltObject*>& listed = page->GetSelection().objects;
    for (CDW_KoltObject* top : page->GetRoot()->GetChildren()) {
      if (top->GetChildCount() == 0) listed.push_back(top);
      for (CDW_KoltObject* shape : top->GetChildren()) listed.push_back(shape);
    }
  }
  TDW_KoltDocument document;
  TDW_KoltPage* page;
};

BigPage& Shared() {
  static BigPage big(kShapes, true);
  return big;
}

// Adding an object re-unites the bounds of every top-level object (the bounds rule of the tree),
// so filling a page grows with the square of its size; measured at smaller sizes.
void BM_FillPage(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  for (auto _ : state) {
    BigPage big(count, false);
    benchmark::DoNotOptimize(big.page->GetRoot()->GetChildCount());
  }
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FillPage)->Arg(1000)->Arg(4000)->Arg(16000)->Unit(benchmark::kMillisecond);

void BM_SelectionBounds(benchmark::State& state) {
  TDW_ObjectSelection& selection = Shared().page->GetSelection();
  double rect[4];
  for (auto _ : state) {
    selection.GetBounds(rect, 0);
    benchmark::DoNotOptimize(rect);
  }
  state.SetItemsProcessed(state.iterations() * selection.Count());
}
BENCHMARK(BM_SelectionBounds)->Unit(benchmark::kMicrosecond);

// Hit tests: the frontmost square, the backmost one, and a miss between squares (walks every
// shape). Arguments in internal units.
void BM_ObjectAt(benchmark::State& state) {
  TDW_KoltPage* page = Shared().page;
  const double x = state.range(0) / 96.0;
  const double y = state.range(1) / 96.0;
  for (auto _ : state) benchmark::DoNotOptimize(page->ObjectAt(x, y, 0, 0));
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ObjectAt)->Args({11975, 7475})->Args({5, 5})->Args({25, 25})->Unit(benchmark::kMicrosecond);

void BM_TouchingRectCount(benchmark::State& state) {
  TDW_KoltPage* page = Shared().page;
  for (auto _ : state) benchmark::DoNotOptimize(page->SelectTouchingRect(1, 1, 10, 10, nullptr, 0x100));
}
BENCHMARK(BM_TouchingRectCount)->Unit(benchmark::kMicrosecond);

void BM_RenumberObjects(benchmark::State& state) {
  TDW_KoltPage* page = Shared().page;
  for (auto _ : state) page->RenumberObjects();
  state.SetItemsProcessed(state.iterations() * kShapes);
}
BENCHMARK(BM_RenumberObjects)->Unit(benchmark::kMicrosecond);

}  // namespace

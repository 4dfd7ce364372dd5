// Filling a page one square at a time, as importers and generators do, beside the union of the
// same squares' bounds taken once. Each run reports the time per square: a page twice as big
// should cost twice as much, not four times.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

constexpr int kColumns = 200;

std::vector<CDW_KoltObject*> Squares(int count) {
  std::vector<CDW_KoltObject*> squares;
  squares.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto* shape = new CDW_KoltObjectShape();
    const double x = (i % kColumns) * 30.0;
    const double y = (i / kColumns) * 30.0;
    const double rect[4] = {x, y, x + 20, y + 20};
    shape->GetPathList()->AddRect(rect);
    shape->SetMatrix(TDW_Matrix3x3(), kTransformStore);
    squares.push_back(shape);
  }
  return squares;
}

void PerSquare(benchmark::State& state, int count) {
  state.counters["per_square"] =
      benchmark::Counter(static_cast<double>(count), benchmark::Counter::kIsIterationInvariantRate |
                                                         benchmark::Counter::kInvert);
  state.SetItemsProcessed(state.iterations() * count);
}

// Squares added to the page one by one; the page's root unites them.
void BM_AddSquaresToPage(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  // The last page is freed while the clock stands, when the next one is made.
  std::unique_ptr<TDW_KoltDocument> document;
  for (auto _ : state) {
    state.PauseTiming();
    document = std::make_unique<TDW_KoltDocument>();
    auto* page = new TDW_KoltPage(document.get());
    document->AddPage(page);
    const std::vector<CDW_KoltObject*> squares = Squares(count);
    state.ResumeTiming();
    for (CDW_KoltObject* square : squares) page->AddObject(square, 0, nullptr);
    benchmark::DoNotOptimize(page->GetRoot()->GetBounds());
  }
  PerSquare(state, count);
}
BENCHMARK(BM_AddSquaresToPage)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

// Squares added one by one to a group standing on a page: the group's union and the root's above.
void BM_AddSquaresToGroup(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  // The last page is freed while the clock stands, when the next one is made.
  std::unique_ptr<TDW_KoltDocument> document;
  for (auto _ : state) {
    state.PauseTiming();
    document = std::make_unique<TDW_KoltDocument>();
    auto* page = new TDW_KoltPage(document.get());
    document->AddPage(page);
    auto* group = new CDW_KoltObjectGroup;
    const std::vector<CDW_KoltObject*> squares = Squares(count);
    group->AddChild(squares.front());
    page->AddObject(group, 0, nullptr);
    state.ResumeTiming();
    for (std::size_t i = 1; i < squares.size(); ++i) group->AddChild(squares[i]);
    benchmark::DoNotOptimize(page->GetRoot()->GetBounds());
  }
  PerSquare(state, count);
}
BENCHMARK(BM_AddSquaresToGroup)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMillisecond);

// The reference: the union of the same squares' bounds, once.
void BM_UnionOnce(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  const std::vector<CDW_KoltObject*> squares = Squares(count);
  double rect[4];
  for (auto _ : state) {
    CDW_KoltObject::UnionBoundsOf(squares, rect);
    benchmark::DoNotOptimize(rect);
  }
  PerSquare(state, count);
  for (CDW_KoltObject* square : squares) square->DeleteSelf();
}
BENCHMARK(BM_UnionOnce)->Arg(10000)->Arg(20000)->Arg(40000)->Unit(benchmark::kMicrosecond);

}  // namespace

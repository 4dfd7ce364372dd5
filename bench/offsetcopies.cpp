// Path > Offset of one outline that repeats one square thousands of times, as traced and imported
// art does: the goal is an answer within 10 seconds and 1.5 GB for 5,000 copies. Reports the
// seconds of one offset, the process's peak resident memory (VmHWM) and the contours of the result.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/CDW_KoltObjectUtilsOffset.h"
#include "shapes/TDW_OffsetOptions.h"

namespace {

double OffsetCopiesPeakMegabytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmHWM:", 0) == 0) return std::stod(line.substr(std::strlen("VmHWM:"))) / 1024.0;
  }
  return 0;
}

// One shape holding `copies` closed copies of a 40-unit square: all alike, or (mixed) as traced
// art has them, some from another corner, some the other way round, some shifted by 1e-9.
std::unique_ptr<CDW_KoltObjectShape> OffsetCopiesShape(int copies, bool mixed) {
  auto shape = std::make_unique<CDW_KoltObjectShape>();
  CDW_KoltPathList* list = shape->GetPathList();
  const double corners[4][2] = {{0, 0}, {40, 0}, {40, 40}, {0, 40}};
  for (int i = 0; i < copies; ++i) {
    const int kind = mixed ? i % 4 : 0;
    const int first = kind == 1 ? 2 : 0;
    const int step = kind == 2 ? 3 : 1;
    const double shift = kind == 3 ? 1e-9 : 0;
    for (int k = 0; k < 4; ++k) {
      const double* p = corners[(first + k * step) % 4];
      if (k == 0) list->MoveTo(p[0] + shift, p[1] - shift, CDW_KoltPathList::kEndCloseIfEndsMeet);
      else list->LineTo(p[0] + shift, p[1] - shift);
    }
    list->EndPath(CDW_KoltPathList::kEndClose);
  }
  list->UpdateBounds();
  return shape;
}

void BM_OffsetIdenticalSquares(benchmark::State& state) {
  const int copies = static_cast<int>(state.range(0));
  const int join = static_cast<int>(state.range(1));
  const bool mixed = state.range(2) != 0;
  std::unique_ptr<CDW_KoltObjectShape> shape = OffsetCopiesShape(copies, mixed);
  TDW_OffsetOptions options;
  options.joinKind = join;
  options.distance = 4;
  options.simplify = true;
  double seconds = 0, contours = 0;
  for (auto _ : state) {
    // The dialog's utility, made for one offset as the dialog makes it.
    CDW_KoltObjectUtilsOffset utility;
    utility.AddObject(shape.get(), 0);
    const auto start = std::chrono::steady_clock::now();
    const bool made = utility.MakeOffset(options);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!made) {
      state.SkipWithError("the offset made no outline");
      return;
    }
    const CDW_KoltObjectShape* result = utility.GetResults().front();
    contours = result != nullptr ? result->GetPathList()->PathCount() : 0;
    benchmark::DoNotOptimize(result);
  }
  state.counters["copies"] = copies;
  state.counters["mixed"] = mixed ? 1 : 0;
  state.counters["seconds"] = seconds;
  state.counters["peak_MB"] = OffsetCopiesPeakMegabytes();
  state.counters["result_contours"] = contours;
}

// Copies; joins 0 square, 1 rounded, 2 mitred; copies alike (0) or mixed (1).
BENCHMARK(BM_OffsetIdenticalSquares)
    ->ArgsProduct({{500, 5000}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

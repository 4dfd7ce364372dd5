// Preparing a cut job from a page: the colour jobs (output set and colour groups), the cut order
// and the command list, rendered into the Qel dialect's bytes. The counters give the job's size
// and how much of the time its bytes need on a 115,200-baud line the preparation takes
// ("send_share", 0.05 is five per cent).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>

#include "devices/drivers/CDW_KoltDeviceQel.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/drivers/TDW_CutToolParams.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "bench/CutBenchSupport.h"

namespace {

CDW_KoltObject* CutJobBenchAdd(TDW_KoltPage& page, CDW_KoltPath* outer, CDW_KoltPath* inner) {
  auto* object = new CDW_KoltObjectShape();
  object->GetPathList()->AppendPath(outer);
  if (inner != nullptr) object->GetPathList()->AppendPath(inner);
  object->UpdateBoundsFromPaths();
  page.GetRoot()->AddChild(object);
  return object;
}

// 10,000 letters: 100 lines of 100.
void CutJobBenchLetters(TDW_KoltPage& page) { CutBenchLetters(page, 10000); }

// 5,000 circles of 0.15 inch, 50 to a row, 0.2 inch apart.
void CutJobBenchCircles(TDW_KoltPage& page) {
  for (int row = 0; row < 100; ++row) {
    for (int column = 0; column < 50; ++column) {
      const double x = 24 + column * 19.2, y = 24 + row * 19.2;
      auto* circle = new CDW_KoltPath();
      circle->AddCircle(x, y, x + 14.4, y + 14.4);
      circle->closed = 1;
      CutJobBenchAdd(page, circle, nullptr);
    }
  }
}

void CutJobBenchPrepare(benchmark::State& state, void (*fill)(TDW_KoltPage&)) {
  TDW_CutToolParams::Shared().Reset();
  CutBenchCutter cutter;
  cutter.settings.unitsPerInchX = cutter.settings.unitsPerInchY = 1016;
  SetCurrentCutter(&cutter);
  TDW_KoltDocument document;
  document.SetMatSizeHeightFirstUnits(24, 12);
  TDW_KoltPage page(&document);
  fill(page);
  TDW_KoltOutputArea area;
  area.left = 0;
  area.right = 12;
  area.top = 0;
  area.bottom = 24;

  std::size_t bytes = 0;
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    TDW_CutJobList list;
    if (!list.BuildFromPage(&document, &page, area)) {
      state.SkipWithError("the page did not build");
      break;
    }
    auto* job = new TDW_CutColorJob(TDW_CutColorJob::kKindColorGroups);
    list.colorGroups.CollectCheckedObjects(job->objects);
    list.Clear();
    list.Add(job);
    list.RemoveEmptyJobs();
    CutBenchDriver driver;
    driver.cutter = &cutter;
    driver.document = &document;
    driver.jobList = &list;
    driver.colourJob = list.At(0);
    driver.PrepareJob(&document, nullptr);
    driver.RenderCommandList(nullptr);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bytes = driver.bytes;
    benchmark::DoNotOptimize(bytes);
  }
  SetCurrentCutter(nullptr);
  if (state.iterations() == 0 || bytes == 0) return;
  const double sendSeconds = static_cast<double>(bytes) * 10.0 / kCutBenchBaud;
  state.counters["job_bytes"] = static_cast<double>(bytes);
  state.counters["send_seconds"] = sendSeconds;
  state.counters["send_share"] = seconds / static_cast<double>(state.iterations()) / sendSeconds;
}

void BM_PrepareLetters(benchmark::State& state) { CutJobBenchPrepare(state, CutJobBenchLetters); }
void BM_PrepareCircles(benchmark::State& state) { CutJobBenchPrepare(state, CutJobBenchCircles); }

BENCHMARK(BM_PrepareLetters)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PrepareCircles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

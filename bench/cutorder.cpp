// The cut order of a page of letters beside the plain scans it replaced (kept in the device
// tests' reference), for 10,000 and 40,000 letters. "send_share" is the order's time over the
// time its job's bytes take on a 115,200-baud line (bytes * 10 / 115,200 s); "reference_share"
// the same for the plain scans; "prepare_share" the whole job preparation with the order.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>

#include "devices/drivers/CDW_KoltDeviceQel.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/drivers/TDW_CutObjectSorter.h"
#include "devices/drivers/TDW_CutToolParams.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "bench/CutBenchSupport.h"
#include "tests/devices/CutOrderReference.h"

namespace {

// Times the cutting order on its own, over the objects of one real job. The constructor builds a
// page of letters, gathers its objects into a single job and prepares that job once, which yields
// the byte count and preparation time that the counters need. CutOrderBench then sorts the same
// objects with a new sorter in each pass, by the sorter's own method or by the reference scans.
struct CutOrderBenchPage {
  CutBenchCutter cutter;
  TDW_KoltDocument document;
  // Takes the address of document, so document has to stay declared above it: members are built in
  // this order and destroyed in reverse.
  TDW_KoltPage page{&document};
  TDW_CutJobList list;
  // Stays 0 when the page does not build; CutOrderBench takes that as failure and skips.
  std::size_t bytes = 0;
  double prepareSeconds = 0;

  explicit CutOrderBenchPage(int count) {
    TDW_CutToolParams::Shared().Reset();
    cutter.settings.unitsPerInchX = cutter.settings.unitsPerInchY = 1016;
    SetCurrentCutter(&cutter);
    // The integer division rounds up before the conversion to double: 10,000 letters give 100
    // rows, 10,001 give 101.
    const double rows = (count + 99) / 100;
    // 100 rows give (24 + 2200) / 96 + 1, about 24.2 inches; 400 rows give about 92.9.
    const double inches = (24 + rows * 22.0) / 96 + 1;
    document.SetMatSizeHeightFirstUnits(inches, 12);
    CutBenchLetters(page, count);
    TDW_KoltOutputArea area;
    area.left = 0;
    area.right = 12;
    area.top = 0;
    area.bottom = inches;
    if (!list.BuildFromPage(&document, &page, area)) return;
    auto* job = new TDW_CutColorJob(TDW_CutColorJob::kKindColorGroups);
    list.colorGroups.CollectCheckedObjects(job->objects);
    list.Clear();
    list.Add(job);
    list.RemoveEmptyJobs();
    // The whole preparation once, for the job's bytes.
    const auto start = std::chrono::steady_clock::now();
    CutBenchDriver driver;
    driver.cutter = &cutter;
    driver.document = &document;
    driver.jobList = &list;
    driver.colourJob = list.At(0);
    driver.PrepareJob(&document, nullptr);
    driver.RenderCommandList(nullptr);
    prepareSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bytes = driver.bytes;
  }
  // The body runs before the members are destroyed, so the current cutter is unset while cutter
  // still exists.
  ~CutOrderBenchPage() { SetCurrentCutter(nullptr); }
  std::vector<CDW_KoltObject*> Objects() const {
    return list.Count() > 0 ? list.At(0)->objects : std::vector<CDW_KoltObject*>{};
  }
};

void CutOrderBench(benchmark::State& state, bool reference) {
  CutOrderBenchPage page(static_cast<int>(state.range(0)));
  if (page.bytes == 0) {
    state.SkipWithError("the page did not prepare");
    return;
  }
  const std::vector<CDW_KoltObject*> objects = page.Objects();
  double seconds = 0;
  for (auto _ : state) {
    // The clock covers the sorter's whole life from construction to Destroy; copying the object
    // list stays outside.
    const auto start = std::chrono::steady_clock::now();
    TDW_CutObjectSorter sorter;
    sorter.Init();
    sorter.SetObjects(objects, true);
    if (reference) {
      kolt_cut_reference::Sort(sorter, TDW_CutObjectSorter::kOrderByMinX, TDW_CutObjectSorter::kFlagCompoundsFirst);
    } else {
      sorter.Sort(TDW_CutObjectSorter::kOrderByMinX, TDW_CutObjectSorter::kFlagCompoundsFirst);
    }
    benchmark::DoNotOptimize(sorter.cutList.entries.data());
    sorter.Destroy();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double sendSeconds = static_cast<double>(page.bytes) * 10.0 / kCutBenchBaud;
  state.counters["job_bytes"] = static_cast<double>(page.bytes);
  state.counters["send_seconds"] = sendSeconds;
  state.counters[reference ? "reference_share" : "send_share"] =
      seconds / static_cast<double>(state.iterations()) / sendSeconds;
  // Comes from the constructor's single run, which does not depend on reference, so it is no
  // measure of the plain scans.
  state.counters["prepare_share"] = page.prepareSeconds / sendSeconds;
}

void BM_CutOrderLetters(benchmark::State& state) { CutOrderBench(state, false); }
void BM_CutOrderLettersReference(benchmark::State& state) { CutOrderBench(state, true); }

BENCHMARK(BM_CutOrderLetters)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();
// Fixed at one pass, so its share is a single sample, not an average.
BENCHMARK(BM_CutOrderLettersReference)->Arg(10000)->Arg(40000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

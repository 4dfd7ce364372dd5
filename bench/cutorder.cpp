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
#include "tests/devices/CutOrderReference.h"

namespace {

constexpr double kOrderBaud = 115200.0;

class CutOrderBenchCutter : public CDW_KoltCutter {
 public:
  CDW_KoltCutterSettings settings;
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
};

// The Qel dialect with its bytes counted instead of written.
class CutOrderBenchDriver : public CDW_KoltDeviceQel {
 public:
  std::size_t bytes = 0;
  void Flush() override {
    bytes += text.size();
    text.clear();
  }

 protected:
  void Settle(int) override {}
};

// A "D"-like letter: a straight back and a curved bowl.
CDW_KoltPath* CutOrderBenchContour(double x, double y, double w, double h, bool inner) {
  auto* contour = new CDW_KoltPath(inner ? CDW_KoltPath::kRoleInner : CDW_KoltPath::kRoleOrdinary);
  contour->MoveTo(x, y);
  contour->LineTo(x + w * 0.5, y);
  contour->CurveTo(x + w * 1.1, y, x + w * 1.1, y + h, x + w * 0.5, y + h);
  contour->LineTo(x, y + h);
  contour->LineTo(x, y);
  contour->closed = 1;
  return contour;
}

// Letters of two contours each, 100 to a line 0.115 inch apart, lines 0.23 inch apart.
void CutOrderBenchLetters(TDW_KoltPage& page, int count) {
  for (int i = 0; i < count; ++i) {
    const double x = 24 + (i % 100) * 11.0, y = 24 + (i / 100) * 22.0;
    auto* object = new CDW_KoltObjectShape();
    object->GetPathList()->AppendPath(CutOrderBenchContour(x, y, 8, 16, false));
    object->GetPathList()->AppendPath(CutOrderBenchContour(x + 2, y + 3, 4, 10, true));
    object->UpdateBoundsFromPaths();
    page.GetRoot()->AddChild(object);
  }
}

struct CutOrderBenchPage {
  CutOrderBenchCutter cutter;
  TDW_KoltDocument document;
  TDW_KoltPage page{&document};
  TDW_CutJobList list;
  std::size_t bytes = 0;
  double prepareSeconds = 0;

  explicit CutOrderBenchPage(int count) {
    TDW_CutToolParams::Shared().Reset();
    cutter.settings.unitsPerInchX = cutter.settings.unitsPerInchY = 1016;
    SetCurrentCutter(&cutter);
    const double rows = (count + 99) / 100;
    const double inches = (24 + rows * 22.0) / 96 + 1;
    document.SetMatSizeHeightFirstUnits(inches, 12);
    CutOrderBenchLetters(page, count);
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
    CutOrderBenchDriver driver;
    driver.cutter = &cutter;
    driver.document = &document;
    driver.jobList = &list;
    driver.colourJob = list.At(0);
    driver.PrepareJob(&document, nullptr);
    driver.RenderCommandList(nullptr);
    prepareSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bytes = driver.bytes;
  }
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
  const double sendSeconds = static_cast<double>(page.bytes) * 10.0 / kOrderBaud;
  state.counters["job_bytes"] = static_cast<double>(page.bytes);
  state.counters["send_seconds"] = sendSeconds;
  state.counters[reference ? "reference_share" : "send_share"] =
      seconds / static_cast<double>(state.iterations()) / sendSeconds;
  state.counters["prepare_share"] = page.prepareSeconds / sendSeconds;
}

void BM_CutOrderLetters(benchmark::State& state) { CutOrderBench(state, false); }
void BM_CutOrderLettersReference(benchmark::State& state) { CutOrderBench(state, true); }

BENCHMARK(BM_CutOrderLetters)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CutOrderLettersReference)->Arg(10000)->Arg(40000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

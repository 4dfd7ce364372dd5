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

namespace {

constexpr double kLineBaud = 115200.0;

class CutJobBenchCutter : public CDW_KoltCutter {
 public:
  CDW_KoltCutterSettings settings;
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
};

// The Qel dialect with its bytes counted instead of written.
class CutJobBenchDriver : public CDW_KoltDeviceQel {
 public:
  std::size_t bytes = 0;
  void Flush() override {
    bytes += text.size();
    text.clear();
  }

 protected:
  void Settle(int) override {}
};

CDW_KoltObject* CutJobBenchAdd(TDW_KoltPage& page, CDW_KoltPath* outer, CDW_KoltPath* inner) {
  auto* object = new CDW_KoltObjectShape();
  object->GetPathList()->AppendPath(outer);
  if (inner != nullptr) object->GetPathList()->AppendPath(inner);
  object->UpdateBoundsFromPaths();
  page.GetRoot()->AddChild(object);
  return object;
}

// A "D"-like letter at (x, y), size s (design units): a straight back and a curved bowl, with a
// counter of the same form inside.
CDW_KoltPath* CutJobBenchLetterContour(double x, double y, double w, double h, bool inner) {
  auto* contour = new CDW_KoltPath(inner ? CDW_KoltPath::kRoleInner : CDW_KoltPath::kRoleOrdinary);
  contour->MoveTo(x, y);
  contour->LineTo(x + w * 0.5, y);
  contour->CurveTo(x + w * 1.1, y, x + w * 1.1, y + h, x + w * 0.5, y + h);
  contour->LineTo(x, y + h);
  contour->LineTo(x, y);
  contour->closed = 1;
  return contour;
}

// 10,000 letters of two contours each: 100 to a line, 0.115 inch apart, lines 0.23 inch apart.
void CutJobBenchLetters(TDW_KoltPage& page) {
  for (int row = 0; row < 100; ++row) {
    for (int column = 0; column < 100; ++column) {
      const double x = 24 + column * 11.0, y = 24 + row * 22.0;
      CutJobBenchAdd(page, CutJobBenchLetterContour(x, y, 8, 16, false),
                     CutJobBenchLetterContour(x + 2, y + 3, 4, 10, true));
    }
  }
}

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
  CutJobBenchCutter cutter;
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
    CutJobBenchDriver driver;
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
  const double sendSeconds = static_cast<double>(bytes) * 10.0 / kLineBaud;
  state.counters["job_bytes"] = static_cast<double>(bytes);
  state.counters["send_seconds"] = sendSeconds;
  state.counters["send_share"] = seconds / static_cast<double>(state.iterations()) / sendSeconds;
}

void BM_PrepareLetters(benchmark::State& state) { CutJobBenchPrepare(state, CutJobBenchLetters); }
void BM_PrepareCircles(benchmark::State& state) { CutJobBenchPrepare(state, CutJobBenchCircles); }

BENCHMARK(BM_PrepareLetters)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PrepareCircles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

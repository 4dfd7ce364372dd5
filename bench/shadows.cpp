// Drop shadows of the design renderer: a 12 x 12 inch page of 500 small shapes rendered at 300 dpi
// with one shadow layer under the whole design, and with a shadow of its own for every object.
// The per-object render should take at most 3 times as long as the one-layer render; the counter
// "ratio_to_one_layer" of the per-object run reports the measured ratio in one run.
// --quick: one render of each kind, and the ratio from one more render of each.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>

#include "bench/support/BenchQuick.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "printcut/TDW_DesignRenderer.h"

namespace {

constexpr int kShadowObjects = 500;
// Renders of each kind behind the ratio (one with --quick).
int gRatioRepeats = 2;

// Shapes of 0.2 to 0.5 inches in random colours, spread over the mat: a quadrilateral each.
struct ShadowPage {
  ShadowPage() {
    document.matWidth = 12000;
    document.matHeight = 12000;
    std::mt19937 random(2026);
    std::uniform_real_distribution<double> where(0.3, 11.2), size(0.2, 0.5), lean(-0.05, 0.05);
    for (int i = 0; i < kShadowObjects; ++i) {
      const double x = where(random), y = where(random), w = size(random), h = size(random);
      auto* object = new CDW_KoltObjectShape();
      auto* contour = new CDW_KoltPath();
      contour->MoveTo(x * 96, y * 96);
      contour->LineTo((x + w) * 96, (y + lean(random)) * 96);
      contour->LineTo((x + w + lean(random)) * 96, (y + h) * 96);
      contour->LineTo(x * 96, (y + h + lean(random)) * 96);
      contour->LineTo(x * 96, y * 96);
      contour->closed = 1;
      object->GetPathList()->AppendPath(contour);
      object->UpdateBoundsFromPaths();
      object->SetFillType(kFillColor);
      object->SetFillColor(static_cast<std::uint32_t>(random()) & 0x00FFFFFFu);
      object->SetStrokeType(kStrokeNone);
      page.GetRoot()->AddChild(object);
    }
  }
  TDW_KoltDocument document;
  TDW_KoltPage page{&document};
};

bool RenderShadows(ShadowPage& shadowPage, bool perObject) {
  TDW_DesignRenderer renderer;
  renderer.Init();
  TDW_RenderOptions options;
  options.Init();
  options.horizontalResolution = options.verticalResolution = 300;
  options.shadow = true;
  options.shadowPerObject = perObject;
  const bool ok = renderer.Setup(&shadowPage.document, &shadowPage.page, options) && renderer.Render();
  benchmark::DoNotOptimize(renderer.GetContext().GetSurface());
  renderer.Release();
  return ok;
}

double SecondsToRender(ShadowPage& shadowPage, bool perObject, int repeats) {
  const auto start = std::chrono::steady_clock::now();
  for (int r = 0; r < repeats; ++r) RenderShadows(shadowPage, perObject);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / repeats;
}

void BM_ShadowLayer(benchmark::State& state) {
  ShadowPage shadowPage;
  for (auto _ : state)
    if (!RenderShadows(shadowPage, false)) state.SkipWithError("render failed");
  state.SetItemsProcessed(state.iterations() * kShadowObjects);
}

void BM_ShadowPerObject(benchmark::State& state) {
  ShadowPage shadowPage;
  for (auto _ : state)
    if (!RenderShadows(shadowPage, true)) state.SkipWithError("render failed");
  state.SetItemsProcessed(state.iterations() * kShadowObjects);
  const double oneLayer = SecondsToRender(shadowPage, false, gRatioRepeats);
  const double perObject = SecondsToRender(shadowPage, true, gRatioRepeats);
  state.counters["ratio_to_one_layer"] = perObject / oneLayer;
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = TakeBenchFlag(argc, argv, "--quick");
  const int iterations = quick ? 1 : 3;
  if (quick) gRatioRepeats = 1;
  benchmark::RegisterBenchmark("BM_ShadowLayer", BM_ShadowLayer)->Unit(benchmark::kMillisecond)->Iterations(iterations);
  benchmark::RegisterBenchmark("BM_ShadowPerObject", BM_ShadowPerObject)
      ->Unit(benchmark::kMillisecond)
      ->Iterations(iterations);
  // The runs above already follow --quick, so the shared run gets no --quick of its own.
  return RunBenchmarkMain(argc, argv);
}

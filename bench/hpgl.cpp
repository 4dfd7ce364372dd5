// Rendering a command list of 100,000 segments into HPGL text.
#include <benchmark/benchmark.h>

#include <string>

#include "devices/drivers/CDW_KoltDeviceHpgl.h"
#include "devices/drivers/CDW_KoltHpglCommandBuilder.h"
#include "devices/drivers/TDW_CutToolParams.h"

namespace {

// Times the two stages of plotter output apart: queuing segments in a command builder, and
// rendering a filled builder to text. Both benchmarks reset the shared tool parameters first, so
// neither starts from settings left by earlier code. The render benchmark fills its builder once,
// outside the timed loop, and its driver only counts the text.
class BenchCutter : public CDW_KoltCutter {
 public:
  CDW_KoltCutterSettings settings;
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
};

class CountingHpgl : public CDW_KoltDeviceHpgl {
 public:
  size_t bytes = 0;
  void Flush() override {
    bytes += text.size();
    // Emptying the buffer after counting keeps a later flush from counting the same bytes again.
    text.clear();
  }

 protected:
  void Settle(int) override {}
};

// 1,000 zig-zag paths of 100 segments each.
void Build(CDW_KoltCommandBuilderBase& builder) {
  for (int p = 0; p < 1000; ++p) {
    double y = p * 20.0;
    builder.MoveTo(0, y);
    // Each segment starts where the previous one ended: s = 0 runs from (0, y) to (10, y + 5), s =
    // 1 from there to (20, y).
    for (int s = 0; s < 100; ++s) builder.LineTo(s * 10.0, y + (s % 2) * 5, (s + 1) * 10.0, y + ((s + 1) % 2) * 5);
    builder.EndPath(false);
  }
}

void BM_BuildAndCompensate(benchmark::State& state) {
  TDW_CutToolParams::Shared().Reset();
  for (auto _ : state) {
    CDW_KoltHpglCommandBuilder builder;
    Build(builder);
    benchmark::DoNotOptimize(builder.GetCommandCount());
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_BuildAndCompensate)->Unit(benchmark::kMillisecond);

void BM_RenderHpgl(benchmark::State& state) {
  TDW_CutToolParams::Shared().Reset();
  BenchCutter cutter;
  CountingHpgl driver;
  driver.cutter = &cutter;
  driver.builder.reset(new CDW_KoltHpglCommandBuilder());
  Build(*driver.builder);
  for (auto _ : state) {
    driver.bytes = 0;
    driver.RenderCommandList(nullptr);
    benchmark::DoNotOptimize(driver.bytes);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_RenderHpgl)->Unit(benchmark::kMillisecond);

}  // namespace


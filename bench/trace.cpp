// Tracing an A4 page at 600 dpi (4960 x 7016 pixels) holding 6,000 random discs and rings, with SVG
// output, as the trace dialog does. The page is also written as a PBM file (rows bottom-up) into
// TMPDIR so that bench/trace-vs-potrace.sh can time an outside tracer on the same bitmap.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "geometry/CDW_KoltPathList.h"
#include "raster/trace/CDW_TraceBitmap4.h"
#include "raster/trace/TDW_TraceParams.h"

namespace {

constexpr int kPageWidth = 4960;
constexpr int kPageHeight = 7016;

std::string BenchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

void PaintDisc(std::vector<uint8_t>& px, double cx, double cy, double r, uint8_t value) {
  const int x0 = std::max(0, static_cast<int>(cx - r)), x1 = std::min(kPageWidth - 1, static_cast<int>(cx + r) + 1);
  const int y0 = std::max(0, static_cast<int>(cy - r)), y1 = std::min(kPageHeight - 1, static_cast<int>(cy + r) + 1);
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x)
      if ((x + 0.5 - cx) * (x + 0.5 - cx) + (y + 0.5 - cy) * (y + 0.5 - cy) <= r * r)
        px[static_cast<size_t>(y) * kPageWidth + x] = value;
}

const std::vector<uint8_t>& BenchPage() {
  static const std::vector<uint8_t> page = [] {
    std::vector<uint8_t> px(static_cast<size_t>(kPageWidth) * kPageHeight, 255);
    std::mt19937 random(600);
    std::uniform_real_distribution<double> x(0, kPageWidth), y(0, kPageHeight), r(6, 45);
    for (int i = 0; i < 6000; ++i) {
      const double cx = x(random), cy = y(random), radius = r(random);
      PaintDisc(px, cx, cy, radius, 0);
      if (i % 2 == 1) PaintDisc(px, cx, cy, radius * 0.6, 255);  // every other one a ring
    }
    const std::string pbm = BenchFolder() + "/kolt-trace-page.pbm";
    if (std::FILE* f = std::fopen(pbm.c_str(), "wb")) {
      std::fprintf(f, "P4\n%d %d\n", kPageWidth, kPageHeight);
      std::vector<unsigned char> row((kPageWidth + 7) / 8);
      for (int yy = kPageHeight - 1; yy >= 0; --yy) {
        std::fill(row.begin(), row.end(), 0);
        for (int xx = 0; xx < kPageWidth; ++xx)
          if (px[static_cast<size_t>(yy) * kPageWidth + xx] != 255) row[xx / 8] |= static_cast<unsigned char>(0x80 >> (xx % 8));
        std::fwrite(row.data(), 1, row.size(), f);
      }
      std::fclose(f);
    }
    return px;
  }();
  return page;
}

void BM_TracePage(benchmark::State& state) {
  const std::vector<uint8_t>& page = BenchPage();
  TDW_TraceParams settings;
  settings.writeSvgFile = 1;
  const std::string svg = BenchFolder() + "/kolt-trace-page.svg";
  int contours = 0;
  for (auto _ : state) {
    CDW_TraceBitmap4 tracer;
    const int32_t code = tracer.TracePixels(page.data(), kPageWidth, kPageHeight, 8, kPageWidth,
                                            CDW_FilePath(svg.c_str()), settings);
    std::unique_ptr<CDW_KoltObject> shape(tracer.GetResult());
    if (code != CDW_TraceBitmap4::kTraceOk || shape == nullptr) {
      state.SkipWithError("trace failed");
      break;
    }
    contours = shape->GetPathList()->PathCount();
  }
  state.counters["contours"] = contours;
}
BENCHMARK(BM_TracePage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Colour tracing of a 12 MP picture (4000 x 3000) in 16 colours: random discs of 15 colours on a
// ground of the 16th, traced one stacked layer per colour as the trace dialog does. The 16 layer
// masks are also written as PBM files (rows bottom-up) into TMPDIR so that
// bench/colortrace-vs-potrace.sh can time an outside tracer on the same bitmaps.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObject.h"
#include "raster/trace/CDW_TraceBitmap4Color.h"
#include "raster/trace/TDW_TraceParams.h"

namespace {

constexpr int kColorWidth = 4000;
constexpr int kColorHeight = 3000;
constexpr int kColorCount = 16;

std::string ColorBenchFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
}

uint8_t ColorChannel(int index, int shift) { return static_cast<uint8_t>((index * 37 + shift * 71) % 251); }

// Palette indices per pixel.
const std::vector<uint8_t>& ColorBenchIndices() {
  static const std::vector<uint8_t> indices = [] {
    std::vector<uint8_t> idx(static_cast<size_t>(kColorWidth) * kColorHeight, kColorCount - 1);
    std::mt19937 random(1216);
    std::uniform_real_distribution<double> x(0, kColorWidth), y(0, kColorHeight), r(5, 60);
    std::uniform_int_distribution<int> colour(0, kColorCount - 2);
    for (int i = 0; i < 5000; ++i) {
      const double cx = x(random), cy = y(random), radius = r(random);
      const auto c = static_cast<uint8_t>(colour(random));
      const int x0 = std::max(0, static_cast<int>(cx - radius));
      const int x1 = std::min(kColorWidth - 1, static_cast<int>(cx + radius) + 1);
      const int y0 = std::max(0, static_cast<int>(cy - radius));
      const int y1 = std::min(kColorHeight - 1, static_cast<int>(cy + radius) + 1);
      for (int yy = y0; yy <= y1; ++yy)
        for (int xx = x0; xx <= x1; ++xx)
          if ((xx + 0.5 - cx) * (xx + 0.5 - cx) + (yy + 0.5 - cy) * (yy + 0.5 - cy) <= radius * radius)
            idx[static_cast<size_t>(yy) * kColorWidth + xx] = c;
    }
    // Layer j covers the colours 0 .. j, as the stacked layers do.
    for (int layer = 0; layer < kColorCount; ++layer) {
      const std::string pbm = ColorBenchFolder() + "/kolt-colortrace-" + std::to_string(layer) + ".pbm";
      std::FILE* f = std::fopen(pbm.c_str(), "wb");
      if (f == nullptr) continue;
      std::fprintf(f, "P4\n%d %d\n", kColorWidth, kColorHeight);
      std::vector<unsigned char> row((kColorWidth + 7) / 8);
      for (int yy = kColorHeight - 1; yy >= 0; --yy) {
        std::fill(row.begin(), row.end(), 0);
        for (int xx = 0; xx < kColorWidth; ++xx)
          if (idx[static_cast<size_t>(yy) * kColorWidth + xx] <= layer)
            row[xx / 8] |= static_cast<unsigned char>(0x80 >> (xx % 8));
        std::fwrite(row.data(), 1, row.size(), f);
      }
      std::fclose(f);
    }
    return idx;
  }();
  return indices;
}

void ColorBenchImage(CDW_Image& image) {
  const std::vector<uint8_t>& idx = ColorBenchIndices();
  image.Create(kColorWidth, kColorHeight, 24, nullptr, false);
  uint8_t* px = image.GetPixels();
  for (uint8_t i : idx) {
    *px++ = ColorChannel(i, 0);
    *px++ = ColorChannel(i, 1);
    *px++ = ColorChannel(i, 2);
  }
  auto* palette = new TDW_Palette();
  for (int i = 0; i < kColorCount; ++i) {
    auto rec = std::make_unique<TDW_PaletteColor>();
    rec->red = ColorChannel(i, 0);
    rec->green = ColorChannel(i, 1);
    rec->blue = ColorChannel(i, 2);
    palette->push_back(std::move(rec));
  }
  image.SetPalette(palette);
}

void BM_ColorTrace16(benchmark::State& state) {
  CDW_Image image;
  ColorBenchImage(image);
  TDW_TraceParams settings;
  settings.SelectAllPaletteColors();
  settings.removeBackground = 0;
  int layers = 0;
  for (auto _ : state) {
    CDW_TraceBitmap4Color tracer;
    const int32_t code = tracer.TraceImage(image, CDW_FilePath(), settings);
    std::unique_ptr<CDW_KoltObject> group(tracer.GetResult());
    if (code != CDW_TraceBitmap4::kTraceOk || group == nullptr) {
      state.SkipWithError("colour trace failed");
      break;
    }
    layers = group->GetChildCount();
  }
  state.counters["layers"] = layers;
}
BENCHMARK(BM_ColorTrace16)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

// Colour tracing of a picture in 16 colours: random discs of 15 colours on a ground of the 16th,
// traced one stacked layer per colour as the trace dialog does, at 3 MP (2000 x 1500) and 12 MP
// (4000 x 3000), on one thread and on one per core. With --write-pages each picture is also written
// into TMPDIR as a PPM file (kolt-colortrace-<width>.ppm, its palette in a header comment) and as the 16
// layer masks in PBM files (kolt-colortrace-<width>-<layer>.pbm), rows bottom-up, so that
// bench/colortrace-vs-potrace.sh can trace them with potrace and with our command-line tracer.
// --quick: the 3 MP picture only, one run each; --write-pages: write the PPM and PBM files.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/image/CDW_Image.h"
#include "bench/TraceBenchPage.h"
#include "bench/support/BenchQuick.h"
#include "document/CDW_KoltObject.h"
#include "raster/filters/TDW_PaletteColorList.h"
#include "raster/trace/CDW_TraceBitmap4Color.h"
#include "raster/trace/TDW_TraceParams.h"

namespace {

// Set by --write-pages: the pages also go into TMPDIR for the side-by-side scripts.
bool gWritePages = false;

constexpr int kColorCount = 16;

uint8_t ColorChannel(int index, int shift) { return static_cast<uint8_t>((index * 37 + shift * 71) % 251); }

// Palette indices per pixel; the same drawing at every size (discs per area and radii scale).
std::vector<uint8_t> ColorBenchIndices(int width, int height) {
  std::vector<uint8_t> idx(static_cast<size_t>(width) * height, kColorCount - 1);
  std::mt19937 random(1216);
  const double scale = width / 4000.0;
  std::uniform_real_distribution<double> x(0, width), y(0, height), r(5 * scale, 60 * scale);
  std::uniform_int_distribution<int> colour(0, kColorCount - 2);
  for (int i = 0; i < 5000; ++i) {
    const double cx = x(random), cy = y(random), radius = r(random);
    const auto c = static_cast<uint8_t>(colour(random));
    const int x0 = std::max(0, static_cast<int>(cx - radius));
    const int x1 = std::min(width - 1, static_cast<int>(cx + radius) + 1);
    const int y0 = std::max(0, static_cast<int>(cy - radius));
    const int y1 = std::min(height - 1, static_cast<int>(cy + radius) + 1);
    for (int yy = y0; yy <= y1; ++yy)
      for (int xx = x0; xx <= x1; ++xx)
        if ((xx + 0.5 - cx) * (xx + 0.5 - cx) + (yy + 0.5 - cy) * (yy + 0.5 - cy) <= radius * radius)
          idx[static_cast<size_t>(yy) * width + xx] = c;
  }
  return idx;
}

void WriteColorFiles(const std::vector<uint8_t>& idx, int width, int height) {
  const std::string base = tracebench::Folder() + "/kolt-colortrace-" + std::to_string(width);
  // Layer j covers the colours 0 .. j, as the stacked layers do.
  tracebench::Page mask;
  mask.width = width;
  mask.height = height;
  mask.pixels.resize(idx.size());
  for (int layer = 0; layer < kColorCount; ++layer) {
    for (size_t i = 0; i < idx.size(); ++i) mask.pixels[i] = idx[i] <= layer ? 0 : 255;
    tracebench::WritePbm(mask, base + "-" + std::to_string(layer) + ".pbm");
  }
  std::FILE* f = std::fopen((base + ".ppm").c_str(), "wb");
  if (f == nullptr) return;
  std::fprintf(f, "P6\n# palette");
  for (int i = 0; i < kColorCount; ++i)
    std::fprintf(f, " %02x%02x%02x", ColorChannel(i, 0), ColorChannel(i, 1), ColorChannel(i, 2));
  std::fprintf(f, "\n%d %d\n255\n", width, height);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 3);
  for (int y = height - 1; y >= 0; --y) {
    for (int x = 0; x < width; ++x)
      for (int k = 0; k < 3; ++k)
        row[static_cast<size_t>(x) * 3 + k] = ColorChannel(idx[static_cast<size_t>(y) * width + x], k);
    std::fwrite(row.data(), 1, row.size(), f);
  }
  std::fclose(f);
}

// The picture of the size, its files written the first time.
const CDW_Image& ColorBenchImage(int width, int height) {
  static std::map<int, std::unique_ptr<CDW_Image>> images;
  std::unique_ptr<CDW_Image>& image = images[width];
  if (image != nullptr) return *image;
  const std::vector<uint8_t> idx = ColorBenchIndices(width, height);
  if (gWritePages) WriteColorFiles(idx, width, height);
  image = std::make_unique<CDW_Image>();
  image->Create(width, height, 24, nullptr, false);
  uint8_t* px = image->GetPixels();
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
  image->SetPalette(palette);
  return *image;
}

// threads 0: one per core.
void BM_ColorTrace16(benchmark::State& state, int width, int height, int threads) {
  const CDW_Image& image = ColorBenchImage(width, height);
  TDW_TraceParams settings;
  settings.SelectAllPaletteColors();
  settings.removeBackground = 0;
  int layers = 0;
  for (auto _ : state) {
    CDW_TraceBitmap4Color tracer;
    tracer.SetThreadCount(threads);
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

}  // namespace

int main(int argc, char** argv) {
  const bool quick = TakeBenchFlag(argc, argv, "--quick");
  gWritePages = TakeBenchFlag(argc, argv, "--write-pages");
  for (const int width : {2000, 4000}) {
    if (quick && width != 2000) continue;
    const int height = width * 3 / 4;
    for (const int threads : {1, 0}) {
      auto* bench =
          benchmark::RegisterBenchmark(("BM_ColorTrace16/" + std::to_string(width) + "x" +
                                        std::to_string(height) + (threads == 1 ? "/1thread" : "/allcores"))
                                           .c_str(),
                                       BM_ColorTrace16, width, height, threads);
      bench->Unit(benchmark::kMillisecond)->UseRealTime();
      if (quick) bench->Iterations(1);
    }
  }
  // The sizes above already follow --quick, so the shared run gets no --quick of its own.
  return RunBenchmarkMain(argc, argv);
}

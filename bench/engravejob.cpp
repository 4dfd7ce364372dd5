// The laser job of a full page: 2,000 filled shapes in 16 colours on a 12 x 12 inch page (and a
// 24 x 12 inch one) engraved at 500 dpi with Floyd-Steinberg dithering, written to a file.
// Counters: "render_ratio" is the job's time over a plain cairo render of the same shapes at the
// same resolution, both timed in each iteration, as the median of the iterations' ratios (the
// goal is at most 1.5; one slow moment of a busy machine, on either side, does not decide it).
// "peak_mb" is the process's peak resident memory (below 400 MB, and the wide page within 10 %
// of the square one since the raster goes in bands; run each size in a process of its own,
// --benchmark_filter=/12 and /24, to compare the peaks). Peaks are taken over the job only, the
// highest of the iterations; "job_mb" is the job's own part of the peak, above what the process
// held when the job began (the wide page holds twice the shapes), and is what the 10 % compares.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "devices/drivers/CDW_KoltCutterModel.h"
#include "devices/drivers/TDW_CutColorJob.h"
#include "devices/drivers/TDW_CutToolParams.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "engrave/driver/CDW_KoltDeviceQelEngraver.h"
#include "engrave/models/CDW_KoltCutter_QelEngraver.h"
#include "engrave/settings/CDW_KoltEngravePreset.h"
#include "engrave/settings/CDW_KoltEngravePresetManager.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

class EngraveJobBenchDriver : public CDW_KoltDeviceQelEngraver {
 protected:
  void Settle(int) override {}
};

struct EngraveJobBenchShape {
  double x, y, size;
  std::uint32_t colour;  // red in the low byte
};

std::vector<EngraveJobBenchShape> EngraveJobBenchShapes(double widthInches, double heightInches) {
  std::vector<EngraveJobBenchShape> shapes;
  const int count = static_cast<int>(2000 * widthInches * heightInches / 144);
  std::uint32_t seed = 12345;
  auto next = [&seed]() {
    seed = seed * 1103515245u + 12345u;
    return static_cast<double>((seed >> 8) & 0xFFFF) / 65535.0;
  };
  for (int i = 0; i < count; ++i) {
    const double size = 0.1 + next() * 0.5;
    const double x = next() * (widthInches - size), y = next() * (heightInches - size);
    const int level = i % 16;
    const std::uint32_t colour = static_cast<std::uint32_t>(level * 15) |
                                 (static_cast<std::uint32_t>(255 - level * 15) << 8) |
                                 (static_cast<std::uint32_t>((level * 53) % 256) << 16);
    shapes.push_back({x * 96, y * 96, size * 96, colour});
  }
  return shapes;
}

double EngraveJobBenchStatusMegabytes(const char* key) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(std::strlen(key))) / 1024.0;
  }
  return 0;
}

double EngraveJobBenchPeakMegabytes() { return EngraveJobBenchStatusMegabytes("VmHWM:"); }

// Starts the peak anew (the page's shapes stay counted), so that the cairo picture is not.
void EngraveJobBenchResetPeak() {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
}

// The same shapes drawn with cairo into one 32-bit picture of the page at the job's resolution.
double EngraveJobBenchCairoSeconds(const std::vector<EngraveJobBenchShape>& shapes, double widthInches,
                                   double heightInches, int dpi) {
  const auto start = std::chrono::steady_clock::now();
  cairo_surface_t* surface = cairo_image_surface_create(
      CAIRO_FORMAT_ARGB32, static_cast<int>(widthInches * dpi), static_cast<int>(heightInches * dpi));
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  cairo_scale(cr, dpi / 96.0, dpi / 96.0);
  for (const auto& s : shapes) {
    cairo_set_source_rgb(cr, (s.colour & 0xFF) / 255.0, ((s.colour >> 8) & 0xFF) / 255.0,
                         ((s.colour >> 16) & 0xFF) / 255.0);
    cairo_rectangle(cr, s.x, s.y, s.size, s.size);
    cairo_fill(cr);
  }
  cairo_surface_flush(surface);
  benchmark::DoNotOptimize(cairo_image_surface_get_data(surface));
  cairo_destroy(cr);
  cairo_surface_destroy(surface);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_EngraveJobToFile(benchmark::State& state) {
  // The page runs 12 inches across the machine and 12 or 24 along it: the bands of two inches of
  // rows stay the same size, there are only more of them.
  const double width = 12, height = static_cast<double>(state.range(0));
  TDW_CutToolParams::Shared().Reset();
  SetRegMarkAlignment(0, 0, 1, 1, 0, 0, 0);
  SetOutputOrientation(90, width, height);
  CDW_KoltCutter_QelEngraver cutter;
  cutter.SetModelIndex(0);
  SetCurrentCutter(&cutter);
  auto* settings = dynamic_cast<CDW_KoltCutterSettings_Engrave*>(cutter.GetSettings());
  CDW_KoltEngravePreset* preset = settings->GetEngravePresetManager()->GetCurrentPresetIndex(nullptr);
  preset->MARK_MODE = 1;   // a pass per pen, chosen by fill colour
  preset->RESOLUTION = 4;  // 500 dpi
  preset->HALFTONE = 1;
  preset->ERR_DIFFU_TYPE = 0;  // Floyd-Steinberg

  TDW_KoltDocument document;
  // The raster area's width (the machine's x, the design's x when standing) is the stored mat
  // height, its height the stored mat width.
  document.SetMatSizeThousandths(static_cast<std::int32_t>(height * 1000),
                                 static_cast<std::int32_t>(width * 1000));
  document.SetMatOrientation(1, false);
  TDW_CutColorJob job;
  TDW_CutJobList list;
  const std::vector<EngraveJobBenchShape> shapes = EngraveJobBenchShapes(width, height);
  std::vector<std::unique_ptr<CDW_KoltObjectShape>> objects;
  for (const auto& s : shapes) {
    auto* square = new CDW_KoltPath();
    square->MoveTo(s.x, s.y);
    square->LineTo(s.x + s.size, s.y);
    square->LineTo(s.x + s.size, s.y + s.size);
    square->LineTo(s.x, s.y + s.size);
    square->LineTo(s.x, s.y);
    square->closed = 1;
    auto object = std::make_unique<CDW_KoltObjectShape>();
    object->GetPathList()->AppendPath(square);
    object->SetStrokeType(kStrokeNone);
    object->SetFillType(kFillColor);
    object->SetFillColor(s.colour);
    object->UpdateBoundsFromPaths();
    job.objects.push_back(object.get());
    objects.push_back(std::move(object));
  }
  settings->jobDocument = &document;
  settings->jobColorJob = &job;
  settings->jobList = &list;

  char folder[] = "/tmp/engravejob-XXXXXX";
  if (!::mkdtemp(folder)) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string file = std::string(folder) + "/page";
  double peak = 0, jobPeak = 0;
  std::vector<double> ratios;
  for (auto _ : state) {
    EngraveJobBenchResetPeak();
    const double before = EngraveJobBenchStatusMegabytes("VmRSS:");
    const auto start = std::chrono::steady_clock::now();
    EngraveJobBenchDriver driver;
    CDW_FilePath path;
    path.SetPath(file.c_str());
    driver.SetOutputFile(&path);
    if (!driver.SendJob(settings, nullptr)) {
      state.SkipWithError("the job failed");
      break;
    }
    const double jobSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double jobPeakNow = EngraveJobBenchPeakMegabytes();
    peak = std::max(peak, jobPeakNow);
    jobPeak = std::max(jobPeak, jobPeakNow - before);
    state.PauseTiming();
    // Every iteration writes a new file, as the first one does.
    std::remove((file + ".engrave").c_str());
    const double cairoSeconds = EngraveJobBenchCairoSeconds(shapes, width, height, 500);
    state.ResumeTiming();
    ratios.push_back(cairoSeconds > 0 ? jobSeconds / cairoSeconds : 0);
  }
  std::sort(ratios.begin(), ratios.end());
  state.counters["render_ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
  state.counters["peak_mb"] = peak;
  state.counters["job_mb"] = jobPeak;
  std::remove((file + ".engrave").c_str());
  ::rmdir(folder);
  SetCurrentCutter(nullptr);
  SetOutputOrientation(0, 0, 0);
}

BENCHMARK(BM_EngraveJobToFile)->Arg(12)->Arg(24)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

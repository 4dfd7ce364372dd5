// Exports of a traced A4 page (75 x 100 cells of discs and rings: 10,000 curve contours): as SVG,
// and as a 600 dpi PNG through the design renderer; and 100 small SVG files batch-converted to FCM.
// With KOLT_BENCH_FIXTURE_DIR set, the page's SVG (page.svg) and the 100 files (batch/) are left
// there for bench/export-vs-rsvg.sh, which times rsvg-convert on the same files.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "formats/CDW_KoltObjectExporter.h"
#include "formats/fcm/TDW_BatchFcmConverter.h"
#include "formats/svg/CDW_KoltObjectExporterSvg.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "printcut/TDW_DesignRenderer.h"

namespace {

namespace fs = std::filesystem;

constexpr int kExportColumns = 75;
constexpr int kExportRows = 100;
constexpr int kBatchFiles = 100;

// The folder the files go to: the fixture folder when given, else a fresh one.
const fs::path& ExportBenchFolder() {
  static const fs::path folder = [] {
    const char* fixture = std::getenv("KOLT_BENCH_FIXTURE_DIR");
    fs::path path = fixture != nullptr && *fixture != '\0'
                        ? fs::path(fixture)
                        : fs::temp_directory_path() / ("kolt-formatexport-" + std::to_string(::getpid()));
    fs::create_directories(path);
    return path;
  }();
  return folder;
}

// A traced page: every third cell a ring (disc with a hole), the others discs, each a filled
// black shape; the mat is A4.
struct ExportBenchPage {
  ExportBenchPage() {
    document.SetMatSizeThousandths(8268, 11693);
    document.orientation = 0;
    page = new TDW_KoltPage(&document);
    document.AddPage(page);
    const double cellX = 8.268 * 96 / kExportColumns, cellY = 11.693 * 96 / kExportRows;
    for (int row = 0; row < kExportRows; ++row)
      for (int column = 0; column < kExportColumns; ++column) {
        const double cx = (column + 0.5) * cellX, cy = (row + 0.5) * cellY;
        const double r = 0.4 * std::min(cellX, cellY);
        auto* shape = new CDW_KoltObjectShape();
        const double outer[4] = {cx - r, cy - r, cx + r, cy + r};
        shape->GetPathList()->AddCircle(outer);
        if ((row * kExportColumns + column) % 3 == 0) {
          const double inner[4] = {cx - r / 2, cy - r / 2, cx + r / 2, cy + r / 2};
          shape->GetPathList()->AddCircle(inner);
          ++contours;
        }
        ++contours;
        shape->SetFillType(kFillColor);
        shape->SetFillColor(0xFF000000u);
        shape->SetStrokeType(kStrokeNone);
        shape->UpdateBoundsFromPaths();
        page->GetRoot()->AddChild(shape);
      }
  }
  TDW_KoltDocument document;
  TDW_KoltPage* page = nullptr;
  int contours = 0;
};

ExportBenchPage& ExportBenchSharedPage() {
  static ExportBenchPage page;
  return page;
}

void BM_ExportSvgTracedPage(benchmark::State& state) {
  ExportBenchPage& page = ExportBenchSharedPage();
  const std::string path = (ExportBenchFolder() / "page.svg").string();
  for (auto _ : state) {
    CDW_KoltObjectExporterSvg exporter;
    TDW_ExportOptions options;
    options.unit = TDW_ExportOptions::kUnitInches;
    if (!exporter.Export(&page.document, page.page, CDW_FilePath(path.c_str()), &options)) {
      state.SkipWithError("export failed");
      return;
    }
  }
  state.counters["contours"] = page.contours;
}
BENCHMARK(BM_ExportSvgTracedPage)->Unit(benchmark::kMillisecond);

void BM_ExportPng600(benchmark::State& state) {
  ExportBenchPage& page = ExportBenchSharedPage();
  const std::string path = (ExportBenchFolder() / "page.png").string();
  for (auto _ : state) {
    TDW_DesignRenderer renderer;
    TDW_RenderOptions options;
    renderer.Init();
    options.Init();
    options.horizontalResolution = options.verticalResolution = 600;
    const bool ok =
        renderer.Setup(&page.document, page.page, options) && renderer.RenderToPng(CDW_FilePath(path.c_str()));
    renderer.Release();
    if (!ok) {
      state.SkipWithError("render failed");
      return;
    }
  }
  state.counters["contours"] = page.contours;
}
BENCHMARK(BM_ExportPng600)->Unit(benchmark::kMillisecond);

// A circle of radius r at (cx, cy) as four cubic curves in SVG path data.
void ExportBenchCircle(std::ostringstream& out, double cx, double cy, double r) {
  const double k = 0.5522847498 * r;
  out << "M" << cx + r << ' ' << cy << "C" << cx + r << ' ' << cy + k << ' ' << cx + k << ' ' << cy + r << ' ' << cx
      << ' ' << cy + r << "C" << cx - k << ' ' << cy + r << ' ' << cx - r << ' ' << cy + k << ' ' << cx - r << ' '
      << cy << "C" << cx - r << ' ' << cy - k << ' ' << cx - k << ' ' << cy - r << ' ' << cx << ' ' << cy - r << "C"
      << cx + k << ' ' << cy - r << ' ' << cx + r << ' ' << cy - k << ' ' << cx + r << ' ' << cy << "Z";
}

// 100 files of 10 x 10 discs and rings each (about 130 contours), in a folder of their own.
fs::path ExportBenchBatchFiles() {
  const fs::path folder = ExportBenchFolder() / "batch";
  fs::create_directories(folder);
  for (int file = 0; file < kBatchFiles; ++file) {
    std::ostringstream out;
    out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"4in\" height=\"4in\" viewBox=\"0 0 384 384\">\n";
    for (int row = 0; row < 10; ++row)
      for (int column = 0; column < 10; ++column) {
        const double cx = 19.2 + 38.4 * column, cy = 19.2 + 38.4 * row, r = 12 + (file % 5);
        out << "<path fill-rule=\"evenodd\" d=\"";
        ExportBenchCircle(out, cx, cy, r);
        if ((row * 10 + column + file) % 3 == 0) ExportBenchCircle(out, cx, cy, r / 2);
        out << "\"/>\n";
      }
    out << "</svg>\n";
    std::ofstream(folder / ("design" + std::to_string(file) + ".svg")) << out.str();
  }
  return folder;
}

void BM_BatchConvert100(benchmark::State& state) {
  const fs::path source = ExportBenchBatchFiles();
  const fs::path output = ExportBenchFolder() / "batch-fcm";
  fs::create_directories(output);
  for (auto _ : state) {
    TDW_BatchFcmConverter converter;
    converter.outputFolder = CDW_FilePath(output.string().c_str());
    converter.callbacks.keepStructure = false;
    converter.CollectDrop(CDW_FilePath(source.string().c_str()), false);
    if (!converter.Run() || converter.GetConvertedCount() != kBatchFiles) {
      state.SkipWithError("conversion failed");
      return;
    }
  }
  state.counters["files"] = kBatchFiles;
}
BENCHMARK(BM_BatchConvert100)->Unit(benchmark::kMillisecond);

}  // namespace

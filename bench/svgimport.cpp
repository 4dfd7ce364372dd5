// SVG import: an A4 page of about 10,000 closed curve contours (a traced page of discs and rings),
// and 10,000 uses of one symbol. KOLT_SVG_BENCH_FILE names an SVG file to import instead of the
// page (bench/import-vs-tools.sh times the same file with outside programs).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// A circle of radius r at (cx, cy) as four cubic curves, counter-clockwise when reverse is set.
void Circle(std::ostringstream& out, double cx, double cy, double r, bool reverse) {
  const double k = 0.5522847498 * r;
  const double s = reverse ? -1 : 1;
  out << "M" << cx + r << ' ' << cy;
  out << "C" << cx + r << ' ' << cy + s * k << ' ' << cx + k << ' ' << cy + s * r << ' ' << cx << ' ' << cy + s * r;
  out << "C" << cx - k << ' ' << cy + s * r << ' ' << cx - r << ' ' << cy + s * k << ' ' << cx - r << ' ' << cy;
  out << "C" << cx - r << ' ' << cy - s * k << ' ' << cx - k << ' ' << cy - s * r << ' ' << cx << ' ' << cy - s * r;
  out << "C" << cx + k << ' ' << cy - s * r << ' ' << cx + r << ' ' << cy - s * k << ' ' << cx + r << ' ' << cy << "Z";
}

// 100 x 100 cells on an A4 page (in px at 96 DPI): every third cell a ring (two contours), the
// others discs, each path on its own: 10,000 cells, about 13,300 contours.
std::string PageOfDiscsAndRings() {
  std::ostringstream out;
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"210mm\" height=\"297mm\" viewBox=\"0 0 793.7 1122.5\">\n";
  const double cell = 7.5;
  for (int row = 0; row < 100; ++row) {
    for (int col = 0; col < 100; ++col) {
      const double cx = 20 + col * cell, cy = 20 + row * cell * 1.4;
      out << "<path d=\"";
      Circle(out, cx, cy, 3.2, false);
      if ((row * 100 + col) % 3 == 0) Circle(out, cx, cy, 1.6, true);
      out << "\"/>\n";
    }
  }
  out << "</svg>\n";
  return out.str();
}

std::string UsesOfOneSymbol() {
  std::ostringstream out;
  out << "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"800\" "
         "height=\"800\"><defs><symbol id=\"s\"><path d=\"M0 0 L4 0 L4 4 Z M1 1 L3 1 L3 3 Z\"/></symbol></defs>\n";
  for (int i = 0; i < 10000; ++i) {
    out << "<use xlink:href=\"#s\" x=\"" << (i % 100) * 8 << "\" y=\"" << (i / 100) * 8 << "\"/>\n";
  }
  out << "</svg>\n";
  return out.str();
}

std::string WriteFixture(const char* name, const std::string& text) {
  const std::string path = (std::filesystem::temp_directory_path() / name).string();
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

int CountContours(const CDW_KoltObject* object) {
  if (object == nullptr) return 0;
  int count = object->GetPathList() != nullptr ? object->GetPathList()->PathCount() : 0;
  for (const CDW_KoltObject* child : object->GetChildren()) count += CountContours(child);
  return count;
}

void RunImport(benchmark::State& state, const std::string& path) {
  SetSvgImportDpi(96);
  int contours = 0;
  for (auto _ : state) {
    CDW_KoltObjectImporterSvg importer;
    CDW_KoltObject* result = importer.Import(CDW_FilePath(path.c_str()), 0);
    state.PauseTiming();
    contours = CountContours(result);
    if (result != nullptr) result->DeleteSelf();
    state.ResumeTiming();
  }
  state.counters["contours"] = contours;
}

void BM_SvgImportPage(benchmark::State& state) {
  const char* given = std::getenv("KOLT_SVG_BENCH_FILE");
  const std::string path =
      given != nullptr && *given != '\0' ? std::string(given) : WriteFixture("kolt-bench-page.svg", PageOfDiscsAndRings());
  RunImport(state, path);
}
BENCHMARK(BM_SvgImportPage)->Unit(benchmark::kMillisecond);

void BM_SvgImportSymbolUses(benchmark::State& state) {
  RunImport(state, WriteFixture("kolt-bench-uses.svg", UsesOfOneSymbol()));
}
BENCHMARK(BM_SvgImportSymbolUses)->Unit(benchmark::kMillisecond);

}  // namespace

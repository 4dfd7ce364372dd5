// EPS import through the PostScript interpreter: an A4 page of about 10,000 closed curve contours
// (a traced page of discs and rings, filled even-odd), and a loop-heavy program that builds
// 100,000 segments in nested for loops. With KOLT_BENCH_FIXTURE_DIR set, the files are also
// written there as discs.eps and loops.eps, for comparison with other interpreters. --quick runs
// each once; the program exits with 1 when an import fails or makes a count of contours other
// than the one drawn.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/support/BenchQuick.h"
#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "postscript/CDW_KoltObjectImporterPs.h"

namespace {

constexpr int kColumns = 75;
constexpr int kRows = 100;
constexpr int kLoopContours = 1000;
constexpr int kLoopSegments = 100;  // per contour: 100,000 in all

void PsBenchCircle(std::string& out, double cx, double cy, double r) {
  const double k = 0.5522847498 * r;
  char text[512];
  std::snprintf(text, sizeof text,
                "%.3f %.3f m %.3f %.3f %.3f %.3f %.3f %.3f c %.3f %.3f %.3f %.3f %.3f %.3f c "
                "%.3f %.3f %.3f %.3f %.3f %.3f c %.3f %.3f %.3f %.3f %.3f %.3f c h\n",
                cx + r, cy, cx + r, cy + k, cx + k, cy + r, cx, cy + r, cx - k, cy + r, cx - r, cy + k, cx - r, cy,
                cx - r, cy - k, cx - k, cy - r, cx, cy - r, cx + k, cy - r, cx + r, cy - k, cx + r, cy);
  out += text;
}

const char* const kPsBenchHeader =
    "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 595 842\n%%Pages: 1\n%%EndComments\n"
    "%%BeginProlog\n20 dict begin\n/m { moveto } bind def\n/c { curveto } bind def\n/h { closepath } bind def\n"
    "/f* { eofill } bind def\n%%EndProlog\n%%Page: 1 1\n";
const char* const kPsBenchFooter = "showpage\n%%PageTrailer\n%%Trailer\nend\n%%EOF\n";

// Discs and rings on a grid: every third cell a ring (two contours), the others discs.
std::string PsBenchDiscs(int& contours) {
  std::string out = kPsBenchHeader;
  out += "0.1 0.1 0.1 setrgbcolor\n";
  contours = 0;
  const double cellX = 595.0 / kColumns, cellY = 842.0 / kRows;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const double cx = (column + 0.5) * cellX, cy = (row + 0.5) * cellY, r = 0.4 * std::min(cellX, cellY);
      PsBenchCircle(out, cx, cy, r);
      ++contours;
      if ((row * kColumns + column) % 3 == 0) {
        PsBenchCircle(out, cx, cy, r * 0.5);
        ++contours;
      }
      out += "f*\n";
    }
  }
  return out + kPsBenchFooter;
}

// Zigzag polylines computed by nested loops, one stroke each.
std::string PsBenchLoops(int& contours) {
  contours = kLoopContours;
  return std::string(kPsBenchHeader) + "0 1 " + std::to_string(kLoopContours - 1) +
         " {\n  /i exch def i 40 mod 14 mul 10 add i 40 idiv 30 mul 40 add m\n  1 1 " +
         std::to_string(kLoopSegments) +
         " { /j exch def j 2 mod 0 eq { 0.12 2 } { 0.12 -2 } ifelse rlineto } for\n  stroke\n} for\n" +
         kPsBenchFooter;
}

int PsBenchContours(const CDW_KoltObject* group) {
  int count = 0;
  for (const CDW_KoltObject* child : group->GetChildren()) count += child->PathCount();
  return count;
}

bool psBenchFailed = false;

void PsBenchImport(benchmark::State& state, const std::string& bytes, const char* name, int drawn) {
  const char* fixtureDir = std::getenv("KOLT_BENCH_FIXTURE_DIR");
  const std::filesystem::path folder =
      fixtureDir != nullptr ? std::filesystem::path(fixtureDir) : std::filesystem::temp_directory_path();
  const std::string path = (folder / name).string();
  std::ofstream(path, std::ios::binary) << bytes;
  int imported = 0;
  for (auto _ : state) {
    CDW_KoltObjectImporterPs importer;
    CDW_KoltObject* group = importer.Import(CDW_FilePath(path.c_str()), 0);
    if (group == nullptr || importer.GetStatus() != TDW_PsImportStatus::kOk) {
      state.SkipWithError("import failed");
      psBenchFailed = true;
      if (group != nullptr) group->DeleteSelf();
      break;
    }
    // Only the import is timed: freeing the result is the caller's business later on.
    state.PauseTiming();
    imported = PsBenchContours(group);
    group->DeleteSelf();
    state.ResumeTiming();
  }
  if (fixtureDir == nullptr) std::filesystem::remove(path);
  if (!psBenchFailed && imported != drawn) {
    state.SkipWithError("the import made another count of contours than the file draws");
    psBenchFailed = true;
  }
  state.counters["contours"] = imported;
  state.counters["drawn_contours"] = drawn;
}

void BM_ImportEpsDiscs(benchmark::State& state) {
  int contours = 0;
  const std::string bytes = PsBenchDiscs(contours);
  PsBenchImport(state, bytes, "discs.eps", contours);
}

void BM_ImportEpsLoops(benchmark::State& state) {
  int contours = 0;
  const std::string bytes = PsBenchLoops(contours);
  PsBenchImport(state, bytes, "loops.eps", contours);
}
}  // namespace

int main(int argc, char** argv) {
  const bool quick = TakeBenchFlag(argc, argv, "--quick");
  for (auto* run : {benchmark::RegisterBenchmark("BM_ImportEpsDiscs", BM_ImportEpsDiscs),
                    benchmark::RegisterBenchmark("BM_ImportEpsLoops", BM_ImportEpsLoops)}) {
    run->Unit(benchmark::kMillisecond);
    if (quick)
      run->Iterations(1);
    else
      run->MinTime(2.0);
  }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return psBenchFailed ? 1 : 0;
}

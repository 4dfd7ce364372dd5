// Tracing an A4 page of 9,200 random discs and rings (about 9,700 contours) with SVG output, as the
// trace dialog does, at 300 and 600 dpi, on one thread and on one per core. With --write-pages each
// page is also written as a PBM file into TMPDIR (kolt-trace-page-<dpi>.pbm) so that
// bench/trace-vs-potrace.sh can trace it with potrace and with our command-line tracer, whole process against
// whole process.
// --quick: the 300 dpi page only, one run each; --write-pages: write the PBM files.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "bench/TraceBenchPage.h"
#include "bench/support/BenchQuick.h"
#include "document/CDW_KoltObject.h"
#include "geometry/CDW_KoltPathList.h"
#include "raster/trace/CDW_TraceBitmap4.h"
#include "raster/trace/TDW_TraceParams.h"

namespace {

// Set by --write-pages: the pages also go into TMPDIR for the side-by-side scripts.
bool gWritePages = false;

constexpr int kDiscs = 9200;

const tracebench::Page& BenchPage(int dpi) {
  static std::map<int, tracebench::Page> pages;
  auto found = pages.find(dpi);
  if (found == pages.end()) {
    found = pages.emplace(dpi, tracebench::A4Page(dpi, kDiscs)).first;
    if (gWritePages)
      tracebench::WritePbm(found->second,
                           tracebench::Folder() + "/kolt-trace-page-" + std::to_string(dpi) + ".pbm");
  }
  return found->second;
}

// threads 0: one per core.
void BM_TracePage(benchmark::State& state, int dpi, int threads) {
  const tracebench::Page& page = BenchPage(dpi);
  TDW_TraceParams settings;
  settings.writeSvgFile = 1;
  const std::string svg = tracebench::Folder() + "/kolt-trace-page.svg";
  int contours = 0;
  for (auto _ : state) {
    CDW_TraceBitmap4 tracer;
    tracer.SetThreadCount(threads);
    const int32_t code = tracer.TracePixels(page.pixels.data(), page.width, page.height, 8, page.width,
                                            CDW_FilePath(svg.c_str()), settings);
    std::unique_ptr<CDW_KoltObject> shape(tracer.GetResult());
    if (code != CDW_TraceBitmap4::kTraceOk || shape == nullptr) {
      state.SkipWithError("trace failed");
      break;
    }
    contours = shape->GetPathList()->PathCount();
  }
  state.counters["contours"] = contours;
  std::remove(svg.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  const bool quick = TakeBenchFlag(argc, argv, "--quick");
  gWritePages = TakeBenchFlag(argc, argv, "--write-pages");
  for (const int dpi : {300, 600}) {
    if (quick && dpi != 300) continue;
    for (const int threads : {1, 0}) {
      auto* bench = benchmark::RegisterBenchmark(
          ("BM_TracePage/" + std::to_string(dpi) + "dpi/" + (threads == 1 ? "1thread" : "allcores")).c_str(),
          BM_TracePage, dpi, threads);
      bench->Unit(benchmark::kMillisecond)->UseRealTime();
      if (quick) bench->Iterations(1);
    }
  }
  // The sizes above already follow --quick, so the shared run gets no --quick of its own.
  return RunBenchmarkMain(argc, argv);
}

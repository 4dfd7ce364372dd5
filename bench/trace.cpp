// Tracing pages of random discs and rings with SVG output, as the trace dialog does, on one thread
// and on one per core: A4 (9,200 discs, about 9,700 contours) at 300 dpi, and A5, A4 and A3 (as
// many discs per area) at 600 dpi. With --write-pages each page is also written as a PBM file into
// TMPDIR (kolt-trace-page-<size>-<dpi>.pbm, e.g. kolt-trace-page-a4-600.pbm) so that
// bench/trace-vs-potrace.sh can trace it with potrace and with our command-line tracer, whole
// process against whole process.
// --quick: the A4 300 dpi page only, one run each; --write-pages: write the PBM files.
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

// On A4; the other sizes hold as many per area.
constexpr int kDiscs = 9200;

struct TracePageSize {
  const char* name;  // a5, a4, a3
  double widthMm, heightMm;
};
constexpr TracePageSize kA5{"a5", 148, 210}, kA4{"a4", 210, 297}, kA3{"a3", 297, 420};

std::string TracePageName(const TracePageSize& size, int dpi) { return size.name + ("-" + std::to_string(dpi)); }

const tracebench::Page& BenchPage(const TracePageSize& size, int dpi) {
  static std::map<std::string, tracebench::Page> pages;
  const std::string name = TracePageName(size, dpi);
  auto found = pages.find(name);
  if (found == pages.end()) {
    const int discs = static_cast<int>(kDiscs * size.widthMm * size.heightMm / (210.0 * 297.0) + 0.5);
    found = pages.emplace(name, tracebench::DiscPage(size.widthMm, size.heightMm, dpi, discs)).first;
    if (gWritePages)
      tracebench::WritePbm(found->second, tracebench::Folder() + "/kolt-trace-page-" + name + ".pbm");
  }
  return found->second;
}

// threads 0: one per core.
void BM_TracePage(benchmark::State& state, const TracePageSize* size, int dpi, int threads) {
  const tracebench::Page& page = BenchPage(*size, dpi);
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
  struct Sized {
    const TracePageSize* size;
    int dpi;
  };
  for (const Sized page : {Sized{&kA4, 300}, Sized{&kA5, 600}, Sized{&kA4, 600}, Sized{&kA3, 600}}) {
    if (quick && page.dpi != 300) continue;
    for (const int threads : {1, 0}) {
      auto* bench = benchmark::RegisterBenchmark(("BM_TracePage/" + TracePageName(*page.size, page.dpi) + "dpi/" +
                                                  (threads == 1 ? "1thread" : "allcores"))
                                                     .c_str(),
                                                 BM_TracePage, page.size, page.dpi, threads);
      bench->Unit(benchmark::kMillisecond)->UseRealTime();
      if (quick) bench->Iterations(1);
    }
  }
  // The sizes above already follow --quick, so the shared run gets no --quick of its own.
  return RunBenchmarkMain(argc, argv);
}

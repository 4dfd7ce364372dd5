// Saving and opening a version-4 project with one page of 10,000 shapes (ten layers of 1,000).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <string>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "project/CDW_KoltVrunV4.h"

namespace {

void BuildPage(TDW_KoltDocument& document) {
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  for (int layer = 0; layer < 10; ++layer) {
    auto* folder = new CDW_KoltObjectGroupFolder;
    page->GetRoot()->AddChild(folder);
    for (int i = 0; i < 1000; ++i) {
      auto* shape = new CDW_KoltObjectShape;
      CDW_KoltPathList* list = shape->GetPathList();
      const double x = (i % 100) * 10.0, y = layer * 100 + (i / 100) * 10.0;
      list->MoveTo(x, y, 0);
      list->CurveTo(x + 2, y, x + 6, y + 1, x + 8, y + 4);
      list->LineTo(x + 8, y + 8);
      list->LineTo(x, y + 8);
      list->LineTo(x, y);
      list->EndPath(CDW_KoltPathList::kEndClose);
      shape->SetMatrix(TDW_Matrix3x3(), kTransformStore);
      folder->AddChild(shape);
    }
  }
}

std::string BenchFile() { return "/tmp/bench_project_" + std::to_string(::getpid()) + ".vrun4"; }

void BM_SaveProject(benchmark::State& state) {
  TDW_KoltDocument document;
  BuildPage(document);
  const std::string file = BenchFile();
  for (auto _ : state) {
    CDW_KoltVrunV4 writer;
    if (!writer.Write(CDW_FilePath(file.c_str()), &document, kVrunSaveNoPreview)) state.SkipWithError("save failed");
  }
  std::remove(file.c_str());
}
BENCHMARK(BM_SaveProject)->Unit(benchmark::kMillisecond);

void BM_OpenProject(benchmark::State& state) {
  const std::string file = BenchFile();
  {
    TDW_KoltDocument document;
    BuildPage(document);
    CDW_KoltVrunV4 writer;
    writer.Write(CDW_FilePath(file.c_str()), &document, kVrunSaveNoPreview);
  }
  for (auto _ : state) {
    TDW_KoltDocument document;
    CDW_KoltVrunV4 reader;
    if (!reader.Read(CDW_FilePath(file.c_str()), &document, 0)) state.SkipWithError("open failed");
  }
  std::remove(file.c_str());
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

}  // namespace

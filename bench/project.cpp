// Saving and opening a version-4 project with one page of 10,000 shapes (ten layers of 1,000), and
// opening the same page from a version-3 file in both of its layouts beside it.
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
#include "base/xml/CDW_XmlWriter.h"
#include "project/CDW_KoltVrunV3.h"
#include "project/CDW_KoltVrunV4.h"

namespace {

// Every benchmark here starts from the page this builds, then saves it or writes it once and reads
// it back repeatedly. The page has ten folders, each a 100 by 10 grid of closed shapes 8 units
// wide and high; shape 250 of folder 3 starts at x = 500, y = 320, and folders lie 100 units apart
// so that they don't overlap. Setup and the final removal of the file stay outside the timed
// loops. The version-2 layout is put together by hand as XML, with only the shapes coming from the
// format's own writer.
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

// The process id keeps two runs at the same time from writing the same file.
std::string BenchFile() { return "/tmp/bench_project_" + std::to_string(::getpid()) + ".vrun4"; }

void BM_SaveProject(benchmark::State& state) {
  TDW_KoltDocument document;
  BuildPage(document);
  const std::string file = BenchFile();
  // The document is built once and saved to the same path each time; only the writer is new in
  // each iteration.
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
    // The inner block frees the source document before timing starts.
    TDW_KoltDocument document;
    BuildPage(document);
    CDW_KoltVrunV4 writer;
    writer.Write(CDW_FilePath(file.c_str()), &document, kVrunSaveNoPreview);
  }
  for (auto _ : state) {
    // A new document for each read, so pages don't pile up; making and freeing it is part of the
    // time.
    TDW_KoltDocument document;
    CDW_KoltVrunV4 reader;
    if (!reader.Read(CDW_FilePath(file.c_str()), &document, 0)) state.SkipWithError("open failed");
  }
  std::remove(file.c_str());
}
BENCHMARK(BM_OpenProject)->Unit(benchmark::kMillisecond);

void BM_OpenProjectVersion3(benchmark::State& state) {
  // Added to the whole name: process 123 gives bench_project_123.vrun43.vrun3, distinct from the
  // files of the other benchmarks.
  const std::string file = BenchFile() + "3.vrun3";
  {
    TDW_KoltDocument document;
    BuildPage(document);
    CDW_KoltVrunV3 writer;
    writer.Write(CDW_FilePath(file.c_str()), &document, kVrunSaveNoPreview);
  }
  for (auto _ : state) {
    TDW_KoltDocument document;
    CDW_KoltVrunV3 reader;
    if (!reader.Read(CDW_FilePath(file.c_str()), &document, 0)) state.SkipWithError("open failed");
  }
  std::remove(file.c_str());
}
BENCHMARK(BM_OpenProjectVersion3)->Unit(benchmark::kMillisecond);

// The same page in the version-2 layout (kolt2_data, one layer per folder), which the version-3
// format reads but no longer writes: the shapes are written by its version-2-layout writers.
void BM_OpenProjectVersion2Layout(benchmark::State& state) {
  const std::string file = BenchFile() + "2.vrun3";
  {
    TDW_KoltDocument document;
    BuildPage(document);
    CDW_XmlWriter writer;
    TDW_XmlFileOptions options;
    InitXmlFileOptions(options);
    if (!writer.Open(CDW_FilePath(file.c_str()), options, true)) {
      state.SkipWithError("cannot write the file");
      return;
    }
    CDW_KoltVrunV3 layout(0);
    // WriteObject is called directly here, without Write, so the document has to be set by hand
    // first.
    layout.document = &document;
    // The elements opened in these three lines are closed in reverse order after the loop; a
    // change to one side needs the same change to the other.
    writer.WriteRaw("<koltwerk version_major=\"1\" version_minor=\"11\" product=\"koltbeam\">\n");
    writer.WriteRaw("<kolt2_data mat_wu=\"12000\" mat_hu=\"12000\" >\n<pages current=\"0\">\n");
    writer.WriteRaw("<page id=\"1\" name=\"Page\" color=\"0\" >\n<layers current=\"0\">\n");
    int layerId = 1000000;
    for (CDW_KoltObject* folder : document.PageAt(0)->GetRoot()->GetChildren()) {
      writer.WriteRaw("<layer id=\"");
      // Incremented before use, so the layers get the ids 1000001 to 1000010.
      writer << ++layerId;
      writer.WriteRaw("\" name=\"Layer\" visible=\"true\" locked=\"false\" >\n<objects>\n");
      // Each folder becomes one layer element and its children the objects in it.
      for (CDW_KoltObject* shape : folder->GetChildren()) layout.WriteObject(shape, writer);
      writer.WriteRaw("</objects>\n</layer>\n");
    }
    writer.WriteRaw("</layers>\n</page>\n</pages>\n</kolt2_data>\n</koltwerk>\n");
    // The file has to be finished before the loop below opens it.
    writer.Close();
  }
  for (auto _ : state) {
    TDW_KoltDocument document;
    CDW_KoltVrunV3 reader;
    // Success alone is not enough: a reader could accept the file and load nothing, and the time
    // would then mean little.
    if (!reader.Read(CDW_FilePath(file.c_str()), &document, 0) || document.PageCount() != 1 ||
        document.PageAt(0)->GetRoot()->GetChildCount() == 0)
      state.SkipWithError("open failed");
  }
  std::remove(file.c_str());
}
BENCHMARK(BM_OpenProjectVersion2Layout)->Unit(benchmark::kMillisecond);

}  // namespace

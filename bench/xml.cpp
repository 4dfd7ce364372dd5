// XML writing and reading of a document of about 20 MB: the memory and file writers, the document
// reader (parse and walk every element) and the streaming reader (whole file, and stopping early).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "base/CDW_FilePath.h"
#include "base/xml/CDW_XmlAttributes.h"
#include "base/xml/CDW_XmlNode.h"
#include "base/xml/CDW_XmlNodeList.h"
#include "base/xml/CDW_XmlReader.h"
#include "base/xml/CDW_XmlReaderSAX.h"
#include "base/xml/CDW_XmlWriter.h"
#include "base/xml/CDW_XmlWriterMemory.h"

namespace {

constexpr int kShapesFor20MB = 70000;  // about 20 MB of XML

// One shape element per step: a few attributes, an escaped name and a list of coordinates.
void WriteShapes(CDW_XmlWriter& writer, int shapes) {
  writer.WriteRaw("<project version=\"3\">\n<preview data=\"");
  writer.WriteBase64("preview image bytes", 19);
  writer.WriteRaw("\"/>\n");
  for (int i = 0; i < shapes; ++i) {
    writer.BeginTag("shape", false);
    writer.WriteRaw("id=\"") << i;
    writer.WriteRaw("\" name=\"");
    writer.WriteEscapedText("Form \xC4\x8D & <layer> \xE6\xBC\xA2", true);
    writer.WriteRaw("\" visible=\"") << (i % 2 == 0);
    writer.WriteRaw("\">\n<points>");
    for (int k = 0; k < 6; ++k) {
      writer << (i * 0.1 + k / 3.0) << ',' << (k * 1.0e-3 - i / 7.0) << ' ';
    }
    writer.WriteRaw("</points>\n</shape>\n");
  }
  writer.WriteRaw("</project>");
}

TDW_XmlFileOptions DefaultOptions() {
  TDW_XmlFileOptions options;
  InitXmlFileOptions(options);
  return options;
}

// A scratch folder with the 20 MB document, removed at exit.
struct Fixture {
  std::string folder;
  std::string file;
  std::string bytes;

  Fixture() {
    char pattern[] = "/tmp/kolt-bench-xml-XXXXXX";
    if (char* made = mkdtemp(pattern)) folder = made;
    file = folder + "/doc.xml";
    CDW_XmlWriterMemory writer;
    writer.OpenMemory(DefaultOptions());
    WriteShapes(writer, kShapesFor20MB);
    writer.Close();
    bytes.assign(writer.GetBuffer(), static_cast<std::size_t>(writer.GetLength()));
    if (std::FILE* out = std::fopen(file.c_str(), "wb")) {
      std::fwrite(bytes.data(), 1, bytes.size(), out);
      std::fclose(out);
    }
  }
  ~Fixture() {
    std::error_code ignored;
    if (!folder.empty()) std::filesystem::remove_all(folder, ignored);
  }
};

Fixture& Document() {
  static Fixture fixture;
  return fixture;
}

void BM_WriteMemory(benchmark::State& state) {
  std::size_t written = 0;
  for (auto _ : state) {
    CDW_XmlWriterMemory writer;
    writer.OpenMemory(DefaultOptions());
    WriteShapes(writer, kShapesFor20MB);
    writer.Close();
    written = static_cast<std::size_t>(writer.GetLength());
    benchmark::DoNotOptimize(writer.GetBuffer());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * written));
}
BENCHMARK(BM_WriteMemory)->Unit(benchmark::kMillisecond);

void BM_WriteFile(benchmark::State& state) {
  const CDW_FilePath path((Document().folder + "/written.xml").c_str());
  for (auto _ : state) {
    CDW_XmlWriter writer;
    if (!writer.Open(path, DefaultOptions(), true)) {
      state.SkipWithError("cannot create the file");
      break;
    }
    WriteShapes(writer, kShapesFor20MB);
    if (!writer.Close()) state.SkipWithError("writing failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Document().bytes.size()));
}
BENCHMARK(BM_WriteFile)->Unit(benchmark::kMillisecond);

// The memory writer's growth must stay geometric: time per byte constant as the size grows.
void BM_WriteMemoryGrowth(benchmark::State& state) {
  const auto shapes = static_cast<int>(state.range(0));
  for (auto _ : state) {
    CDW_XmlWriterMemory writer;
    writer.OpenMemory(DefaultOptions());
    WriteShapes(writer, shapes);
    writer.Close();
    benchmark::DoNotOptimize(writer.GetBuffer());
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_WriteMemoryGrowth)
    ->RangeMultiplier(4)
    ->Range(1 << 10, 1 << 18)
    ->Complexity(benchmark::oN)
    ->Unit(benchmark::kMillisecond);

// After the parse, read the attributes of the first shapes as a loader would. Only the first
// kWalkedShapes: each GetAt walks from the first child, so visiting all 70,000 would measure that
// quadratic walk instead of the reader.
constexpr int kWalkedShapes = 2000;

void WalkDocument(const CDW_XmlReader& reader, benchmark::State& state) {
  CDW_XmlNode root;
  CDW_XmlNodeList children;
  if (!reader.GetRoot(root) || !root.GetChildren(children)) {
    state.SkipWithError("no root");
    return;
  }
  double sum = 0;
  CDW_XmlNode project;
  CDW_XmlNodeList shapes;
  if (!children.GetAt(0, project) || !project.GetChildren(shapes)) return;
  CDW_XmlNode shape;
  for (int i = 0; i < shapes.GetCount() && i < kWalkedShapes; ++i) {
    if (!shapes.GetAt(i, shape)) break;
    CDW_XmlAttributes attributes;
    CDW_XmlNode id, name;
    shape.GetAttributes(attributes);
    attributes.Get("id", id);
    attributes.Get("name", name);
    sum += id.GetInt(0) + static_cast<double>(name.GetTextString().size());
  }
  benchmark::DoNotOptimize(sum);
}

void BM_ReadDocumentMemory(benchmark::State& state) {
  const std::string& bytes = Document().bytes;
  for (auto _ : state) {
    CDW_XmlReader reader;
    if (!reader.LoadMemory(bytes.data(), static_cast<int>(bytes.size()))) {
      state.SkipWithError("parse failed");
      break;
    }
    WalkDocument(reader, state);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_ReadDocumentMemory)->Unit(benchmark::kMillisecond);

void BM_ReadDocumentFile(benchmark::State& state) {
  const CDW_FilePath path(Document().file.c_str());
  for (auto _ : state) {
    CDW_XmlReader reader;
    if (!reader.LoadFile(path)) {
      state.SkipWithError("parse failed");
      break;
    }
    WalkDocument(reader, state);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Document().bytes.size()));
}
BENCHMARK(BM_ReadDocumentFile)->Unit(benchmark::kMillisecond);

// Every element start of the whole file.
void BM_ReadStreamingWholeFile(benchmark::State& state) {
  const CDW_FilePath path(Document().file.c_str());
  for (auto _ : state) {
    CDW_XmlReaderSAX reader;
    if (!reader.OpenFile(path)) {
      state.SkipWithError("cannot open");
      break;
    }
    int count = 0;
    while (reader.ReadUntil("shape")) ++count;
    if (count != kShapesFor20MB) state.SkipWithError("wrong count");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * Document().bytes.size()));
}
BENCHMARK(BM_ReadStreamingWholeFile)->Unit(benchmark::kMillisecond);

// The typical use: the preview near the start, the rest never read.
void BM_ReadStreamingPreview(benchmark::State& state) {
  const CDW_FilePath path(Document().file.c_str());
  for (auto _ : state) {
    CDW_XmlReaderSAX reader;
    reader.OpenFile(path);
    CDW_XmlReaderSAX::Record* preview = reader.ReadUntil("preview");
    int length = 0;
    std::unique_ptr<unsigned char[]> data(CDW_XmlReaderSAX::GetBase64Attribute(preview, "data", length));
    // The decoded length, not the pointer: GCC's code for DoNotOptimize of a pointer about to be
    // freed handed delete[] a stack address.
    benchmark::DoNotOptimize(length);
    if (data == nullptr || length != 19) {
      state.SkipWithError("no preview");
      break;
    }
  }
}
BENCHMARK(BM_ReadStreamingPreview)->Unit(benchmark::kMicrosecond);

}  // namespace

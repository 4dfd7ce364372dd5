// Hand-written PDF fixtures for the PDF importer's tests: numbered objects with a correct cross
// reference table, streams plain or deflated, a recorder of the interpreter's callbacks, and the
// importer run on bytes written to a temporary file.
#pragma once

#include <podofo/podofo.h>
#include <zlib.h>

#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "formats/pdf/CDW_KoltObjectImporterPdf.h"
#include "formats/pdf/TDW_PdfContentContext.h"
#include "tests/support/TempDir.h"

namespace kolt::test::pdf {

// A stream object body: the dictionary entries (without << >>) and the data, /Length added.
inline std::string Stream(const std::string& entries, const std::string& data) {
  return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

inline std::string Deflate(const std::string& data) {
  uLongf size = compressBound(data.size());
  std::string out(size, '\0');
  compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
            data.size(), 9);
  out.resize(size);
  return out;
}

inline std::string FlateStream(const std::string& entries, const std::string& data) {
  return Stream(entries + " /Filter /FlateDecode", Deflate(data));
}

// A PDF file of the object bodies, numbered from 1; object 1 must be the catalog.
inline std::string BuildPdf(const std::vector<std::string>& objects) {
  std::string out = "%PDF-1.5\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char line[24];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += line;
  }
  out += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return out;
}

// One page of 200 x 200 points: objects 1 catalog, 2 pages, 3 page, 4 content; `extra` become
// objects 5, 6, ... (refer to them as "5 0 R" and so on).
inline std::string SinglePagePdf(const std::string& content, const std::string& resources = "<< >>",
                                 const std::vector<std::string>& extra = {}, bool deflate = false) {
  std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources " + resources + " /Contents 4 0 R >>",
      deflate ? FlateStream("", content) : Stream("", content),
  };
  objects.insert(objects.end(), extra.begin(), extra.end());
  return BuildPdf(objects);
}

struct PdfObjectDeleter {
  void operator()(CDW_KoltObject* o) const {
    if (o != nullptr) o->DeleteSelf();
  }
};
using PdfObjectPtr = std::unique_ptr<CDW_KoltObject, PdfObjectDeleter>;

// Imports a page of the bytes through a temporary file.
inline PdfObjectPtr ImportPdfBytes(const std::string& bytes, int page = 0) {
  TempDir dir;
  const std::string path = dir.File("fixture.pdf");
  WriteFileBytes(path, bytes);
  CDW_KoltObjectImporterPdf importer;
  return PdfObjectPtr(importer.ImportPage(CDW_FilePath(path.c_str()), page));
}

// Every callback of the interpreter as one line of text, for comparing runs with expectations.
struct CallRecorder {
  std::vector<std::string> calls;

  static CallRecorder& Of(void* u) { return *static_cast<CallRecorder*>(u); }
  void Add(const std::string& name, std::initializer_list<double> values = {}) {
    std::ostringstream line;
    line << name;
    for (double v : values) line << ' ' << v;
    calls.push_back(line.str());
  }

  void Bind(TDW_PdfContentContext& c) {
    c.userData = this;
    c.MoveTo = [](double x, double y, void* u) { Of(u).Add("m", {x, y}); };
    c.LineTo = [](double x, double y, void* u) { Of(u).Add("l", {x, y}); };
    c.CurveTo = [](double a, double b, double d, double e, double f, double g, void* u) {
      Of(u).Add("c", {a, b, d, e, f, g});
    };
    c.Rect = [](double x, double y, double w, double h, void* u) { Of(u).Add("re", {x, y, w, h}); };
    c.ClosePath = [](void* u) { Of(u).Add("h"); };
    c.Stroke = [](void* u) { Of(u).Add("S"); };
    c.Clip = [](void* u) { Of(u).Add("W"); };
    c.Fill = [](int e, void* u) { Of(u).Add("f", {double(e)}); };
    c.EndPath = [](void* u) { Of(u).Add("n"); };
    c.FillStroke = [](int e, void* u) { Of(u).Add("B", {double(e)}); };
    c.CloseFillStroke = [](int e, void* u) { Of(u).Add("b", {double(e)}); };
    c.SetLineWidth = [](double w, void* u) { Of(u).Add("w", {w}); };
    c.SetStrokeRgb = [](double r, double g, double b, void* u) { Of(u).Add("RG", {r, g, b}); };
    c.SetFillRgb = [](double r, double g, double b, void* u) { Of(u).Add("rg", {r, g, b}); };
    c.ConcatMatrix = [](double a, double b, double cc, double d, double e, double f, void* u) {
      Of(u).Add("cm", {a, b, cc, d, e, f});
    };
    c.PushState = [](void* u) { Of(u).Add("q"); };
    c.PopState = [](void* u) { Of(u).Add("Q"); };
  }
};

// A loaded document of the bytes with the first page's resources on a context's stack, so that
// content run from memory looks names up as the page would.
struct LoadedPage {
  PoDoFo::PdfMemDocument document;
  TDW_PdfContentContext context;

  explicit LoadedPage(const std::string& bytes) {
    document.LoadFromBuffer(bytes.data(), static_cast<long>(bytes.size()));
    InitPdfContentContext(context);
    context.document = &document;
    context.resources.SetDocument(&document);
    context.nestedRunBudget = kPdfNestedRunBudget;
    context.resources.Push(document.GetPage(0)->GetResources());
  }
  ~LoadedPage() { FreePdfContentContext(context); }

  // Through the interpreter's own lexer, or the library's tokenizer with `libraryTokenizer`.
  bool Run(const std::string& content, double ox = 0, double oy = 0, bool libraryTokenizer = false) {
    if (!libraryTokenizer) return RunPdfContentBytes(context, content.data(), content.size(), ox, oy);
    PoDoFo::PdfContentsTokenizer tokenizer(content.data(), static_cast<long>(content.size()));
    return RunPdfContent(context, tokenizer, ox, oy);
  }
};

}  // namespace kolt::test::pdf

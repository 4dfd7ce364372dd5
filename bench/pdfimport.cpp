// PDF page import: an A4 page of about 10,000 closed curve contours (a traced page of discs and
// rings, filled even-odd) from a file, as the main window imports it. With KOLT_BENCH_FIXTURE_DIR
// set, the page is also written there as discs.pdf for comparison with other readers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectImage.h"
#include "formats/pdf/CDW_KoltObjectImporterPdf.h"

namespace {

// Builds a one-page PDF as a string, writes it to disk once and then times repeated imports of
// that file. DiscsPage draws the grid through AppendCircle, counts what it drew and wraps the
// content in the objects, cross-reference table and trailer a reader needs, with byte offsets
// taken while the string grows. BM_ImportPdfDiscs reports that count beside the number of contours
// found in the imported group, so a lossy import shows up as two different counters.
constexpr int kColumns = 75;
constexpr int kRows = 100;

void AppendCircle(std::string& out, double cx, double cy, double r) {
  // Distance from an end point to its control point that makes a cubic curve follow a quarter
  // circle closely; four such curves make the disc.
  const double k = 0.5522847498 * r;
  char text[512];
  // 26 numbers of at most seven characters on this page, so the text stays well under 512 bytes;
  // snprintf would cut a longer one short.
  std::snprintf(text, sizeof text,
                "%.3f %.3f m %.3f %.3f %.3f %.3f %.3f %.3f c %.3f %.3f %.3f %.3f %.3f %.3f c "
                "%.3f %.3f %.3f %.3f %.3f %.3f c %.3f %.3f %.3f %.3f %.3f %.3f c h\n",
                cx + r, cy, cx + r, cy + k, cx + k, cy + r, cx, cy + r, cx - k, cy + r, cx - r, cy + k,
                cx - r, cy, cx - r, cy - k, cx - k, cy - r, cx, cy - r, cx + k, cy - r, cx + r, cy - k,
                cx + r, cy);
  out += text;
}

// Discs and rings on a grid: every third cell a ring (two contours), the others discs.
std::string DiscsPage(int& contours) {
  std::string content = "0.1 0.1 0.1 rg\n";
  contours = 0;
  const double cellX = 595.0 / kColumns, cellY = 842.0 / kRows;
  for (int row = 0; row < kRows; ++row) {
    for (int column = 0; column < kColumns; ++column) {
      const double cx = (column + 0.5) * cellX, cy = (row + 0.5) * cellY, r = 0.4 * std::min(cellX, cellY);
      AppendCircle(content, cx, cy, r);
      ++contours;
      // 7,500 cells give 2,500 rings and 5,000 discs, 10,000 contours in all. As 75 divides by
      // three, the rings stand in the same columns in every row.
      if ((row * kColumns + column) % 3 == 0) {
        AppendCircle(content, cx, cy, r * 0.5);
        ++contours;
      }
      // One fill per cell, after both circles, so that even-odd turns the inner one into a hole.
      content += "f*\n";
    }
  }
  // Position decides the number: objects[i] is written as object i + 1, and the references 2 0 R,
  // 3 0 R and 4 0 R rely on this order.
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << >> /Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "\nendstream",
  };
  std::string out = "%PDF-1.5\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    // Taken before the object is appended, so the offset points at its "N 0 obj" line.
    offsets.push_back(out.size());
    out += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = out.size();
  out += "xref\n0 5\n0000000000 65535 f \n";
  for (std::size_t offset : offsets) {
    char line[24];
    // A table entry must be exactly 20 bytes, hence the space before the line break; with the
    // terminator it needs 21 of the 24.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    out += line;
  }
  out += "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  return out;
}

int CountContours(const CDW_KoltObject* group) {
  int count = 0;
  for (const CDW_KoltObject* child : group->GetChildren()) count += child->PathCount();
  return count;
}

void BM_ImportPdfDiscs(benchmark::State& state) {
  int contours = 0;
  const std::string bytes = DiscsPage(contours);
  const char* fixtureDir = std::getenv("KOLT_BENCH_FIXTURE_DIR");
  const std::filesystem::path folder =
      fixtureDir != nullptr ? std::filesystem::path(fixtureDir) : std::filesystem::temp_directory_path();
  const std::string path = (folder / "discs.pdf").string();
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // first import.
  std::ofstream(path, std::ios::binary) << bytes;
  int imported = 0;
  for (auto _ : state) {
    CDW_KoltObjectImporterPdf importer;
    CDW_KoltObject* group = importer.ImportPage(CDW_FilePath(path.c_str()), 0);
    if (group == nullptr) {
      state.SkipWithError("import failed");
      break;
    }
    imported = CountContours(group);
    group->DeleteSelf();
  }
  // A file in the fixture folder stays for other readers; only the temporary one is removed.
  if (fixtureDir == nullptr) std::filesystem::remove(path);
  state.counters["contours"] = imported;
  state.counters["drawn_contours"] = contours;
}
BENCHMARK(BM_ImportPdfDiscs)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

// A subpath that is only a move draws nothing in SVG (cairo writes one after every close): it must
// not come in as a one-point contour, while every drawn subpath stays as it was. Checked on path
// data made here, on cairo's own SVG and on a traced page rewritten by cairo, with rsvg-convert and
// mutool as the outside count of drawn subpaths.
#include <cairo-svg.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectShape.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "tests/formats/SvgImportSupport.h"

namespace {

using kolt::test::TempDir;
using kolt::test::svgimport::ImportSvgText;
using kolt::test::svgimport::Leaves;
using kolt::test::svgimport::SvgObjectPtr;

class SvgMoveDpi96 {
 public:
  SvgMoveDpi96() : saved_(GetSvgImportDpi()) { SetSvgImportDpi(96); }
  ~SvgMoveDpi96() { SetSvgImportDpi(saved_); }

 private:
  double saved_;
};

struct SvgMoveContour {
  bool closed;
  int anchors;
  double x, y;  // the first anchor
  bool operator==(const SvgMoveContour&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SvgMoveContour& c) {
  return out << (c.closed ? "closed " : "open ") << c.anchors << " anchors from " << c.x << "," << c.y;
}

std::vector<SvgMoveContour> SvgMoveContours(const CDW_KoltObject* object) {
  std::vector<SvgMoveContour> out;
  for (const CDW_KoltObject* leaf : Leaves(object)) {
    if (leaf->GetPathList() == nullptr) continue;
    for (const CDW_KoltPath* contour : leaf->GetPathList()->paths) {
      const CDW_KoltPathNode* first = nullptr;
      for (const CDW_KoltPathNode* node : contour->nodes) {
        if (!node->IsHandle()) {
          first = node;
          break;
        }
      }
      out.push_back({contour->closed != 0, contour->AnchorCount(), first != nullptr ? first->x : -1,
                     first != nullptr ? first->y : -1});
    }
  }
  return out;
}

// Contours of fewer than two nodes: what a lone move used to leave.
int SvgMoveSingleNodeContours(const CDW_KoltObject* object) {
  int count = 0;
  for (const CDW_KoltObject* leaf : Leaves(object)) {
    if (leaf->GetPathList() == nullptr) continue;
    for (const CDW_KoltPath* contour : leaf->GetPathList()->paths) count += contour->NodeCount() < 2 ? 1 : 0;
  }
  return count;
}

std::string SvgMoveDocument(const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"200\" height=\"200\">" + body + "</svg>";
}

TEST(SvgMoveOnlySubpath, AMoveThatNoSegmentFollowsMakesNoContour) {
  SvgMoveDpi96 dpi;
  TempDir dir;
  const SvgMoveContour triangle{true, 3, 10, 10};
  struct Case {
    const char* d;
    std::vector<SvgMoveContour> contours;
  } cases[] = {
      // cairo's form: a move back to the start after the close, at the end of the data.
      {"M10 10 L50 10 L50 50 Z M10 10", {triangle}},
      // ... and before the next subpath's own move.
      {"M10 10 L50 10 L50 50 Z M10 10 M60 60 L90 60 L90 90 Z M60 60", {triangle, {true, 3, 60, 60}}},
      // A move replaced by the next one; a relative one after a close.
      {"M5 5 M10 10 L20 20", {{false, 2, 10, 10}}},
      {"M10 10 L50 10 L50 50 Z m5 5", {triangle}},
      // A segment after a close starts at the closed subpath's start.
      {"M10 10 L50 10 L50 50 Z L10 50", {triangle, {false, 2, 10, 10}}},
      // Ends that meet still close at the next move and at the end.
      {"M10 10 L50 10 L50 50 L10 10 M10 10", {triangle}},
      {"M10 10 L50 10 L50 50 L10 10 M70 70 M60 60 L90 60 L90 90 L60 60", {triangle, {true, 3, 60, 60}}},
      // A loop of one cubic is drawn.
      {"M 72.6,130.4 C 53.7,151.5 82.6,153.4 72.6,130.4 z M 72.6,130.4", {{true, 1, 72.6, 130.4}}},
      // An arc back to its own start is left out, as its end point says.
      {"M5 5 A 10 10 0 0 1 5 5 M10 10 L50 10 L50 50 Z", {triangle}},
      // A second close ends nothing.
      {"M10 10 L50 10 L50 50 Z Z M10 10", {triangle}},
      // A move closed at once is a subpath of no length, which round caps stroke as a dot: kept.
      {"M5 5 z M10 10 L50 10 L50 50 Z", {{false, 1, 5, 5}, triangle}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d);
    SvgObjectPtr result = ImportSvgText(dir, SvgMoveDocument(std::string("<path d=\"") + c.d + "\"/>"),
                                        CDW_KoltObjectImporterSvg::kKeepPosition);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(SvgMoveContours(result.get()), c.contours);
  }
  // An element of moves alone draws nothing and goes.
  SvgObjectPtr result = ImportSvgText(
      dir,
      SvgMoveDocument("<path d=\"M5 5 M10 10 m 3 3\"/><rect x=\"10\" y=\"10\" width=\"30\" height=\"20\"/>"),
      CDW_KoltObjectImporterSvg::kKeepPosition);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(Leaves(result.get()).size(), 1u);
  EXPECT_EQ(SvgMoveSingleNodeContours(result.get()), 0);
  EXPECT_EQ(ImportSvgText(dir, SvgMoveDocument("<path d=\"M5 5 M10 10\"/>")), nullptr);
}

// ---- Against rsvg-convert and mutool ----------------------------------------------------------

bool SvgMoveToolsPresent() {
  return std::system("command -v rsvg-convert >/dev/null 2>&1 && command -v mutool >/dev/null 2>&1") == 0;
}

std::string SvgMoveRun(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[8192];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  pclose(pipe);
  return out;
}

// The drawn subpaths of the painted paths of a mutool trace: a subpath counts when a line, a
// curve or a close follows its move. A fill and a stroke of the same outline count once.
int SvgMoveTracedSubpaths(const std::string& trace) {
  int total = 0;
  std::istringstream lines(trace);
  std::string line, outline, previous;
  bool inPath = false, moved = false;
  int drawn = 0;
  while (std::getline(lines, line)) {
    if (line.find("<fill_path") != std::string::npos || line.find("<stroke_path") != std::string::npos) {
      inPath = true, moved = false, drawn = 0;
      outline.clear();
      continue;
    }
    if (line.find("</fill_path>") != std::string::npos || line.find("</stroke_path>") != std::string::npos) {
      inPath = false;
      if (outline != previous) total += drawn;
      previous = outline;
      continue;
    }
    if (!inPath) continue;
    outline += line;
    if (line.find("<moveto") != std::string::npos) {
      moved = true;
    } else if (moved &&
               (line.find("<lineto") != std::string::npos || line.find("<curveto") != std::string::npos ||
                line.find("<closepath") != std::string::npos)) {
      ++drawn;
      moved = false;
    }
  }
  return total;
}

// Contours of the visible painted shapes.
int SvgMoveImportedContours(const CDW_KoltObject* result) {
  int count = 0;
  for (const CDW_KoltObject* leaf : Leaves(result)) {
    std::int32_t fill = 0, stroke = 0;
    leaf->GetFillType(fill);
    leaf->GetStrokeType(stroke);
    if (!leaf->IsVisible() || leaf->GetPathList() == nullptr || (fill == kFillNone && stroke == kStrokeNone))
      continue;
    count += leaf->GetPathList()->PathCount();
  }
  return count;
}

// Imports the file as File > Import does and compares its contours with the subpaths that
// rsvg-convert draws into a PDF, as mutool traces them.
void SvgMoveCompareWithOracle(const std::string& svg) {
  SCOPED_TRACE(svg);
  const std::string pdf = svg + ".pdf";
  SvgMoveRun("rsvg-convert -f pdf -o '" + pdf + "' '" + svg + "' 2>/dev/null");
  const int expected =
      SvgMoveTracedSubpaths(SvgMoveRun("mutool draw -F trace -o - '" + pdf + "' 2>/dev/null"));
  ASSERT_GT(expected, 0);
  SvgMoveDpi96 dpi;
  CDW_KoltObjectImporterSvg importer;
  SvgObjectPtr result(importer.Import(CDW_FilePath(svg.c_str()), 0));
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(SvgMoveImportedContours(result.get()), expected);
  EXPECT_EQ(SvgMoveSingleNodeContours(result.get()), 0);
}

cairo_status_t SvgMoveAppend(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

std::string SvgMoveFileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Lone moves after each close, as cairo writes them.
int SvgMoveLoneMoves(const std::string& text) {
  int count = 0;
  for (std::size_t at = text.find("Z M"); at != std::string::npos; at = text.find("Z M", at + 1)) {
    double x = 0, y = 0;
    char next[2] = {0, 0};
    const int read = std::sscanf(text.c_str() + at + 3, " %lf %lf %1[^ 0-9.-]", &x, &y, next);
    if (read == 3 && (next[0] == 'M' || next[0] == '"')) ++count;
  }
  return count;
}

TEST(SvgMoveOnlySubpath, CairoWrittenShapesComeInAsTheirDrawnSubpaths) {
  if (!SvgMoveToolsPresent()) GTEST_SKIP() << "rsvg-convert or mutool missing";
  std::string text;
  cairo_surface_t* surface = cairo_svg_surface_create_for_stream(SvgMoveAppend, &text, 320, 240);
  cairo_t* cr = cairo_create(surface);
  // Two triangles in one path, a ring of two arcs, a filled and stroked square, an open stroke.
  for (int i = 0; i < 2; ++i) {
    cairo_move_to(cr, 10 + 60 * i, 10);
    cairo_line_to(cr, 50 + 60 * i, 10);
    cairo_line_to(cr, 30 + 60 * i, 50);
    cairo_close_path(cr);
  }
  cairo_fill(cr);
  cairo_arc(cr, 220, 60, 40, 0, 2 * 3.141592653589793);
  cairo_close_path(cr);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, 220, 60, 20, 0, -2 * 3.141592653589793);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.5, 0, 0.5);
  cairo_fill(cr);
  cairo_rectangle(cr, 20, 120, 60, 60);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_stroke(cr);
  cairo_move_to(cr, 120, 200);
  cairo_curve_to(cr, 150, 120, 200, 120, 230, 200);
  cairo_stroke(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  ASSERT_GT(SvgMoveLoneMoves(text), 0) << text;
  TempDir dir;
  const std::string svg = dir.File("cairo-shapes.svg");
  kolt::test::WriteFileBytes(svg, text);
  SvgMoveCompareWithOracle(svg);
}

// potrace's SVG of a generated A4 page (rings with counters and discs in rows, at 150 dpi),
// rewritten by rsvg-convert's cairo SVG output.
TEST(SvgMoveOnlySubpath, TracedPageRewrittenByCairoHasNoOnePointContours) {
  if (!SvgMoveToolsPresent() || std::system("command -v potrace >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "rsvg-convert, mutool or potrace missing";
  }
  TempDir dir;
  const int w = 1240, h = 1754;
  std::string pbm = "P4\n" + std::to_string(w) + " " + std::to_string(h) + "\n";
  const int rowBytes = (w + 7) / 8;
  std::string bits(static_cast<std::size_t>(rowBytes) * h, '\0');
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const int cx = x % 40, cy = y % 40, cell = (x / 40) + (y / 40) * 31;
      const double d = std::hypot(cx - 20.0, cy - 20.0);
      const bool ink = cell % 3 == 0 ? d < 14 && d > 7 : d < 6 + cell % 5;
      if (ink) bits[static_cast<std::size_t>(y) * rowBytes + x / 8] |= static_cast<char>(0x80 >> (x % 8));
    }
  }
  pbm += bits;
  const std::string bitmap = dir.File("page.pbm"), traced = dir.File("traced.svg"),
                    page = dir.File("cairo-page.svg");
  kolt::test::WriteFileBytes(bitmap, pbm);
  ASSERT_EQ(std::system(("potrace -s -o '" + traced + "' '" + bitmap + "'").c_str()), 0);
  ASSERT_EQ(std::system(("rsvg-convert -f svg -o '" + page + "' '" + traced + "' 2>/dev/null").c_str()), 0);
  const std::string text = SvgMoveFileText(page);
  ASSERT_GT(SvgMoveLoneMoves(text), 0);
  SvgMoveCompareWithOracle(page);
}

}  // namespace

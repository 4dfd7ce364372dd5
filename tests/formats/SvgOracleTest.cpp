// The import against two outside programs: rsvg-convert draws each SVG fixture into a PDF and
// mutool traces the PDF's painted paths. Every painted path must come in as one shape with the
// same control-point bounds (0.01 px at 96 DPI).
#include <cairo-svg.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObjectDash.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_DashStyle.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "draw/CDW_DrawContext.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "project/CDW_KoltVrunV4.h"
#include "tests/formats/SvgImportSupport.h"
#include "tests/project/ProjectTestSupport.h"

namespace {

using kolt::test::TempDir;
using kolt::test::svgimport::ImportSvgText;
using kolt::test::svgimport::NodeBox;
using kolt::test::svgimport::SvgObjectPtr;

bool SvgOracleToolsPresent() {
  return std::system("command -v rsvg-convert >/dev/null 2>&1 && command -v mutool >/dev/null 2>&1") == 0;
}

std::string SvgOracleRun(const std::string& command) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[8192];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, got);
  pclose(pipe);
  return out;
}

double SvgOracleAttribute(const std::string& line, const char* name, double fallback) {
  const std::string key = std::string(" ") + name + "=\"";
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return fallback;
  return std::strtod(line.c_str() + at + key.size(), nullptr);
}

// The control-point bounds of each painted path of the traced PDF, in px (96 per inch); a fill
// and a stroke of the same outline count once. A gradient fill is drawn as a clip of the outline
// with a shading painted through it: that clip counts as the painted outline.
std::vector<NodeBox> SvgOraclePaintedPaths(const std::string& trace) {
  std::vector<NodeBox> out;
  std::size_t start = 0;
  bool inPath = false, clipBox = false;
  NodeBox box;
  double t[6] = {1, 0, 0, 1, 0, 0};
  while (start < trace.size()) {
    std::size_t end = trace.find('\n', start);
    if (end == std::string::npos) end = trace.size();
    const std::string line = trace.substr(start, end - start);
    start = end + 1;
    if (line.find("<fill_shade") != std::string::npos) {
      if (clipBox && !box.empty()) out.push_back(box);
      clipBox = false;
      continue;
    }
    if (line.find("</clip_path>") != std::string::npos) {
      inPath = false;
      clipBox = true;
      continue;
    }
    clipBox = false;
    const bool clip = line.find("<clip_path") != std::string::npos;
    if (clip || line.find("<fill_path") != std::string::npos || line.find("<stroke_path") != std::string::npos) {
      inPath = true;
      box = NodeBox();
      const std::size_t at = line.find(" transform=\"");
      if (at != std::string::npos) {
        std::sscanf(line.c_str() + at + 12, "%lf %lf %lf %lf %lf %lf", &t[0], &t[1], &t[2], &t[3], &t[4], &t[5]);
      }
      continue;
    }
    if (line.find("</fill_path>") != std::string::npos || line.find("</stroke_path>") != std::string::npos) {
      inPath = false;
      const bool same = !out.empty() && std::abs(out.back().left - box.left) < 1e-6 &&
                        std::abs(out.back().top - box.top) < 1e-6 && std::abs(out.back().right - box.right) < 1e-6 &&
                        std::abs(out.back().bottom - box.bottom) < 1e-6;
      if (!same && !box.empty()) out.push_back(box);
      continue;
    }
    if (!inPath) continue;
    auto add = [&](const char* xn, const char* yn) {
      const double x = SvgOracleAttribute(line, xn, 1e300), y = SvgOracleAttribute(line, yn, 1e300);
      if (x == 1e300 || y == 1e300) return;
      const double px = t[0] * x + t[2] * y + t[4], py = t[1] * x + t[3] * y + t[5];
      box.Add(px * 96.0 / 72.0, py * 96.0 / 72.0);
    };
    add("x", "y");
    add("x1", "y1");
    add("x2", "y2");
    add("x3", "y3");
  }
  return out;
}

// The node bounds of each visible painted shape of the import.
std::vector<NodeBox> SvgOracleImported(const CDW_KoltObject* result) {
  std::vector<NodeBox> out;
  for (const CDW_KoltObject* leaf : kolt::test::svgimport::Leaves(result)) {
    std::int32_t fill = 0, stroke = 0;
    leaf->GetFillType(fill);
    leaf->GetStrokeType(stroke);
    if (!leaf->IsVisible() || leaf->GetKind() == kKindImage || (fill == kFillNone && stroke == kStrokeNone)) continue;
    out.push_back(kolt::test::svgimport::NodeBounds(leaf));
  }
  return out;
}

void SvgOracleSort(std::vector<NodeBox>& boxes) {
  std::sort(boxes.begin(), boxes.end(), [](const NodeBox& a, const NodeBox& b) {
    if (std::abs(a.left - b.left) > 0.05) return a.left < b.left;
    if (std::abs(a.top - b.top) > 0.05) return a.top < b.top;
    if (std::abs(a.right - b.right) > 0.05) return a.right < b.right;
    return a.bottom < b.bottom;
  });
}

// Imports the file at the SVG DPI (96 unless given), keeping its position, and compares with the
// oracle's drawing. pageScale: what the DPI makes of the whole drawing (96 / DPI for a root in px
// without a view box; 1 when the root's units and view box fix its size).
void SvgOracleCompare(const TempDir& dir, const std::string& name, const std::string& text, double tolerance = 0.01,
                      double dpi = 96, double pageScale = 1) {
  SCOPED_TRACE(name + " at " + std::to_string(dpi) + " DPI");
  const std::string svg = dir.File(name + ".svg"), pdf = dir.File(name + ".pdf");
  kolt::test::WriteFileBytes(svg, text);
  SvgOracleRun("rsvg-convert -f pdf -o '" + pdf + "' '" + svg + "' 2>/dev/null");
  std::vector<NodeBox> expected = SvgOraclePaintedPaths(SvgOracleRun("mutool draw -F trace -o - '" + pdf + "' 2>/dev/null"));
  ASSERT_FALSE(expected.empty()) << "the oracle drew nothing for " << text;
  for (NodeBox& box : expected) {
    box.left *= pageScale, box.top *= pageScale, box.right *= pageScale, box.bottom *= pageScale;
  }

  const double saved = GetSvgImportDpi();
  SetSvgImportDpi(dpi);
  CDW_KoltObjectImporterSvg importer;
  SvgObjectPtr result(importer.Import(CDW_FilePath(svg.c_str()), CDW_KoltObjectImporterSvg::kKeepPosition));
  SetSvgImportDpi(saved);
  ASSERT_NE(result, nullptr);
  std::vector<NodeBox> actual = SvgOracleImported(result.get());
  SvgOracleSort(expected);
  SvgOracleSort(actual);
  ASSERT_EQ(actual.size(), expected.size()) << text;
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE("path " + std::to_string(i));
    EXPECT_NEAR(actual[i].left, expected[i].left, tolerance);
    EXPECT_NEAR(actual[i].top, expected[i].top, tolerance);
    EXPECT_NEAR(actual[i].right, expected[i].right, tolerance);
    EXPECT_NEAR(actual[i].bottom, expected[i].bottom, tolerance);
  }
  // The whole group against the whole drawing.
  NodeBox all, drawn;
  for (const NodeBox& box : actual) all.Add(box);
  for (const NodeBox& box : expected) drawn.Add(box);
  EXPECT_NEAR(all.left, drawn.left, tolerance);
  EXPECT_NEAR(all.top, drawn.top, tolerance);
  EXPECT_NEAR(all.right, drawn.right, tolerance);
  EXPECT_NEAR(all.bottom, drawn.bottom, tolerance);
}

std::string SvgOracleDocument(const std::string& root, const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " + root + ">" +
         body + "</svg>";
}

TEST(SvgOracle, HandMadeFixtures) {
  if (!SvgOracleToolsPresent()) GTEST_SKIP() << "rsvg-convert or mutool missing";
  TempDir dir;
  struct Case {
    const char* name;
    std::string text;
  } cases[] = {
      {"shapes", SvgOracleDocument("width=\"300\" height=\"200\"",
                                   "<rect x=\"10\" y=\"20\" width=\"50\" height=\"30\"/>"
                                   "<circle cx=\"100\" cy=\"50\" r=\"20\" fill=\"red\" stroke=\"blue\"/>"
                                   "<ellipse cx=\"200\" cy=\"60\" rx=\"30\" ry=\"10\" fill=\"none\" stroke=\"black\"/>"
                                   "<line x1=\"5\" y1=\"150\" x2=\"95\" y2=\"190\" stroke=\"green\"/>"
                                   "<rect x=\"150\" y=\"120\" width=\"60\" height=\"40\" rx=\"8\" ry=\"12\"/>")},
      {"paths", SvgOracleDocument("width=\"300\" height=\"200\"",
                                  "<path d=\"M10 10 h50 v30 h-50 z m70 0 l20 30 l20 -30 z\"/>"
                                  "<path d=\"M10 100 C 20 60 60 60 70 100 S 120 140 130 100\" fill=\"none\" stroke=\"black\"/>"
                                  "<path d=\"M150 100 Q 175 50 200 100 T 250 100\" fill=\"none\" stroke=\"black\"/>"
                                  "<polygon points=\"200,10 250,40 220,60\"/>"
                                  "<polyline points=\"10,150 40,180 70,150 100,180\" fill=\"none\" stroke=\"red\"/>")},
      {"transforms", SvgOracleDocument("width=\"400\" height=\"300\"",
                                       "<g transform=\"translate(50 40) rotate(30)\">"
                                       "<rect width=\"40\" height=\"20\"/>"
                                       "<g transform=\"scale(1.5 0.5) skewX(20)\"><circle cx=\"60\" cy=\"60\" r=\"15\"/></g></g>"
                                       "<path transform=\"matrix(0.8 0.3 -0.2 1.1 200 50)\" d=\"M0 0 L60 0 L30 50 Z\"/>")},
      {"uses and symbols", SvgOracleDocument("width=\"300\" height=\"200\"",
                                             "<defs><path id=\"tri\" d=\"M0 0 L20 0 L10 15 Z\"/></defs>"
                                             "<use xlink:href=\"#tri\" x=\"10\" y=\"10\"/>"
                                             "<use xlink:href=\"#tri\" transform=\"translate(100 50) rotate(45)\"/>"
                                             "<symbol id=\"s\"><rect width=\"10\" height=\"10\"/></symbol>"
                                             "<use xlink:href=\"#s\" x=\"200\" y=\"100\"/>")},
      {"millimetres with a view box", SvgOracleDocument("width=\"100mm\" height=\"50mm\" viewBox=\"0 0 200 100\"",
                                                        "<rect x=\"20\" y=\"10\" width=\"100\" height=\"50\"/>"
                                                        "<circle cx=\"150\" cy=\"50\" r=\"30\" fill=\"none\" stroke=\"black\"/>")},
      {"view box with an origin", SvgOracleDocument("width=\"200\" height=\"100\" viewBox=\"-20 -10 100 50\"",
                                                    "<rect x=\"0\" y=\"0\" width=\"40\" height=\"20\"/>")},
      {"style sheet and hidden elements",
       SvgOracleDocument("width=\"200\" height=\"100\"",
                         "<style type=\"text/css\">.a { fill: #336699; stroke: none }</style>"
                         "<rect class=\"a\" x=\"10\" y=\"10\" width=\"30\" height=\"30\"/>"
                         "<rect style=\"fill:none;stroke:black\" x=\"60\" y=\"10\" width=\"30\" height=\"30\"/>"
                         "<rect visibility=\"hidden\" x=\"100\" y=\"10\" width=\"30\" height=\"30\"/>"
                         "<g display=\"none\"><rect x=\"140\" y=\"10\" width=\"30\" height=\"30\"/></g>"
                         "<rect fill=\"none\" x=\"10\" y=\"50\" width=\"30\" height=\"30\"/>")},
  };
  for (const Case& c : cases) SvgOracleCompare(dir, c.name, c.text);
}

// Lengths in mm, cm, in, pt, pc and px keep their CSS ratio to plain user units (96 to the inch)
// at every SVG DPI: a flag whose band and emblem are placed in millimetres and inches over a field
// in user units, under a scale, and an editor's drawing in millimetres on a page in millimetres.
TEST(SvgOracle, LengthsWithUnitsAtEveryDpi) {
  if (!SvgOracleToolsPresent()) GTEST_SKIP() << "rsvg-convert or mutool missing";
  TempDir dir;
  const std::string flag = SvgOracleDocument(
      "width=\"996\" height=\"499\"",
      "<g id=\"flag\" transform=\"scale(0.8)\">"
      "<rect id=\"field\" width=\"996\" height=\"499\" fill=\"#006aa7\"/>"
      "<rect id=\"band\" x=\"100mm\" width=\"100mm\" height=\"499\" fill=\"#fecc00\"/>"
      "<rect id=\"bar\" y=\"2.5in\" width=\"996\" height=\"72pt\" fill=\"#fecc00\"/>"
      "<circle id=\"emblem\" cx=\"15cm\" cy=\"3in\" r=\"4pc\" fill=\"#c8102e\" stroke=\"#ffffff\" "
      "stroke-width=\"1.5mm\"/>"
      "</g>");
  const std::string drawing =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n"
      "<svg width=\"210mm\" height=\"148mm\" viewBox=\"0 0 793.70079 559.37008\" version=\"1.1\" id=\"svg8\"\n"
      "   xmlns:inkscape=\"http://www.inkscape.org/namespaces/inkscape\"\n"
      "   xmlns:sodipodi=\"http://sodipodi.sourceforge.net/DTD/sodipodi-0.dtd\"\n"
      "   xmlns:xlink=\"http://www.w3.org/1999/xlink\" xmlns=\"http://www.w3.org/2000/svg\">\n"
      "  <sodipodi:namedview id=\"base\" pagecolor=\"#ffffff\" inkscape:document-units=\"mm\"/>\n"
      "  <defs id=\"defs2\"><path id=\"star\" d=\"M 0,-20 L 6,-6 20,-6 9,3 13,18 0,9 -13,18 -9,3 -20,-6 -6,-6 Z\"/>"
      "</defs>\n"
      "  <g inkscape:label=\"Layer 1\" inkscape:groupmode=\"layer\" id=\"layer1\" transform=\"translate(12,8)\">\n"
      "    <rect style=\"fill:#e6e6e6;stroke:#000000;stroke-width:0.5mm\" id=\"card\" x=\"1cm\" y=\"0.5in\"\n"
      "       width=\"120mm\" height=\"216pt\" rx=\"3mm\" ry=\"3mm\"/>\n"
      "    <circle style=\"fill:#ff6600\" id=\"sun\" cx=\"150mm\" cy=\"3cm\" r=\"6pc\"/>\n"
      "    <ellipse style=\"fill:none;stroke:#0000ff;stroke-width:1pt\" id=\"lake\" cx=\"60mm\" cy=\"90mm\"\n"
      "       rx=\"1in\" ry=\"10mm\"/>\n"
      "    <line style=\"stroke:#008000;stroke-width:2px\" id=\"rule\" x1=\"10px\" y1=\"120mm\" x2=\"18cm\"\n"
      "       y2=\"120mm\"/>\n"
      "    <use xlink:href=\"#star\" id=\"use1\" x=\"170mm\" y=\"1in\" style=\"fill:#aa0000\"/>\n"
      "  </g>\n"
      "</svg>\n";
  for (const double dpi : {72.0, 96.0, 300.0}) {
    SvgOracleCompare(dir, "flag", flag, 0.01, dpi, 96.0 / dpi);
    SvgOracleCompare(dir, "drawing in millimetres", drawing, 0.01, dpi, 1.0);
  }
}

// The dash lengths of each dashed painted path of the traced PDF, in px (96 per inch), with the
// control-point bounds of its path.
struct SvgOracleDashed {
  NodeBox box;
  std::vector<double> lengths;
};

std::vector<SvgOracleDashed> SvgOracleDrawnDashes(const std::string& trace) {
  std::vector<SvgOracleDashed> out;
  std::istringstream lines(trace);
  std::string line;
  bool inPath = false;
  double t[6] = {1, 0, 0, 1, 0, 0};
  while (std::getline(lines, line)) {
    if (line.find("<stroke_path") != std::string::npos) {
      const std::size_t dash = line.find(" dash=\"");
      inPath = dash != std::string::npos;
      if (!inPath) continue;
      const std::size_t at = line.find(" transform=\"");
      if (at != std::string::npos) {
        std::sscanf(line.c_str() + at + 12, "%lf %lf %lf %lf %lf %lf", &t[0], &t[1], &t[2], &t[3], &t[4], &t[5]);
      }
      const double scale = std::sqrt(std::abs(t[0] * t[3] - t[1] * t[2])) * 96.0 / 72.0;
      SvgOracleDashed entry;
      std::istringstream values(line.substr(dash + 7, line.find('"', dash + 7) - dash - 7));
      for (double v = 0; values >> v;) entry.lengths.push_back(v * scale);
      out.push_back(entry);
      continue;
    }
    if (line.find("</stroke_path>") != std::string::npos) {
      inPath = false;
      continue;
    }
    if (!inPath) continue;
    for (const auto& [xn, yn] : {std::pair{"x", "y"}, {"x1", "y1"}, {"x2", "y2"}, {"x3", "y3"}}) {
      const double x = SvgOracleAttribute(line, xn, 1e300), y = SvgOracleAttribute(line, yn, 1e300);
      if (x == 1e300 || y == 1e300) continue;
      out.back().box.Add((t[0] * x + t[2] * y + t[4]) * 96.0 / 72.0, (t[1] * x + t[3] * y + t[5]) * 96.0 / 72.0);
    }
  }
  return out;
}

// Dash lengths go through the scale of the geometry they dash (view box, groups, the element's
// own transform): a folding template of 4 inches on a view box of 40 units, with dashed fold lines
// in user units and in millimetres, and a drawing in px with a rotated, scaled dashed path.
TEST(SvgOracle, DashesScaleWithTheirGeometry) {
  if (!SvgOracleToolsPresent()) GTEST_SKIP() << "rsvg-convert or mutool missing";
  TempDir dir;
  struct Case {
    const char* name;
    std::string text;
    double dpi;
  } cases[] = {
      {"folding template",
       SvgOracleDocument("width=\"4in\" height=\"4in\" viewBox=\"0 0 40 40\"",
                         "<rect id=\"cut\" x=\"5\" y=\"5\" width=\"30\" height=\"30\" fill=\"none\" stroke=\"#000\" "
                         "stroke-width=\"0.2\"/>"
                         "<g id=\"folds\" stroke=\"#000\" stroke-width=\"0.2\" fill=\"none\">"
                         "<line id=\"fold1\" x1=\"5\" y1=\"15\" x2=\"35\" y2=\"15\" stroke-dasharray=\"2,1\"/>"
                         "<line id=\"fold2\" x1=\"5\" y1=\"25\" x2=\"35\" y2=\"25\" stroke-dasharray=\"1mm, 0.5mm\"/>"
                         "<path id=\"fold3\" transform=\"scale(0.5)\" d=\"M 20,60 H 50 V 66\" "
                         "style=\"stroke-dasharray:3 1.5 0.75 1.5\"/>"
                         "</g>"),
       72},
      {"drawing in px",
       SvgOracleDocument("width=\"400\" height=\"300\"",
                         "<g transform=\"translate(200 40) rotate(30) scale(2)\">"
                         "<path d=\"M 0,0 C 20,10 40,10 60,0\" fill=\"none\" stroke=\"#336699\" "
                         "stroke-dasharray=\"5 3 1\"/></g>"),
       96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string svg = dir.File("dashes.svg"), pdf = dir.File("dashes.pdf");
    kolt::test::WriteFileBytes(svg, c.text);
    SvgOracleRun("rsvg-convert -f pdf -o '" + pdf + "' '" + svg + "' 2>/dev/null");
    std::vector<SvgOracleDashed> expected =
        SvgOracleDrawnDashes(SvgOracleRun("mutool draw -F trace -o - '" + pdf + "' 2>/dev/null"));
    ASSERT_FALSE(expected.empty()) << "the oracle drew no dashes";

    const double saved = GetSvgImportDpi();
    SetSvgImportDpi(c.dpi);
    CDW_KoltObjectImporterSvg importer;
    SvgObjectPtr result(importer.Import(CDW_FilePath(svg.c_str()), CDW_KoltObjectImporterSvg::kKeepPosition));
    SetSvgImportDpi(saved);
    ASSERT_NE(result, nullptr);
    std::vector<SvgOracleDashed> actual;
    for (const CDW_KoltObject* leaf : kolt::test::svgimport::Leaves(result.get())) {
      const TDW_DashStyle* dash = leaf->GetCustomStroke();
      if (dash == nullptr) continue;
      SvgOracleDashed entry{kolt::test::svgimport::NodeBounds(leaf), {}};
      for (int i = 0; i < dash->GetCount(); ++i) entry.lengths.push_back(dash->GetLength(i));
      actual.push_back(entry);
    }
    auto byBox = [](const SvgOracleDashed& a, const SvgOracleDashed& b) {
      if (std::abs(a.box.left - b.box.left) > 0.05) return a.box.left < b.box.left;
      return a.box.top < b.box.top;
    };
    std::sort(expected.begin(), expected.end(), byBox);
    std::sort(actual.begin(), actual.end(), byBox);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
      SCOPED_TRACE("dashed path " + std::to_string(i));
      EXPECT_NEAR(actual[i].box.left, expected[i].box.left, 0.01);
      EXPECT_NEAR(actual[i].box.top, expected[i].box.top, 0.01);
      ASSERT_EQ(actual[i].lengths.size(), expected[i].lengths.size());
      for (std::size_t k = 0; k < actual[i].lengths.size(); ++k) {
        EXPECT_NEAR(actual[i].lengths[k], expected[i].lengths[k], 0.01) << "length " << k;
      }
    }
  }
}

// Where the first dash along row y ends, scanning from column x0 to the right: the first column
// less than half inked after one at least half inked; -1 when there is none.
int SvgOracleFirstDashEnd(const CDW_Image& image, int y, int x0) {
  return kolt::test::svgimport::FirstDashEnd(image, y, x0, 128);
}

// The dashed leaf of an imported or reopened tree.
CDW_KoltObject* SvgOracleDashedLeaf(CDW_KoltObject* tree) {
  for (const CDW_KoltObject* leaf : kolt::test::svgimport::Leaves(tree)) {
    if (leaf->GetCustomStroke() != nullptr) return const_cast<CDW_KoltObject*>(leaf);
  }
  return nullptr;
}

// The object drawn by the program on white at one pixel per document unit (96 per inch), with
// the stroke width the SVG gives, so that both pictures ink the same rows.
std::unique_ptr<CDW_Image> SvgOracleDrawnByUs(CDW_KoltObject& object, int size, double strokeWidth) {
  object.SetStrokeWidth(strokeWidth);
  CDW_DrawContext context;
  if (!context.Create(size, size, CDW_DrawContext::kKindImage)) return nullptr;
  context.FillAll(0xFFFFFF);
  DrawOutline(object, context, kDrawStroke | kDrawFill | kDrawChildren, 0, 0);
  return std::unique_ptr<CDW_Image>(context.ToImage());
}

// The end of the first dash of the cut path's pieces along row y (the piece that starts
// leftmost there), or -1.
double SvgOracleFirstCutDashEnd(const CDW_KoltObject& dashes, double y) {
  double start = 1e300, end = -1;
  for (const CDW_KoltPath* piece : dashes.GetPathList()->paths) {
    if (piece->nodes.size() < 2 || std::abs(piece->nodes.front()->y - y) > 0.01) continue;
    if (piece->nodes.front()->x < start) start = piece->nodes.front()->x, end = piece->nodes.back()->x;
  }
  return end;
}

// A dash offset goes through the scale of the geometry it dashes, as the lengths do: a template
// of 4 inches on a view box of 40 units, a 30-unit line dashed 2,1 with an offset as attribute and
// as style, negative, and in a unit, and a path of two such lines that takes its offset from its
// group (each subpath starts at the offset). rsvg-convert's picture at 96 DPI and the program's
// drawing of the import at 96 pixels per inch must end the first dash of each line in the same
// column; so must the cut path of the dashes, and the drawing of the project saved and opened again.
TEST(SvgOracle, DashOffsetsAsDrawn) {
  if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0) GTEST_SKIP() << "rsvg-convert missing";
  TempDir dir;
  constexpr int kSize = 384;        // 4 inches at 96 pixels per inch
  constexpr double kPerUnit = 9.6;  // pixels per view box unit
  constexpr int kLineStart = 48;    // x = 5
  const std::string line = "<line x1=\"5\" y1=\"20\" x2=\"35\" y2=\"20\" stroke=\"#000\" stroke-width=\"2\" "
                           "stroke-dasharray=\"2,1\" ";
  struct Case {
    const char* name;
    std::string body;
    std::vector<int> rows;  // of the lines: y = 20 and y = 30
  } cases[] = {
      {"half a unit", line + "stroke-dashoffset=\"0.5\"/>", {192}},
      {"one and a half units in the style", line + "style=\"stroke-dashoffset:1.5\"/>", {192}},
      {"negative", line + "stroke-dashoffset=\"-0.5\"/>", {192}},
      {"in inches", line + "style=\"stroke-dashoffset:0.1in\"/>", {192}},
      {"two subpaths, offset from the group",
       "<g stroke-dashoffset=\"1.5\"><path d=\"M 5,20 H 35 M 5,30 H 35\" fill=\"none\" stroke=\"#000\" "
       "stroke-width=\"2\" stroke-dasharray=\"2 1\"/></g>",
       {192, 288}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string svg = dir.File("offset.svg"), png = dir.File("offset.png");
    kolt::test::WriteFileBytes(svg, SvgOracleDocument("width=\"4in\" height=\"4in\" viewBox=\"0 0 40 40\"", c.body));
    std::remove(png.c_str());
    ASSERT_EQ(std::system(("rsvg-convert -d 96 -p 96 -b white -f png -o '" + png + "' '" + svg + "'").c_str()), 0);
    CDW_ImagePng drawn;
    ASSERT_TRUE(drawn.LoadPngFile(CDW_FilePath(png.c_str())));
    ASSERT_EQ(drawn.GetWidth(), kSize);
    std::vector<int> expected;
    for (const int row : c.rows) {
      expected.push_back(SvgOracleFirstDashEnd(drawn, row, kLineStart - 2));
      ASSERT_GT(expected.back(), kLineStart) << "the oracle drew no dash on row " << row;
    }

    const double saved = GetSvgImportDpi();
    SetSvgImportDpi(96);
    CDW_KoltObjectImporterSvg importer;
    SvgObjectPtr result(importer.Import(CDW_FilePath(svg.c_str()), CDW_KoltObjectImporterSvg::kKeepPosition));
    SetSvgImportDpi(saved);
    ASSERT_NE(result, nullptr);
    CDW_KoltObject* dashed = SvgOracleDashedLeaf(result.get());
    ASSERT_NE(dashed, nullptr);
    std::unique_ptr<CDW_Image> ours = SvgOracleDrawnByUs(*dashed, kSize, 2 * kPerUnit);
    ASSERT_NE(ours, nullptr);
    // The cut path: its first dash on each line ends where the drawn one does.
    std::unique_ptr<CDW_KoltObject, kolt::test::svgimport::SvgObjectDeleter> dashes(BuildDashObject(*dashed));
    ASSERT_NE(dashes, nullptr);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      SCOPED_TRACE("row " + std::to_string(c.rows[i]));
      EXPECT_NEAR(SvgOracleFirstDashEnd(*ours, c.rows[i], kLineStart - 2), expected[i], 1) << "drawn";
      EXPECT_NEAR(SvgOracleFirstCutDashEnd(*dashes, c.rows[i]), expected[i], 1) << "cut";
    }

    // Saved in a project and opened again, the line draws the same.
    const std::string project = dir.File("offset.vrun4");
    {
      TDW_KoltDocument document;
      auto* page = new TDW_KoltPage(&document);
      document.AddPage(page);
      ASSERT_TRUE(page->AddObject(result.release(), 1, nullptr));
      projecttest::SaveCurrentVersion(document, project);
    }
    TDW_KoltDocument reopened;
    CDW_KoltVrunV4 reader;
    ASSERT_TRUE(reader.Read(CDW_FilePath(project.c_str()), &reopened, 0));
    CDW_KoltObject* back = SvgOracleDashedLeaf(projecttest::FirstTopObject(reopened));
    ASSERT_NE(back, nullptr);
    std::unique_ptr<CDW_Image> again = SvgOracleDrawnByUs(*back, kSize, 2 * kPerUnit);
    ASSERT_NE(again, nullptr);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_NEAR(SvgOracleFirstDashEnd(*again, c.rows[i], kLineStart - 2), expected[i], 1)
          << "reopened, row " << c.rows[i];
    }
  }
}

cairo_status_t SvgOracleAppend(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

TEST(SvgOracle, CairoWrittenFixture) {
  if (!SvgOracleToolsPresent()) GTEST_SKIP() << "rsvg-convert or mutool missing";
  std::string text;
  cairo_surface_t* surface = cairo_svg_surface_create_for_stream(SvgOracleAppend, &text, 320, 240);
  cairo_t* cr = cairo_create(surface);
  cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
  cairo_rectangle(cr, 10, 10, 80, 50);
  cairo_fill(cr);
  cairo_arc(cr, 160, 60, 40, 0, 2 * 3.141592653589793);
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 2);
  cairo_stroke(cr);
  cairo_save(cr);
  cairo_translate(cr, 220, 150);
  cairo_rotate(cr, 0.5);
  cairo_move_to(cr, 0, 0);
  cairo_curve_to(cr, 20, -40, 60, -40, 80, 0);
  cairo_line_to(cr, 40, 50);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0, 0.6, 0);
  cairo_fill(cr);
  cairo_restore(cr);
  // A ring: two contours of one path.
  cairo_new_path(cr);
  cairo_arc(cr, 70, 170, 40, 0, 2 * 3.141592653589793);
  cairo_new_sub_path(cr);
  cairo_arc_negative(cr, 70, 170, 20, 0, -2 * 3.141592653589793);
  cairo_set_source_rgb(cr, 0.5, 0, 0.5);
  cairo_fill(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  ASSERT_NE(text.find("<svg"), std::string::npos);
  TempDir dir;
  SvgOracleCompare(dir, "cairo", text);
}

// cairo's SVG surface with what it writes for clips, gradients, text (glyph outlines drawn
// through uses) and pictures.
TEST(SvgOracle, CairoClipsGradientsTextAndPictures) {
  if (!SvgOracleToolsPresent()) GTEST_SKIP() << "rsvg-convert or mutool missing";
  std::string text;
  cairo_surface_t* surface = cairo_svg_surface_create_for_stream(SvgOracleAppend, &text, 400, 300);
  cairo_t* cr = cairo_create(surface);
  // A gradient-filled rectangle and a gradient-filled disc.
  cairo_pattern_t* linear = cairo_pattern_create_linear(10, 0, 150, 0);
  cairo_pattern_add_color_stop_rgb(linear, 0, 1, 0, 0);
  cairo_pattern_add_color_stop_rgb(linear, 1, 0, 0, 1);
  cairo_set_source(cr, linear);
  cairo_rectangle(cr, 10, 10, 140, 60);
  cairo_fill(cr);
  cairo_pattern_t* radial = cairo_pattern_create_radial(250, 60, 5, 250, 60, 45);
  cairo_pattern_add_color_stop_rgb(radial, 0, 1, 1, 0);
  cairo_pattern_add_color_stop_rgb(radial, 1, 0, 0.5, 0);
  cairo_set_source(cr, radial);
  cairo_arc(cr, 250, 60, 45, 0, 2 * 3.141592653589793);
  cairo_fill(cr);
  cairo_pattern_destroy(linear);
  cairo_pattern_destroy(radial);
  // A clipped triangle: the clip is no painted outline.
  cairo_save(cr);
  cairo_rectangle(cr, 20, 120, 100, 60);
  cairo_clip(cr);
  cairo_move_to(cr, 10, 110);
  cairo_line_to(cr, 110, 150);
  cairo_line_to(cr, 40, 170);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0.2, 0.3, 0.4);
  cairo_fill(cr);
  cairo_restore(cr);
  // Text, as glyph outlines.
  cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 28);
  cairo_move_to(cr, 150, 200);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_show_text(cr, "Kolt");
  // A picture.
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 6);
  cairo_t* pc = cairo_create(picture);
  cairo_set_source_rgb(pc, 0.8, 0.1, 0.1);
  cairo_paint(pc);
  cairo_destroy(pc);
  cairo_set_source_surface(cr, picture, 300, 220);
  cairo_paint(cr);
  cairo_surface_destroy(picture);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  ASSERT_NE(text.find("Gradient"), std::string::npos);
  ASSERT_NE(text.find("clip"), std::string::npos);
  TempDir dir;
  SvgOracleCompare(dir, "cairo-rich", text, 0.05);
}

// potrace's SVG of a generated bitmap: rings and a disc, traced into curves under potrace's
// own group transform.
TEST(SvgOracle, PotraceTracedBitmap) {
  if (!SvgOracleToolsPresent() || std::system("command -v potrace >/dev/null 2>&1") != 0) {
    GTEST_SKIP() << "rsvg-convert, mutool or potrace missing";
  }
  TempDir dir;
  const int w = 240, h = 160;
  std::string pbm = "P1\n" + std::to_string(w) + " " + std::to_string(h) + "\n";
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const double d1 = std::hypot(x - 60.0, y - 80.0), d2 = std::hypot(x - 170.0, y - 70.0);
      const bool ink = (d1 < 50 && d1 > 25) || d2 < 35 || (x > 120 && x < 230 && y > 125 && y < 150);
      pbm += ink ? "1 " : "0 ";
    }
    pbm += "\n";
  }
  const std::string bitmap = dir.File("page.pbm"), traced = dir.File("traced.svg");
  kolt::test::WriteFileBytes(bitmap, pbm);
  ASSERT_EQ(std::system(("potrace -s -o '" + traced + "' '" + bitmap + "'").c_str()), 0);
  std::ifstream in(traced, std::ios::binary);
  std::ostringstream textOf;
  textOf << in.rdbuf();
  SvgOracleCompare(dir, "potrace", textOf.str(), 0.05);
}

// Drawings of a package the dependency script installs: scalable icons of the Adwaita theme
// (adwaita-icon-theme), read where the package puts them. They are every eighth in name order of
// the theme's drawings that use none of what the import leaves out on purpose (text on a path,
// masks, filters, markers, patterns, pictures), which reaches nearly every folder of the theme. A
// missing one fails the test: the script guarantees them.
struct SvgOracleIconFolder {
  const char* folder;
  std::vector<const char*> icons;
};

const std::vector<SvgOracleIconFolder>& SvgOracleInstalledIcons() {
  static const std::vector<SvgOracleIconFolder> icons = {
      {"actions",
       {"action-unavailable-symbolic.svg",
        "call-stop-symbolic.svg",
        "document-open-symbolic.svg",
        "document-save-as-symbolic.svg",
        "edit-cut-symbolic.svg",
        "edit-select-symbolic.svg",
        "format-indent-less-symbolic-rtl.svg",
        "format-justify-right-symbolic.svg",
        "format-text-rich-symbolic.svg",
        "go-jump-rtl-symbolic.svg",
        "go-previous-symbolic.svg",
        "list-add-symbolic.svg",
        "mail-message-new-symbolic.svg",
        "mark-location-symbolic.svg",
        "media-seek-forward-symbolic-rtl.svg",
        "object-flip-vertical-symbolic.svg",
        "sidebar-show-right-symbolic-rtl.svg",
        "system-reboot-symbolic.svg",
        "tools-check-spelling-symbolic.svg",
        "view-grid-symbolic.svg",
        "view-list-symbolic-rtl.svg",
        "view-pin-symbolic.svg",
        "view-sort-descending-symbolic-rtl.svg"}},
      {"categories",
       {"applications-games-symbolic.svg", "emoji-flags-symbolic.svg", "preferences-other-symbolic.svg"}},
      {"devices",
       {"audio-speakers-rtl-symbolic.svg", "bluetooth-symbolic.svg", "drive-harddisk-ieee1394-symbolic.svg",
        "input-dialpad-symbolic.svg", "media-optical-bd-symbolic.svg", "modem-symbolic.svg",
        "phone-old-symbolic.svg", "uninterruptible-power-supply-symbolic.svg"}},
      {"emblems", {"emblem-music-symbolic.svg"}},
      {"emotes",
       {"face-angel-symbolic.svg", "face-kiss-symbolic.svg", "face-smile-big-symbolic.svg",
        "face-yawn-symbolic.svg"}},
      {"legacy",
       {"battery-empty-charging-symbolic.svg", "battery-low-symbolic.svg",
        "preferences-desktop-accessibility-symbolic.svg", "preferences-desktop-remote-desktop-symbolic.svg",
        "preferences-system-parental-controls-symbolic.svg", "text-editor-symbolic.svg"}},
      {"mimetypes", {"application-x-executable-symbolic.svg", "video-x-generic-symbolic.svg"}},
      {"places", {"folder-download-symbolic.svg", "folder-videos-symbolic.svg"}},
      {"status",
       {"airplane-mode-symbolic.svg",
        "audio-volume-low-symbolic-rtl.svg",
        "audio-volume-overamplified-rtl-symbolic.svg",
        "battery-level-10-charging-symbolic.svg",
        "battery-level-40-charging-symbolic.svg",
        "battery-level-80-charging-symbolic.svg",
        "bluetooth-disconnected-symbolic.svg",
        "changes-prevent-symbolic.svg",
        "dialog-information-symbolic.svg",
        "image-loading-symbolic.svg",
        "mail-replied-symbolic-rtl.svg",
        "microphone-hardware-disabled-symbolic.svg",
        "network-cellular-5g-symbolic.svg",
        "network-cellular-edge-symbolic.svg",
        "network-cellular-no-route-symbolic.svg",
        "network-cellular-signal-good-symbolic-rtl.svg",
        "network-cellular-signal-weak-rtl-symbolic.svg",
        "network-receive-symbolic.svg",
        "network-vpn-symbolic.svg",
        "network-wireless-encrypted-symbolic.svg",
        "network-wireless-signal-ok-symbolic.svg",
        "orientation-portrait-left-symbolic-rtl.svg",
        "power-profile-performance-symbolic-rtl.svg",
        "rotation-allowed-symbolic.svg",
        "semi-starred-rtl-symbolic.svg",
        "task-past-due-symbolic.svg",
        "user-invisible-symbolic.svg",
        "weather-clear-night-symbolic.svg",
        "weather-showers-symbolic.svg"}},
      {"ui", {"focus-legacy-systray-symbolic.svg", "pan-start-symbolic.svg", "selection-start-symbolic.svg"}},
  };
  return icons;
}

TEST(SvgOracle, InstalledIcons) {
  if (!SvgOracleToolsPresent()) GTEST_SKIP() << "rsvg-convert or mutool missing";
  TempDir dir;
  int compared = 0;
  for (const SvgOracleIconFolder& folder : SvgOracleInstalledIcons()) {
    for (const char* icon : folder.icons) {
      const std::string path = std::string("/usr/share/icons/Adwaita/scalable/") + folder.folder + "/" + icon;
      SCOPED_TRACE(path);
      std::ifstream in(path, std::ios::binary);
      ASSERT_TRUE(in) << "missing; scripts/install-deps.sh installs it";
      std::ostringstream text;
      text << in.rdbuf();
      SvgOracleCompare(dir, "installed" + std::to_string(++compared), text.str(), 0.05);
    }
  }
}

}  // namespace

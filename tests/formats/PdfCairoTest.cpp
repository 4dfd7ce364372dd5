// PDF pages drawn by cairo's PDF surface import to the geometry and colours that an outside
// renderer (mutool's trace device) reads from the same files, and to the drawn stops and pixels.
#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "designtools/GradientFactory.h"
#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObjectImage.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/formats/PdfTestSupport.h"

namespace pdf_cairo_test {

using kolt::test::pdf::PdfObjectPtr;
using Draw = std::function<void(cairo_t*)>;
// Cairo draws in points, 72 to the inch, and the import's units are 96 to the inch: 30 points
// become 40 units.
constexpr double kScale = 96.0 / 72.0;
constexpr double kPageHeight = 300;

// Writes one page per drawing function.
void WriteCairoPdf(const std::string& path, const std::vector<Draw>& pages) {
  // The page is 400 by 300 points.
  cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), 400, kPageHeight);
  cairo_t* cr = cairo_create(surface);
  // One context serves all the pages, and showing a page doesn't reset its colour or matrix, so a
  // drawing function should set what it relies on.
  for (const Draw& draw : pages) {
    draw(cr);
    cairo_show_page(cr);
  }
  cairo_destroy(cr);
  // Finishing the surface writes the end of the PDF and closes it, so the file is complete before
  // anyone reads it.
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
}

// Pages count from 0 here, while MutoolTrace counts from 1. The returned pointer owns the group,
// which outlives the importer; a failed import gives null, so callers check it first.
PdfObjectPtr ImportFile(const std::string& path, int page = 0) {
  CDW_KoltObjectImporterPdf importer;
  return PdfObjectPtr(importer.ImportPage(CDW_FilePath(path.c_str()), page));
}

using Contour = std::vector<std::pair<double, double>>;

// One painted path of the trace: its colour and the coordinate pairs of each subpath in order,
// device space.
struct TracedPath {
  // False means a fill, which tells ExpectSameAsTrace whether to read the shape's stroke or fill
  // colour.
  bool stroke = false;
  std::vector<double> color;
  std::vector<Contour> contours;
};

// The space before the name and the =" after it keep longer names from matching: asking for color
// skips colorspace="...". A missing attribute gives an empty string, the same as an empty value.
std::string Attribute(const std::string& line, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return {};
  const std::size_t start = at + key.size();
  return line.substr(start, line.find('"', start) - start);
}

// strtod skips leading blanks and leaves end at p when no number follows, which ends the loop. "1
// 0 0" gives three values, and an empty text gives none.
std::vector<double> Numbers(const std::string& text) {
  std::vector<double> out;
  const char* p = text.c_str();
  char* end = nullptr;
  for (double v = std::strtod(p, &end); end != p; v = std::strtod(p, &end)) {
    out.push_back(v);
    p = end;
  }
  return out;
}

bool HaveMutool() { return std::system("command -v mutool >/dev/null 2>&1") == 0; }

// Runs mutool on one page, counted from 1, and reads its trace line by line. Start tags open a
// path, the lines within add points, and end tags close it. Points are taken through the path's
// own matrix, so the result is in device space.
std::vector<TracedPath> MutoolTrace(const std::string& pdf, int page, const std::string& out) {
  const std::string command =
      "mutool draw -F trace -o '" + out + "' '" + pdf + "' " + std::to_string(page) + " >/dev/null 2>&1";
  // EXPECT and not ASSERT, because ASSERT can't be used in a function that returns a value.
  EXPECT_EQ(std::system(command.c_str()), 0);
  std::vector<TracedPath> paths;
  TracedPath* open = nullptr;
  std::vector<double> m;
  std::istringstream lines(kolt::test::ReadFileBytes(out));
  for (std::string line; std::getline(lines, line);) {
    if (line.find("<fill_path") != std::string::npos || line.find("<stroke_path") != std::string::npos) {
      // Adding a path may move the vector's storage, so the pointer is taken anew right after each
      // addition.
      paths.emplace_back();
      open = &paths.back();
      open->stroke = line.find("<stroke_path") != std::string::npos;
      open->color = Numbers(Attribute(line, "color"));
      m = Numbers(Attribute(line, "transform"));
      continue;
    }
    if (line.find("</fill_path>") != std::string::npos || line.find("</stroke_path>") != std::string::npos) {
      // The move cairo writes after a path's last close draws nothing; the import leaves it out.
      if (open != nullptr && open->contours.size() > 1 && open->contours.back().size() == 1) {
        // A path whose single contour has one point is left alone; just a trailing one after other
        // contours is dropped.
        open->contours.pop_back();
      }
      open = nullptr;
      continue;
    }
    // Skips lines outside a fill or stroke, such as clips, and paths whose matrix didn't give six
    // numbers.
    if (open == nullptr || m.size() != 6) continue;
    // A move opens a new contour, and its own point is added by the loop below. Points before the
    // first move have no contour to go to and are dropped.
    if (line.find("<moveto") != std::string::npos) open->contours.emplace_back();
    if (open->contours.empty()) continue;
    // A move or line has x and y; a curve has three numbered pairs, its two control points and
    // then its end, so it adds three points. "x1 y1" is split at the blank into the two attribute
    // names. Lines without coordinates, such as a close, add nothing.
    for (const char* names : {"x y", "x1 y1", "x2 y2", "x3 y3"}) {
      const std::string xn(names, names + std::string(names).find(' ')),
          yn(std::string(names).substr(xn.size() + 1));
      const std::string xs = Attribute(line, xn), ys = Attribute(line, yn);
      if (xs.empty() || ys.empty()) continue;
      const double x = std::strtod(xs.c_str(), nullptr), y = std::strtod(ys.c_str(), nullptr);
      // The six numbers are a PDF matrix a b c d e f: x' = a*x + c*y + e and y' = b*x + d*y + f.
      // With 1 0 0 -1 0 300, the point (10, 20) goes to (10, 280).
      open->contours.back().emplace_back(m[0] * x + m[2] * y + m[4], m[1] * x + m[3] * y + m[5]);
    }
  }
  return paths;
}

// Painted shapes of the import in order (unpainted outlines are clips).
std::vector<const CDW_KoltObject*> PaintedShapes(const CDW_KoltObject* group) {
  std::vector<const CDW_KoltObject*> out;
  // Looks at direct children and doesn't go into nested groups, so a painted shape one level down
  // would show as a count mismatch in ExpectSameAsTrace. Gradient fills don't count as painted
  // here.
  for (const CDW_KoltObject* child : group->GetChildren()) {
    std::int32_t fill = 0, stroke = 0;
    child->GetFillType(fill);
    child->GetStrokeType(stroke);
    if (child->GetKind() == kKindShape && (fill == kFillColor || stroke == kStrokeColor))
      out.push_back(child);
  }
  return out;
}

// One contour per path, with every node in order. ExpectSameAsTrace pairs nodes with trace points
// by index, so a curve must give its control points as nodes too, as the trace does.
std::vector<Contour> Nodes(const CDW_KoltObject* shape) {
  std::vector<Contour> out;
  for (const CDW_KoltPath* path : shape->GetPathList()->paths) {
    out.emplace_back();
    for (const CDW_KoltPathNode* node : path->nodes) out.back().emplace_back(node->x, node->y);
  }
  return out;
}

// Compares geometry (1e-3 pt) and colours of every painted path with the trace.
void ExpectSameAsTrace(const CDW_KoltObject* group, const std::vector<TracedPath>& trace) {
  const auto shapes = PaintedShapes(group);
  ASSERT_EQ(shapes.size(), trace.size());
  ASSERT_FALSE(shapes.empty());
  // Our placement differs from the trace's device space by one translation.
  const auto first = Nodes(shapes[0]);
  ASSERT_FALSE(first.empty() || first[0].empty() || trace[0].contours.empty() ||
               trace[0].contours[0].empty());
  // The translation is taken from the very first point, with ours brought back to points: if the
  // trace says 10 and we have 40 units, 40 / 1.3333 is 30 and dx is -20. That one point therefore
  // matches by construction; all the others are real checks, and a wrong scale or angle shows up
  // in them.
  const double dx = trace[0].contours[0][0].first - first[0][0].first / kScale;
  const double dy = trace[0].contours[0][0].second - first[0][0].second / kScale;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    SCOPED_TRACE("path " + std::to_string(i));
    const auto ours = Nodes(shapes[i]);
    const auto& theirs = trace[i].contours;
    ASSERT_EQ(ours.size(), theirs.size());
    for (std::size_t c = 0; c < ours.size(); ++c) {
      // A closed contour may repeat its first point at its end.
      EXPECT_LE(std::abs(static_cast<int>(ours[c].size()) - static_cast<int>(theirs[c].size())), 1);
      // Runs over the shorter length, since one side may have the extra closing point.
      for (std::size_t k = 0; k < std::min(ours[c].size(), theirs[c].size()); ++k) {
        EXPECT_NEAR(ours[c][k].first / kScale + dx, theirs[c][k].first, 1e-3)
            << "contour " << c << " node " << k;
        EXPECT_NEAR(ours[c][k].second / kScale + dy, theirs[c][k].second, 1e-3)
            << "contour " << c << " node " << k;
      }
    }
    std::uint32_t colour = 0;
    if (trace[i].stroke) {
      shapes[i]->GetStrokeColor(colour);
    } else {
      shapes[i]->GetFillColor(colour);
    }
    const std::vector<double>& c = trace[i].color;
    // The trace must give three colour components; a gray or CMYK colour would have one or four
    // and stop the comparison here.
    ASSERT_EQ(c.size(), 3u);
    for (int ch = 0; ch < 3; ++ch) {
      // Red is the lowest byte: 0x996633 gives 51, 102 and 153 for 0.2, 0.4 and 0.6. The tolerance
      // of just over 1 allows either rounding, as 0.5 * 255 is 127.5 and may be stored as 127 or
      // 128.
      EXPECT_NEAR(static_cast<double>(colour >> (8 * ch) & 0xFF), c[ch] * 255.0, 1.01) << "channel " << ch;
    }
  }
}

// The name also becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
struct CairoCase {
  const char* name;
  Draw draw;
};

// GoogleTest finds this by argument lookup and prints the case's name in failures in place of its
// raw bytes.
void PrintTo(const CairoCase& c, std::ostream* os) { *os << c.name; }

// Registers the gradient factory once before the first case. The plain tests below don't use this
// fixture, so the gradient test registers it for itself.
class PdfCairoPages : public testing::TestWithParam<CairoCase> {
 protected:
  static void SetUpTestSuite() { RegisterGradientFactory(); }
};

TEST_P(PdfCairoPages, MatchTheTrace) {
  if (!HaveMutool()) GTEST_SKIP() << "mutool is not installed";
  kolt::test::TempDir dir;
  const std::string pdf = dir.File("cairo.pdf");
  WriteCairoPdf(pdf, {GetParam().draw});
  PdfObjectPtr group = ImportFile(pdf);
  ASSERT_NE(group, nullptr);
  // The import's page 0 is mutool's page 1.
  ExpectSameAsTrace(group.get(), MutoolTrace(pdf, 1, dir.File("trace.xml")));
}

// Ten corners, 36 degrees apart, alternate between radius 40 and 15. Corner 0 is straight above
// the centre at (cx, cy - 40), and corner 1 lies at about (cx + 8.8, cy - 12.1). The path is
// closed but not painted, so the caller can add to it before filling.
void Star(cairo_t* cr, double cx, double cy) {
  for (int i = 0; i < 10; ++i) {
    const double r = i % 2 == 0 ? 40 : 15, a = i * M_PI / 5;
    (i == 0 ? cairo_move_to : cairo_line_to)(cr, cx + r * std::sin(a), cy - r * std::cos(a));
  }
  cairo_close_path(cr);
}

INSTANTIATE_TEST_SUITE_P(Table, PdfCairoPages,
                         testing::Values(CairoCase{"RectanglesAndStrokes",
                                                   [](cairo_t* cr) {
                                                     cairo_set_source_rgb(cr, 1, 0, 0);
                                                     cairo_rectangle(cr, 10, 10, 40, 20);
                                                     cairo_fill(cr);
                                                     // Three different components, so swapped channels
                                                     // would be noticed.
                                                     cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
                                                     cairo_move_to(cr, 5, 90);
                                                     cairo_line_to(cr, 150, 80);
                                                     cairo_line_to(cr, 170, 120);
                                                     cairo_stroke(cr);
                                                   }},
                                         CairoCase{"RotatedCurvesAndGray",
                                                   [](cairo_t* cr) {
                                                     // Cairo applies the last transform to the points
                                                     // first: they are scaled, then turned, then moved.
                                                     // The circle becomes a tilted ellipse, while the
                                                     // rectangle keeps its right angles because the
                                                     // uneven scale comes before the turn.
                                                     cairo_translate(cr, 120, 120);
                                                     cairo_rotate(cr, 0.7);
                                                     cairo_scale(cr, 1.5, 0.75);
                                                     cairo_arc(cr, 0, 0, 30, 0, 2 * M_PI);
                                                     cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
                                                     cairo_fill(cr);
                                                     cairo_rectangle(cr, 40, 10, 30, 20);
                                                     cairo_set_source_rgb(cr, 0, 0, 0);
                                                     cairo_fill(cr);
                                                   }},
                                         CairoCase{"NestedSavesAndHoles",
                                                   [](cairo_t* cr) {
                                                     // The stars stand at x = 60, 150 and 240, each
                                                     // turned and widened more than the last. The widest
                                                     // reaches 40 * 1.4 = 56 to the side, so all stay on
                                                     // the page.
                                                     for (int i = 0; i < 3; ++i) {
                                                       cairo_save(cr);
                                                       cairo_translate(cr, 60 + 90 * i, 80);
                                                       cairo_rotate(cr, 0.3 * i);
                                                       cairo_save(cr);
                                                       cairo_scale(cr, 1 + 0.2 * i, 1);
                                                       Star(cr, 0, 0);
                                                       // Closing the star leaves the current point at its
                                                       // top, so cairo joins the arc to it with a line.
                                                       // That line is part of the second contour and
                                                       // appears in both the trace and the import.
                                                       cairo_arc_negative(cr, 0, 0, 8, 2 * M_PI, 0);
                                                       // With the even-odd rule the circle inside the star
                                                       // is a hole, whichever way the two contours run.
                                                       cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                                                       cairo_set_source_rgb(cr, 0.1 * i, 0.8, 0.3);
                                                       cairo_fill(cr);
                                                       cairo_restore(cr);
                                                       // Each restore undoes one save; without both, the
                                                       // next star would be moved and turned from this
                                                       // one's place.
                                                       cairo_restore(cr);
                                                     }
                                                   }},
                                         CairoCase{"GroupWithOpacity",
                                                   [](cairo_t* cr) {
                                                     cairo_rectangle(cr, 5, 5, 10, 10);
                                                     cairo_set_source_rgb(cr, 0, 0, 1);
                                                     cairo_fill(cr);
                                                     // Everything up to the pop is drawn into a group of
                                                     // its own, which is then painted at half opacity.
                                                     // ExpectSameAsTrace compares geometry and colour
                                                     // alone, so the opacity itself isn't checked; the
                                                     // shapes must still keep their full green and
                                                     // yellow.
                                                     cairo_push_group(cr);
                                                     cairo_rectangle(cr, 120, 10, 30, 30);
                                                     cairo_set_source_rgb(cr, 0, 1, 0);
                                                     cairo_fill(cr);
                                                     // The half circle is left open; filling closes it
                                                     // along its diameter.
                                                     cairo_arc(cr, 200, 100, 25, 0, M_PI);
                                                     cairo_set_source_rgb(cr, 1, 1, 0);
                                                     cairo_fill(cr);
                                                     cairo_pop_group_to_source(cr);
                                                     cairo_paint_with_alpha(cr, 0.5);
                                                   }}),
                         [](const testing::TestParamInfo<CairoCase>& info) {
                           // Gives names such as
                           // Table/PdfCairoPages.MatchTheTrace/GroupWithOpacity, which can be used
                           // in a test filter.
                           return std::string(info.param.name);
                         });

TEST(PdfCairo, SeveralPagesEachImportTheirOwn) {
  if (!HaveMutool()) GTEST_SKIP() << "mutool is not installed";
  kolt::test::TempDir dir;
  const std::string pdf = dir.File("pages.pdf");
  std::vector<Draw> pages;
  for (int p = 0; p < 3; ++p) {
    // p is captured by value because the function runs after this loop has ended. Page p gets p +
    // 1 rectangles in a single fill, so page 2 is one path with three contours at x = 10, 40 and
    // 70; count, height and colour all tell the pages apart.
    pages.push_back([p](cairo_t* cr) {
      for (int i = 0; i <= p; ++i) cairo_rectangle(cr, 10 + 30 * i, 10 + 5 * p, 20, 20);
      cairo_set_source_rgb(cr, 0.25 * p, 0, 0);
      cairo_fill(cr);
    });
  }
  WriteCairoPdf(pdf, pages);
  CDW_KoltObjectImporterPdf counter;
  EXPECT_EQ(counter.GetPageCount(CDW_FilePath(pdf.c_str())), 3);
  for (int p = 0; p < 3; ++p) {
    SCOPED_TRACE(p);
    PdfObjectPtr group = ImportFile(pdf, p);
    ASSERT_NE(group, nullptr);
    ExpectSameAsTrace(group.get(), MutoolTrace(pdf, p + 1, dir.File("trace.xml")));
  }
}

TEST(PdfCairo, GradientsKeepTheirStops) {
  RegisterGradientFactory();
  kolt::test::TempDir dir;
  const std::string pdf = dir.File("gradients.pdf");
  WriteCairoPdf(pdf, {[](cairo_t* cr) {
                  cairo_pattern_t* linear = cairo_pattern_create_linear(10, 0, 110, 0);
                  cairo_pattern_add_color_stop_rgb(linear, 0, 1, 0, 0);
                  // The middle stop is off centre, so stops spread evenly by mistake would be
                  // noticed.
                  cairo_pattern_add_color_stop_rgb(linear, 0.25, 0, 1, 0);
                  cairo_pattern_add_color_stop_rgb(linear, 1, 0, 0, 1);
                  cairo_rectangle(cr, 10, 10, 100, 50);
                  cairo_set_source(cr, linear);
                  cairo_fill(cr);
                  cairo_pattern_destroy(linear);
                  cairo_pattern_t* radial = cairo_pattern_create_radial(200, 100, 0, 200, 100, 40);
                  cairo_pattern_add_color_stop_rgb(radial, 0, 1, 1, 1);
                  cairo_pattern_add_color_stop_rgb(radial, 1, 0.2, 0.4, 0.6);
                  cairo_rectangle(cr, 160, 60, 80, 80);
                  cairo_set_source(cr, radial);
                  cairo_fill(cr);
                  cairo_pattern_destroy(radial);
                }});
  kolt::test::TempDir assets;
  // The assets folder is set on the class and not on an importer, so it has to be in place before
  // the import starts.
  CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath(assets.path().c_str()));
  PdfObjectPtr group = ImportFile(pdf);
  ASSERT_NE(group, nullptr);
  std::vector<const CDW_KoltGradient*> gradients;
  for (const CDW_KoltObject* child : group->GetChildren()) {
    const CDW_KoltGradient* g = nullptr;
    std::int32_t fill = 0;
    child->GetFillType(fill);
    // The gradients still belong to their shapes, so the pointers hold as long as the group lives.
    if (fill == kFillGradient && child->GetGradient(g) == 0 && g != nullptr) gradients.push_back(g);
  }
  ASSERT_EQ(gradients.size(), 2u);
  struct Expected {
    int kind;
    std::vector<std::pair<float, std::uint32_t>> stops;
  };
  // Colours are 0xBBGGRR, so drawn red is 0x0000FF and 0.2, 0.4, 0.6 is 0x996633.
  const Expected expected[] = {
      {CDW_KoltGradient::kLinear, {{0.f, 0x0000FF}, {0.25f, 0x00FF00}, {1.f, 0xFF0000}}},
      {CDW_KoltGradient::kRadial, {{0.f, 0xFFFFFF}, {1.f, 0x996633}}},
  };
  for (int g = 0; g < 2; ++g) {
    SCOPED_TRACE(g);
    EXPECT_EQ(gradients[g]->GetKind(), expected[g].kind);
    // Must stop the test on a mismatch, because the loop uses the import's count to index the
    // expected stops.
    ASSERT_EQ(gradients[g]->GetStopCount(), static_cast<int>(expected[g].stops.size()));
    for (int i = 0; i < gradients[g]->GetStopCount(); ++i) {
      TDW_KoltGradientStop stop;
      gradients[g]->GetStop(i, stop);
      EXPECT_NEAR(stop.position, expected[g].stops[i].first, 1e-6);
      // The top byte is masked off; just the three colour channels are compared.
      EXPECT_EQ(stop.colour & 0xFFFFFF, expected[g].stops[i].second);
    }
  }
  // The linear axis spans the drawn one: 100 points.
  double x0, y0, x1, y1;
  gradients[0]->GetLinearPoints(x0, y0, x1, y1);
  // The length is compared and not the end points, since the import may shift the whole page: 100
  // points are 133.33 units.
  EXPECT_NEAR(std::hypot(x1 - x0, y1 - y0), 100 * kScale, 1e-3);
  double r0, r1;
  gradients[1]->GetRadii(r0, r1);
  // The outer radius of 40 points becomes 53.33 units.
  EXPECT_NEAR(r1, 40 * kScale, 1e-3);
}

TEST(PdfCairo, ImagesKeepTheirPixels) {
  kolt::test::TempDir dir;
  const std::string pdf = dir.File("image.pdf");
  // Unequal sides, so swapped width and height can't pass.
  const int w = 4, h = 3;
  std::vector<std::uint32_t> pixels(w * h);
  // Every pixel differs and each channel stays within a byte: red climbs to 220, green falls to
  // 35, blue climbs to 77. Pixel 1 is 0xFF14EB07.
  for (int i = 0; i < w * h; ++i) pixels[i] = 0xFF000000u | (i * 20) << 16 | (255 - i * 20) << 8 | (i * 7);
  WriteCairoPdf(pdf, {[&](cairo_t* cr) {
                  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
                  // Cairo asks for a flush before its pixels are written directly and for
                  // mark_dirty afterwards, so that it doesn't go on using older contents.
                  cairo_surface_flush(image);
                  for (int y = 0; y < h; ++y) {
                    // The stride is in bytes and may exceed four times the width, so each row's
                    // start is worked out on the byte pointer before the cast.
                    auto* row = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(image) +
                                                                 y * cairo_image_surface_get_stride(image));
                    for (int x = 0; x < w; ++x) row[x] = pixels[y * w + x];
                  }
                  cairo_surface_mark_dirty(image);
                  cairo_translate(cr, 50, 40);
                  // One pixel covers 10 by 10 points, so the picture is placed at 40 by 30 points.
                  cairo_scale(cr, 10, 10);
                  cairo_set_source_surface(cr, image, 0, 0);
                  // The filter belongs to the source pattern, so it must be set after the source;
                  // a smoothing filter could blend neighbouring pixels.
                  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
                  cairo_paint(cr);
                  // The context's source still holds a reference, so the image lives on as long as
                  // cairo needs it.
                  cairo_surface_destroy(image);
                }});
  kolt::test::TempDir assets;
  CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath(assets.path().c_str()));
  PdfObjectPtr group = ImportFile(pdf);
  ASSERT_NE(group, nullptr);
  const CDW_KoltObjectImage* placed = nullptr;
  for (const CDW_KoltObject* child : group->GetChildren()) {
    // The kind is checked before the cast, which has no check of its own. With several images the
    // last would be taken.
    if (child->GetKind() == kKindImage) placed = static_cast<const CDW_KoltObjectImage*>(child);
  }
  ASSERT_NE(placed, nullptr);
  const TDW_ObjectRect& b = placed->GetBounds();
  EXPECT_NEAR(b.right - b.left, 40 * kScale, 1e-3);
  EXPECT_NEAR(b.bottom - b.top, 30 * kScale, 1e-3);
  CDW_Image decoded;
  ASSERT_TRUE(placed->LoadImage(decoded));
  // The stored picture must keep its own 4 by 3 pixels, whatever size it is placed at.
  ASSERT_EQ(decoded.GetWidth(), w);
  ASSERT_EQ(decoded.GetHeight(), h);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      std::uint32_t got = 0;
      decoded.GetPixel(x, y, got);
      // Rows are compared from the top down, so a picture stored upside down or mirrored would
      // fail.
      const std::uint32_t want = pixels[y * w + x];
      // cairo's 0x00RRGGBB against the picture's 0xBBGGRR.
      EXPECT_EQ(got & 0xFF, want >> 16 & 0xFF) << x << "," << y;
      EXPECT_EQ(got >> 8 & 0xFF, want >> 8 & 0xFF) << x << "," << y;
      EXPECT_EQ(got >> 16 & 0xFF, want & 0xFF) << x << "," << y;
    }
  }
}

}  // namespace pdf_cairo_test

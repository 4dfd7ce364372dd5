// Real PDF files imported beside an outside renderer: for pages that cairo's PDF surface writes
// (shapes in clips, gradients, text, pictures, image masks, hairlines), for a page written as
// TeX's rules and bitmap fonts come out of dvips and Ghostscript, and for the PDF documents of the
// packages the dependency script installs, the imported group holds as many painted objects as
// mutool's trace device paints (text aside: it is not imported, and what the procedures of a
// Type 3 font's glyphs paint is text), in the same order and with the same bounds within 0.05 px.
#include <cairo-pdf.h>
#include <cairo.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "designtools/GradientFactory.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/ObjectDrawing.h"
#include "draw/CDW_DrawContext.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"
#include "formats/CDW_KoltObjectImporter.h"
#include "formats/pdf/TDW_PdfContentContext.h"
#include "tests/formats/PdfTestSupport.h"

namespace pdf_oracle_test {

using kolt::test::pdf::PdfObjectPtr;
using Box = std::array<double, 4>;  // left, top, right, bottom
constexpr double kScale = 96.0 / 72.0;
constexpr double kTolerancePx = 0.05;

Box EmptyBox() { return {1e300, 1e300, -1e300, -1e300}; }
bool IsEmpty(const Box& b) { return b[0] > b[2]; }
void Grow(Box& b, double x, double y) {
  b[0] = std::min(b[0], x), b[1] = std::min(b[1], y), b[2] = std::max(b[2], x), b[3] = std::max(b[3], y);
}
void Grow(Box& b, const Box& other) {
  if (IsEmpty(other)) return;
  Grow(b, other[0], other[1]);
  Grow(b, other[2], other[3]);
}

// The drawn extent of a cubic: its ends and the extrema between them.
void GrowByCubic(Box& b, const double p[8]) {
  Grow(b, p[0], p[1]);
  Grow(b, p[6], p[7]);
  for (int axis = 0; axis < 2; ++axis) {
    const double p0 = p[axis], p1 = p[2 + axis], p2 = p[4 + axis], p3 = p[6 + axis];
    const double a = -p0 + 3 * p1 - 3 * p2 + p3, bq = 2 * (p0 - 2 * p1 + p2), c = p1 - p0;
    std::vector<double> roots;
    if (std::fabs(a) < 1e-12) {
      if (std::fabs(bq) > 1e-12) roots.push_back(-c / bq);
    } else {
      const double d = bq * bq - 4 * a * c;
      if (d >= 0) {
        roots.push_back((-bq + std::sqrt(d)) / (2 * a));
        roots.push_back((-bq - std::sqrt(d)) / (2 * a));
      }
    }
    for (double t : roots) {
      if (!(t > 0 && t < 1)) continue;
      const double u = 1 - t;
      const double x = u * u * u * p[0] + 3 * u * u * t * p[2] + 3 * u * t * t * p[4] + t * t * t * p[6];
      const double y = u * u * u * p[1] + 3 * u * u * t * p[3] + 3 * u * t * t * p[5] + t * t * t * p[7];
      Grow(b, x, y);
    }
  }
}

// ---- the oracle -------------------------------------------------------------------------------

std::string Attribute(const std::string& line, const std::string& name) {
  const std::string key = " " + name + "=\"";
  const std::size_t at = line.find(key);
  if (at == std::string::npos) return {};
  const std::size_t start = at + key.size();
  return line.substr(start, line.find('"', start) - start);
}

std::vector<double> Numbers(const std::string& text) {
  std::vector<double> out;
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  for (double v; in >> v;) out.push_back(v);
  return out;
}

double Number(const std::string& line, const char* name) { return std::strtod(Attribute(line, name).c_str(), nullptr); }

bool HaveMutool() { return std::system("command -v mutool >/dev/null 2>&1") == 0; }

// The bounds of every object mutool paints on the page (device space, points, y down): paths by
// their drawn outline, shadings by the clip they fill, pictures and image masks by their
// transformed unit square. Text elements are skipped whole, and with them the Type 3 glyphs that
// mutool caches (d1 glyphs, and d0 glyphs that set their own colours): their procedures' paint
// stays inside the text element. A d0 glyph filling or stroking a path in the text's colour is the
// exception: mutool runs its procedure directly, and nothing in the trace marks where that paint
// begins, so pages with such glyphs cannot be compared.
std::vector<Box> MutoolPainted(const std::string& pdf, int page, const std::string& out) {
  const std::string command =
      "mutool draw -F trace -o '" + out + "' '" + pdf + "' " + std::to_string(page) + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::vector<Box> painted, clips;
  bool inPath = false, isClip = false, inText = false;
  std::vector<double> m;
  Box box = EmptyBox();
  double cx = 0, cy = 0;
  auto map = [&](double x, double y, double& outX, double& outY) {
    outX = m[0] * x + m[2] * y + m[4];
    outY = m[1] * x + m[3] * y + m[5];
  };
  std::istringstream lines(kolt::test::ReadFileBytes(out));
  int inMask = 0;
  for (std::string line; std::getline(lines, line);) {
    // A soft mask's group paints nothing itself: it gives the opacity of what the clip it opens
    // holds (closed by a pop_clip of its own).
    if (line.find("<clip_mask") != std::string::npos) {
      if (inMask++ == 0) clips.push_back(clips.empty() ? EmptyBox() : clips.back());
      continue;
    }
    if (line.find("</clip_mask>") != std::string::npos) {
      --inMask;
      continue;
    }
    if (inMask > 0) continue;
    const bool fill = line.find("<fill_path") != std::string::npos;
    const bool stroke = line.find("<stroke_path") != std::string::npos;
    const bool clip = line.find("<clip_path") != std::string::npos || line.find("<clip_stroke_path") != std::string::npos;
    if (line.find("<fill_text") != std::string::npos || line.find("<clip_text") != std::string::npos ||
        line.find("<stroke_text") != std::string::npos || line.find("<clip_stroke_text") != std::string::npos ||
        line.find("<ignore_text") != std::string::npos) {
      inText = line.find("/>") == std::string::npos;
      if (line.find("<clip_text") != std::string::npos || line.find("<clip_stroke_text") != std::string::npos)
        clips.push_back(EmptyBox());
      continue;
    }
    if (inText) {
      if (line.find("_text>") != std::string::npos) inText = false;
      continue;
    }
    if (fill || stroke || clip) {
      inPath = true;
      isClip = clip;
      m = Numbers(Attribute(line, "transform"));
      box = EmptyBox();
      continue;
    }
    if (line.find("</fill_path>") != std::string::npos || line.find("</stroke_path>") != std::string::npos ||
        line.find("</clip_path>") != std::string::npos || line.find("</clip_stroke_path>") != std::string::npos) {
      (isClip ? clips : painted).push_back(box);
      inPath = false;
      continue;
    }
    if (line.find("<pop_clip") != std::string::npos) {
      if (!clips.empty()) clips.pop_back();
      continue;
    }
    if (line.find("<fill_shade") != std::string::npos) {
      painted.push_back(clips.empty() ? EmptyBox() : clips.back());
      continue;
    }
    // <fill_image and <fill_image_mask alike.
    if (line.find("<fill_image") != std::string::npos) {
      m = Numbers(Attribute(line, "transform"));
      Box b = EmptyBox();
      if (m.size() == 6) {
        for (auto [u, v] : {std::pair{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}}) {
          double x = 0, y = 0;
          map(u, v, x, y);
          Grow(b, x, y);
        }
      }
      painted.push_back(b);
      continue;
    }
    if (!inPath || m.size() != 6) continue;
    if (line.find("<moveto") != std::string::npos || line.find("<lineto") != std::string::npos) {
      map(Number(line, "x"), Number(line, "y"), cx, cy);
      Grow(box, cx, cy);
    } else if (line.find("<curveto") != std::string::npos) {
      double p[8] = {cx, cy};
      map(Number(line, "x1"), Number(line, "y1"), p[2], p[3]);
      map(Number(line, "x2"), Number(line, "y2"), p[4], p[5]);
      map(Number(line, "x3"), Number(line, "y3"), p[6], p[7]);
      GrowByCubic(box, p);
      cx = p[6], cy = p[7];
    }
  }
  return painted;
}

// ---- the import -------------------------------------------------------------------------------

Box NodeBounds(const CDW_KoltObject* shape) {
  Box b = EmptyBox();
  for (const CDW_KoltPath* path : shape->GetPathList()->paths) {
    const auto& nodes = path->nodes;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      if (i + 2 < nodes.size() && i > 0 && nodes[i]->IsHandle()) {
        const double p[8] = {nodes[i - 1]->x, nodes[i - 1]->y, nodes[i]->x,     nodes[i]->y,
                             nodes[i + 1]->x, nodes[i + 1]->y, nodes[i + 2]->x, nodes[i + 2]->y};
        GrowByCubic(b, p);
        i += 2;
      } else {
        Grow(b, nodes[i]->x, nodes[i]->y);
      }
    }
  }
  return b;
}

// Painted children in order: filled (colour or gradient) or stroked shapes, and pictures.
std::vector<Box> ImportedPainted(const CDW_KoltObject* group) {
  std::vector<Box> out;
  for (const CDW_KoltObject* child : group->GetChildren()) {
    if (child->GetKind() == kKindImage) {
      const TDW_ObjectRect& r = child->GetBounds();
      out.push_back({r.left, r.top, r.right, r.bottom});
      continue;
    }
    std::int32_t fill = 0, stroke = 0;
    child->GetFillType(fill);
    child->GetStrokeType(stroke);
    if (fill != kFillNone || stroke != kStrokeNone) out.push_back(NodeBounds(child));
  }
  return out;
}

// notices, when given, receives the import's notices.
void ExpectSameAsMutool(const std::string& pdf, int page, std::uint32_t* notices = nullptr) {
  kolt::test::TempDir dir;
  CDW_KoltObjectImporterPdf importer;
  PdfObjectPtr group(importer.ImportPage(CDW_FilePath(pdf.c_str()), page - 1));
  if (notices != nullptr) *notices = importer.GetNotices();
  ASSERT_NE(group, nullptr);
  const std::vector<Box> theirs = MutoolPainted(pdf, page, dir.File("trace.xml"));
  const std::vector<Box> ours = ImportedPainted(group.get());
  ASSERT_EQ(ours.size(), theirs.size()) << "painted objects";
  if (ours.empty()) return;
  // The import puts the content's upper-left corner at the origin: compare from the corners.
  Box ourAll = EmptyBox(), theirAll = EmptyBox();
  for (const Box& b : ours) Grow(ourAll, b);
  for (const Box& b : theirs) Grow(theirAll, b);
  for (int k = 0; k < 4; ++k) {
    EXPECT_NEAR(ourAll[k] - ourAll[k % 2], (theirAll[k] - theirAll[k % 2]) * kScale, kTolerancePx) << "page side " << k;
  }
  for (std::size_t i = 0; i < ours.size(); ++i) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(ours[i][k] - ourAll[k % 2], (theirs[i][k] - theirAll[k % 2]) * kScale, kTolerancePx)
          << "object " << i << " side " << k;
    }
  }
}

// The pictures an import stores go to the folder while this lives.
struct AssetsIn {
  explicit AssetsIn(const kolt::test::TempDir& dir) {
    CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath((dir.path() + "/").c_str()));
  }
  ~AssetsIn() { CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath()); }
  AssetsIn(const AssetsIn&) = delete;
  AssetsIn& operator=(const AssetsIn&) = delete;
};

// ---- cairo's pages ----------------------------------------------------------------------------

using Draw = std::function<void(cairo_t*)>;

struct CairoPage {
  const char* name;
  Draw draw;
};
void PrintTo(const CairoPage& c, std::ostream* os) { *os << c.name; }

class PdfOracleCairo : public testing::TestWithParam<CairoPage> {
 protected:
  static void SetUpTestSuite() { RegisterGradientFactory(); }
  void SetUp() override { CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath(assets_.path().c_str())); }
  kolt::test::TempDir assets_;
};

TEST_P(PdfOracleCairo, PaintsWhatMutoolPaints) {
  if (!HaveMutool()) GTEST_SKIP() << "mutool is not installed";
  kolt::test::TempDir dir;
  const std::string pdf = dir.File("page.pdf");
  cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 400, 300);
  cairo_t* cr = cairo_create(surface);
  GetParam().draw(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  ExpectSameAsMutool(pdf, 1);
}

void Ring(cairo_t* cr, double x, double y) {
  cairo_arc(cr, x, y, 40, 0, 2 * M_PI);
  cairo_new_sub_path(cr);
  cairo_arc(cr, x, y, 20, 0, 2 * M_PI);
}

cairo_pattern_t* Linear() {
  cairo_pattern_t* p = cairo_pattern_create_linear(20, 0, 180, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, 1, 0, 0);
  cairo_pattern_add_color_stop_rgb(p, 1, 0, 0, 1);
  return p;
}

// An 8 x 8 one-bit stencil of stripes.
cairo_surface_t* Stencil() {
  cairo_surface_t* stencil = cairo_image_surface_create(CAIRO_FORMAT_A1, 8, 8);
  cairo_surface_flush(stencil);
  unsigned char* rows = cairo_image_surface_get_data(stencil);
  for (int y = 0; y < 8; ++y) rows[y * cairo_image_surface_get_stride(stencil)] = y % 2 != 0 ? 0x55 : 0xAA;
  cairo_surface_mark_dirty(stencil);
  return stencil;
}

// A user font, which cairo writes as a Type 3 font: "A" is the stencil (an image mask in the
// glyph's procedure), every other glyph a triangle (a path), in em units.
cairo_status_t RenderUserGlyph(cairo_scaled_font_t*, unsigned long glyph, cairo_t* cr,
                               cairo_text_extents_t* extents) {
  if (glyph == 'A') {
    cairo_surface_t* stencil = Stencil();
    cairo_scale(cr, 1 / 8.0, 1 / 8.0);
    cairo_mask_surface(cr, stencil, 0, -8);
    cairo_surface_destroy(stencil);
  } else {
    cairo_move_to(cr, 0.1, 0);
    cairo_line_to(cr, 0.7, 0);
    cairo_line_to(cr, 0.4, -0.6);
    cairo_close_path(cr);
    cairo_fill(cr);
  }
  extents->x_advance = 1;
  return CAIRO_STATUS_SUCCESS;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PdfOracleCairo,
    testing::Values(
        CairoPage{"ShapesInClips",
                  [](cairo_t* cr) {
                    cairo_rectangle(cr, 30, 30, 120, 80);
                    cairo_clip(cr);
                    cairo_arc(cr, 90, 70, 60, 0, 2 * M_PI);
                    cairo_set_source_rgb(cr, 0.2, 0.6, 0.2);
                    cairo_fill(cr);
                    cairo_reset_clip(cr);
                    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                    Ring(cr, 260, 150);
                    cairo_clip(cr);
                    cairo_rectangle(cr, 200, 100, 150, 150);
                    cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
                    cairo_fill(cr);
                  }},
        CairoPage{"GradientsInClips",
                  [](cairo_t* cr) {
                    cairo_pattern_t* linear = Linear();
                    cairo_set_source(cr, linear);
                    cairo_rectangle(cr, 20, 20, 160, 60);
                    cairo_fill(cr);
                    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
                    Ring(cr, 100, 180);
                    cairo_fill(cr);
                    cairo_pattern_destroy(linear);
                    cairo_pattern_t* radial = cairo_pattern_create_radial(300, 150, 5, 300, 150, 60);
                    cairo_pattern_add_color_stop_rgb(radial, 0, 1, 1, 0);
                    cairo_pattern_add_color_stop_rgb(radial, 1, 0, 0.5, 0);
                    cairo_set_source(cr, radial);
                    cairo_arc(cr, 300, 150, 60, 0, 2 * M_PI);
                    cairo_fill(cr);
                    cairo_pattern_destroy(radial);
                  }},
        CairoPage{"TranslucentAndGroupedGradients",
                  [](cairo_t* cr) {
                    cairo_pattern_t* fading = cairo_pattern_create_linear(20, 0, 180, 0);
                    cairo_pattern_add_color_stop_rgba(fading, 0, 1, 0, 0, 1);
                    cairo_pattern_add_color_stop_rgba(fading, 1, 0, 0, 1, 0.2);
                    cairo_set_source(cr, fading);
                    cairo_rectangle(cr, 20, 20, 160, 60);
                    cairo_fill(cr);
                    cairo_pattern_destroy(fading);
                    cairo_push_group(cr);
                    cairo_pattern_t* linear = Linear();
                    cairo_set_source(cr, linear);
                    cairo_arc(cr, 280, 180, 50, 0, 2 * M_PI);
                    cairo_fill(cr);
                    cairo_pattern_destroy(linear);
                    cairo_pop_group_to_source(cr);
                    cairo_paint(cr);
                  }},
        CairoPage{"TextBesideShapes",
                  [](cairo_t* cr) {
                    cairo_set_source_rgb(cr, 0, 0, 0);
                    cairo_rectangle(cr, 10, 10, 50, 30);
                    cairo_fill(cr);
                    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
                    cairo_set_font_size(cr, 24);
                    cairo_move_to(cr, 80, 100);
                    cairo_show_text(cr, "Cut here");
                    cairo_move_to(cr, 20, 200);
                    cairo_line_to(cr, 300, 220);
                    cairo_set_line_width(cr, 2);
                    cairo_stroke(cr);
                  }},
        CairoPage{"Pictures",
                  [](cairo_t* cr) {
                    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 8);
                    cairo_t* ic = cairo_create(image);
                    cairo_set_source_rgb(ic, 0.3, 0.5, 0.9);
                    cairo_paint(ic);
                    cairo_destroy(ic);
                    cairo_save(cr);
                    cairo_translate(cr, 50, 40);
                    cairo_scale(cr, 5, 5);
                    cairo_set_source_surface(cr, image, 0, 0);
                    cairo_paint(cr);
                    cairo_restore(cr);
                    cairo_save(cr);
                    cairo_translate(cr, 250, 150);
                    cairo_rotate(cr, 0.5);
                    cairo_scale(cr, 3, 3);
                    cairo_set_source_surface(cr, image, 0, 0);
                    cairo_paint(cr);
                    cairo_restore(cr);
                    cairo_surface_destroy(image);
                    cairo_rectangle(cr, 5, 250, 30, 30);
                    cairo_set_source_rgb(cr, 1, 0, 0);
                    cairo_fill(cr);
                  }},
        CairoPage{"Type3GlyphsBesideAStencil",
                  [](cairo_t* cr) {
                    cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
                    cairo_save(cr);
                    cairo_translate(cr, 40, 40);
                    cairo_scale(cr, 10, 10);
                    cairo_surface_t* stencil = Stencil();
                    cairo_mask_surface(cr, stencil, 0, 0);
                    cairo_surface_destroy(stencil);
                    cairo_restore(cr);
                    cairo_font_face_t* face = cairo_user_font_face_create();
                    cairo_user_font_face_set_render_glyph_func(face, RenderUserGlyph);
                    cairo_set_font_face(cr, face);
                    cairo_font_face_destroy(face);
                    cairo_set_font_size(cr, 30);
                    cairo_move_to(cr, 150, 200);
                    cairo_show_text(cr, "ABBA");
                    cairo_rectangle(cr, 300, 20, 50, 30);
                    cairo_fill(cr);
                  }},
        CairoPage{"Hairlines",
                  [](cairo_t* cr) {
                    cairo_set_source_rgb(cr, 0, 0, 0);
                    cairo_set_line_width(cr, 0.1);
                    cairo_move_to(cr, 10, 10);
                    cairo_line_to(cr, 390, 10);
                    cairo_stroke(cr);
                    cairo_move_to(cr, 100, 100);
                    cairo_line_to(cr, 100.1, 100);
                    cairo_stroke(cr);
                    cairo_rectangle(cr, 20, 20, 0.2, 200);
                    cairo_stroke(cr);
                  }}),
    [](const testing::TestParamInfo<CairoPage>& info) { return std::string(info.param.name); });

// ---- a page of rules and bitmap glyphs ----------------------------------------------------------

// As dvips and Ghostscript write TeX's output: rules as 1 x 1 image masks stretched by the matrix
// (raw data, ASCII hex, Decode [1 0]), an image mask drawn by Do, an inline picture, and text in
// a Type 3 font whose glyphs are an image mask and a path; a rectangle after the text.
TEST(PdfOracleWritten, RulesAndBitmapGlyphsPaintWhatMutoolPaints) {
  if (!HaveMutool()) GTEST_SKIP() << "mutool is not installed";
  using kolt::test::pdf::BuildPdf;
  using kolt::test::pdf::Stream;
  using namespace std::string_literals;
  // The rules' data is one zero byte, written as it stands.
  const std::string content =
      "q 0.1 0 0 0.1 0 0 cm 0 0 0 1 k\n"
      "q 3885.6 0 0 -4.8 108.68 1311.08 cm BI /IM true /W 1 /H 1 /BPC 1 ID \0\nEI Q\n"
      "0 0 0 rg q 4.8 0 0 -181.2 268.68 1471.08 cm BI /IM true /W 1 /H 1 /BPC 1 ID \0\nEI Q\n"
      "q 400 0 0 100 100 100 cm BI /IM true /W 8 /H 2 /F /AHx /D [1 0] ID A55A> EI Q\n"
      "Q\n"
      "0.2 0.4 0.8 rg q 40 0 0 40 20 120 cm /Im0 Do Q\n"
      "q 30 0 0 10 120 120 cm BI /W 2 /H 1 /CS /RGB /BPC 8 /F /AHx ID FF000000FF00> EI Q\n"
      "BT /T3 12 Tf 30 60 Td (abba) Tj ET\n"
      "1 0 0 rg 150 20 30 20 re f\n"s;
  const std::string maskGlyph =
      "1000 0 0 0 800 800 d1 q 800 0 0 800 0 0 cm BI /IM true /W 4 /H 4 /F /AHx ID 9060F0A0> EI Q";
  const std::string pathGlyph = "1000 0 100 0 700 600 d1 100 0 m 700 0 l 400 600 l h f";
  const std::string pdf = BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /Font << /T3 5 0 R >> "
      "/XObject << /Im0 8 0 R >> >> /Contents 4 0 R >>",
      Stream("", content),
      "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] "
      "/CharProcs << /a 6 0 R /b 7 0 R >> /Encoding << /Type /Encoding /Differences [97 /a /b] >> "
      "/FirstChar 97 /LastChar 98 /Widths [1000 1000] /Resources << >> >>",
      Stream("", maskGlyph),
      Stream("", pathGlyph),
      Stream("/Type /XObject /Subtype /Image /Width 3 /Height 3 /ImageMask true", "\x40\xA0\x40"),
  });
  kolt::test::TempDir dir;
  const AssetsIn assets(dir);
  const std::string path = dir.File("rules.pdf");
  ASSERT_TRUE(kolt::test::WriteFileBytes(path, pdf));
  ExpectSameAsMutool(path, 1);
}

// ---- long content ------------------------------------------------------------------------------

// A page whose deflated content runs to about a megabyte in two streams, read as it is inflated:
// rectangles on both sides of text with a long string, an inline picture with long data, a long
// comment and the seam between the streams, so that tokens of every kind reach across the pieces
// the content is read in.
TEST(PdfOracleWritten, LongDeflatedContentPaintsWhatMutoolPaints) {
  if (!HaveMutool()) GTEST_SKIP() << "mutool is not installed";
  using kolt::test::pdf::BuildPdf;
  using kolt::test::pdf::Deflate;
  using kolt::test::pdf::Stream;
  int made = 0;
  auto rectangles = [&made](int count) {
    std::string out;
    for (int i = 0; i < count; ++i, ++made) {
      char line[96];
      std::snprintf(line, sizeof line, "%.4f %.4f %.3f %.3f re f\n", 5 + (made * 37 % 1800) / 10.0,
                    5 + (made * 53 % 1850) / 10.0, 1 + made % 7 / 3.0, 1 + made % 5 / 2.0);
      out += line;
    }
    return out;
  };
  // Text that reads as painting where a reader loses its place inside a string, a picture's data
  // or a comment.
  auto painting = [](std::size_t size) {
    std::string out;
    while (out.size() < size) out += "1 1 5 5 re f ";
    return out.substr(0, size);
  };
  std::string first = "0.2 0.3 0.4 rg\n" + rectangles(3000);
  first += "BT /F1 12 Tf 10 10 Td (" + painting(300000) + ") Tj ET\n" + rectangles(3000);
  first += "q 50 0 0 40 60 60 cm BI /W 400 /H 400 /CS /G /BPC 8 ID\n" + painting(400 * 400);
  first += "\nEI Q\n" + rectangles(1500);
  std::string second = rectangles(1500) + "%" + painting(200000) + "\n" + rectangles(3000);
  const std::string pdf = BuildPdf({
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << >> /Contents [4 0 R 5 0 R] >>",
      Stream("/Filter /FlateDecode", Deflate(first)),
      Stream("/Filter [/FlateDecode]", Deflate(second)),
  });
  kolt::test::TempDir dir;
  const AssetsIn assets(dir);
  const std::string path = dir.File("long.pdf");
  ASSERT_TRUE(kolt::test::WriteFileBytes(path, pdf));
  ExpectSameAsMutool(path, 1);
}

// The deflated bytes of a content stream are read from the file while they inflate: however its
// object is written (the end of line after the keyword, a length given by a later object, a
// dictionary whose string holds the keyword, a stream deflated to many pieces, a form's stream),
// the page paints what mutool paints.
TEST(PdfOracleWritten, ContentReadFromTheFilePaintsWhatMutoolPaints) {
  if (!HaveMutool()) GTEST_SKIP() << "mutool is not installed";
  using kolt::test::pdf::BuildPdf;
  using kolt::test::pdf::Deflate;
  auto rectangles = [](int count) {
    std::string out = "0.1 0.5 0.3 rg\n";
    std::uint32_t seed = 12345;
    for (int i = 0; i < count; ++i) {
      seed = seed * 1664525u + 1013904223u;
      char line[96];
      std::snprintf(line, sizeof line, "%.3f %.3f %.3f %.3f re f\n", 2 + (seed >> 8) % 18000 / 100.0,
                    2 + (seed >> 4) % 18500 / 100.0, 0.5 + seed % 300 / 100.0, 0.5 + (seed >> 16) % 200 / 100.0);
      out += line;
    }
    return out;
  };
  const std::string pageTree = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  const std::string page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << >> /Contents 4 0 R >>";
  const std::string small = Deflate(rectangles(40));
  const std::string large = Deflate(rectangles(30000));
  ASSERT_GT(large.size(), 4u * 64 * 1024) << "the deflated content spans several reads";
  auto raw = [](const std::string& entries, const std::string& eol, const std::string& data) {
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream" + eol + data + "\nendstream";
  };
  struct Case {
    const char* name;
    std::vector<std::string> objects;
  };
  const Case cases[] = {
      {"line feed", {"<< /Type /Catalog /Pages 2 0 R >>", pageTree, page, raw("/Filter /FlateDecode", "\n", small)}},
      {"carriage return and line feed",
       {"<< /Type /Catalog /Pages 2 0 R >>", pageTree, page, raw("/Filter /FlateDecode", "\r\n", small)}},
      {"length in a later object",
       {"<< /Type /Catalog /Pages 2 0 R >>", pageTree, page,
        "<< /Filter /FlateDecode /Length 5 0 R >>\nstream\n" + small + "\nendstream", std::to_string(small.size())}},
      {"keyword in a string of the dictionary",
       {"<< /Type /Catalog /Pages 2 0 R >>", pageTree, page,
        raw("/Note (a >> stream \\) endobj) /Filter /FlateDecode", "\n", small)}},
      {"many pieces", {"<< /Type /Catalog /Pages 2 0 R >>", pageTree, page, raw("/Filter /FlateDecode", "\n", large)}},
      {"form",
       {"<< /Type /Catalog /Pages 2 0 R >>", pageTree,
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /F1 5 0 R >> >> "
        "/Contents 4 0 R >>",
        raw("", "\n", "q /F1 Do Q"),
        raw("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Filter /FlateDecode", "\r\n", large)}},
  };
  kolt::test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File("content.pdf");
    ASSERT_TRUE(kolt::test::WriteFileBytes(path, BuildPdf(c.objects)));
    ExpectSameAsMutool(path, 1);
  }
}

// ---- nested forms ------------------------------------------------------------------------------

// The catalog, the page tree and a 200 x 200 point page whose contents (object 4) draw form 1
// (object 5, where the forms begin).
std::vector<std::string> FormPageObjects() {
  return {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Resources << /XObject << /F1 5 0 R >> >> "
      "/Contents 4 0 R >>",
      kolt::test::pdf::Stream("", "q /F1 Do Q"),
  };
}

// A page that draws form 1; form k fills a 1 x 2 point square at x = k (wrapping at 180) and, but
// for the last, draws form k + 1, each form naming only what it draws (itself too when asked).
std::string FormChainPdf(int depth, bool drawsItself) {
  using kolt::test::pdf::Stream;
  std::vector<std::string> objects = FormPageObjects();
  for (int k = 1; k <= depth; ++k) {
    const std::string ref = [](int n) { return std::to_string(n + 4) + " 0 R"; }(k);
    std::string names, content = std::to_string(10 + k % 180) + " " + std::to_string(10 + k / 180 * 3) +
                                 " 1 2 re f";
    if (k < depth) {
      names += "/F" + std::to_string(k + 1) + " " + std::to_string(k + 5) + " 0 R ";
      content += " /F" + std::to_string(k + 1) + " Do";
    }
    if (drawsItself) {
      names += "/F" + std::to_string(k) + " " + ref;
      content += " /F" + std::to_string(k) + " Do";
    }
    objects.push_back(Stream("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Resources << /XObject << " + names +
                                 " >> >>",
                             content));
  }
  return kolt::test::pdf::BuildPdf(objects);
}

// Chains as deep as real files nest come in whole, as mutool draws them, with no notice; a form
// that draws itself draws once, as in mutool, and the import says that something was left out.
TEST(PdfOracleNesting, FormChainsPaintWhatMutoolPaints) {
  if (!HaveMutool()) GTEST_SKIP() << "mutool is not installed";
  struct Case {
    int depth;
    bool drawsItself;
  };
  for (const Case c : {Case{20, false}, Case{64, false}, Case{1, true}, Case{3, true}}) {
    SCOPED_TRACE(std::to_string(c.depth) + (c.drawsItself ? " forms drawing themselves" : " forms"));
    kolt::test::TempDir dir;
    const std::string path = dir.File("chain.pdf");
    ASSERT_TRUE(kolt::test::WriteFileBytes(path, FormChainPdf(c.depth, c.drawsItself)));
    std::uint32_t notices = 0;
    ExpectSameAsMutool(path, 1, &notices);
    EXPECT_EQ((notices & CDW_KoltObjectImporter::kNoticeContentLeftOut) != 0, c.drawsItself);
  }
}

// A chain deeper than any real file is drawn to the nesting bound and the rest is left out with a
// notice: mutool, which stops earlier, paints the same squares as far as it goes.
TEST(PdfOracleNesting, AChainPastTheBoundIsDrawnToItWithANotice) {
  if (!HaveMutool()) GTEST_SKIP() << "mutool is not installed";
  kolt::test::TempDir dir;
  const std::string path = dir.File("deep.pdf");
  ASSERT_TRUE(kolt::test::WriteFileBytes(path, FormChainPdf(5000, false)));
  CDW_KoltObjectImporterPdf importer;
  PdfObjectPtr group(importer.ImportPage(CDW_FilePath(path.c_str()), 0));
  ASSERT_NE(group, nullptr);
  EXPECT_NE(importer.GetNotices() & CDW_KoltObjectImporter::kNoticeContentLeftOut, 0u);
  const std::vector<Box> ours = ImportedPainted(group.get());
  const std::vector<Box> theirs = MutoolPainted(path, 1, dir.File("trace.xml"));
  ASSERT_EQ(ours.size(), static_cast<std::size_t>(kPdfMaxContentNesting));
  ASSERT_GE(theirs.size(), 20u);
  ASSERT_LE(theirs.size(), ours.size());
  for (std::size_t i = 0; i < theirs.size(); ++i) {
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(ours[i][k] - ours[0][k % 2], (theirs[i][k] - theirs[0][k % 2]) * kScale, kTolerancePx)
          << "square " << i << " side " << k;
    }
  }
}

// Forms that each draw the next ten times, eight deep, paint 10^8 squares as drawn: the reading
// stops at the shape bound, keeps what it drew, and says that the rest was left out.
TEST(PdfOracleNesting, ShapesPastTheBoundStopTheReadingWithANotice) {
  using kolt::test::pdf::Stream;
  std::vector<std::string> objects = FormPageObjects();
  constexpr int kLevels = 8;
  for (int k = 1; k <= kLevels; ++k) {
    std::string content, names;
    for (int i = 0; i < 10; ++i) {
      content += k < kLevels ? "/F" + std::to_string(k + 1) + " Do " : std::to_string(i * 10) + " 0 5 5 re f ";
    }
    if (k < kLevels) names = "/XObject << /F" + std::to_string(k + 1) + " " + std::to_string(k + 5) + " 0 R >>";
    objects.push_back(Stream("/Type /XObject /Subtype /Form /BBox [0 0 200 200] /Resources << " + names + " >>", content));
  }
  kolt::test::TempDir dir;
  const std::string path = dir.File("many.pdf");
  ASSERT_TRUE(kolt::test::WriteFileBytes(path, kolt::test::pdf::BuildPdf(objects)));
  CDW_KoltObjectImporterPdf importer;
  PdfObjectPtr group(importer.ImportPage(CDW_FilePath(path.c_str()), 0));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetChildCount(), kPdfMaxShapes);
  EXPECT_NE(importer.GetNotices() & CDW_KoltObjectImporter::kNoticeContentLeftOut, 0u);
}

// ---- image masks, pixel by pixel ---------------------------------------------------------------

struct MaskPage {
  const char* name;
  std::string draw;       // paints an 8 x 2 mask over the unit square
  std::string resources;  // the page's resources
};
void PrintTo(const MaskPage& c, std::ostream* os) { *os << c.name; }

class PdfOracleMask : public testing::TestWithParam<MaskPage> {};

// mutool's picture of the page: width, height and RGB rows from the top.
struct Raster {
  int width = 0, height = 0;
  std::string rgb;
};
Raster MutoolRaster(const std::string& pdf, const std::string& out) {
  const std::string command = "mutool draw -r 72 -c rgb -o '" + out + "' '" + pdf + "' 1 >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  std::istringstream in(kolt::test::ReadFileBytes(out));
  std::string magic;
  Raster r;
  int maxValue = 0;
  in >> magic >> r.width >> r.height >> maxValue;
  in.get();
  if (magic != "P6" || maxValue != 255) return {};
  r.rgb.assign(std::istreambuf_iterator<char>(in), {});
  if (r.rgb.size() < static_cast<std::size_t>(r.width) * r.height * 3) return {};
  return r;
}

// Each mask pixel, 10 points square on the page, is painted in the fill colour where mutool paints
// it and clear where mutool leaves the page white.
TEST_P(PdfOracleMask, PaintsWhereMutoolPaints) {
  if (!HaveMutool()) GTEST_SKIP() << "mutool is not installed";
  kolt::test::TempDir dir;
  const AssetsIn assets(dir);
  const std::string pdf = dir.File("mask.pdf");
  const std::string page = kolt::test::pdf::SinglePagePdf(
      "0.2 0.4 0.8 rg q 80 0 0 20 0 0 cm " + GetParam().draw + " Q", GetParam().resources,
      {kolt::test::pdf::Stream("/Type /XObject /Subtype /Image /Width 8 /Height 2 /ImageMask true",
                               "\x35\xC2"),
       kolt::test::pdf::Stream(
           "/Type /XObject /Subtype /Image /Width 8 /Height 2 /ImageMask true /Decode [1 0]", "\x35\xC2"),
       // A form that paints the second mask in a colour of its own.
       kolt::test::pdf::Stream(
           "/Type /XObject /Subtype /Form /BBox [0 0 1 1] /Resources << /XObject << /Im1 6 0 R >> >>",
           "0.7 0.1 0.3 rg /Im1 Do")});
  ASSERT_TRUE(kolt::test::WriteFileBytes(pdf, page));
  const Raster theirs = MutoolRaster(pdf, dir.File("page.pnm"));
  ASSERT_EQ(theirs.width, 200);
  CDW_KoltObjectImporterPdf importer;
  PdfObjectPtr group(importer.ImportPage(CDW_FilePath(pdf.c_str()), 0));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetChildCount(), 1);
  const auto* placed = dynamic_cast<const CDW_KoltObjectImage*>(group->ChildAt(0));
  ASSERT_NE(placed, nullptr);
  CDW_Image ours;
  ASSERT_TRUE(placed->LoadImage(ours));
  ASSERT_EQ(ours.GetWidth(), 8);
  ASSERT_EQ(ours.GetHeight(), 2);
  ASSERT_EQ(ours.GetBitsPerPixel(), 32);
  int painted = 0;
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 8; ++x) {
      // The page is 200 points high; the mask's top row lies 20 points above its foot.
      const std::size_t at =
          (static_cast<std::size_t>(200 - 20 + y * 10 + 5) * theirs.width + x * 10 + 5) * 3;
      const auto red = static_cast<unsigned char>(theirs.rgb[at]);
      const auto green = static_cast<unsigned char>(theirs.rgb[at + 1]);
      const auto blue = static_cast<unsigned char>(theirs.rgb[at + 2]);
      const bool paints = red != 255 || green != 255 || blue != 255;
      painted += paints;
      // Straight red, green, blue and alpha.
      const unsigned char* pixel = ours.GetPixels() + (y * 8 + x) * 4;
      SCOPED_TRACE("pixel " + std::to_string(x) + ", " + std::to_string(y));
      EXPECT_EQ(pixel[3], paints ? 255 : 0);
      if (!paints) continue;
      EXPECT_NEAR(pixel[0], red, 1);
      EXPECT_NEAR(pixel[1], green, 1);
      EXPECT_NEAR(pixel[2], blue, 1);
    }
  }
  // Both kinds of pixel occur.
  EXPECT_GT(painted, 0);
  EXPECT_LT(painted, 16);
}

INSTANTIATE_TEST_SUITE_P(
    Masks, PdfOracleMask,
    testing::Values(MaskPage{"XObject", "/Im0 Do", "<< /XObject << /Im0 5 0 R >> >>"},
                    MaskPage{"XObjectDecodedOnesPaint", "/Im1 Do", "<< /XObject << /Im1 6 0 R >> >>"},
                    MaskPage{"InAFormInItsColour", "/Fm0 Do", "<< /XObject << /Fm0 7 0 R >> >>"},
                    MaskPage{"Inline", std::string("BI /IM true /W 8 /H 2 /BPC 1 ID \x35\xC2\nEI"), "<< >>"},
                    MaskPage{"InlineHexDecodedOnesPaint",
                             "BI /IM true /W 8 /H 2 /F /AHx /D [1 0] ID 35C2> EI", "<< >>"},
                    MaskPage{"InlineDeflatedFullNames",
                             "BI /ImageMask true /Width 8 /Height 2 /Filter [/Fl] ID " +
                                 kolt::test::pdf::Deflate(std::string("\x35\xC2")) + "\nEI",
                             "<< >>"}),
    [](const testing::TestParamInfo<MaskPage>& info) { return std::string(info.param.name); });

// ---- gradients, pixel by pixel -----------------------------------------------------------------

// A page of gradient fills as cairo writes them (a fill and stroke through a shading pattern, a
// plain fill as a shading in a clip, a group as a form, translucent stops as a soft mask), and
// points on it, in page points from the top left, well inside the gradient-filled areas.
struct GradientPage {
  const char* name;
  Draw draw;
  std::vector<std::pair<double, double>> samples;
};
void PrintTo(const GradientPage& c, std::ostream* os) { *os << c.name; }

class PdfOracleGradient : public testing::TestWithParam<GradientPage> {
 protected:
  static void SetUpTestSuite() { RegisterGradientFactory(); }
};

// Our drawing of the imported page at 72 dpi on white: the page's content starts at its top left
// corner (each page marks it), as the import places it at the origin.
Raster OurRaster(CDW_KoltObject& group, int width, int height) {
  CDW_DrawContext page;
  Raster r;
  if (!page.Create(width, height, CDW_DrawContext::kKindImage)) return r;
  page.FillAll(0xFFFFFF);
  page.Save();
  page.Scale(72.0 / 96.0, 72.0 / 96.0);
  DrawOutline(group, page, kDrawFill | kDrawStroke | kDrawChildren, 0, 0);
  page.Restore();
  page.Flush();
  bool flipped = false;
  const unsigned char* pixels = page.GetPixels(flipped);
  const int stride = cairo_image_surface_get_stride(page.GetSurface());
  r.width = width, r.height = height;
  for (int y = 0; y < height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(pixels + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      // Opaque on white: cairo's premultiplied 0xAARRGGBB is the colour itself.
      r.rgb += static_cast<char>(row[x] >> 16 & 0xFF);
      r.rgb += static_cast<char>(row[x] >> 8 & 0xFF);
      r.rgb += static_cast<char>(row[x] & 0xFF);
    }
  }
  return r;
}

// The imported page drawn by our canvas against mutool's picture of it at the sample points.
void ExpectColoursOfMutool(const std::string& pdf, const kolt::test::TempDir& dir,
                           const std::vector<std::pair<double, double>>& samples) {
  const Raster theirs = MutoolRaster(pdf, dir.File("page.pnm"));
  ASSERT_EQ(theirs.width, 200);
  ASSERT_EQ(theirs.height, 200);
  CDW_KoltObjectImporterPdf importer;
  PdfObjectPtr group(importer.ImportPage(CDW_FilePath(pdf.c_str()), 0));
  ASSERT_NE(group, nullptr);
  const Raster ours = OurRaster(*group, 200, 200);
  ASSERT_EQ(ours.width, 200);
  for (const auto& [x, y] : samples) {
    SCOPED_TRACE("at " + std::to_string(x) + ", " + std::to_string(y));
    const std::size_t at = (static_cast<std::size_t>(y) * 200 + static_cast<std::size_t>(x)) * 3;
    for (int channel = 0; channel < 3; ++channel) {
      // The canvas draws a gradient fill at 80 % over what lies below: mutool's colour over white
      // is taken the same way.
      const double expected = 0.8 * static_cast<unsigned char>(theirs.rgb[at + channel]) + 0.2 * 255;
      EXPECT_NEAR(static_cast<unsigned char>(ours.rgb[at + channel]), expected, 12) << "channel " << channel;
    }
  }
}

TEST_P(PdfOracleGradient, PaintsTheColoursMutoolPaints) {
  if (!HaveMutool()) GTEST_SKIP() << "mutool is not installed";
  kolt::test::TempDir dir;
  const AssetsIn assets(dir);
  const std::string pdf = dir.File("page.pdf");
  cairo_surface_t* surface = cairo_pdf_surface_create(pdf.c_str(), 200, 200);
  cairo_t* cr = cairo_create(surface);
  // The mark at the page's top left corner.
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_rectangle(cr, 0, 0, 2, 2);
  cairo_fill(cr);
  GetParam().draw(cr);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  cairo_surface_destroy(surface);
  ExpectColoursOfMutool(pdf, dir, GetParam().samples);
}

// cairo paints a radial gradient as a shading in a clip; as a pattern fill it comes from other
// writers: here with the pattern's own matrix, a stitching function and no extent at the end.
TEST(PdfOracleGradientWritten, RadialShadingPatternFill) {
  if (!HaveMutool()) GTEST_SKIP() << "mutool is not installed";
  RegisterGradientFactory();
  kolt::test::TempDir dir;
  const AssetsIn assets(dir);
  const std::string pdf = dir.File("page.pdf");
  const std::string page = kolt::test::pdf::SinglePagePdf(
      "0 0 0 rg 0 198 2 2 re f /Pattern cs /P0 scn 20 20 160 160 re f", "<< /Pattern << /P0 5 0 R >> >>",
      {"<< /Type /Pattern /PatternType 2 /Matrix [1.1 0 0 1.1 10 5] /Shading << /ShadingType 3 /ColorSpace "
       "/DeviceRGB /Coords [70 100 0 70 100 60] /Extend [true false] /Function << /FunctionType 3 /Domain [0 1] "
       "/Functions [6 0 R 7 0 R] /Bounds [0.4] /Encode [0 1 0 1] >> >> >>",
       "<< /FunctionType 2 /Domain [0 1] /C0 [1 1 0] /C1 [0.8 0 0.4] /N 1 >>",
       "<< /FunctionType 2 /Domain [0 1] /C0 [0.8 0 0.4] /C1 [0 0.3 0.9] /N 1 >>"});
  ASSERT_TRUE(kolt::test::WriteFileBytes(pdf, page));
  // Page points from the top: the centre lands at (87, 85), the end circle's radius is 66 points;
  // beyond it the shading paints nothing.
  ExpectColoursOfMutool(pdf, dir,
                        {{87, 85}, {100, 85}, {120, 90}, {140, 80}, {87, 120}, {40, 60}, {30, 170}, {175, 30}});
}

// Three stops from red over green to blue along x from 20 to 180.
cairo_pattern_t* ThreeStops(double x0, double x1) {
  cairo_pattern_t* p = cairo_pattern_create_linear(x0, 0, x1, 0);
  cairo_pattern_add_color_stop_rgb(p, 0, 1, 0, 0);
  cairo_pattern_add_color_stop_rgb(p, 0.3, 0, 0.8, 0);
  cairo_pattern_add_color_stop_rgb(p, 1, 0, 0, 1);
  return p;
}

// Fills the current path with the pattern and strokes it in black: cairo then fills through a
// shading pattern (scn and B).
void FillAndStroke(cairo_t* cr, cairo_pattern_t* pattern) {
  cairo_set_source(cr, pattern);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  cairo_pattern_destroy(pattern);
}

std::vector<std::pair<double, double>> Row(double y, std::initializer_list<double> xs) {
  std::vector<std::pair<double, double>> out;
  for (double x : xs) out.emplace_back(x, y);
  return out;
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PdfOracleGradient,
    testing::Values(
        GradientPage{"LinearPatternFill",
                     [](cairo_t* cr) {
                       cairo_rectangle(cr, 20, 20, 160, 60);
                       FillAndStroke(cr, ThreeStops(20, 180));
                     },
                     Row(50, {25, 45, 68, 90, 120, 150, 175})},
        GradientPage{"RadialInAClip",
                     [](cairo_t* cr) {
                       cairo_pattern_t* radial = cairo_pattern_create_radial(100, 100, 5, 110, 90, 70);
                       cairo_pattern_add_color_stop_rgb(radial, 0, 1, 1, 0);
                       cairo_pattern_add_color_stop_rgb(radial, 0.6, 1, 0, 0.5);
                       cairo_pattern_add_color_stop_rgb(radial, 1, 0, 0.5, 0);
                       cairo_rectangle(cr, 20, 20, 160, 160);
                       FillAndStroke(cr, radial);
                     },
                     {{100, 100}, {115, 100}, {130, 100}, {100, 140}, {60, 90}, {150, 60}, {40, 130}}},
        GradientPage{"TurnedAndSquashedPattern",
                     [](cairo_t* cr) {
                       cairo_pattern_t* linear = ThreeStops(0, 100);
                       cairo_matrix_t m;
                       cairo_matrix_init(&m, 0.8, 0.6, -0.3, 1.2, -20, -10);
                       cairo_pattern_set_matrix(linear, &m);
                       cairo_rectangle(cr, 10, 10, 180, 180);
                       FillAndStroke(cr, linear);
                     },
                     {{30, 30}, {60, 40}, {90, 60}, {120, 150}, {150, 90}, {170, 30}, {40, 170}}},
        GradientPage{"ReflectedInAClip",
                     [](cairo_t* cr) {
                       cairo_pattern_t* linear = ThreeStops(20, 70);
                       cairo_pattern_set_extend(linear, CAIRO_EXTEND_REFLECT);
                       cairo_set_source(cr, linear);
                       cairo_rectangle(cr, 10, 40, 180, 40);
                       cairo_fill(cr);
                       cairo_pattern_destroy(linear);
                     },
                     Row(60, {15, 30, 45, 60, 80, 95, 110, 130, 150, 175})},
        GradientPage{"PatternFillInAGroup",
                     [](cairo_t* cr) {
                       cairo_push_group(cr);
                       cairo_translate(cr, 30, 20);
                       cairo_scale(cr, 0.8, 1.5);
                       cairo_rectangle(cr, 0, 0, 160, 60);
                       FillAndStroke(cr, ThreeStops(0, 160));
                       cairo_pop_group_to_source(cr);
                       cairo_paint(cr);
                     },
                     Row(60, {35, 50, 70, 90, 110, 130, 150})},
        GradientPage{"TranslucentStops",
                     [](cairo_t* cr) {
                       cairo_pattern_t* linear = cairo_pattern_create_linear(20, 0, 180, 0);
                       cairo_pattern_add_color_stop_rgba(linear, 0, 1, 0, 0, 1);
                       cairo_pattern_add_color_stop_rgba(linear, 0.5, 0, 0.5, 0, 0.6);
                       cairo_pattern_add_color_stop_rgba(linear, 1, 0, 0, 1, 0.1);
                       cairo_set_source(cr, linear);
                       cairo_rectangle(cr, 10, 100, 180, 60);
                       cairo_fill(cr);
                       cairo_pattern_destroy(linear);
                     },
                     Row(130, {15, 40, 70, 100, 130, 160, 185})},
        GradientPage{"NotExtended",
                     [](cairo_t* cr) {
                       cairo_pattern_t* linear = ThreeStops(60, 140);
                       cairo_pattern_set_extend(linear, CAIRO_EXTEND_NONE);
                       cairo_rectangle(cr, 10, 20, 180, 50);
                       FillAndStroke(cr, linear);
                       cairo_pattern_t* radial = cairo_pattern_create_radial(100, 140, 10, 100, 140, 40);
                       cairo_pattern_add_color_stop_rgb(radial, 0, 1, 1, 0);
                       cairo_pattern_add_color_stop_rgb(radial, 1, 0, 0, 1);
                       cairo_pattern_set_extend(radial, CAIRO_EXTEND_NONE);
                       cairo_rectangle(cr, 40, 85, 120, 110);
                       FillAndStroke(cr, radial);
                     },
                     {{20, 45}, {50, 45}, {70, 45}, {100, 45}, {130, 45}, {150, 45}, {180, 45},
                      {100, 140}, {100, 147}, {120, 140}, {100, 170}, {50, 95}, {150, 190}}}),
    [](const testing::TestParamInfo<GradientPage>& info) { return std::string(info.param.name); });

// ---- installed documents ----------------------------------------------------------------------

// PDF documents of packages the dependency script installs, with the package each comes from. A
// missing one fails the test: the script guarantees them.
const char* const kInstalledPdfs[] = {
    "/usr/share/doc/fontconfig/fontconfig-user.pdf.gz",             // fontconfig
    "/usr/share/doc/liblcms2-dev/LittleCMS2.14 API.pdf.gz",         // liblcms2-dev
    "/usr/share/doc/liblcms2-dev/LittleCMS2.14 Plugin API.pdf.gz",  // liblcms2-dev
    "/usr/share/doc/liblcms2-dev/LittleCMS2.14 tutorial.pdf.gz",    // liblcms2-dev
    "/usr/share/doc/shared-mime-info/shared-mime-info-spec.pdf",    // shared-mime-info
    "/usr/share/doc/zlib1g-dev/crc-doc.1.0.pdf.gz",                 // zlib1g-dev
};

// The file itself, or a gzip-compressed one inflated into the folder; empty when it cannot be read.
std::string ReadablePdf(const std::string& file, const kolt::test::TempDir& dir) {
  if (file.size() < 3 || file.compare(file.size() - 3, 3, ".gz") != 0) return file;
  gzFile in = gzopen(file.c_str(), "rb");
  if (in == nullptr) return {};
  std::string bytes;
  char buffer[1 << 15];
  for (int n; (n = gzread(in, buffer, sizeof buffer)) > 0;) bytes.append(buffer, n);
  gzclose(in);
  const std::string copy = dir.File(std::filesystem::path(file).stem().string());
  return kolt::test::WriteFileBytes(copy, bytes) ? copy : std::string();
}

TEST(PdfOracleInstalled, FirstPagesPaintWhatMutoolPaints) {
  if (!HaveMutool()) GTEST_SKIP() << "mutool is not installed";
  RegisterGradientFactory();
  kolt::test::TempDir dir;
  const AssetsIn assets(dir);
  for (const char* named : kInstalledPdfs) {
    SCOPED_TRACE(named);
    ASSERT_TRUE(std::filesystem::is_regular_file(named)) << "missing; scripts/install-deps.sh installs it";
    const std::string file = ReadablePdf(named, dir);
    ASSERT_FALSE(file.empty()) << "cannot be inflated";
    CDW_KoltObjectImporterPdf counter;
    const int pages = std::min(counter.GetPageCount(CDW_FilePath(file.c_str())), 3);
    ASSERT_GT(pages, 0);
    for (int page = 1; page <= pages; ++page) {
      SCOPED_TRACE("page " + std::to_string(page));
      ExpectSameAsMutool(file, page);
    }
  }
}

}  // namespace pdf_oracle_test

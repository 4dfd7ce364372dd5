// Whole files through the importer, compared with what Ghostscript paints: its fill, eofill and
// stroke are redefined to print the path's box (flattened finely, so that the curve itself counts,
// not its control points) and the colour.
#include <gtest/gtest.h>

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "formats/pdf/CDW_KoltObjectImporterPdf.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"
#include "postscript/CDW_KoltObjectImporterPs.h"
#include "tests/support/TempDir.h"

namespace {

// One painted shape: its kinds, colours (0xFFBBGGRR) and box in points, y up.
struct EpsShape {
  bool fill = false;
  bool stroke = false;
  std::uint32_t fillColor = 0;
  std::uint32_t strokeColor = 0;
  double box[4] = {0, 0, 0, 0};  // left, bottom, right, top
};

// Imported objects are released through DeleteSelf and not with a plain delete, so each owning
// pointer to a tree needs this deleter.
struct EpsDeleter {
  void operator()(CDW_KoltObject* object) const {
    if (object != nullptr) object->DeleteSelf();
  }
};
using EpsTree = std::unique_ptr<CDW_KoltObject, EpsDeleter>;

// Scales a 0 to 1 component to a byte by cutting off the fraction: 0.5 gives 127.5 and so 127. The
// negated comparison also sends NaN to 0, and values above 1 stop at 255. Colours are compared
// exactly later, so rounding here instead would change the expected values.
std::uint32_t EpsChannel(double v) {
  if (!(v > 0)) return 0;
  return static_cast<std::uint32_t>(std::min(v * 255.0, 255.0));
}

// Red lands in the lowest byte and alpha is full: (1, 0, 0) becomes 0xFF0000FF and (0, 0.5, 0)
// becomes 0xFF007F00.
std::uint32_t EpsColor(double r, double g, double b) {
  return 0xFF000000u | EpsChannel(b) << 16 | EpsChannel(g) << 8 | EpsChannel(r);
}

// The shell's exit status tells whether the program can be started; its output is thrown away to
// keep the test log readable.
bool EpsHaveGhostscript() { return std::system("gs --version >/dev/null 2>&1") == 0; }

// Ghostscript's paints; a "{" ... "}" bracket printed by the Illustrator emulation below marks
// paints that make one shape (a compound path, or a fill and stroke of one path).
constexpr const char* kEpsGsPrelude = R"PS(
/eps_box { gsave initmatrix 0.01 setflat flattenpath { pathbbox } stopped
  { grestore false } { 4 array astore grestore true } ifelse } def
/eps_out { eps_box { exch (P ) print print ( ) print { =only ( ) print } forall
  currentrgbcolor 3 array astore { =only ( ) print } forall (\n) print } { pop } ifelse } def
/fill { (F) eps_out newpath } def
/eofill { (F) eps_out newpath } def
/stroke { (S) eps_out newpath } def
)PS";

// The Illustrator procedure set as the file format defines it, for Ghostscript only.
constexpr const char* kEpsGsIllustrator = R"PS(
/eps_fc [0 0 0] def /eps_sc [0 0 0] def
/eps_cmyk { 4 dict begin /K exch def /Y exch def /M exch def /C exch def
  [ 1 C 1 K sub mul K add sub 1 M 1 K sub mul K add sub 1 Y 1 K sub mul K add sub ] end } def
/m { moveto } def /l { lineto } def /L { lineto } def /c { curveto } def /C { curveto } def
/v { currentpoint 6 2 roll curveto } def /V { v } def /y { 2 copy curveto } def /Y { y } def
/h { closepath } def /H { closepath } def /N { newpath } def /n { closepath newpath } def
/g { dup dup 3 array astore /eps_fc exch def } def /G { dup dup 3 array astore /eps_sc exch def } def
/k { eps_cmyk /eps_fc exch def } def /K { eps_cmyk /eps_sc exch def } def
/Xa { 3 array astore /eps_fc exch def } def /XA { 3 array astore /eps_sc exch def } def
/F { eps_fc aload pop setrgbcolor fill } def /f { closepath F } def
/S { eps_sc aload pop setrgbcolor stroke } def /s { closepath S } def
/B { (P {\n) print gsave F grestore S (P }\n) print } def /b { closepath B } def
/*u { (P {\n) print } def /*U { (P }\n) print } def
/w { setlinewidth } def /j { setlinejoin } def /J { setlinecap } def /M { setmiterlimit } def
/Ln { pop } def /Lb { 9 { pop } repeat } def /LB { } def /A { pop } def /O { pop } def /R { pop } def
/D { pop } def /XR { pop } def /Np { } def
)PS";

// Runs the file in Ghostscript with the redefined painting operators and turns the printed lines
// into shapes. The prelude comes first on the command line, because its definitions must be in
// place before the file paints anything. With illustrator set it also gets the procedures that
// such a file uses without defining them.
std::vector<EpsShape> EpsGhostscriptShapes(const std::string& path, bool illustrator) {
  std::string prelude = std::string(kEpsGsPrelude) + (illustrator ? kEpsGsIllustrator : "");
  // Holds the prelude for as long as Ghostscript may read it, so it has to live until the pipe is
  // closed.
  kolt::test::TempDir dir;
  const std::string preludePath = dir.File("prelude.ps");
  kolt::test::WriteFileBytes(preludePath, prelude);
  const std::string command = "gs -q -dNODISPLAY -dSAFER -dNOPAUSE -dBATCH " + preludePath + " " + path + " 2>&1";
  std::string output;
  // If the pipe cannot be opened the output stays empty and so does the shape list, which the
  // callers reject before they compare.
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
  }
  std::vector<EpsShape> shapes;
  std::istringstream lines(output);
  std::string line;
  // grouped is true between the two bracket lines; groupStarted turns true once the group has its
  // shape, so later paints join that shape instead of adding another.
  bool grouped = false, groupStarted = false;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string tag, kind;
    words >> tag >> kind;
    // Error messages arrive in the same stream as the paints; lines that do not start with the P
    // tag are passed over.
    if (tag != "P") continue;
    if (kind == "{") {
      grouped = true;
      groupStarted = false;
      continue;
    }
    if (kind == "}") {
      grouped = false;
      continue;
    }
    EpsShape paint;
    double rgb[3];
    // A paint line holds the kind, the box and the colour: "P F 0 0 100 50 1 0 0" is a red fill
    // with left 0, bottom 0, right 100 and top 50.
    for (double& v : paint.box) words >> v;
    for (double& v : rgb) words >> v;
    const std::uint32_t color = EpsColor(rgb[0], rgb[1], rgb[2]);
    if (!grouped || !groupStarted) {
      shapes.push_back(paint);
      // Outside a group this stays false, so the next paint opens a shape of its own.
      groupStarted = grouped;
    } else {
      EpsShape& shape = shapes.back();
      // The box of a group covers all its paints: lows take the smaller value and highs the
      // larger.
      shape.box[0] = std::min(shape.box[0], paint.box[0]);
      shape.box[1] = std::min(shape.box[1], paint.box[1]);
      shape.box[2] = std::max(shape.box[2], paint.box[2]);
      shape.box[3] = std::max(shape.box[3], paint.box[3]);
    }
    // Fetched again because the list may just have grown. A fill and a stroke in one group set
    // different fields, so B yields one shape with both kinds; two fills in one group leave the
    // colour of the later one.
    EpsShape& shape = shapes.back();
    if (kind == "F") {
      shape.fill = true;
      shape.fillColor = color;
    } else {
      shape.stroke = true;
      shape.strokeColor = color;
    }
  }
  return shapes;
}

// The shape's box from its outline (curves sampled), in points with y up.
EpsShape EpsImportedShape(const CDW_KoltObject* object, double scale) {
  EpsShape shape;
  std::int32_t type = 0;
  object->GetFillType(type);
  // Only a plain colour counts as a fill here, and likewise for the stroke below; any other type
  // reads as not painted.
  shape.fill = type == kFillColor;
  object->GetStrokeType(type);
  shape.stroke = type == kStrokeColor;
  // Both colours are read whatever the types are; the comparison looks at a colour only where the
  // expected shape has that kind of paint.
  object->GetFillColor(shape.fillColor);
  object->GetStrokeColor(shape.strokeColor);
  // Starting from infinities lets the first point set all four sides. The values are in document
  // units with y down, so top is the smallest y.
  double left = HUGE_VAL, top = HUGE_VAL, right = -HUGE_VAL, bottom = -HUGE_VAL;
  auto add = [&](double x, double y) {
    left = std::min(left, x);
    right = std::max(right, x);
    top = std::min(top, y);
    bottom = std::max(bottom, y);
  };
  const CDW_KoltPathList* list = object->GetPathList();
  for (int p = 0; p < list->PathCount(); ++p) {
    const CDW_KoltPath* contour = list->PathAt(p);
    for (int i = 0; i < contour->NodeCount(); ++i) {
      const CDW_KoltPathNode* node = contour->NodeAt(i);
      if (node->IsAnchor()) {
        // Anchors lie on the outline and count directly, while handles may lie far outside it and
        // serve only to compute curve points.
        add(node->x, node->y);
      } else if (i >= 1 && i + 2 < contour->NodeCount() + 1 && node->IsHandle() && contour->NodeAt(i + 1) != nullptr &&
                 contour->NodeAt(i + 1)->IsHandle() && contour->NodeAt(i + 2) != nullptr) {
        // A curve is stored as anchor, handle, handle, anchor. The branch is taken at the first
        // handle, so the start is one node back and the end two nodes on. At the second handle the
        // next node is an anchor, which fails the test, so a curve is sampled once.
        const CDW_KoltPathNode* p0 = contour->NodeAt(i - 1);
        const CDW_KoltPathNode* p1 = node;
        const CDW_KoltPathNode* p2 = contour->NodeAt(i + 1);
        const CDW_KoltPathNode* p3 = contour->NodeAt(i + 2);
        // Steps 1 to 63 are enough because t = 0 and t = 1 are the two anchors, which are added on
        // their own.
        for (int s = 1; s < 64; ++s) {
          const double t = s / 64.0, u = 1 - t;
          // The cubic Bezier formula; at t = 0.5 the four points weigh 1/8, 3/8, 3/8 and 1/8.
          add(u * u * u * p0->x + 3 * u * u * t * p1->x + 3 * u * t * t * p2->x + t * t * t * p3->x,
              u * u * u * p0->y + 3 * u * u * t * p1->y + 3 * u * t * t * p2->y + t * t * t * p3->y);
        }
      }
    }
  }
  shape.box[0] = left / scale;
  // Turning y upwards swaps the roles of the two ends: with a scale of 2, y from 20 to 60 becomes
  // a bottom of -30 and a top of -10.
  shape.box[1] = -bottom / scale;
  shape.box[2] = right / scale;
  shape.box[3] = -top / scale;
  return shape;
}

std::vector<EpsShape> EpsImportedShapes(const CDW_KoltObject* group, double scale) {
  std::vector<EpsShape> shapes;
  // Children are taken in index order, which stands for painting order when the lists are compared
  // one by one.
  for (int i = 0; i < group->GetChildCount(); ++i) shapes.push_back(EpsImportedShape(group->ChildAt(i), scale));
  return shapes;
}

// Both lists paint the same shapes in the same order, with boxes equal within half a point once
// each list's drawing is placed at the same corner.
void EpsExpectSameShapes(const std::vector<EpsShape>& actual, const std::vector<EpsShape>& expected,
                         const std::string& what, bool compareColours = true) {
  // The loop below indexes both lists with one counter, so unequal lengths must stop here. The
  // assertion leaves only this helper; the calling test carries on.
  ASSERT_EQ(actual.size(), expected.size()) << what;
  // Finds the top left corner of the whole drawing, not of one shape. Subtracting it removes a
  // shift between the two lists but keeps the distances between shapes, so a single misplaced
  // shape still shows.
  auto corner = [](const std::vector<EpsShape>& shapes, double& left, double& top) {
    left = HUGE_VAL;
    top = -HUGE_VAL;
    for (const EpsShape& s : shapes) {
      left = std::min(left, s.box[0]);
      top = std::max(top, s.box[3]);
    }
  };
  double al, at, el, et;
  corner(actual, al, at);
  corner(expected, el, et);
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const EpsShape& a = actual[i];
    const EpsShape& e = expected[i];
    EXPECT_EQ(a.fill, e.fill) << what << " shape " << i;
    EXPECT_EQ(a.stroke, e.stroke) << what << " shape " << i;
    // The colour of a kind that is not painted has no meaning and may differ freely.
    if (compareColours && e.fill) {
      EXPECT_EQ(a.fillColor, e.fillColor) << std::hex << what << " shape " << i;
    }
    if (compareColours && e.stroke) {
      EXPECT_EQ(a.strokeColor, e.strokeColor) << std::hex << what << " shape " << i;
    }
    for (int k = 0; k < 4; ++k) {
      // Even indexes are x values and measured from the left edge, odd ones are y values and
      // measured from the top: a shape's top of 60 in a drawing whose top is 290 becomes -230.
      const double av = a.box[k] - (k % 2 == 0 ? al : at);
      const double ev = e.box[k] - (k % 2 == 0 ? el : et);
      EXPECT_NEAR(av, ev, 0.5) << what << " shape " << i << " box value " << k;
    }
  }
}

// Draws the same picture to an EPS file and, if a second path is given, to a PDF file, so that
// both come from identical drawing calls.
void EpsDrawWithCairo(const std::function<void(cairo_t*)>& draw, const std::string& epsPath,
                      const std::string& pdfPath = std::string()) {
  cairo_surface_t* eps = cairo_ps_surface_create(epsPath.c_str(), 300, 300);
  // Cairo wants the EPS mode set before anything is drawn on the page.
  cairo_ps_surface_set_eps(eps, 1);
  cairo_t* cr = cairo_create(eps);
  draw(cr);
  cairo_destroy(cr);
  // Finishing writes out the rest of the file, so callers can read it as soon as this function
  // returns.
  cairo_surface_finish(eps);
  cairo_surface_destroy(eps);
  if (pdfPath.empty()) return;
  cairo_surface_t* pdf = cairo_pdf_surface_create(pdfPath.c_str(), 300, 300);
  cr = cairo_create(pdf);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_finish(pdf);
  cairo_surface_destroy(pdf);
}

// Only plain paths in solid colours, without images, text or gradients, because this drawing is
// also compared between the EPS and the PDF importer.
void EpsCairoPaths(cairo_t* cr) {
  cairo_set_source_rgb(cr, 1, 0, 0);
  cairo_rectangle(cr, 10, 10, 50, 30);
  cairo_fill(cr);
  cairo_set_source_rgb(cr, 0, 0, 1);
  cairo_set_line_width(cr, 2);
  cairo_arc(cr, 120, 60, 25, 0, 2 * M_PI);
  cairo_stroke(cr);
  cairo_arc(cr, 200, 60, 30, 0.3, 2.5);  // an open arc from an odd angle
  cairo_stroke(cr);
  cairo_move_to(cr, 10, 100);
  cairo_curve_to(cr, 40, 140, 80, 60, 110, 100);
  cairo_line_to(cr, 110, 130);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0, 0.5, 0);
  cairo_fill(cr);
  // A ring: two contours in one even-odd fill.
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_arc(cr, 220, 200, 40, 0, 2 * M_PI);
  // Without a new sub-path cairo would join the end of the outer circle to the start of the inner
  // one with a line.
  cairo_new_sub_path(cr);
  cairo_arc(cr, 220, 200, 20, 0, 2 * M_PI);
  cairo_set_source_rgb(cr, 0.2, 0.4, 0.6);
  cairo_fill(cr);
}

// Adds the harder output to the plain paths: a line that is stroked and then filled, a gradient,
// two images and text. The even-odd rule set by the first drawing stays in force here, since the
// cairo state is not saved in between.
void EpsCairoEverything(cairo_t* cr) {
  EpsCairoPaths(cr);
  cairo_move_to(cr, 20, 180);
  cairo_line_to(cr, 80, 240);
  cairo_set_source_rgb(cr, 0, 0, 0);
  // Preserve keeps the path alive after the stroke, so the fill below works on the same path.
  cairo_stroke_preserve(cr);
  cairo_set_source_rgb(cr, 1, 1, 0);
  cairo_fill(cr);
  cairo_pattern_t* gradient = cairo_pattern_create_linear(140, 100, 190, 140);
  cairo_pattern_add_color_stop_rgb(gradient, 0, 1, 1, 0);
  cairo_pattern_add_color_stop_rgb(gradient, 1, 0, 1, 1);
  cairo_set_source(cr, gradient);
  cairo_rectangle(cr, 140, 100, 50, 40);
  cairo_fill(cr);
  cairo_pattern_destroy(gradient);
  // A new image surface starts out zeroed, so this one paints a uniform black square.
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 16, 16);
  cairo_set_source_surface(cr, image, 150, 10);
  cairo_paint(cr);
  cairo_surface_destroy(image);
  cairo_surface_t* colours = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 5, 7);
  // Cairo requires a flush before its pixels are touched directly and mark_dirty afterwards;
  // otherwise it may use stale contents.
  cairo_surface_flush(colours);
  unsigned char* data = cairo_image_surface_get_data(colours);
  // Fills whole rows including any padding, hence the stride and not the width. The bytes wrap at
  // 256, so index 7 gives 259 and stores 3, which makes the image data varied.
  for (int i = 0; i < cairo_image_surface_get_stride(colours) * 7; ++i) data[i] = static_cast<unsigned char>(i * 37);
  cairo_surface_mark_dirty(colours);
  cairo_set_source_surface(cr, colours, 250, 250);
  cairo_paint(cr);
  cairo_surface_destroy(colours);
  cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, 12);
  cairo_move_to(cr, 10, 290);
  cairo_set_source_rgb(cr, 0, 0, 0);
  // Parentheses and the backslash have a meaning of their own in PostScript strings.
  cairo_show_text(cr, "Hello (text) \\ here");
}

// Carries everything the tests need out of the importer, which is gone by the time they look at
// it. The tree is owned here.
struct EpsImport {
  EpsTree tree;
  TDW_PsImportStatus status;
  double scale;
  std::int32_t errorCode;
};

EpsImport EpsImportFile(const std::string& path) {
  CDW_KoltObjectImporterPs importer;
  EpsTree tree(importer.Import(path.c_str(), 0));
  // Status, scale and error code describe the import just made, so they are read after it.
  return {std::move(tree), importer.GetStatus(), importer.scale, importer.GetErrorCode()};
}

}  // namespace

TEST(PsEpsImport, CairoFilesPaintWhatGhostscriptPaints) {
  if (!EpsHaveGhostscript()) GTEST_SKIP() << "Ghostscript is not installed";
  kolt::test::TempDir dir;
  struct Case {
    const char* name;
    void (*draw)(cairo_t*);
  };
  const Case cases[] = {{"paths.eps", EpsCairoPaths}, {"everything.eps", EpsCairoEverything}};
  for (const Case& c : cases) {
    const std::string path = dir.File(c.name);
    EpsDrawWithCairo(c.draw, path);
    const std::vector<EpsShape> expected = EpsGhostscriptShapes(path, false);
    // An empty list would equal an empty import, so a Ghostscript run that printed no paints must
    // fail here and not pass as a match.
    ASSERT_FALSE(expected.empty()) << c.name;
    EpsImport imported = EpsImportFile(path);
    ASSERT_NE(imported.tree, nullptr) << c.name;
    // Checked besides the shapes, since a failed run can also leave a tree.
    EXPECT_EQ(imported.status, TDW_PsImportStatus::kOk) << c.name << " code " << imported.errorCode;
    EpsExpectSameShapes(EpsImportedShapes(imported.tree.get(), imported.scale), expected, c.name);
  }
}

// Feeds the same file to Ghostscript and to the importer. The illustrator flag changes only the
// Ghostscript side; the importer has to know those operators by itself.
TEST(PsEpsImport, HandWrittenFilesPaintWhatGhostscriptPaints) {
  if (!EpsHaveGhostscript()) GTEST_SKIP() << "Ghostscript is not installed";
  struct Case {
    const char* name;
    bool illustrator;
    const char* body;
  };
  // The paint counts can be followed by hand. "nested loops" gives 25 squares, then 3 strokes of a
  // four-square path, then 5 lines before n reaches 6 and exit is taken, 33 shapes in all.
  // "illustrator operators" gives 6: b, S, f, the *u group with its two fills, B and s, while N
  // paints nothing.
  const Case cases[] = {
      {"arcs", false,
       "newpath 100 100 50 0 270 arc stroke\n"
       "0 0 1 setrgbcolor 200 200 30 45 -45 arcn closepath fill\n"
       "1 0 0 setrgbcolor 10 300 moveto 100 300 100 390 30 arct 100 390 lineto stroke\n"
       "20 420 moveto 200 420 200 500 20 arcto 4 { pop } repeat 200 500 lineto stroke\n"
       "300 300 translate 30 rotate 2 1 scale 0 0 20 10 100 arc fill\n"},
      {"nested loops", false,
       "0 1 4 { /i exch def 0 1 4 { /j exch def i 0.25 mul j 0.25 mul 0.5 setrgbcolor\n"
       "  i 20 mul j 20 mul moveto 10 0 rlineto 0 10 rlineto -10 0 rlineto closepath fill } for } for\n"
       "3 { 0 0 moveto 4 { 50 0 rlineto 0 50 rlineto -50 0 rlineto closepath } repeat stroke 10 10 translate } repeat\n"
       "/n 0 def { /n n 1 add def n 5 gt { exit } if n 30 mul 200 moveto 10 10 rlineto stroke } loop\n"},
      {"procedures and dictionaries", false,
       "/box { 4 dict begin /h exch def /w exch def /y exch def /x exch def\n"
       "  x y moveto w 0 rlineto 0 h rlineto w neg 0 rlineto closepath end } bind def\n"
       "gsave 0.5 setgray 10 10 100 50 box fill grestore 10 10 100 50 box stroke\n"
       "[ 1 2 3 ] { 40 mul 100 exch 20 20 box 0.3 0.6 0.9 0 setcmykcolor fill } forall\n"
       "<< /a 5 >> /a get 10 mul 300 moveto 50 50 rlineto stroke\n"},
      {"compound paths", false,
       "0 0 50 0 360 arc closepath 0 0 25 0 360 arc closepath eofill\n"
       "100 0 moveto 200 0 lineto 200 100 lineto closepath 150 20 moveto 170 20 lineto 170 40 lineto closepath fill\n"},
      {"illustrator operators", true,
       "0.2 g 0 G 0 0 m 100 0 l 100 100 l b\n"
       "1 0 0 0 K 1 w 200 0 m 250 50 300 0 v S\n"
       "0 0 1 0 k 200 100 m 220 150 300 100 y 250 80 l f\n"
       "*u 0 200 m 100 200 l 100 300 l f 20 220 m 50 220 l 50 250 l f *U\n"
       "1 0.5 0 Xa 0 1 0 XA 300 300 m 350 300 l 350 350 l 320 380 330 390 300 350 c B\n"
       "0.5 G 400 0 m 450 50 L 500 0 L s\n"
       "400 200 m 450 250 l N\n"},
  };
  kolt::test::TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.File("hand.eps");
    // The body is followed directly by showpage, so each body must end with a line break.
    ASSERT_TRUE(kolt::test::WriteFileBytes(
        path, std::string("%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 600 600\n%%EndComments\n") + c.body +
                  "showpage\n%%EOF\n"));
    const std::vector<EpsShape> expected = EpsGhostscriptShapes(path, c.illustrator);
    ASSERT_FALSE(expected.empty()) << c.name;
    EpsImport imported = EpsImportFile(path);
    ASSERT_NE(imported.tree, nullptr) << c.name;
    EXPECT_EQ(imported.status, TDW_PsImportStatus::kOk) << c.name << " code " << imported.errorCode;
    EpsExpectSameShapes(EpsImportedShapes(imported.tree.get(), imported.scale), expected, c.name);
  }
}

// Needs no Ghostscript: two importers with different input formats check each other on one
// drawing.
TEST(PsEpsImport, EpsAndPdfOfOneDrawingGiveTheSameShapes) {
  kolt::test::TempDir dir;
  const std::string eps = dir.File("drawing.eps");
  const std::string pdf = dir.File("drawing.pdf");
  EpsDrawWithCairo(EpsCairoPaths, eps, pdf);
  EpsImport fromEps = EpsImportFile(eps);
  ASSERT_NE(fromEps.tree, nullptr);
  CDW_KoltObjectImporterPdf pdfImporter;
  EpsTree fromPdf(pdfImporter.ImportPage(pdf.c_str(), 0));
  ASSERT_NE(fromPdf, nullptr);
  // Both are in document units with the drawing's top left corner at the origin.
  std::vector<EpsShape> pdfShapes;
  for (int i = 0; i < fromPdf->GetChildCount(); ++i) {
    const CDW_KoltObject* child = fromPdf->ChildAt(i);
    std::int32_t fill = 0, stroke = 0;
    child->GetFillType(fill);
    child->GetStrokeType(stroke);
    if (fill == kFillNone && stroke == kStrokeNone) continue;  // clipping outlines
    // The scale of the EPS import serves both lists, as both trees use the same units.
    pdfShapes.push_back(EpsImportedShape(child, fromEps.scale));
  }
  EpsExpectSameShapes(EpsImportedShapes(fromEps.tree.get(), fromEps.scale), pdfShapes, "eps against pdf");
}

// The triangle is painted before the page begins; the stray bracket then fails inside the page,
// which ends the run. The picture made so far is kept, but the status must tell it apart from a
// complete one.
TEST(PsEpsImport, RunThatFailsAfterPaintingIsNoPlainSuccess) {
  kolt::test::TempDir dir;
  const std::string path = dir.File("broken.eps");
  ASSERT_TRUE(kolt::test::WriteFileBytes(
      path, "%!PS-Adobe-3.0 EPSF-3.0\n%%EndComments\n0 0 moveto 10 0 lineto 10 10 lineto fill\n"
            "%%Page: 1 1\n1 2 ]\n%%PageTrailer\n%%EOF\n"));
  EpsImport imported = EpsImportFile(path);
  ASSERT_NE(imported.tree, nullptr);
  EXPECT_EQ(imported.status, TDW_PsImportStatus::kFailedAfterPainting);
  EXPECT_EQ(imported.tree->GetChildCount(), 1);
}

// Each program would run, grow or nest without end, ask for a huge object, or stop in the middle.
// The test passes only if the import returns by itself and reports an error. In "0 0 1 { pop }
// for" the step is 0, so the counter never gets past its limit of 1.
TEST(PsEpsImport, HostileProgramsEndWithAnError) {
  struct Case {
    const char* what;
    std::string body;
  };
  const Case cases[] = {
      {"an endless empty loop", "{ } loop\n"},
      {"an endless loop that paints", "{ 0 0 moveto 1 1 lineto stroke } loop\n"},
      {"a for without steps", "0 0 1 { pop } for\n"},
      {"endless recursion", "/r { r } def r\n"},
      {"recursion through exec", "/r { /r load exec } def r\n"},
      {"a huge array", "2147483647 array\n"},
      {"a huge string", "1073741823 string\n"},
      {"a huge dictionary", "1073741823 dict\n"},
      {"an operand stack that grows forever", "{ 1 } loop\n"},
      {"a path that grows forever", "0 0 moveto { 1 1 rlineto } loop\n"},
      {"gsave forever", "{ gsave } loop\n"},
      {"an unterminated string", "(abc\n"},
      {"an unterminated procedure", "{ 1 2\n"},
      {"an unterminated hex string", "<4142\n"},
      {"deeply nested procedures", std::string(100000, '{')},
      {"deeply nested arrays", std::string(100000, '[') + "\n" + std::string(100000, ']') + "\n"},
      {"a painted file that ends early", "0 0 moveto 5 5 lineto stroke\n0 0 moveto"},
  };
  kolt::test::TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.File("hostile.ps");
    // The body gets a header but no %%EOF, so nothing in the file marks the document as complete.
    ASSERT_TRUE(kolt::test::WriteFileBytes(path, "%!PS-Adobe-3.0\n%%EndComments\n" + c.body + "\n"));
    EpsImport imported = EpsImportFile(path);
    // A run its limits cut short gives no part of a picture.
    EXPECT_TRUE(imported.status == TDW_PsImportStatus::kFailed ||
                imported.status == TDW_PsImportStatus::kFailedAfterPainting ||
                (imported.status == TDW_PsImportStatus::kCutShort && imported.tree == nullptr))
        << c.what << " status " << static_cast<int>(imported.status);
    EXPECT_NE(imported.errorCode, 0) << c.what;
  }
}

TEST(PsEpsImport, LoweredOutputLimitsEndAPaintingLoopSooner) {
  // A loop that paints earns steps with every point, so only the output limits end it early.
  kolt::test::TempDir dir;
  const std::string loop = dir.File("loop.ps");
  ASSERT_TRUE(kolt::test::WriteFileBytes(
      loop, "%!PS-Adobe-3.0\n%%EndComments\n{ 0 0 moveto 1 1 lineto stroke } loop\n"));
  const std::string squares = dir.File("squares.ps");
  // The loop runs from 0 to 149 and so paints 150 squares of four points each, a finite program
  // that trips a limit only if one is lowered.
  ASSERT_TRUE(kolt::test::WriteFileBytes(
      squares, "%!PS-Adobe-3.0\n%%EndComments\n0 1 149 { 0 10 10 rectfill } for\n%%EOF\n"));

  CDW_KoltObjectImporterPs importer;
  // Shapes first, then points. Each turn of the endless loop makes one shape of two points, so 100
  // shapes are reached at about 200 points, long before the point limit.
  importer.SetLimits(100, 100000);
  EXPECT_EQ(importer.Import(loop.c_str(), 0), nullptr);
  EXPECT_EQ(importer.GetStatus(), TDW_PsImportStatus::kCutShort);
  EXPECT_EQ(importer.GetErrorCode(), 6);
  // The same importer is used again after a cut-short run; 150 squares exceed the 100 shapes still
  // allowed.
  EXPECT_EQ(importer.Import(squares.c_str(), 0), nullptr);
  EXPECT_EQ(importer.GetStatus(), TDW_PsImportStatus::kCutShort);

  // Now the shape limit is wide and only the point limit can stop the run.
  importer.SetLimits(CDW_KoltObjectImporterPs::kMaxShapes, 400);
  EXPECT_EQ(importer.Import(squares.c_str(), 0), nullptr) << "150 squares have 600 points";

  importer.SetLimits(CDW_KoltObjectImporterPs::kMaxShapes, CDW_KoltObjectImporterPs::kMaxPoints);
  // With the regular limits back the very same file imports whole, which shows that the earlier
  // results came from the limits and that nothing of them stuck to the importer.
  EpsTree tree(importer.Import(squares.c_str(), 0));
  ASSERT_NE(tree, nullptr);
  EXPECT_EQ(importer.GetStatus(), TDW_PsImportStatus::kOk);
  EXPECT_EQ(tree->GetChildCount(), 150);
}

TEST(PsEpsImport, TruncatedAndMutatedFilesNeverBreakTheImport) {
  kolt::test::TempDir dir;
  const std::string source = dir.File("source.eps");
  EpsDrawWithCairo(EpsCairoEverything, source);
  const std::string bytes = kolt::test::ReadFileBytes(source);
  ASSERT_GT(bytes.size(), 1000u);
  std::vector<std::string> variants;
  // The size check above keeps the step at 43 or more, so the loop always advances. The first
  // variant is the empty file.
  for (std::size_t cut = 0; cut < bytes.size(); cut += bytes.size() / 23) variants.push_back(bytes.substr(0, cut));
  // A fixed seed makes the variants depend on the source bytes alone, so a reported index can be
  // reproduced from the same source.
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // The low bits of such a generator repeat after short periods, so they are dropped.
    return seed >> 8;
  };
  const char kPunctuation[] = "{}[]()<>/%~ \n0123456789.-e#";
  for (int v = 0; v < 40; ++v) {
    std::string mutated = bytes;
    // Overwrites eight positions without changing the length, using characters that matter to the
    // scanner. The -1 leaves out the string's terminating zero.
    for (int k = 0; k < 8; ++k) mutated[next() % mutated.size()] = kPunctuation[next() % (sizeof kPunctuation - 1)];
    variants.push_back(mutated);
  }
  const std::string path = dir.File("variant.eps");
  for (std::size_t i = 0; i < variants.size(); ++i) {
    ASSERT_TRUE(kolt::test::WriteFileBytes(path, variants[i]));
    EpsImport imported = EpsImportFile(path);
    const bool painted = imported.status == TDW_PsImportStatus::kOk ||
                         imported.status == TDW_PsImportStatus::kFailedAfterPainting;
    // A tree must come back exactly when the status says that something was painted, so callers
    // can rely on either one.
    EXPECT_EQ(imported.tree != nullptr, painted) << "variant " << i;
    if (imported.tree == nullptr) continue;
    for (int s = 0; s < imported.tree->GetChildCount(); ++s) {
      const TDW_ObjectRect& b = imported.tree->ChildAt(s)->GetBounds();
      // Damaged numbers must not reach the shapes as infinities or NaN.
      EXPECT_TRUE(std::isfinite(b.left) && std::isfinite(b.top) && std::isfinite(b.right) && std::isfinite(b.bottom))
          << "variant " << i;
    }
  }
}

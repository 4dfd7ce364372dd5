// Real EPS files through the importer: pages traced by potrace in each of its encodings, cairo's
// EPS surface, and EPS files of the packages the dependency script installs, each compared with
// what Ghostscript paints (objects counted and the drawing's extent measured by a prologue that
// redefines the painting operators, and by its bbox device). Also the run's limits: a budget that
// grows with what is painted, a time limit and cancel, the dictionary stack's depth.
#include <gtest/gtest.h>

#include <cairo-ps.h>
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"
#include "postscript/CDW_KoltObjectImporterPs.h"
#include "postscript/CDW_PostscriptVM_Context.h"
#include "postscript/CDW_PostscriptVM_FilteredInput.h"
#include "tests/postscript/PsOperatorTable.h"
#include "tests/postscript/PsTestSupport.h"
#include "tests/support/TempDir.h"

namespace {

struct RealDeleter {
  void operator()(CDW_KoltObject* object) const {
    if (object != nullptr) object->DeleteSelf();
  }
};
using RealTree = std::unique_ptr<CDW_KoltObject, RealDeleter>;

bool RealHave(const char* tool) { return std::system((std::string("command -v ") + tool + " >/dev/null 2>&1").c_str()) == 0; }

std::string RealOutput(const std::string& command) {
  std::string output;
  if (std::FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
  }
  return output;
}

// A box left, bottom, right, top in points.
struct RealBox {
  double v[4] = {HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  void Add(double x, double y) {
    v[0] = std::min(v[0], x);
    v[1] = std::min(v[1], y);
    v[2] = std::max(v[2], x);
    v[3] = std::max(v[3], y);
  }
  void Add(const RealBox& b) {
    Add(b.v[0], b.v[1]);
    Add(b.v[2], b.v[3]);
  }
  double Width() const { return v[2] - v[0]; }
  double Height() const { return v[3] - v[1]; }
};

// What a painter made of a file: painted objects, their contours, and the extent of their outlines.
struct RealPaint {
  int objects = 0;
  int contours = 0;
  RealBox box;
};

// Ghostscript's paints: each fill, eofill and stroke of a path with points prints its subpath count
// and the box of its finely flattened outline in default user space.
constexpr const char* kRealGsPrologue = R"PS(
/real_paint { gsave initmatrix 0.001 setflat flattenpath
  0 { pop pop 1 add } { pop pop } { 6 { pop } repeat } { } pathforall
  dup 0 gt { { pathbbox } stopped { pop } { 4 array astore exch (P ) print =only ( ) print { =only ( ) print } forall (\n) print } ifelse } { pop } ifelse
  grestore newpath } def
/fill { real_paint } def
/eofill { real_paint } def
/stroke { real_paint } def
)PS";

RealPaint RealGhostscriptPaint(const std::string& path) {
  kolt::test::TempDir dir;
  const std::string prologue = dir.File("prologue.ps");
  kolt::test::WriteFileBytes(prologue, kRealGsPrologue);
  // Ghostscript flattens to no finer than a fifth of a device pixel: at 7200 dpi that is far
  // below the tolerance.
  std::istringstream lines(
      RealOutput("gs -q -sDEVICE=nullpage -r7200 -dSAFER -dNOPAUSE -dBATCH " + prologue + " '" + path + "' 2>&1"));
  RealPaint paint;
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string tag;
    int contours = 0;
    RealBox box;
    if (!(words >> tag >> contours >> box.v[0] >> box.v[1] >> box.v[2] >> box.v[3]) || tag != "P") continue;
    ++paint.objects;
    paint.contours += contours;
    paint.box.Add(box);
  }
  return paint;
}

// The extent Ghostscript's bbox device measures, or an empty box.
RealBox RealGhostscriptBboxDevice(const std::string& path) {
  std::istringstream lines(RealOutput("gs -q -dSAFER -dNOPAUSE -dBATCH -sDEVICE=bbox '" + path + "' 2>&1"));
  RealBox box;
  std::string line;
  while (std::getline(lines, line)) {
    if (line.rfind("%%HiResBoundingBox:", 0) != 0) continue;
    std::istringstream words(line.substr(19));
    double l, b, r, t;
    if (words >> l >> b >> r >> t) {
      box.Add(l, b);
      box.Add(r, t);
    }
  }
  return box;
}

// Our paints, in points; curves are sampled finely for the extent.
RealPaint RealImportedPaint(const CDW_KoltObject* group, double scale) {
  RealPaint paint;
  for (int c = 0; c < group->GetChildCount(); ++c) {
    const CDW_KoltPathList* list = group->ChildAt(c)->GetPathList();
    ++paint.objects;
    paint.contours += list->PathCount();
    for (int p = 0; p < list->PathCount(); ++p) {
      const CDW_KoltPath* contour = list->PathAt(p);
      const int count = contour->NodeCount();
      for (int i = 0; i < count; ++i) {
        const CDW_KoltPathNode* node = contour->NodeAt(i);
        if (node->IsAnchor()) {
          paint.box.Add(node->x / scale, -node->y / scale);
        } else if (i >= 1 && i + 2 < count && node->IsHandle() && contour->NodeAt(i + 1)->IsHandle()) {
          const CDW_KoltPathNode* p0 = contour->NodeAt(i - 1);
          const CDW_KoltPathNode* p2 = contour->NodeAt(i + 1);
          const CDW_KoltPathNode* p3 = contour->NodeAt(i + 2);
          for (int s = 1; s < 256; ++s) {
            const double t = s / 256.0, u = 1 - t;
            paint.box.Add((u * u * u * p0->x + 3 * u * u * t * node->x + 3 * u * t * t * p2->x + t * t * t * p3->x) / scale,
                          -(u * u * u * p0->y + 3 * u * u * t * node->y + 3 * u * t * t * p2->y + t * t * t * p3->y) / scale);
          }
          i += 1;
        }
      }
    }
  }
  return paint;
}

struct RealImport {
  RealTree tree;
  TDW_PsImportStatus status;
  std::int32_t code;
  double scale;
};

RealImport RealImportFile(const std::string& path) {
  CDW_KoltObjectImporterPs importer;
  RealTree tree(importer.Import(CDW_FilePath(path.c_str()), 0));
  return {std::move(tree), importer.GetStatus(), importer.GetErrorCode(), importer.scale};
}

// Half a twentieth of a document unit (a 96th of an inch), in points.
constexpr double kRealTolerance = 0.05 * 72.0 / 96.0;

void RealExpectSameExtent(const RealBox& ours, const RealBox& theirs, const std::string& what) {
  EXPECT_NEAR(ours.Width(), theirs.Width(), kRealTolerance) << what;
  EXPECT_NEAR(ours.Height(), theirs.Height(), kRealTolerance) << what;
}

// A bitmap of discs and rings on a grid, as a binary PBM; each ring is two contours.
void RealWriteBitmap(const std::string& path, int columns, int rows) {
  const int cell = 40, width = columns * cell, height = rows * cell;
  std::vector<unsigned char> bits(static_cast<std::size_t>((width + 7) / 8) * height, 0);
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const double cx = column * cell + cell / 2.0, cy = row * cell + cell / 2.0;
      const double r = 8 + (row * 7 + column * 3) % 10;
      const bool ring = (row + column) % 3 == 0;
      for (int y = static_cast<int>(cy - r); y <= cy + r; ++y) {
        for (int x = static_cast<int>(cx - r); x <= cx + r; ++x) {
          const double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
          if (d <= r * r && (!ring || d >= r * r / 4)) bits[static_cast<std::size_t>(y) * ((width + 7) / 8) + x / 8] |= 0x80 >> (x % 8);
        }
      }
    }
  }
  std::string bytes = "P4\n" + std::to_string(width) + " " + std::to_string(height) + "\n";
  bytes.append(bits.begin(), bits.end());
  kolt::test::WriteFileBytes(path, bytes);
}

// Subpaths of potrace's SVG of the same bitmap: every "M" or "m" in path data starts one.
int RealSvgContours(const std::string& svg) {
  const std::string text = kolt::test::ReadFileBytes(svg);
  int count = 0;
  for (std::size_t at = 0; (at = text.find(" d=\"", at)) != std::string::npos;) {
    const std::size_t end = text.find('"', at + 4);
    for (std::size_t i = at + 4; i < end; ++i) count += text[i] == 'M' || text[i] == 'm';
    at = end;
  }
  return count;
}

void RealCairoEps(const std::string& path, void (*draw)(cairo_t*)) {
  cairo_surface_t* eps = cairo_ps_surface_create(path.c_str(), 300, 300);
  cairo_ps_surface_set_eps(eps, 1);
  cairo_t* cr = cairo_create(eps);
  draw(cr);
  cairo_destroy(cr);
  cairo_surface_finish(eps);
  cairo_surface_destroy(eps);
}

void RealCairoShapes(cairo_t* cr) {
  cairo_set_source_rgb(cr, 0.8, 0.1, 0.1);
  cairo_rectangle(cr, 10, 10, 80, 40);
  cairo_fill(cr);
  // A clipped gradient and a clipped stroke.
  cairo_save(cr);
  cairo_arc(cr, 150, 60, 40, 0, 2 * M_PI);
  cairo_clip(cr);
  cairo_pattern_t* gradient = cairo_pattern_create_linear(110, 20, 190, 100);
  cairo_pattern_add_color_stop_rgb(gradient, 0, 1, 1, 0);
  cairo_pattern_add_color_stop_rgb(gradient, 1, 0, 0, 1);
  cairo_set_source(cr, gradient);
  cairo_paint(cr);
  cairo_pattern_destroy(gradient);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_set_line_width(cr, 3);
  cairo_move_to(cr, 100, 20);
  cairo_line_to(cr, 200, 100);
  cairo_stroke(cr);
  cairo_restore(cr);
  cairo_move_to(cr, 20, 150);
  cairo_curve_to(cr, 60, 100, 120, 220, 160, 150);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, 0, 0.6, 0);
  cairo_fill(cr);
  cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 12, 9);
  cairo_set_source_surface(cr, picture, 220, 20);
  cairo_paint(cr);
  cairo_surface_destroy(picture);
}

void RealCairoText(cairo_t* cr) {
  RealCairoShapes(cr);
  // Each text block starts with a moveto that the glyphs' own moveto follows.
  cairo_select_font_face(cr, "sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
  cairo_set_font_size(cr, 18);
  cairo_set_source_rgb(cr, 0, 0, 0);
  cairo_move_to(cr, 20, 250);
  cairo_show_text(cr, "Cut");
  cairo_move_to(cr, 120, 280);
  cairo_text_path(cr, "here");
  cairo_fill(cr);
}

}  // namespace

// A moveto straight after a moveto replaces it, as Ghostscript's pathbbox says: no one-point
// contour, no wider box.
TEST(PsRealEps, MovetoAfterMovetoReplacesThePoint) {
  kolt::test::TempDir dir;
  const std::string path = dir.File("moves.eps");
  ASSERT_TRUE(kolt::test::WriteFileBytes(
      path, "%!PS-Adobe-3.0 EPSF-3.0\n%%BoundingBox: 0 0 200 200\n%%EndComments\n"
            "0 0 moveto 100 100 moveto 120 100 lineto 120 130 lineto closepath fill\n"
            "10 10 moveto 5 5 rmoveto 150 150 moveto 170 150 lineto stroke\n%%EOF\n"));
  RealImport imported = RealImportFile(path);
  ASSERT_NE(imported.tree, nullptr);
  const RealPaint ours = RealImportedPaint(imported.tree.get(), imported.scale);
  EXPECT_EQ(ours.objects, 2);
  EXPECT_EQ(ours.contours, 2);
  EXPECT_NEAR(ours.box.Width(), 70, 1e-9);
  EXPECT_NEAR(ours.box.Height(), 50, 1e-9);
  if (!RealHave("gs")) return;
  const RealPaint theirs = RealGhostscriptPaint(path);
  EXPECT_EQ(theirs.contours, 2);
  RealExpectSameExtent(ours.box, theirs.box, "moves");
}

// Potrace's EPS in each of its encodings (the default LZW through ASCII85, Flate, plain text,
// plain text without its procedures) imports whole: as many contours as its SVG of the same
// bitmap, the same extent as Ghostscript measures.
TEST(PsRealEps, PotracePagesImportWholeInEveryEncoding) {
  if (!RealHave("potrace")) GTEST_SKIP() << "potrace is not installed";
  kolt::test::TempDir dir;
  const std::string bitmap = dir.File("page.pbm");
  RealWriteBitmap(bitmap, 12, 9);
  const std::string svg = dir.File("page.svg");
  ASSERT_EQ(std::system(("potrace -s -o '" + svg + "' '" + bitmap + "'").c_str()), 0);
  const int svgContours = RealSvgContours(svg);
  ASSERT_GT(svgContours, 100);
  const char* const encodings[] = {"", "-2", "-3", "-c", "-c -q"};
  for (const char* options : encodings) {
    SCOPED_TRACE(std::string("potrace -e ") + options);
    const std::string eps = dir.File("page.eps");
    ASSERT_EQ(std::system(("potrace -e " + std::string(options) + " -o '" + eps + "' '" + bitmap + "'").c_str()), 0);
    RealImport imported = RealImportFile(eps);
    ASSERT_NE(imported.tree, nullptr) << "status " << static_cast<int>(imported.status) << " code " << imported.code;
    EXPECT_EQ(imported.status, TDW_PsImportStatus::kOk);
    const RealPaint ours = RealImportedPaint(imported.tree.get(), imported.scale);
    EXPECT_EQ(ours.contours, svgContours);
    if (!RealHave("gs")) continue;
    const RealPaint theirs = RealGhostscriptPaint(eps);
    EXPECT_EQ(ours.objects, theirs.objects);
    EXPECT_EQ(ours.contours, theirs.contours);
    RealExpectSameExtent(ours.box, theirs.box, "prologue");
    RealExpectSameExtent(ours.box, RealGhostscriptBboxDevice(eps), "bbox device");
  }
}

// EPS files of packages the dependency script installs, with the package each comes from. A
// missing one fails the test: the script guarantees them.
const char* const kRealInstalledEps[] = {
    "/usr/share/doc/hp2xx/hp-tests/pages.2.eps",   // hp2xx
    "/usr/share/tcltk/tk8.6/images/logo.eps",      // libtk8.6
    "/usr/share/tcltk/tk8.6/images/pwrdLogo.eps",  // libtk8.6
};

// Outside oracle: cairo's EPS of shapes with clips, gradients, pictures and text, and the installed
// EPS files above, paint as many objects with as many contours over the same extent as
// Ghostscript paints.
TEST(PsRealEps, RealFilesPaintWhatGhostscriptPaints) {
  if (!RealHave("gs")) GTEST_SKIP() << "Ghostscript is not installed";
  kolt::test::TempDir dir;
  std::vector<std::string> files;
  files.push_back(dir.File("shapes.eps"));
  RealCairoEps(files.back(), RealCairoShapes);
  files.push_back(dir.File("text.eps"));
  RealCairoEps(files.back(), RealCairoText);
  for (const char* installed : kRealInstalledEps) {
    ASSERT_TRUE(std::filesystem::is_regular_file(installed))
        << installed << " is missing; scripts/install-deps.sh installs it";
    files.push_back(installed);
  }
  for (const std::string& file : files) {
    SCOPED_TRACE(file);
    const RealPaint theirs = RealGhostscriptPaint(file);
    RealImport imported = RealImportFile(file);
    if (theirs.objects == 0) {
      EXPECT_TRUE(imported.tree == nullptr || imported.tree->GetChildCount() == 0);
      continue;
    }
    ASSERT_NE(imported.tree, nullptr) << "status " << static_cast<int>(imported.status) << " code " << imported.code;
    const RealPaint ours = RealImportedPaint(imported.tree.get(), imported.scale);
    EXPECT_EQ(ours.objects, theirs.objects);
    EXPECT_EQ(ours.contours, theirs.contours);
    RealExpectSameExtent(ours.box, theirs.box, "prologue");
  }
}

// The step budget grows with what the run paints: a traced page whose procedures spend far more
// steps than the fixed budget imports whole, while a loop that paints nothing still ends.
TEST(PsRealEps, StepBudgetGrowsWithThePaintedPoints) {
  if (!RealHave("potrace")) GTEST_SKIP() << "potrace is not installed";
  kolt::test::TempDir dir;
  const std::string bitmap = dir.File("page.pbm");
  RealWriteBitmap(bitmap, 6, 5);
  const std::string eps = dir.File("page.eps");
  ASSERT_EQ(std::system(("potrace -e -c -o '" + eps + "' '" + bitmap + "'").c_str()), 0);
  auto run = [&](std::int64_t stepLimit, const std::string& path, TDW_PsImportStatus& status) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    CDW_KoltObjectImporterPs importer;
    CDW_PostscriptVM_Context context;
    context.stepLimit = stepLimit;
    importer.BindContext(context);
    importer.BeginImport();
    RealTree tree;
    if (context.Start(file)) tree.reset(importer.FinishImport(context.Continue(), context.errorCode));
    std::fclose(file);
    status = importer.GetStatus();
    return tree;
  };
  TDW_PsImportStatus status;
  // The page spends tens of thousands of steps: far beyond a budget of 2,000 without its paint.
  RealTree page = run(2000, eps, status);
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(status, TDW_PsImportStatus::kOk);
  // A long loop before any paint still runs out.
  const std::string loop = dir.File("loop.eps");
  ASSERT_TRUE(kolt::test::WriteFileBytes(
      loop, "%!PS-Adobe-3.0\n%%EndComments\n0 0 moveto 9 9 lineto stroke\n{ } loop\n%%EOF\n"));
  EXPECT_EQ(run(2000, loop, status), nullptr);
  EXPECT_EQ(status, TDW_PsImportStatus::kCutShort);
}

// A run cut short by a limit hands back nothing, so the caller reports a failure rather than
// placing part of the picture.
TEST(PsRealEps, CutShortRunsGiveNoGroup) {
  kolt::test::TempDir dir;
  const std::string path = dir.File("endless.eps");
  ASSERT_TRUE(kolt::test::WriteFileBytes(
      path, "%!PS-Adobe-3.0\n%%EndComments\n0 0 moveto 9 9 lineto stroke\n"
            "{ 0 0 moveto 1 1 lineto 2 0 lineto closepath fill } loop\n%%EOF\n"));
  RealImport imported = RealImportFile(path);
  EXPECT_EQ(imported.tree, nullptr);
  EXPECT_EQ(imported.status, TDW_PsImportStatus::kCutShort);
  EXPECT_EQ(imported.code, kPsErrorRange);
}

TEST(PsRealEps, TimeLimitAndCancelEndTheRun) {
  const std::string program = "%!PS-Adobe-3.0\n%%EndComments\n{ 1 pop } loop\n%%EOF\n";
  {
    PsTextFile file(program);
    CDW_PostscriptVM_Context context;
    context.stepLimit = std::int64_t(1) << 60;
    context.timeLimit = std::chrono::milliseconds(200);
    EXPECT_FALSE(context.Run(file.get()));
    EXPECT_TRUE(context.CutShort());
    EXPECT_EQ(context.errorCode, kPsErrorRange);
  }
  {
    PsTextFile file(program);
    CDW_PostscriptVM_Context context;
    context.stepLimit = std::int64_t(1) << 60;
    std::atomic<bool> cancel{false};
    context.cancelFlag = &cancel;
    // Cancelled from another thread once the run is under way.
    ASSERT_TRUE(context.Start(file.get()));
    std::thread canceller([&cancel] { cancel = true; });
    EXPECT_FALSE(context.Continue());
    canceller.join();
    EXPECT_TRUE(context.CutShort());
  }
}

// begin in a loop ends with dictstackoverflow at Ghostscript's depth, at once rather than after a
// minute; nesting as deep as real files do works, and begin ... end in a loop runs on.
TEST(PsRealEps, DictionaryStackHasABoundedDepth) {
  struct Case {
    const char* program;
    std::int32_t code;
  };
  const Case cases[] = {
      {"{ 0 dict begin x pop } loop", kPsErrorDictStackOverflow},
      {"0 1 10000 { pop 0 dict begin } for", kPsErrorDictStackOverflow},
      {"0 1 100000 { pop 0 dict begin /x 1 def x pop end } for", kPsErrorNone},
      {"0 1 400 { pop 1 dict begin } for /y 2 def y 2 eq { } { stop } ifelse", kPsErrorNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    PsTextFile file(std::string("%!PS-Adobe-3.0\n%%EndComments\n") + c.program + "\n%%EOF\n");
    CDW_PostscriptVM_Context context;
    context.Run(file.get());
    EXPECT_EQ(context.errorCode, c.code);
  }
}

// A name in a procedure that runs again and again sees every change of what it names: a new
// value, a definition that shadows it, the shadow's end, its removal.
TEST(PsRealEps, RepeatedLookupsSeeEveryChange) {
  const struct {
    const char* program;
    const char* stack;
  } cases[] = {
      {"/a 1 def /f { a } def f /a 2 def f", "[1 2]"},
      {"/a 1 def /f { a } def f 1 dict begin /a 3 def f end f", "[1 3 1]"},
      {"/a 1 def /f { a } def f 1 dict dup /a 4 put begin f end f", "[1 4 1]"},
      {"/a 1 def /f { a } def f currentdict /a undef { f } stopped", "[1 a false]"},
      {"/f { 0 1 4 { } for } def /g { 3 { f } repeat } def g count", "[0 1 2 3 4 0 1 2 3 4 0 1 2 3 4 15]"},
  };
  for (const auto& c : cases) EXPECT_EQ(RunPsProgram(c.program), c.stack) << c.program;
}

TEST(PsRealEps, FilteredInputDecodes) {
  struct Case {
    const char* what;
    std::string body;
    int shapes;
    std::int32_t code;
  };
  // "0 0 moveto 10 0 lineto 0 10 lineto fill" in hexadecimal.
  const std::string program = "0 0 moveto 10 0 lineto 0 10 lineto fill";
  std::string hex;
  for (unsigned char c : program) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", c);
    hex += two;
  }
  // The same in run-length form: one literal run.
  std::string runLength(1, static_cast<char>(program.size() - 1));
  runLength += program;
  runLength += static_cast<char>(128);
  std::string runLengthHex;
  for (unsigned char c : runLength) {
    char two[3];
    std::snprintf(two, sizeof two, "%02x", c);
    runLengthHex += two;
  }
  // And in ASCII85 (the last group short), on lines of 7 characters and on one line.
  std::string ascii85;
  for (std::size_t at = 0; at < program.size(); at += 4) {
    const std::size_t n = std::min<std::size_t>(4, program.size() - at);
    std::uint32_t group = 0;
    for (std::size_t i = 0; i < 4; ++i)
      group = group << 8 | (i < n ? static_cast<unsigned char>(program[at + i]) : 0u);
    char digits[5];
    for (int i = 4; i >= 0; --i, group /= 85) digits[i] = static_cast<char>('!' + group % 85);
    ascii85.append(digits, n + 1);
  }
  std::string ascii85Lines;
  for (std::size_t at = 0; at < ascii85.size(); at += 7) ascii85Lines += ascii85.substr(at, 7) + "\n";
  const Case cases[] = {
      {"ASCII85 on lines", "currentfile /ASCII85Decode filter cvx exec\n" + ascii85Lines + "~>\n", 1, 0},
      {"ASCII85 then more program", "currentfile /ASCII85Decode filter cvx exec " + ascii85 + "~> " + program + "\n", 2, 0},
      {"hexadecimal", "currentfile /ASCIIHexDecode filter cvx exec\n" + hex + ">\n", 1, 0},
      {"run-length", "currentfile /ASCIIHexDecode filter /RunLengthDecode filter cvx exec\n" + runLengthHex + ">\n", 1, 0},
      {"data then more program", "currentfile /ASCIIHexDecode filter cvx exec " + hex + ">\n" + program + "\n", 2, 0},
      // Damaged data ends only the exec that runs it, as any failure inside exec does.
      {"damaged ASCII85", "currentfile /ASCII85Decode filter cvx exec\n{{{~>\n" + program + "\n", 1, 0},
      {"damaged LZW", "currentfile /ASCIIHexDecode filter /LZWDecode filter cvx exec\nffffffffffff>\n", 0, 0},
      {"damaged Flate", "currentfile /ASCIIHexDecode filter /FlateDecode filter cvx exec\n0102030405>\n", 0, 0},
  };
  kolt::test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.File("filtered.eps");
    ASSERT_TRUE(kolt::test::WriteFileBytes(path, "%!PS-Adobe-3.0\n%%EndComments\n" + c.body + "%%EOF\n"));
    RealImport imported = RealImportFile(path);
    EXPECT_EQ(imported.code, c.code);
    EXPECT_EQ(imported.tree != nullptr ? imported.tree->GetChildCount() : 0, c.shapes);
  }
  // The decoders on their own: the reference manual's LZW example, and run-length data past its limit.
  std::string out;
  EXPECT_TRUE(PsDecodeLzw(std::string("\x80\x0b\x60\x50\x22\x0c\x0c\x85\x01", 9), out, 1000));
  EXPECT_EQ(out, "-----A---B");
  // Past its limit the decoder stops with what it made, longer than the limit (the caller tells
  // a cut-short run by that).
  out.clear();
  EXPECT_FALSE(PsDecodeLzw(std::string("\x80\x0b\x60\x50\x22\x0c\x0c\x85\x01", 9), out, 5));
  EXPECT_GT(out.size(), 5u);
  EXPECT_EQ(out.substr(0, 5), "-----");
  out.clear();
  EXPECT_FALSE(PsDecodeRunLength(std::string(1000, static_cast<char>(129)), out, 100));
}

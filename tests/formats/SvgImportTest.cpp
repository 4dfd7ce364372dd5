/*
 * Feeds SVG documents, mostly built as strings, to the importer and checks the object tree that
 * comes back: its size and place, contours, names, cut types, paint, pictures and refusals.
 * SvgImportText wraps a body in a root element, ImportSvgText writes that to a temporary folder
 * and imports it, and Leaves and NodeBounds reduce the result to a flat list and a box that can be
 * compared with numbers. Expected lengths are in document units, 96 to the inch, so a bare user
 * unit comes to 96 / DPI of them. The tests that set the DPI first create a guard that puts it
 * back. Results are owned by SvgObjectPtr, and an importer is declared by the test itself where
 * its notices or registration marks are read after the import.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/CDW_Base64.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "designtools/GradientFactory.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_DashStyle.h"
#include "formats/CDW_KoltObjectImporter.h"
#include "formats/svg/CDW_KoltObjectImporterSvg.h"
#include "formats/svg/CDW_SvgParser.h"
#include "tests/formats/SvgImportSupport.h"

namespace {

using kolt::test::TempDir;
using kolt::test::svgimport::ImportSvgText;
using kolt::test::svgimport::Leaves;
using kolt::test::svgimport::NodeBounds;
using kolt::test::svgimport::SvgObjectPtr;

// Restores the process-wide SVG DPI a test changes.
class SvgImportDpiGuard {
 public:
  // The old value is read here, so the guard must be declared before the test's first
  // SetSvgImportDpi call.
  SvgImportDpiGuard() : saved_(GetSvgImportDpi()) {}
  // Runs as well when a failed ASSERT returns early from the test, so one failure does not change
  // the scale of the tests after it.
  ~SvgImportDpiGuard() { SetSvgImportDpi(saved_); }

 private:
  double saved_;
};

// Both arguments are pasted in as they are, without escaping, so they must already be valid XML.
// The xlink namespace is declared for the bodies that use xlink:href.
std::string SvgImportText(const std::string& rootAttributes, const std::string& body) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" " +
         rootAttributes + ">" + body + "</svg>";
}

// ---- Bounds ---------------------------------------------------------------------------------------

// Files past the reader's bounds are refused with the notice that they are larger than the program
// takes; a file that is merely not SVG is refused without it. gzip's own count of what an SVGZ
// inflates to is the oracle of its size.
TEST(SvgImportBounds, FilesPastTheBoundsAreToldFromUnreadableOnes) {
  TempDir dir;
  const std::string head = "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect width=\"1\" height=\"1\"/>";
  // One MiB more than the byte bound, so the text is over it even before the markup is added.
  // Spaces pack very well: the SVGZ file is small on disk and only its inflated size is past the
  // bound.
  const std::string spaces(dwsvgparser::kMaxSvgBytes + (std::size_t{1} << 20), ' ');
  std::string many = head;
  // Together with the svg and rect elements of the head this makes kMaxElements + 2 elements, just
  // past the bound on their number.
  for (std::size_t i = 0; i < dwsvgparser::kMaxElements; ++i) many += "<g/>";
  struct Case {
    const char* name;
    std::string text;
    // True when the text is written through gzip, false when it is written as it stands.
    bool packed;
    bool tooLarge;
  };
  const Case cases[] = {
      {"spaces.svgz", head + spaces + "</svg>", true, true},
      {"spaces.svg", head + spaces + "</svg>", false, true},
      {"elements.svg", many + "</svg>", false, true},
      {"words.svg", "This is no drawing.", false, false},
      {"words.svgz", "This is no drawing.", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir.File(c.name);
    if (c.packed) {
      gzFile out = gzopen(path.c_str(), "wb9");
      ASSERT_NE(out, nullptr);
      // Written in pieces of one MiB, the last one shorter, because gzwrite takes its length as an
      // unsigned int and returns the count as an int.
      for (std::size_t at = 0; at < c.text.size(); at += std::size_t{1} << 20) {
        const unsigned n = static_cast<unsigned>(std::min<std::size_t>(c.text.size() - at, std::size_t{1} << 20));
        ASSERT_EQ(gzwrite(out, c.text.data() + at, n), static_cast<int>(n));
      }
      // The file must be closed before gzip looks at it: closing writes out what is still buffered
      // and the trailer that records the inflated size.
      gzclose(out);
      FILE* listing = popen(("gzip -l '" + path + "' 2>/dev/null").c_str(), "r");
      ASSERT_NE(listing, nullptr);
      char line[512] = {};
      unsigned long long compressed = 0, inflated = 0;
      // The listing starts with a line of column headings. This read takes it and the next one
      // overwrites it with the line of figures, whose first two numbers are the compressed and
      // inflated sizes.
      ASSERT_NE(fgets(line, sizeof line, listing), nullptr);
      ASSERT_NE(fgets(line, sizeof line, listing), nullptr);
      pclose(listing);
      ASSERT_EQ(std::sscanf(line, "%llu %llu", &compressed, &inflated), 2);
      EXPECT_EQ(inflated, c.text.size());
    } else {
      ASSERT_TRUE(kolt::test::WriteFileBytes(path, c.text));
    }
    CDW_KoltObjectImporterSvg importer;
    // Imported directly, since the file is already on disk and may be packed; ImportSvgText would
    // write it again as plain text.
    SvgObjectPtr group(importer.Import(CDW_FilePath(path.c_str()), 0));
    EXPECT_EQ(group, nullptr);
    // Only the one notice bit is compared, so other notices may be set without failing the case.
    // The importer has to outlive the import for this, which is why it is declared here.
    EXPECT_EQ((importer.GetNotices() & CDW_KoltObjectImporter::kNoticeTooLarge) != 0, c.tooLarge);
  }
}

// ---- True size ------------------------------------------------------------------------------------

struct SvgTrueSizeCase {
  const char* root;     // root attributes
  const char* body;     // draws a square of side 100 user units
  bool fixedByRoot;     // the root fixes the size: 100 mm whatever the DPI
};

TEST(SvgImportTrueSize, SquareOf100mmAtEveryDpi) {
  SvgImportDpiGuard guard;
  TempDir dir;
  // 100 mm in document units: 25.4 mm to the inch and 96 units to the inch.
  const double mm100 = 100.0 * 96.0 / 25.4;  // 377.95
  const SvgTrueSizeCase cases[] = {
      {"width=\"100mm\" height=\"100mm\" viewBox=\"0 0 100 100\"", "<rect width=\"100\" height=\"100\"/>", true},
      {"width=\"10cm\" height=\"10cm\" viewBox=\"0 0 100 100\"", "<rect width=\"100\" height=\"100\"/>", true},
      {"width=\"3.937007874in\" height=\"3.937007874in\" viewBox=\"0 0 100 100\"",
       "<rect width=\"100\" height=\"100\"/>", true},
      {"width=\"283.46456693pt\" height=\"283.46456693pt\" viewBox=\"0 0 100 100\"",
       "<rect width=\"100\" height=\"100\"/>", true},
      // The view box origin shifts the drawing; a larger view box scales it down uniformly.
      {"width=\"200mm\" height=\"200mm\" viewBox=\"-50 -50 200 200\"", "<rect width=\"100\" height=\"100\"/>", true},
      // Resting on px: a user unit is one pixel at the SVG DPI.
      {"width=\"100\" height=\"100\"", "<rect width=\"100\" height=\"100\"/>", false},
      {"width=\"100px\" height=\"100px\" viewBox=\"0 0 100 100\"", "<rect width=\"100\" height=\"100\"/>", false},
      {"width=\"50%\" height=\"50%\" viewBox=\"0 0 100 100\"", "<rect width=\"100\" height=\"100\"/>", false},
      {"", "<rect width=\"100\" height=\"100\"/>", false},
      // Without a view box the root's unit does not make a user unit a millimetre.
      {"width=\"100mm\" height=\"100mm\"", "<rect width=\"100\" height=\"100\"/>", false},
  };
  for (double dpi : {72.0, 90.0, 96.0, 100.0, 300.0}) {
    SetSvgImportDpi(dpi);
    for (const SvgTrueSizeCase& c : cases) {
      SCOPED_TRACE(std::string(c.root) + " at " + std::to_string(dpi));
      SvgObjectPtr result = ImportSvgText(dir, SvgImportText(c.root, c.body));
      ASSERT_NE(result, nullptr);
      const auto box = NodeBounds(result.get());
      // A root that fixes the size gives 377.95 at each DPI. Otherwise the 100 user units are
      // pixels: 100 * 96 / 72 = 133.33 at 72 DPI, 100 at 96 and 32 at 300.
      const double expected = c.fixedByRoot ? mm100 : 100.0 * 96.0 / dpi;
      // The inch and point sizes in the table are rounded decimals, so the sides are compared less
      // tightly than the position below.
      EXPECT_NEAR(box.right - box.left, expected, 0.01);
      EXPECT_NEAR(box.bottom - box.top, expected, 0.01);
      // No flags are passed, so the drawing is moved to the origin. This holds for the view box
      // starting at -50 too, where the square would otherwise begin 50 mm in.
      EXPECT_NEAR(box.left, 0.0, 1e-9);
      EXPECT_NEAR(box.top, 0.0, 1e-9);
    }
  }
}

TEST(SvgImportTrueSize, ViewBoxPlacementWithKeptPosition) {
  SvgImportDpiGuard guard;
  // At 96 DPI a pixel is one document unit, so the expected numbers are viewport pixels.
  SetSvgImportDpi(96);
  TempDir dir;
  // Meet takes the smaller of the scales 10 and 5, slice the larger. For slice the box becomes 100
  // high in a viewport of 50, so it starts at -25, and the square's top is 10 * 10 - 25 = 75. With
  // none the axes scale apart, by 10 and by 5. In the last case the view box starts at the
  // square's own corner, which therefore lands on 0.
  struct Case {
    const char* root;
    double left, top, right, bottom;  // of the square (10, 10)-(20, 20) in user units
  } cases[] = {
      // 100 x 50 viewport, 10 x 10 box: meet scales by 5, centred horizontally.
      {"width=\"100\" height=\"50\" viewBox=\"0 0 10 10\"", 25 + 50, 50, 25 + 100, 100},
      {"width=\"100\" height=\"50\" viewBox=\"0 0 10 10\" preserveAspectRatio=\"xMinYMin meet\"", 50, 50, 100, 100},
      {"width=\"100\" height=\"50\" viewBox=\"0 0 10 10\" preserveAspectRatio=\"none\"", 100, 50, 200, 100},
      {"width=\"100\" height=\"50\" viewBox=\"0 0 10 10\" preserveAspectRatio=\"xMidYMid slice\"", 100, 75, 200, 175},
      {"width=\"100\" height=\"100\" viewBox=\"10 10 10 10\"", 0, 0, 100, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.root);
    // Position is what is tested here, so the import must keep it; without the flag the left and
    // top would be 0 in each case.
    SvgObjectPtr result = ImportSvgText(
        dir, SvgImportText(c.root, "<rect x=\"10\" y=\"10\" width=\"10\" height=\"10\"/>"),
        CDW_KoltObjectImporterSvg::kKeepPosition);
    ASSERT_NE(result, nullptr);
    const auto box = NodeBounds(result.get());
    EXPECT_NEAR(box.left, c.left, 1e-9);
    EXPECT_NEAR(box.top, c.top, 1e-9);
    EXPECT_NEAR(box.right, c.right, 1e-9);
    EXPECT_NEAR(box.bottom, c.bottom, 1e-9);
  }
}

// Moved to the origin, a drawing is the drawing kept in place moved by the left and top of its
// bounds (the curves' own extents, not their handles): through a flipping scale as potrace writes
// it, a rotation, one child or several, a picture, and a registration mark beside the drawing.
TEST(SvgImportTrueSize, MovedToTheOriginByItsBounds) {
  SvgImportDpiGuard guard;
  // With the 600 pixel width over a 300 unit view box, a user unit becomes 2 * 96 / 72 = 2.667
  // document units, so an offset applied on the wrong side of the scaling would show.
  SetSvgImportDpi(72);
  TempDir dir;
  // The handles lie at y 100 and 300, but the curve only reaches 125 and 275: at its middle, (200
  // + 3 * 100 + 3 * 100 + 200) / 8 = 125. Moving by the box of the nodes instead of the curve
  // would be 25 units off.
  const std::string blob = "<path d=\"M 100 200 C 100 100 300 100 300 200 C 300 300 100 300 100 200 Z\"/>";
  const std::string picture =
      "<image x=\"5\" y=\"7\" width=\"20\" height=\"10\" xlink:href=\"data:image/png;base64,"
      "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8DwHwAFBQIAX8jx0gAAAABJRU5ErkJggg==\"/>";
  // The last body's id ends in .REGMARKS, so that rectangle is held by the importer instead of the
  // result. It lies left of and above the blob and so decides where the origin falls.
  const std::string bodies[] = {
      "<g transform=\"translate(0,1190) scale(0.1,-0.1)\">" + blob + "</g>",
      "<g transform=\"translate(0,1190) scale(0.1,-0.1)\">" + blob + "</g><rect x=\"400\" y=\"30\" width=\"8\" height=\"8\"/>",
      "<g transform=\"rotate(30) translate(40 0)\">" + blob + "</g><circle cx=\"50\" cy=\"60\" r=\"12\"/>",
      blob + picture,
      "<g>" + blob + "<rect id=\"m.REGMARKS\" x=\"-50\" y=\"-40\" width=\"5\" height=\"5\"/></g>",
  };
  for (const std::string& body : bodies) {
    SCOPED_TRACE(body);
    const std::string text = SvgImportText("width=\"600\" height=\"400\" viewBox=\"0 0 300 200\"", body);
    // One importer for each import, because each keeps its own registration mark, which is
    // compared below.
    CDW_KoltObjectImporterSvg keeping, moving;
    SvgObjectPtr kept = ImportSvgText(dir, text, CDW_KoltObjectImporterSvg::kKeepPosition, "drawing.svg", &keeping);
    SvgObjectPtr moved = ImportSvgText(dir, text, 0, "drawing.svg", &moving);
    ASSERT_NE(kept, nullptr);
    ASSERT_NE(moved, nullptr);
    // A registration mark kept apart still counts for where the drawing goes.
    TDW_ObjectRect from = kept->GetBounds(), to = moved->GetBounds();
    if (const CDW_KoltObject* mark = keeping.GetRegMarksShape()) {
      ASSERT_NE(moving.GetRegMarksShape(), nullptr);
      // The mark is not in the returned tree, so its bounds are joined to the drawing's by hand,
      // for both imports. In the kept drawing its left is -50 * 2.667 = -133.33, less than the
      // blob's, so everything moves right by that much.
      const TDW_ObjectRect a = mark->GetBounds(), b = moving.GetRegMarksShape()->GetBounds();
      from.left = std::min(from.left, a.left), from.top = std::min(from.top, a.top);
      to.left = std::min(to.left, b.left), to.top = std::min(to.top, b.top);
      to.right = std::max(to.right, b.right), to.bottom = std::max(to.bottom, b.bottom);
      from.right = std::max(from.right, a.right), from.bottom = std::max(from.bottom, a.bottom);
    }
    EXPECT_NEAR(to.left, 0, 1e-9);
    EXPECT_NEAR(to.top, 0, 1e-9);
    // The far edges prove that the move is a pure shift: width and height are those of the kept
    // drawing.
    EXPECT_NEAR(to.right, from.right - from.left, 1e-9);
    EXPECT_NEAR(to.bottom, from.bottom - from.top, 1e-9);
    const auto keptLeaves = Leaves(kept.get()), movedLeaves = Leaves(moved.get());
    ASSERT_EQ(movedLeaves.size(), keptLeaves.size());
    // Leaf by leaf, so that a shape moved differently from the rest is found even when the overall
    // bounds come out right. The index is printed on failure.
    for (std::size_t i = 0; i < keptLeaves.size(); ++i) {
      // These boxes include the handles, which must shift along with the curve. A leaf without a
      // path list gives an empty box with edges of plus or minus 1e300 in both results;
      // subtracting the offset does not change such a number, so the comparison still holds.
      const auto a = NodeBounds(keptLeaves[i]), b = NodeBounds(movedLeaves[i]);
      EXPECT_NEAR(b.left, a.left - from.left, 1e-9) << i;
      EXPECT_NEAR(b.top, a.top - from.top, 1e-9) << i;
      EXPECT_NEAR(b.right, a.right - from.left, 1e-9) << i;
      EXPECT_NEAR(b.bottom, a.bottom - from.top, 1e-9) << i;
    }
  }
}

TEST(SvgImportTrueSize, FlagsAndOwnDpiOverrideTheSettingForOneImport) {
  SvgImportDpiGuard guard;
  // 300 differs from the 72 and 96 that the flags and the root's attribute ask for, so an override
  // that is ignored would show up as a side of 23.04.
  SetSvgImportDpi(300);
  TempDir dir;
  const std::string square = "<rect width=\"72\" height=\"72\"/>";
  struct Case {
    std::string text;
    std::uint32_t flags;
    // Expected side of the 72 unit square in document units: at 72 DPI it is one inch, 96; at 96
    // DPI it stays 72. With both flags set, 72 DPI wins.
    double side;
  } cases[] = {
      {SvgImportText("", square), 0, 72 * 96 / 300.0},
      {SvgImportText("", square), CDW_KoltObjectImporterSvg::kRead72Dpi, 96},
      {SvgImportText("", square), CDW_KoltObjectImporterSvg::kRead96Dpi, 72},
      {SvgImportText("", square), CDW_KoltObjectImporterSvg::kRead72Dpi | CDW_KoltObjectImporterSvg::kRead96Dpi, 96},
      {"<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:kolt=\"http://example.invalid/kolt\" kolt:dpi=\"72\">" +
           square + "</svg>",
       0, 96},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text + " flags " + std::to_string(c.flags));
    SvgObjectPtr result = ImportSvgText(dir, c.text, c.flags);
    ASSERT_NE(result, nullptr);
    const auto box = NodeBounds(result.get());
    EXPECT_NEAR(box.right - box.left, c.side, 1e-9);
  }
  // The overrides apply to their own import only, so the setting still reads as it was set above.
  EXPECT_EQ(GetSvgImportDpi(), 300.0);
}

// ---- Shapes ---------------------------------------------------------------------------------------

TEST(SvgImportShapes, OnePathInOneGroupIsASingleShapeAtTheOrigin) {
  TempDir dir;
  SvgObjectPtr result = ImportSvgText(
      dir, SvgImportText("", "<g id=\"outer\"><path d=\"M 30 40 L 50 40 L 50 70 Z\"/></g>"), 0, "single.svg");
  ASSERT_NE(result, nullptr);
  // Neither the outer group nor the result's own group remains around a lone shape. The name is
  // the file's, not the group's id.
  EXPECT_EQ(result->GetKind(), kKindShape);
  EXPECT_STREQ(result->GetName().GetBuffer(), "single.svg");
  // The path starts at 30, 40, so a zero here comes from the move. Zero is the same at any DPI,
  // which is why this test sets none.
  EXPECT_NEAR(result->GetBounds().left, 0, 1e-9);
  EXPECT_NEAR(result->GetBounds().top, 0, 1e-9);
}

TEST(SvgImportShapes, RoundedRectangleKeepsItsCorners) {
  SvgImportDpiGuard guard;
  SetSvgImportDpi(96);
  TempDir dir;
  struct Case {
    const char* rect;
    // Eight anchors are two for each rounded corner, where the sides meet the curve; four are the
    // plain corners. A single radius given stands for both axes, while an rx of 0 makes the
    // corners square whatever ry says. Radii of 30 on a 40 by 20 rectangle become 20 and 10, and
    // the contour still has eight anchors.
    int anchors;  // of the closed contour
  } cases[] = {
      {"<rect width=\"40\" height=\"20\" rx=\"5\"/>", 8},
      {"<rect width=\"40\" height=\"20\" ry=\"5\"/>", 8},
      {"<rect width=\"40\" height=\"20\" rx=\"30\" ry=\"30\"/>", 8},  // clamped to half the sides
      {"<rect width=\"40\" height=\"20\"/>", 4},
      {"<rect width=\"40\" height=\"20\" rx=\"0\" ry=\"5\"/>", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rect);
    SvgObjectPtr result = ImportSvgText(dir, SvgImportText("", c.rect), CDW_KoltObjectImporterSvg::kKeepPosition);
    ASSERT_NE(result, nullptr);
    const CDW_KoltPathList* list = result->GetPathList();
    ASSERT_EQ(list->PathCount(), 1);
    EXPECT_EQ(list->PathAt(0)->AnchorCount(), c.anchors);
    const auto box = NodeBounds(result.get());
    EXPECT_NEAR(box.right, 40, 1e-9);
    EXPECT_NEAR(box.bottom, 20, 1e-9);
    if (c.anchors == 8) {
      // No anchor sits on a corner.
      for (const CDW_KoltPathNode* node : list->PathAt(0)->nodes) {
        // Exact comparison works because at 96 DPI with the position kept the sides lie at 0, 40
        // and 20. Only anchors are ruled out on a corner; a handle may lie there.
        const bool corner = (node->x == 0 || node->x == 40) && (node->y == 0 || node->y == 20);
        EXPECT_FALSE(corner && node->IsAnchor()) << node->x << "," << node->y;
      }
    }
  }
}

TEST(SvgImportShapes, CircleIsFourCurvesFromItsLeftPoint) {
  SvgImportDpiGuard guard;
  SetSvgImportDpi(96);
  TempDir dir;
  SvgObjectPtr result = ImportSvgText(dir, SvgImportText("", "<circle cx=\"50\" cy=\"50\" r=\"10\"/>"),
                                   CDW_KoltObjectImporterSvg::kKeepPosition);
  ASSERT_NE(result, nullptr);
  const CDW_KoltPath* contour = result->GetPathList()->PathAt(0);
  ASSERT_NE(contour, nullptr);
  // Closed, so the last curve returns to the first anchor and four curves have four anchors, not
  // five.
  EXPECT_TRUE(contour->closed);
  EXPECT_EQ(contour->AnchorCount(), 4);
  // The leftmost point is at 50 - 10 = 40, level with the centre. The start is tested because the
  // order of the nodes decides where a cut along the contour begins.
  EXPECT_DOUBLE_EQ(contour->nodes.front()->x, 40);
  EXPECT_DOUBLE_EQ(contour->nodes.front()->y, 50);
}

TEST(SvgImportShapes, CutMarkersInIds) {
  TempDir dir;
  // The marker is the part of the id from the dot on. It sets the cut type or the dash and is
  // taken off the name, so cut1.DRAW becomes cut1.
  SvgObjectPtr result = ImportSvgText(dir, SvgImportText("",
                                            "<path id=\"cut1.DRAW\" d=\"M0 0 L10 0\"/>"
                                            "<path id=\"a.PERF.3.6\" d=\"M0 5 L10 5\"/>"
                                            "<path id=\"b.PERF\" d=\"M0 9 L10 9\"/>"
                                            "<path id=\"p.P2CC\" d=\"M0 12 L10 12\"/>"));
  ASSERT_NE(result, nullptr);
  ASSERT_EQ(result->GetChildCount(), 4);
  std::int32_t type = -1;
  result->ChildAt(0)->GetCutDrawType(type);
  EXPECT_EQ(type, kCutDrawDraw);
  EXPECT_STREQ(result->ChildAt(0)->GetName().GetBuffer(), "cut1");
  const TDW_DashStyle* perf = result->ChildAt(1)->GetCustomStroke();
  ASSERT_NE(perf, nullptr);
  // The 3 and 6 in the id come out as 4 and 8, each times 96 / 72. The marker without numbers
  // gives a dash and gap of 4 each, checked below.
  EXPECT_EQ(perf->dash[0], 4);
  EXPECT_EQ(perf->gap[0], 8);
  EXPECT_STREQ(result->ChildAt(1)->GetName().GetBuffer(), "a");
  const TDW_DashStyle* plain = result->ChildAt(2)->GetCustomStroke();
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(plain->dash[0], 4);
  EXPECT_EQ(plain->gap[0], 4);
  result->ChildAt(3)->GetCutDrawType(type);
  EXPECT_EQ(type, kCutDrawPrintCutCut);
}

TEST(SvgImportShapes, RegistrationMarksStayWithTheImporterUntilTaken) {
  TempDir dir;
  CDW_KoltObjectImporterSvg importer;
  SvgObjectPtr result = ImportSvgText(dir,
                                   SvgImportText("", "<rect id=\"marks.REGMARKS\" width=\"100\" height=\"100\" fill=\"none\"/>"
                                           "<rect x=\"10\" y=\"10\" width=\"20\" height=\"20\"/>"
                                           "<rect x=\"50\" y=\"50\" width=\"20\" height=\"20\"/>"),
                                   0, "marks.svg", &importer);
  ASSERT_NE(result, nullptr);
  // The two plain rectangles only: the marks are no longer among the leaves.
  EXPECT_EQ(Leaves(result.get()).size(), 2u);
  ASSERT_NE(importer.GetRegMarksShape(), nullptr);
  // Unlike the cut markers, this one stays in the name.
  EXPECT_STREQ(importer.GetRegMarksShape()->GetName().GetBuffer(), "marks.REGMARKS");
  // In the result's units: the marks lie 10 units (at 72 DPI: 13.33) left of the drawing.
  const double scale = 96.0 / GetSvgImportDpi();
  // The marks start at 0 and the leftmost rectangle at 10, and both were moved together, so their
  // distance survives the move. The scale is taken from the DPI in force, since this test sets
  // none.
  EXPECT_NEAR(result->GetBounds().left - importer.GetRegMarksShape()->GetBounds().left, 10 * scale, 1e-9);
  // Taking hands over ownership: the pointer here frees the marks, and the importer must let go of
  // them or they would be freed twice.
  SvgObjectPtr marks(importer.TakeRegMarksShape());
  EXPECT_EQ(importer.GetRegMarksShape(), nullptr);
  // Without a parent the marks can be deleted on their own, apart from the drawing they came from.
  EXPECT_EQ(marks->GetParent(), nullptr);
  // An importer destroyed with untaken marks frees them (the leak check sees it).
  CDW_KoltObjectImporterSvg other;
  // Locals are destroyed in reverse order, so this drawing goes before the importer that still
  // holds its mark.
  SvgObjectPtr again = ImportSvgText(dir, SvgImportText("", "<rect id=\"m.REGMARKS\" width=\"9\" height=\"9\"/>"
                                               "<rect width=\"5\" height=\"5\"/>"),
                                  0, "marks2.svg", &other);
  EXPECT_NE(other.GetRegMarksShape(), nullptr);
}

TEST(SvgImportShapes, HiddenGroupsAndDashArrays) {
  TempDir dir;
  SvgObjectPtr two = ImportSvgText(
      dir, SvgImportText("", "<g visibility=\"hidden\"><rect width=\"5\" height=\"5\"/><rect x=\"9\" width=\"5\" "
                             "height=\"5\"/></g><rect y=\"9\" width=\"5\" height=\"5\"/>"));
  ASSERT_NE(two, nullptr);
  // A group of two rectangles stays a group, so it counts as one child beside the third rectangle.
  ASSERT_EQ(two->GetChildCount(), 2);
  EXPECT_FALSE(two->ChildAt(0)->IsVisible());
  // The group's hidden state must reach its shapes as well, not only the group object.
  for (const CDW_KoltObject* leaf : Leaves(two->ChildAt(0))) EXPECT_FALSE(leaf->IsVisible());
  EXPECT_TRUE(two->ChildAt(1)->IsVisible());
  // A single shape moves up into the parent and takes its visibility.
  SvgObjectPtr one = ImportSvgText(
      dir, SvgImportText("", "<g visibility=\"hidden\"><rect width=\"5\" height=\"5\"/></g>"
                             "<rect y=\"9\" width=\"5\" height=\"5\"/>"));
  ASSERT_NE(one, nullptr);
  ASSERT_EQ(one->GetChildCount(), 2);
  // The hidden group held one rectangle, so the child is now that shape itself. It is visible,
  // because the state of the lost group is replaced by that of the visible parent.
  EXPECT_EQ(one->ChildAt(0)->GetKind(), kKindShape);
  EXPECT_TRUE(one->ChildAt(0)->IsVisible());

  // An odd list is repeated; lengths below 1 become 1; the style holds four pairs at most. At 96
  // DPI a user unit is a document unit, so the lengths come as written.
  SvgImportDpiGuard guard;
  SetSvgImportDpi(96);
  SvgObjectPtr dashed = ImportSvgText(
      dir, SvgImportText("", "<path stroke=\"black\" stroke-dasharray=\"5 3 0.5\" d=\"M0 0 L50 0\"/>"
                             "<path stroke=\"black\" stroke-dasharray=\"1 2 3 4 5 6 7 8 9 10\" d=\"M0 5 L50 5\"/>"));
  ASSERT_NE(dashed, nullptr);
  const TDW_DashStyle* first = dashed->ChildAt(0)->GetCustomStroke();
  ASSERT_NE(first, nullptr);
  // The list 5 3 0.5 becomes 5 3 0.5 5 3 0.5, which pairs up as (5, 3), (0.5, 5), (3, 0.5);
  // raising 0.5 to 1 gives the expected values below.
  EXPECT_EQ(first->segmentCount, 3);
  const double expected[6] = {5, 3, 1, 5, 3, 1};
  for (int i = 0; i < 3; ++i) {
    // The expected list is flat: dashes at the even places, gaps at the odd ones.
    EXPECT_EQ(first->dash[i], expected[2 * i]);
    EXPECT_EQ(first->gap[i], expected[2 * i + 1]);
  }
  const TDW_DashStyle* second = dashed->ChildAt(1)->GetCustomStroke();
  ASSERT_NE(second, nullptr);
  // Ten lengths would be five pairs. The last, 9 and 10, is dropped, so the fourth gap is 8.
  EXPECT_EQ(second->segmentCount, 4);
  EXPECT_EQ(second->gap[3], 8);
}

// ---- Clip paths and style -------------------------------------------------------------------------

TEST(SvgImportClip, OutlinesComeInUnpaintedAndStyleStaysWithTheClippedElement) {
  TempDir dir;
  SvgObjectPtr result = ImportSvgText(
      dir, SvgImportText("", "<defs><clipPath id=\"c\"><rect width=\"10\" height=\"10\"/></clipPath></defs>"
                   "<path clip-path=\"url(#c)\" fill=\"#ff0000\" d=\"M0 0 L20 0 L20 20 Z\"/>"
                   "<path d=\"M30 0 L50 0 L50 20 Z\"/>"));
  ASSERT_NE(result, nullptr);
  const auto leaves = Leaves(result.get());
  // One clip outline, the clipped path and its sibling. The outline is a leaf of its own in the
  // tree, not a property of the path.
  ASSERT_EQ(leaves.size(), 3u);
  std::int32_t fillType = -1, strokeType = -1;
  std::uint32_t color = 0;
  // The clip outline first, unpainted.
  leaves[0]->GetFillType(fillType);
  leaves[0]->GetStrokeType(strokeType);
  EXPECT_EQ(fillType, kFillNone);
  EXPECT_EQ(strokeType, kStrokeNone);
  // The clipped path keeps its red fill; the next sibling has the default black.
  leaves[1]->GetFillColor(color);
  // The alpha is in the top byte and red in the lowest, so #ff0000 reads as 0xFF0000FF.
  EXPECT_EQ(color, 0xFF0000FFu);
  leaves[2]->GetFillColor(color);
  EXPECT_EQ(color, 0xFF000000u);
}

TEST(SvgImportClip, OutlineFollowsTheClippedElementsTransform) {
  SvgImportDpiGuard guard;
  SetSvgImportDpi(96);
  TempDir dir;
  SvgObjectPtr result = ImportSvgText(
      dir, SvgImportText("", "<clipPath id=\"c\"><rect width=\"10\" height=\"10\"/></clipPath>"
                   "<path transform=\"translate(100 0)\" clip-path=\"url(#c)\" d=\"M0 0 L5 0 L5 5 Z\"/>"),
      CDW_KoltObjectImporterSvg::kKeepPosition);
  ASSERT_NE(result, nullptr);
  const auto leaves = Leaves(result.get());
  // The clipPath stands outside any defs here, yet its rectangle is not drawn for itself; it
  // appears once, as the outline of the path that refers to it.
  ASSERT_EQ(leaves.size(), 2u);
  // The clip rectangle is written at x 0, so 100 shows that it was placed in the coordinates of
  // the clipped element and not in those of the place where it is defined.
  EXPECT_NEAR(NodeBounds(leaves[0]).left, 100, 1e-9);
  EXPECT_NEAR(NodeBounds(leaves[1]).left, 100, 1e-9);
}

// The reader frees each drawn element once it is reported: what later elements refer to is still
// there for them (a clip path clipping two paths, a drawn path placed again by uses further down,
// a gradient defined inside a group that has ended).
TEST(SvgImportClip, ReferencesOutliveTheDrawnElements) {
  // Registered ahead of the import, as the last rectangle is expected to come out with a gradient
  // fill.
  RegisterGradientFactory();
  SvgImportDpiGuard guard;
  SetSvgImportDpi(96);
  TempDir dir;
  SvgObjectPtr result = ImportSvgText(
      dir, SvgImportText("", "<clipPath id=\"c\"><rect width=\"10\" height=\"10\"/></clipPath>"
                             "<g><linearGradient id=\"g\"><stop offset=\"0\" stop-color=\"red\"/>"
                             "<stop offset=\"1\" stop-color=\"blue\"/></linearGradient>"
                             "<path id=\"p\" clip-path=\"url(#c)\" d=\"M0 0 L5 0 L5 5 Z\"/></g>"
                             "<path clip-path=\"url(#c)\" transform=\"translate(20 0)\" d=\"M0 0 L5 0 L5 5 Z\"/>"
                             "<use xlink:href=\"#p\" x=\"40\"/><use xlink:href=\"#p\" x=\"60\"/>"
                             "<rect x=\"80\" width=\"5\" height=\"5\" fill=\"url(#g)\"/>"),
      CDW_KoltObjectImporterSvg::kKeepPosition);
  ASSERT_NE(result, nullptr);
  const auto leaves = Leaves(result.get());
  // Each clipped path (the placed copies too) after its clip outline, then the gradient rectangle.
  ASSERT_EQ(leaves.size(), 9u);
  // Four placements of the clipped path, each an outline and a path with the same left edge, then
  // the rectangle: 4 * 2 + 1 = 9. A use carries the clip path of what it places.
  const double lefts[] = {0, 0, 20, 20, 40, 40, 60, 60, 80};
  for (std::size_t i = 0; i < leaves.size(); ++i) EXPECT_NEAR(NodeBounds(leaves[i]).left, lefts[i], 1e-9) << i;
  std::int32_t fill = 0;
  leaves[8]->GetFillType(fill);
  EXPECT_EQ(fill, kFillGradient);
}

// ---- Robustness -----------------------------------------------------------------------------------

TEST(SvgImportRobustness, NoNonFiniteCoordinateReachesAnObject) {
  TempDir dir;
  // Two nested scales of 1e300 multiply to 1e600, and 1e308 times 10 is 1e309, both past the
  // largest double of about 1.8e308. The third body gives the words inf and nan as lengths. Each
  // also has a plain rectangle, so there is usually something to import.
  const char* bodies[] = {
      ("<g transform=\"scale(1e300)\"><g transform=\"scale(1e300)\"><rect width=\"10\" height=\"10\"/></g></g>"
       "<rect width=\"5\" height=\"5\"/>"),
      "<path d=\"M 1e308 0 L -1e308 0 L 0 1e308 Z\" transform=\"scale(10)\"/><rect width=\"5\" height=\"5\"/>",
      "<rect width=\"inf\" height=\"nan\"/><rect width=\"5\" height=\"5\"/>",
  };
  for (const char* body : bodies) {
    SCOPED_TRACE(body);
    SvgObjectPtr result = ImportSvgText(dir, SvgImportText("", body));
    // Giving nothing back is accepted too; the rule tested is only about the coordinates of
    // objects that do come back.
    if (result == nullptr) continue;
    for (const CDW_KoltObject* leaf : Leaves(result.get())) {
      for (const CDW_KoltPath* contour : leaf->GetPathList()->paths) {
        for (const CDW_KoltPathNode* node : contour->nodes) {
          EXPECT_TRUE(std::isfinite(node->x) && std::isfinite(node->y));
        }
      }
    }
    // The result's own bounds are checked as well as the nodes, since other code reads them
    // without looking at the contours.
    const TDW_ObjectRect& b = result->GetBounds();
    EXPECT_TRUE(std::isfinite(b.left) && std::isfinite(b.top) && std::isfinite(b.right) && std::isfinite(b.bottom));
  }
}

TEST(SvgImportRobustness, NothingDrawnGivesNone) {
  TempDir dir;
  // In order: an empty root, empty groups with words that are not drawn, a path with a move but no
  // line beside a circle of radius 0, a foreign root element, an empty file and a tag cut off
  // halfway.
  const std::string texts[] = {
      SvgImportText("", ""),
      SvgImportText("", "<g><g/></g><text>words</text>"),
      SvgImportText("", "<path d=\"M 5 5\"/><circle r=\"0\"/>"),
      "<notsvg/>",
      "",
      "<svg",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    EXPECT_EQ(ImportSvgText(dir, text), nullptr);
  }
  // This name was not written to the folder, so both calls meet a file that does not exist.
  CDW_KoltObjectImporterSvg importer;
  EXPECT_EQ(importer.Import(CDW_FilePath(dir.File("missing.svg").c_str()), 0), nullptr);
  EXPECT_FALSE(importer.CanImport(CDW_FilePath(dir.File("missing.svg").c_str())));
}

TEST(SvgImportImages, EmbeddedPictureIsPlacedWithStraightPixels) {
  SvgImportDpiGuard guard;
  SetSvgImportDpi(96);
  // Two pixels: half-transparent white and opaque red.
  const unsigned char pixels[8] = {255, 255, 255, 128, 255, 0, 0, 255};
  CDW_Image source;
  ASSERT_TRUE(source.Create(2, 1, 32, const_cast<unsigned char*>(pixels), true));
  std::size_t length = 0;
  std::unique_ptr<unsigned char[]> png(EncodePng(source, length));
  ASSERT_NE(png, nullptr);
  CDW_Base64 base64;
  ASSERT_TRUE(base64.Encode(png.get(), static_cast<int>(length)));
  // The text is owned by this pointer and is used for both pictures below, one named through
  // xlink:href and the other through plain href.
  std::unique_ptr<char[]> text(base64.CopyAsText());
  TempDir dir;
  SvgObjectPtr result = ImportSvgText(
      dir,
      SvgImportText("", std::string("<image x=\"10\" y=\"20\" width=\"40\" height=\"20\" "
                                    "xlink:href=\"data:image/png;base64,") +
                            text.get() + "\"/><image transform=\"translate(100 0)\" width=\"4\" height=\"2\" "
                                         "href=\"data:image/png;base64," + text.get() + "\"/>"),
      CDW_KoltObjectImporterSvg::kKeepPosition);
  ASSERT_NE(result, nullptr);
  const auto leaves = Leaves(result.get());
  ASSERT_EQ(leaves.size(), 2u);
  ASSERT_EQ(leaves[0]->GetKind(), kKindImage);
  const TDW_ObjectRect& b = leaves[0]->GetBounds();
  EXPECT_NEAR(b.left, 10, 1e-6);
  EXPECT_NEAR(b.top, 20, 1e-6);
  EXPECT_NEAR(b.right, 50, 1e-6);
  EXPECT_NEAR(b.bottom, 40, 1e-6);
  // The second picture has no x, so its place comes from the transform alone: 100, and 100 + 4 on
  // the right.
  EXPECT_NEAR(leaves[1]->GetBounds().left, 100, 1e-6);
  EXPECT_NEAR(leaves[1]->GetBounds().right, 104, 1e-6);
  CDW_Image decoded;
  // The cast relies on the kind checked above; that check is an ASSERT, so the test ends before
  // this line if the leaf is something else.
  ASSERT_TRUE(static_cast<const CDW_KoltObjectImage*>(leaves[0])->LoadImage(decoded));
  ASSERT_EQ(decoded.GetWidth(), 2);
  const unsigned char* got = decoded.GetPixels();
  // The half-transparent white must come back as 255 with alpha 128; multiplied by its alpha it
  // would read 128. The picture has one row of 2 * 4 = 8 bytes, so any padding between rows does
  // not matter.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(got[i], pixels[i]) << i;
}

TEST(SvgImportImages, LinkedPictureIsReadFromTheDocumentsFolder) {
  TempDir dir;
  const unsigned char pixels[4] = {10, 20, 30, 255};
  // Put in the folder into which ImportSvgText writes the drawing, because the link in it is a
  // bare file name.
  ASSERT_TRUE(WritePngFile(1, 1, 32, pixels, CDW_FilePath(dir.File("pic.png").c_str())));
  const std::string text = SvgImportText("", "<image width=\"5\" height=\"5\" xlink:href=\"file://pic.png\"/>"
                                             "<rect x=\"10\" width=\"5\" height=\"5\"/>");
  char before[4096];
  // The working directory belongs to the whole process. It is noted before the import and compared
  // afterwards, so resolving the link must leave it as it was.
  ASSERT_NE(getcwd(before, sizeof before), nullptr);
  SvgObjectPtr result = ImportSvgText(dir, text);
  ASSERT_NE(result, nullptr);
  const auto leaves = Leaves(result.get());
  ASSERT_EQ(leaves.size(), 2u);
  EXPECT_EQ(leaves[0]->GetKind(), kKindImage);
  char after[4096];
  ASSERT_NE(getcwd(after, sizeof after), nullptr);
  EXPECT_STREQ(before, after);
}

TEST(SvgImportRobustness, HostileDocumentsGiveNoneOrAGroup) {
  TempDir dir;
  // Each level uses the one below ten times, so the single use of l10 stands for 10 to the power
  // of 10 copies of one line, out of a short text.
  std::string bomb = "<defs><path id=\"l0\" d=\"M0 0 L1 1\" stroke=\"black\"/>";
  for (int level = 1; level <= 10; ++level) {
    bomb += "<g id=\"l" + std::to_string(level) + "\">";
    for (int i = 0; i < 10; ++i) bomb += "<use xlink:href=\"#l" + std::to_string(level - 1) + "\"/>";
    bomb += "</g>";
  }
  bomb += "</defs><use xlink:href=\"#l10\"/>";
  std::string deep;
  // 50000 groups inside one another, none of them closed: this tests nesting depth and broken
  // markup together.
  for (int i = 0; i < 50000; ++i) deep += "<g transform=\"translate(1)\">";
  deep += "<rect width=\"1\" height=\"1\"/>";
  for (const std::string& body : {bomb, deep}) {
    SvgObjectPtr result = ImportSvgText(dir, SvgImportText("", body));
    // Both outcomes are allowed, but a result that does come back must hold something: children,
    // or be a shape itself.
    if (result != nullptr) {
      EXPECT_TRUE(result->GetChildCount() > 0 || result->GetKind() == kKindShape);
    }
  }
}

TEST(SvgImportMemory, TextInMemoryReadsAt72DpiWithTheFlag) {
  SvgImportDpiGuard guard;
  SetSvgImportDpi(96);
  // The second rectangle is only 1 high, so the bottom of the drawing is that of the first.
  const std::string text = SvgImportText("", "<rect width=\"72\" height=\"36\"/><rect x=\"100\" width=\"1\" height=\"1\"/>");
  CDW_KoltObjectImporterSvg importer;
  // Two rounds with one importer, so that anything left over from the first import would disturb
  // the second.
  for (int round = 0; round < 2; ++round) {
    SvgObjectPtr result(importer.ImportFromMemory(text.data(), text.size(), CDW_KoltObjectImporterSvg::kRead72Dpi));
    ASSERT_NE(result, nullptr);
    // 36 * 96 / 72 = 48. Had the flag been ignored, the setting of 96 would give 36.
    EXPECT_NEAR(NodeBounds(result.get()).bottom, 48, 1e-9);
  }
  // A null pointer with length 0 gives no object.
  EXPECT_EQ(importer.ImportFromMemory(nullptr, 0, 0), nullptr);
}

}  // namespace

// The PDF importer end to end on hand-written pages: geometry, paint, state, clips, shadings,
// forms, tiling patterns and images.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "designtools/GradientFactory.h"
#include "document/CDW_KoltGradient.h"
#include "document/CDW_KoltObjectImage.h"
#include "formats/pdf/CDW_KoltObjectImporterPdf.h"
#include "formats/pdf/CDW_KoltPdfPageImporter.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/formats/PdfTestSupport.h"

namespace pdf_import_test {

using kolt::test::pdf::ImportPdfBytes;
using kolt::test::pdf::PdfObjectPtr;
using kolt::test::pdf::SinglePagePdf;
using kolt::test::pdf::Stream;
using Point = std::pair<double, double>;

// Document units per PDF point. A width of 100 points becomes 133.33 units.
constexpr double kScale = 96.0 / 72.0;

// Anchors of every contour of a shape, in order.
std::vector<std::vector<Point>> Contours(const CDW_KoltObject* shape) {
  std::vector<std::vector<Point>> out;
  for (const CDW_KoltPath* path : shape->GetPathList()->paths) {
    // A contour is added before its nodes are looked at, so a path without anchors still counts
    // and the result has one entry for each path.
    out.emplace_back();
    for (const CDW_KoltPathNode* node : path->nodes) {
      // Control points of curves are left out, so what remains can be compared with the
      // coordinates written in the page content.
      if (node->IsAnchor()) out.back().emplace_back(node->x, node->y);
    }
  }
  return out;
}

// Page-space points as the importer places them: the content's left and top at the origin.
std::vector<Point> ToDocument(const std::vector<Point>& page, double minX, double maxY) {
  std::vector<Point> out;
  // The PDF y axis points up and the document's points down, hence maxY - y. With minX 10 and maxY
  // 60, the page point (10, 60) lands on (0, 0) and (110, 10) on (133.33, 66.67). Both extremes
  // belong to the whole content of the page, not to the single shape being compared.
  for (auto [x, y] : page) out.emplace_back((x - minX) * kScale, (maxY - y) * kScale);
  return out;
}

void ExpectPoints(const std::vector<Point>& actual, const std::vector<Point>& expected) {
  // The shape may have more anchors than expected, such as a repeated closing point; the expected
  // ones are compared from the start and in order.
  ASSERT_GE(actual.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    // The tolerance is a thousandth of a point, converted to document units.
    EXPECT_NEAR(actual[i].first, expected[i].first, 1e-3 * kScale) << "point " << i;
    EXPECT_NEAR(actual[i].second, expected[i].second, 1e-3 * kScale) << "point " << i;
  }
}

std::uint32_t FillColor(const CDW_KoltObject* o) {
  // Starts at 0 so that a colour that is not written can be told from opaque black, which is
  // 0xFF000000.
  std::uint32_t c = 0;
  o->GetFillColor(c);
  return c;
}
std::int32_t FillType(const CDW_KoltObject* o) {
  std::int32_t t = 0;
  o->GetFillType(t);
  return t;
}
std::int32_t StrokeType(const CDW_KoltObject* o) {
  std::int32_t t = 0;
  o->GetStrokeType(t);
  return t;
}

class PdfImport : public testing::Test {
 protected:
  // Runs once, before the first test of the suite, so the gradient factory is registered by the
  // time a shading is imported.
  static void SetUpTestSuite() { RegisterGradientFactory(); }
  // The folder is a static setting, so each test directs it to its own directory before the
  // import. The image test reads its picture back afterwards.
  void SetUp() override { CDW_KoltObjectImage::SetAssetsFolder(CDW_FilePath(assets_.path().c_str())); }
  kolt::test::TempDir assets_;
};

TEST_F(PdfImport, RectangleFillLandsAtTheOriginMirrored) {
  PdfObjectPtr group = ImportPdfBytes(SinglePagePdf("10 10 100 50 re f"));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetChildCount(), 1);
  const CDW_KoltObject* shape = group->ChildAt(0);
  EXPECT_EQ(FillType(shape), kFillColor);
  // The page sets no colour, so this is the initial fill colour of a PDF page, opaque black.
  EXPECT_EQ(FillColor(shape), 0xFF000000u);
  EXPECT_EQ(StrokeType(shape), kStrokeNone);
  const TDW_ObjectRect& b = shape->GetBounds();
  EXPECT_NEAR(b.left, 0, 1e-9);
  EXPECT_NEAR(b.top, 0, 1e-9);
  // 100 points * 4/3; the height below is 50 points * 4/3. The rectangle's offset of 10 does not
  // show, because the content is moved to the origin.
  EXPECT_NEAR(b.right, 133.333333, 1e-3);
  EXPECT_NEAR(b.bottom, 66.666667, 1e-3);
  // The first corner (10, 10) is the page's lower left: the bottom after mirroring.
  ExpectPoints(Contours(shape)[0], ToDocument({{10, 10}, {110, 10}, {110, 60}, {10, 60}}, 10, 60));
  EXPECT_EQ(group->GetName().GetBuffer(), std::string("fixture.pdf"));
}

// A rectangle goes through the CTM at all four corners, whatever the CTM does.
TEST_F(PdfImport, RectangleUnderAnyTransformIsTheTransformedRectangle) {
  // The same matrix twice: as text for the page and as numbers for the expected corners.
  struct Case {
    const char* cm;
    double m[6];
  };
  // The text of the rotation has six decimals. For coordinates up to 45 the difference from these
  // values stays near 0.00002, well within the tolerance of ExpectPoints.
  const double c = std::cos(0.5), s = std::sin(0.5);
  const Case cases[] = {{"1 0 0 1 0 0", {1, 0, 0, 1, 0, 0}},
                        {"0.877583 0.479426 -0.479426 0.877583 50 60", {c, s, -s, c, 50, 60}},
                        {"1 0.5 0 1 0 0", {1, 0.5, 0, 1, 0, 0}},
                        {"-2 0 0 3 150 0", {-2, 0, 0, 3, 150, 0}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.cm);
    PdfObjectPtr group = ImportPdfBytes(SinglePagePdf(std::string(k.cm) + " cm 5 5 40 20 re f"));
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->GetChildCount(), 1);
    std::vector<Point> page;
    // The corners are in the order in which re draws them, starting at x, y and moving along the
    // width first. ExpectPoints depends on that order.
    for (auto [x, y] : std::vector<Point>{{5, 5}, {45, 5}, {45, 25}, {5, 25}}) {
      // PDF matrices are written a b c d e f, so x takes elements 0, 2, 4 and y takes 1, 3, 5.
      // Under the shear 1 0.5 0 1 0 0 the corner (45, 5) goes to (45, 27.5).
      page.emplace_back(k.m[0] * x + k.m[2] * y + k.m[4], k.m[1] * x + k.m[3] * y + k.m[5]);
    }
    double minX = page[0].first, maxY = page[0].second;
    // The extremes can come from any corner. The mirrored matrix sends x = 5 to 140 and x = 45 to
    // 60, so the left edge is set by the second corner.
    for (auto [x, y] : page) minX = std::min(minX, x), maxY = std::max(maxY, y);
    const auto contours = Contours(group->ChildAt(0));
    ASSERT_EQ(contours.size(), 1u);
    ExpectPoints(contours[0], ToDocument(page, minX, maxY));
  }
}

TEST_F(PdfImport, ColoursAndPaintKinds) {
  PdfObjectPtr group =
      ImportPdfBytes(SinglePagePdf("1 0 0 rg 0 0 1 RG 0 0 10 10 re B 20 0 10 10 re S 40 0 10 10 re f 60 0 10 "
                                   "10 re f* 2 0 0 rg 80 0 10 10 re b"));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetChildCount(), 5);
  EXPECT_EQ(FillColor(group->ChildAt(0)), 0xFF0000FFu);
  std::uint32_t stroke = 0;
  group->ChildAt(0)->GetStrokeColor(stroke);
  EXPECT_EQ(stroke, 0xFFFF0000u);
  // S strokes only. The red fill colour that is set at this point must not turn into a fill.
  EXPECT_EQ(FillType(group->ChildAt(1)), kFillNone);
  EXPECT_EQ(StrokeType(group->ChildAt(1)), kStrokeColor);
  // Nonzero and even-odd fills give the same shape.
  EXPECT_EQ(Contours(group->ChildAt(2)).size(), Contours(group->ChildAt(3)).size());
  EXPECT_EQ(FillType(group->ChildAt(3)), FillType(group->ChildAt(2)));
  // Components above 1 are limited to 255.
  EXPECT_EQ(FillColor(group->ChildAt(4)), 0xFF0000FFu);
}

TEST_F(PdfImport, MatricesApplyNewestFirst) {
  // The scale was given last and is applied first: (10, 0) becomes (20, 0) and then (120, 100). In
  // the opposite order it would end up at (220, 200).
  PdfObjectPtr group =
      ImportPdfBytes(SinglePagePdf("1 0 0 1 100 100 cm 2 0 0 2 0 0 cm 0 0 m 10 0 l S 0 0 m 0 5 l S"));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetChildCount(), 2);
  // (100, 100) to (120, 100) and (100, 100) to (100, 110) in page space.
  ExpectPoints(Contours(group->ChildAt(0))[0], ToDocument({{100, 100}, {120, 100}}, 100, 110));
  // Both lines use the same extremes, because the importer moves the content as a whole. The top
  // of 110 comes from this second line and pushes the first one down.
  ExpectPoints(Contours(group->ChildAt(1))[0], ToDocument({{100, 100}, {100, 110}}, 100, 110));
}

TEST_F(PdfImport, ClipsOfThePageVanishSmallerOnesStayAsOutlines) {
  PdfObjectPtr page = ImportPdfBytes(SinglePagePdf("0 0 200 200 re W n"));
  ASSERT_NE(page, nullptr);
  // The group exists but is empty: a page without visible content is not a failed import.
  EXPECT_EQ(page->GetChildCount(), 0);
  PdfObjectPtr small = ImportPdfBytes(SinglePagePdf("10 10 50 50 re W n 0 0 5 5 re f f"));
  ASSERT_NE(small, nullptr);
  // One child is the clip outline and one the filled rectangle. The second f finds no path left
  // and adds nothing.
  ASSERT_EQ(small->GetChildCount(), 2);
  EXPECT_EQ(FillType(small->ChildAt(0)), kFillNone);
  EXPECT_EQ(StrokeType(small->ChildAt(0)), kStrokeNone);
}

TEST_F(PdfImport, ShadingFillsTheLastClipWithItsStops) {
  const std::string shading =
      "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function 5 0 R >>";
  const std::string function = "<< /FunctionType 2 /Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >>";
  // The first sh comes before a clip has been set and adds no object. The second one fills the
  // clip set between q and Q. The function is object 5 and the shading object 6, following the
  // order of the list.
  PdfObjectPtr group = ImportPdfBytes(SinglePagePdf("/Sh0 sh q 0 0 100 20 re W n /Sh0 sh Q 0 30 10 10 re f",
                                                    "<< /Shading << /Sh0 6 0 R >> >>", {function, shading}));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetChildCount(), 2);
  const CDW_KoltObject* clip = group->ChildAt(0);
  EXPECT_EQ(FillType(clip), kFillGradient);
  const CDW_KoltGradient* gradient = nullptr;
  clip->GetGradient(gradient);
  ASSERT_NE(gradient, nullptr);
  ASSERT_EQ(gradient->GetStopCount(), 2);
  TDW_KoltGradientStop first, last;
  gradient->GetStop(0, first);
  gradient->GetStop(1, last);
  // The mask drops the top byte, leaving the colour with red in the lowest byte.
  EXPECT_EQ(first.colour & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(last.colour & 0xFFFFFF, 0xFF0000u);
  // The axis runs along the clip's width in document units.
  double x0, y0, x1, y1;
  gradient->GetLinearPoints(x0, y0, x1, y1);
  EXPECT_NEAR(x0, 0, 1e-3);
  EXPECT_NEAR(x1, 100 * kScale, 1e-3);
  // The rectangle painted after Q has a plain colour, so the gradient stays with the clip.
  EXPECT_EQ(FillType(group->ChildAt(1)), kFillColor);
}

TEST_F(PdfImport, FailedPagesGiveNothing) {
  // In the first file m gets a name where a number belongs. That fails the whole page, including
  // the rectangle already painted before it. The last file is a valid one cut off after 120 bytes.
  for (const std::string& bytes :
       {SinglePagePdf("0 0 10 10 re f /Name 10 m"), std::string("not a pdf at all"),
        SinglePagePdf("0 0 10 10 re f").substr(0, 120)}) {
    EXPECT_EQ(ImportPdfBytes(bytes), nullptr);
  }
  // Page indexes start at 0 and the file has one page, so 1 is already past the end.
  for (int index : {-1, 1, 99})
    EXPECT_EQ(ImportPdfBytes(SinglePagePdf("0 0 10 10 re f"), index), nullptr) << index;
}

TEST_F(PdfImport, NoCoordinateIsInfiniteOrNaN) {
  // The product 1e300 * 1e300 exceeds the range of a double and becomes infinite, and infinity
  // times 0 or minus infinity is not a number. The zero matrix at the end collapses its line to
  // one point, which covers the opposite extreme.
  PdfObjectPtr group = ImportPdfBytes(SinglePagePdf(
      "1e300 0 0 1e300 0 0 cm 1e300 1e300 m 1e300 0 l S 0 0 1e300 1e300 re f 1 1 m 2 2 3 3 1e300 4 c S "
      "0 0 0 0 0 0 cm 5 5 m 6 6 l S"));
  ASSERT_NE(group, nullptr);
  std::vector<CDW_KoltObject*> leaves;
  // Gathers the shapes below the group into one flat list. Their number is not checked, since
  // paths with such coordinates may be dropped.
  group->CollectLeaves(leaves, 0);
  for (const CDW_KoltObject* leaf : leaves) {
    for (const auto& contour : Contours(leaf)) {
      for (auto [x, y] : contour) ASSERT_TRUE(std::isfinite(x) && std::isfinite(y));
    }
    // The bounds are checked apart from the nodes, because a difference of two huge finite values
    // can still overflow.
    const TDW_ObjectRect& b = leaf->GetBounds();
    EXPECT_TRUE(std::isfinite(b.left) && std::isfinite(b.right) && std::isfinite(b.top) &&
                std::isfinite(b.bottom));
  }
}

TEST_F(PdfImport, PatternFillWithoutPatternEndsThePathUnpainted) {
  CDW_KoltPdfPageImporter importer;
  importer.scale = 1.0;
  importer.BeginPage();
  // Puts the state where a page would leave it after choosing a pattern paint without naming a
  // pattern that can be used.
  importer.GetGraphicsState()->fillKind = TDW_PdfGraphicsState::kPaintPattern;
  importer.AddRect(0, 0, 10, 10);
  // The callbacks are static and get the importer as their last argument, here passed by hand in
  // place of the interpreter.
  CDW_KoltPdfPageImporter::OnFill(0, &importer);
  importer.AddRect(20, 0, 10, 10);  // a new path, not added to the first
  // The caller owns the finished group. The second rectangle was not painted but is still
  // delivered as an object.
  PdfObjectPtr group(importer.FinishPage(true, "p"));
  ASSERT_EQ(group->GetChildCount(), 2);
  EXPECT_EQ(FillType(group->ChildAt(0)), kFillNone);
  EXPECT_EQ(StrokeType(group->ChildAt(0)), kStrokeNone);
  // One contour shows that the fill ended its path. Otherwise the second rectangle would have been
  // added to the first shape as another contour.
  EXPECT_EQ(Contours(group->ChildAt(0)).size(), 1u);
}

// ---- forms ------------------------------------------------------------------------------------

std::string FormPage(const std::string& page, const std::string& formContent, const std::string& formEntries,
                     std::vector<std::string> more = {}) {
  // The form is object 5, so the objects in more start at 6.
  std::vector<std::string> extra = {
      Stream("/Type /XObject /Subtype /Form /BBox [0 0 100 100] " + formEntries, formContent)};
  extra.insert(extra.end(), more.begin(), more.end());
  return SinglePagePdf(page, "<< /XObject << /X0 5 0 R >> >>", extra);
}

TEST_F(PdfImport, FormRunsInItsOwnStateWithItsMatrix) {
  // The form's matrix applies before the page's: the corner (10, 10) is doubled to (20, 20) and
  // then moved to (70, 70).
  PdfObjectPtr group = ImportPdfBytes(
      FormPage("1 0 0 1 50 50 cm /X0 Do 0 0 5 5 re f", "1 0 0 rg 0 0 10 10 re f", "/Matrix [2 0 0 2 0 0]"));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetChildCount(), 2);
  // Page space: the form's square (50, 50)-(70, 70), then the page's (50, 50)-(55, 55).
  ExpectPoints(Contours(group->ChildAt(0))[0], ToDocument({{50, 50}, {70, 50}, {70, 70}, {50, 70}}, 50, 70));
  EXPECT_EQ(FillColor(group->ChildAt(0)), 0xFF0000FFu);
  // The form's colour stayed inside it.
  EXPECT_EQ(FillColor(group->ChildAt(1)), 0xFF000000u);
}

TEST_F(PdfImport, FormResourcesDirectOrByReference) {
  // Becomes object 6, with object 7 as the dictionary that names it. Both objects are in the file
  // for both spellings, so the two runs differ in the form's /Resources entry alone.
  const std::string inner = Stream("/Type /XObject /Subtype /Form /BBox [0 0 10 10]", "0 0 3 3 re f");
  for (const std::string& resources :
       {std::string("/Resources << /XObject << /In 6 0 R >> >>"), std::string("/Resources 7 0 R")}) {
    SCOPED_TRACE(resources);
    PdfObjectPtr group =
        ImportPdfBytes(FormPage("/X0 Do", "/In Do", resources, {inner, "<< /XObject << /In 6 0 R >> >>"}));
    ASSERT_NE(group, nullptr);
    // The name /In is missing from the page's own resources, so the square appears only if the
    // form's resources are used.
    EXPECT_EQ(group->GetChildCount(), 1);
  }
}

TEST_F(PdfImport, SelfDrawingFormsStopAndThePageGoesOn) {
  // X0 draws itself; X0 and Y0 draw each other.
  PdfObjectPtr self = ImportPdfBytes(FormPage("/X0 Do 20 20 5 5 re f", "0 0 10 10 re f /X0 Do", ""));
  ASSERT_NE(self, nullptr);
  // The form's square once and the page's rectangle once. The form has no /Resources, so its inner
  // Do can find /X0 through the page's resources.
  EXPECT_EQ(self->GetChildCount(), 2);
  const std::string pair =
      SinglePagePdf("/X0 Do 20 20 5 5 re f", "5 0 R",
                    {"<< /XObject << /X0 6 0 R /Y0 7 0 R >> >>",
                     Stream("/Subtype /Form /BBox [0 0 1 1] /Resources 5 0 R", "0 0 1 1 re f /Y0 Do"),
                     Stream("/Subtype /Form /BBox [0 0 1 1] /Resources 5 0 R", "0 0 2 2 re f /X0 Do")});
  PdfObjectPtr mutual = ImportPdfBytes(pair);
  ASSERT_NE(mutual, nullptr);
  // One rectangle from each form and one from the page. Another round through X0 would make it
  // four.
  EXPECT_EQ(mutual->GetChildCount(), 3);
}

TEST_F(PdfImport, FormBombsAreBounded) {
  // Each level draws the next one ten times: 10^9 runs unbounded.
  std::vector<std::string> extra = {""};
  std::string names;
  // Level 0 is object 6 and level 8 object 14. The deepest level contains nothing but identity
  // matrices, so the forms paint nothing and the count at the end concerns the page alone.
  for (int level = 0; level < 9; ++level) {
    std::string content;
    for (int i = 0; i < 10; ++i)
      content += level < 8 ? "/L" + std::to_string(level + 1) + " Do " : "1 0 0 1 0 0 cm ";
    extra.push_back(Stream("/Subtype /Form /BBox [0 0 1 1] /Resources 5 0 R", content));
    names += " /L" + std::to_string(level) + " " + std::to_string(6 + level) + " 0 R";
  }
  // Filled in last, when the names are known. Its place at the front was reserved because the page
  // and the forms refer to it as object 5.
  extra[0] = "<< /XObject <<" + names + " >> >>";
  PdfObjectPtr group = ImportPdfBytes(SinglePagePdf("/L0 Do 0 0 5 5 re f", "5 0 R", extra));
  ASSERT_NE(group, nullptr);
  // The page goes on after the bound is reached.
  EXPECT_EQ(group->GetChildCount(), 1);
}

// ---- tiling patterns ------------------------------------------------------------------------

std::string TilingPage(const std::string& steps, const std::string& fill = "0 0 25 25 re f",
                       const std::string& cell = "0 0 2 2 re f") {
  // The cell is 10 by 10 points with a small square in its corner. The steps are left to the
  // caller, so the spacing can differ from the cell size.
  return SinglePagePdf(
      "/Pattern cs /P0 scn " + fill, "<< /Pattern << /P0 5 0 R >> >>",
      {Stream("/PatternType 1 /PaintType 1 /TilingType 1 /BBox [0 0 10 10] " + steps + " /Resources << >>",
              cell)});
}

TEST_F(PdfImport, TilingPaintsOneCellPerStepOverTheFilledBounds) {
  PdfObjectPtr group = ImportPdfBytes(TilingPage("/XStep 10 /YStep 10"));
  ASSERT_NE(group, nullptr);
  // Bounds of 25 points with a step of 10 need three cells in each direction; the last one begins
  // at 20 and reaches past the edge.
  ASSERT_EQ(group->GetChildCount(), 9);
  std::vector<Point> origins;
  for (int i = 0; i < 9; ++i) {
    const TDW_ObjectRect& b = group->ChildAt(i)->GetBounds();
    // Dividing by kScale gives points again. The bottom edge is used because it corresponds to the
    // lower y of the square in page space.
    origins.emplace_back(b.left / kScale, b.bottom / kScale);
  }
  // Cells at (0, 0), (10, 0), (20, 0), (0, 10), ... (20, 20): in document space y is mirrored.
  const double top = 22;
  // The highest square begins at y = 20 and is 2 high, so the top of the content is at 22. Row j
  // then has its bottom edge at 22 - 10 * j. Cells are painted along x first, which the index j *
  // 3 + i relies on.
  for (int j = 0; j < 3; ++j) {
    for (int i = 0; i < 3; ++i) {
      EXPECT_NEAR(origins[j * 3 + i].first, 10 * i, 1e-6);
      EXPECT_NEAR(origins[j * 3 + i].second, top - 10 * j, 1e-6);
    }
  }
}

TEST_F(PdfImport, TilingStepsThatCannotEndPaintNothing) {
  // Zero or negative steps would not advance. The tiny ones would, but 0.001 over 25 points means
  // 25000 cells in each direction, or 625 million in total.
  for (const char* steps : {"/XStep 0 /YStep 10", "/XStep -5 /YStep 10", "/XStep 10 /YStep 0",
                            "/XStep 0.0000001 /YStep 0.0000001", "/XStep 0.001 /YStep 0.001"}) {
    SCOPED_TRACE(steps);
    PdfObjectPtr group = ImportPdfBytes(TilingPage(steps));
    ASSERT_NE(group, nullptr);
    // The filled rectangle does not appear as a plain shape either.
    EXPECT_EQ(group->GetChildCount(), 0);
  }
  // A pattern whose cells fill with the pattern itself does not recurse without end.
  PdfObjectPtr self = ImportPdfBytes(TilingPage("/XStep 10 /YStep 10", "0 0 25 25 re f", "0 0 20 20 re f"));
  ASSERT_NE(self, nullptr);
}

TEST_F(PdfImport, SavedStatesShareTheFillPattern) {
  // The first fill uses the saved copy of the state, the second the state that Q brings back. If
  // the copy released the pattern on its way out, the second fill would have none. The empty pairs
  // at the end repeat the release.
  PdfObjectPtr group =
      ImportPdfBytes(TilingPage("/XStep 10 /YStep 10", "q 0 0 5 5 re f Q 0 0 5 5 re f q q Q Q"));
  ASSERT_NE(group, nullptr);
  // One cell for each of the two fills; neither fill is painted as a plain path.
  EXPECT_EQ(group->GetChildCount(), 2);
}

TEST_F(PdfImport, ShadingPatternFillsWithItsGradient) {
  // A plain blue is set first, so the gradient checked below shows that the pattern replaced an
  // earlier fill colour.
  const std::string bytes = SinglePagePdf(
      "0 0 1 rg /Pattern cs /P0 scn 0 0 25 25 re f", "<< /Pattern << /P0 5 0 R >> >>",
      {"<< /PatternType 2 /Shading << /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 1 0] /Function "
       "<< /FunctionType 2 /Domain [0 1] /C0 [0 0 0] /C1 [1 1 1] /N 1 >> /Extend [true true] >> >>"});
  PdfObjectPtr group = ImportPdfBytes(bytes);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetChildCount(), 1);
  std::int32_t fill = 0;
  group->ChildAt(0)->GetFillType(fill);
  EXPECT_EQ(fill, kFillGradient);
  const CDW_KoltGradient* gradient = nullptr;
  // Returns 0 on success and hands the gradient back through the argument.
  ASSERT_EQ(group->ChildAt(0)->GetGradient(gradient), 0);
  ASSERT_NE(gradient, nullptr);
  ASSERT_EQ(gradient->GetStopCount(), 2);
  TDW_KoltGradientStop first, last;
  gradient->GetStop(0, first);
  gradient->GetStop(1, last);
  EXPECT_EQ(first.colour & 0xFFFFFF, 0x000000u);
  EXPECT_EQ(last.colour & 0xFFFFFF, 0xFFFFFFu);
}

// ---- images ------------------------------------------------------------------------------------

TEST_F(PdfImport, ImagesFillTheTransformedUnitSquare) {
  // The explicit length keeps the zero bytes in the samples: one red pixel and one blue one,
  // written as R, G, B.
  const std::string image = Stream(
      "/Type /XObject /Subtype /Image /Width 2 /Height 1 /ColorSpace /DeviceRGB "
      "/BitsPerComponent 8",
      std::string("\xFF\x00\x00\x00\x00\xFF", 6));
  // An image covers the unit square, so the matrix alone gives its place: 100 by 50 points with
  // the lower left corner at (10, 20).
  PdfObjectPtr group = ImportPdfBytes(SinglePagePdf("q 100 0 0 50 10 20 cm /Im0 Do Q 0 0 5 5 re f",
                                                    "<< /XObject << /Im0 5 0 R >> >>", {image}));
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->GetChildCount(), 2);
  const auto* placed = dynamic_cast<const CDW_KoltObjectImage*>(group->ChildAt(0));
  ASSERT_NE(placed, nullptr);
  const TDW_ObjectRect& b = placed->GetBounds();
  // Page (10, 20)-(110, 70); content from x 0, top at y 70.
  EXPECT_NEAR(b.left, 10 * kScale, 1e-3);
  // The left edge stays at 10 points because the rectangle painted afterwards starts at x = 0. The
  // top is 0 because the image reaches y = 70, the highest point of the content.
  EXPECT_NEAR(b.right, 110 * kScale, 1e-3);
  EXPECT_NEAR(b.top, 0, 1e-3);
  EXPECT_NEAR(b.bottom, 50 * kScale, 1e-3);
  CDW_Image pixels;
  // Reads the picture back through the placed object, so the check covers the stored pixels and
  // not just the frame.
  ASSERT_TRUE(placed->LoadImage(pixels));
  std::uint32_t left = 0, right = 0;
  pixels.GetPixel(0, 0, left);
  pixels.GetPixel(1, 0, right);
  // Pixel values have red in the lowest byte. Red on the left and blue on the right show that
  // neither the channels nor the columns were swapped.
  EXPECT_EQ(left & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(right & 0xFFFFFF, 0xFF0000u);
}

}  // namespace pdf_import_test

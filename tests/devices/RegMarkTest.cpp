// Registration-mark sets: the two optical layouts around a design (shapes, numbering, side marks,
// expected positions), the setters, FitsInside and the drawing of built marks.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/image/CDW_Image.h"
#include "devices/drivers/CDW_KoltCutterSettings.h"
#include "devices/drivers/CDW_KoltRegMarks_AutoScanQel.h"
#include "devices/drivers/CDW_KoltRegMarks_AutoScanQelVantor.h"
#include "devices/transports/CDW_KoltCutter.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "draw/CDW_DrawContext.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"

namespace {

// Just enough of a cutter to hold settings. CreateDevice returns null, so these tests can build
// and draw marks but cannot send a job. The settings are public because a test switches
// cutSelectionOnly directly.
class MarkCutter : public CDW_KoltCutter {
 public:
  CDW_KoltCutterSettings settings{this, "QEL"};
  // 1016 units per inch is 40 per millimetre, which turns the default 20 mm inset into a round 800
  // device units.
  explicit MarkCutter(int units = 1016) {
    settings.unitsPerInchX = units;
    settings.unitsPerInchY = units;
  }
  int GetKind() const override { return 0; }
  CDW_KoltDevice* CreateDevice() override { return nullptr; }
  CDW_KoltCutterSettings* GetSettings() override { return &settings; }
};

// A document whose current page holds squares given in inches (left, top, edge).
class MarkDocument {
 public:
  TDW_KoltDocument document;
  TDW_KoltPage* page = nullptr;  // owned by the document

  // Orientation 1 is the vertical mat and 0 the horizontal one. It decides which corner gets the
  // cross, so tests that depend on that pass it or set it before building.
  explicit MarkDocument(int orientation = 1) {
    page = new TDW_KoltPage(&document);
    document.AddPage(page);
    document.SetCurrentPage(page);
    document.orientation = orientation;
  }
  // Takes inches and stores design units: AddSquare(2, 2, 1) becomes the rectangle 192, 192, 288,
  // 288. The returned pointer lets a test select the square later.
  CDW_KoltObjectShape* AddSquare(double left, double top, double edge) {
    auto* shape = new CDW_KoltObjectShape;
    const double rect[4] = {left * 96, top * 96, (left + edge) * 96, (top + edge) * 96};
    shape->GetPathList()->AddRect(rect);
    shape->GetPathList()->UpdateBounds();
    page->AddObject(shape, 0, nullptr);
    return shape;
  }
};

struct Pt {
  double x, y;
};
using Contour = std::vector<Pt>;

// Flattens the linked nodes of each path into plain points, keeping path and node order so that
// drawings can be compared by value. The mark must not be null.
std::vector<Contour> ContoursOf(const CDW_KoltObjectShape* mark) {
  std::vector<Contour> out;
  const CDW_KoltPathList* list = mark->GetPathList();
  for (int i = 0; i < list->PathCount(); ++i) {
    Contour c;
    for (const CDW_KoltPathNode* n = list->PathAt(i)->FirstNode(); n != nullptr; n = n->next)
      c.push_back({n->x, n->y});
    out.push_back(c);
  }
  return out;
}

// Order counts here: the same strokes listed in another order, or drawn from the other end, fail.
// The ASSERT lines leave only this helper, so the calling test goes on with its next mark after a
// failure.
void ExpectContours(const CDW_KoltObjectShape* mark, const std::vector<Contour>& want, const char* what) {
  SCOPED_TRACE(what);
  ASSERT_NE(mark, nullptr);
  const std::vector<Contour> got = ContoursOf(mark);
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    // Stops before the point loop, which would otherwise index past the shorter contour.
    ASSERT_EQ(got[i].size(), want[i].size()) << "contour " << i;
    for (std::size_t j = 0; j < want[i].size(); ++j) {
      EXPECT_NEAR(got[i][j].x, want[i][j].x, 1e-9) << "contour " << i << " point " << j;
      EXPECT_NEAR(got[i][j].y, want[i][j].y, 1e-9) << "contour " << i << " point " << j;
    }
    EXPECT_EQ(mark->GetPathList()->PathAt(static_cast<int>(i))->closed, 0) << "marks are open";
  }
}

// A missing mark becomes a name that matches no expected number, so the comparison fails instead
// of reading through null.
std::string NameOf(const CDW_KoltObjectShape* mark) { return mark ? mark->GetName().GetText() : "(none)"; }

// In inches: 20 / 25.4 = 0.7874. This is how far the mark rectangle lies outside the design on
// each side.
constexpr double kInset = 20 / 25.4;     // default margin 5 mm + size 15 mm
constexpr double kLeg = 15 / 25.4 * 96;  // default leg in design units

// Three units meet in this test: the mark rectangle is in inches, the contours are in design units
// at 96 per inch, and the expected positions and spans are in device units from the cutter's
// settings.
TEST(RegMarkBuild, OneInchSquareGivesTheRectangleLegsAndPositions) {
  MarkCutter cutter;
  CDW_KoltRegMarks_AutoScanQel marks(&cutter);
  marks.Reset();
  MarkDocument doc;
  doc.AddSquare(2, 2, 1);
  ASSERT_TRUE(marks.BuildMarks(&doc.document, doc.page));

  double rect[4];
  marks.GetMarkRect(rect);
  // Left, top, right, bottom. For the square from 2 to 3 inches this gives 1.2126 and 3.7874 on
  // both axes.
  const double want[4] = {2 - kInset, 2 - kInset, 3 + kInset, 3 + kInset};
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(rect[i], want[i], 1e-12) << i;
  EXPECT_NEAR(kLeg, 56.69, 0.01);

  // In design units the corners are 192 - 75.59 = 116.41 and 288 + 75.59 = 363.59.
  const double x0 = 96 * 2 - 96 * kInset, y0 = x0, x1 = 96 * 3 + 96 * kInset, y1 = x1;
  const double s = kLeg;
  // Qel on a vertical mat: the cross sits bottom-right.
  ExpectContours(marks.topLeftMark, {{{x0, y0 + s}, {x0, y0}, {x0 + s, y0}}}, "top-left L");
  // An L is one open line of three points with the corner in the middle, so each leg runs 56.69
  // units from the corner along an edge of the rectangle.
  ExpectContours(marks.topRightMark, {{{x1 - s, y0}, {x1, y0}, {x1, y0 + s}}}, "top-right L");
  // A cross is two separate strokes that meet at the corner. Each starts one leg inside the
  // rectangle and runs 10 units past it, here from 306.90 to 373.59.
  ExpectContours(marks.bottomRightMark, {{{x1 - s, y1}, {x1 + 10, y1}}, {{x1, y1 + 10}, {x1, y1 - s}}},
                 "bottom-right cross");
  ExpectContours(marks.bottomLeftMark, {{{x0, y1 - s}, {x0, y1}, {x0 + s, y1}}}, "bottom-left L");

  // Device positions (1016 per inch), in the block order tl, tr, bl, br.
  const double d0 = x0 / 96 * 1016, d1 = x1 / 96 * 1016;
  // Pairs of x and y. With d0 = 2032 - 800 = 1232 and d1 = 3048 + 800 = 3848, both spans are 2616.
  // Bottom-left comes before bottom-right here, unlike the clockwise corner order used for the
  // names.
  const double expected[8] = {d0, d0, d1, d0, d0, d1, d1, d1};
  for (int i = 0; i < 8; ++i) EXPECT_NEAR(marks.expected[i], expected[i], 1e-9) << i;
  EXPECT_NEAR(marks.horizontalSpan, d1 - d0, 1e-9);
  EXPECT_NEAR(marks.verticalSpan, d1 - d0, 1e-9);
  EXPECT_TRUE(marks.topMarks.empty() && marks.leftMarks.empty()) << "side marks are off by default";

  // The variables start at 1 so that a getter which writes nothing cannot pass for a zero result.
  std::uint32_t fill = 1, stroke = 1;
  std::int32_t fillType = 1;
  marks.topLeftMark->GetFillColor(fill);
  marks.topLeftMark->GetStrokeColor(stroke);
  marks.topLeftMark->GetFillType(fillType);
  EXPECT_EQ(fill, 0u);
  EXPECT_EQ(stroke, 0u);
  EXPECT_EQ(fillType, 0);
}

// Numbers run clockwise, and the cross is the corner named 1 in each of the four cases. Going from
// a vertical to a horizontal mat moves number 1 one corner counter-clockwise: bottom-right to
// top-right for the Qel, top-left to bottom-left for the Vantor.
TEST(RegMarkBuild, NumberingAndCrossFollowClassAndMat) {
  struct Case {
    bool vantor;
    int orientation;
    const char* names[4];  // top-left, top-right, bottom-right, bottom-left
    // Index into names, and so into the corners and points arrays below, which must keep the same
    // clockwise order from the top-left.
    int cross;
  };
  const Case cases[] = {
      {false, 1, {"3", "4", "1", "2"}, 2},
      {false, 0, {"4", "1", "2", "3"}, 1},
      {true, 1, {"1", "2", "3", "4"}, 0},
      {true, 0, {"2", "3", "4", "1"}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << (c.vantor ? "Vantor" : "Qel") << " orientation " << c.orientation);
    MarkCutter cutter;
    std::unique_ptr<CDW_KoltRegMarks> marks;
    if (c.vantor) {
      marks = std::make_unique<CDW_KoltRegMarks_AutoScanQelVantor>(&cutter);
    } else {
      marks = std::make_unique<CDW_KoltRegMarks_AutoScanQel>(&cutter);
    }
    marks->Reset();
    MarkDocument doc(c.orientation);
    doc.AddSquare(2, 2, 1);
    ASSERT_TRUE(marks->BuildMarks(&doc.document));  // the current page
    const CDW_KoltObjectShape* corners[4] = {marks->topLeftMark, marks->topRightMark, marks->bottomRightMark,
                                             marks->bottomLeftMark};
    const double x0 = 96 * 2 - 96 * kInset, y0 = x0, x1 = 96 * 3 + 96 * kInset, y1 = x1;
    const Pt points[4] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(NameOf(corners[i]), c.names[i]) << "corner " << i;
      const std::vector<Contour> contours = ContoursOf(corners[i]);
      EXPECT_EQ(contours.size(), i == c.cross ? 2u : 1u) << "corner " << i;
      // Every corner mark passes through its corner point; a cross sticks out 10 units beyond it.
      double left = 0, top = 0, width = 0, height = 0;
      corners[i]->GetPosition(left, top);
      corners[i]->GetSize(width, height);
      // GetPosition and GetSize answer in inches, hence the factors of 96. An L measures 56.69
      // units each way and a cross 66.69.
      const double extent = i == c.cross ? kLeg + 10 : kLeg;
      EXPECT_NEAR(width * 96, extent, 1e-6) << "corner " << i;
      EXPECT_NEAR(height * 96, extent, 1e-6) << "corner " << i;
      EXPECT_TRUE(points[i].x >= left * 96 - 1e-9 && points[i].x <= (left + width) * 96 + 1e-9) << i;
    }
    std::uint32_t stroke = 1;
    marks->topLeftMark->GetStrokeColor(stroke);
    // The two classes store black differently: the Vantor sets the top byte, the Qel leaves the
    // whole value zero.
    EXPECT_EQ(stroke, c.vantor ? 0xFF000000u : 0u);
  }
}

// The Vantor cross sticks out up and to the left on a vertical mat, and down and to the left on a
// horizontal one. Its vertical stroke comes first, while the Qel's bottom-right cross starts with
// the horizontal one.
TEST(RegMarkBuild, VantorCrossContours) {
  MarkCutter cutter;
  CDW_KoltRegMarks_AutoScanQelVantor marks(&cutter);
  marks.Reset();
  MarkDocument doc(1);
  doc.AddSquare(2, 2, 1);
  ASSERT_TRUE(marks.BuildMarks(&doc.document, doc.page));
  const double x0 = 96 * 2 - 96 * kInset, y0 = x0, y1 = 96 * 3 + 96 * kInset;
  const double s = kLeg;
  ExpectContours(marks.topLeftMark, {{{x0, y0 + s}, {x0, y0 - 10}}, {{x0 - 10, y0}, {x0 + s, y0}}},
                 "top-left cross");
  // The orientation is read at each build, so changing it on the document is enough to move the
  // cross. The top-left corner must then fall back to a plain L.
  doc.document.orientation = 0;
  ASSERT_TRUE(marks.BuildMarks(&doc.document, doc.page));
  ExpectContours(marks.bottomLeftMark, {{{x0, y1 - s}, {x0, y1 + 10}}, {{x0 - 10, y1}, {x0 + s, y1}}},
                 "bottom-left cross");
  ExpectContours(marks.topLeftMark, {{{x0, y0 + s}, {x0, y0}, {x0 + s, y0}}}, "top-left L");
}

TEST(RegMarkBuild, PageWithItsOwnFrameUsesTheInsets) {
  MarkCutter cutter;
  CDW_KoltRegMarks_AutoScanQel marks(&cutter);
  marks.Reset();
  // The size is given in millimetres but the margin in inches. Together they would put the left
  // edge at 2 - 1.7874 = 0.2126, far from the 1.5 expected below, so a build that ignored the
  // page's frame would show.
  ASSERT_TRUE(marks.SetSize(20));
  ASSERT_TRUE(marks.SetMargin(1.0));
  MarkDocument doc;
  doc.AddSquare(2, 2, 1);
  doc.page->SetRegMarkType(1);
  // Each side gets its own inset from the square: 2 - 0.5 = 1.5, 2 - 0.25 = 1.75, 3 + 0.75 = 3.75
  // and 3 + 1 = 4.
  doc.page->SetRegMarkRect(0.5, 0.25, 0.75, 1.0);  // left, top, right, bottom
  ASSERT_TRUE(marks.BuildMarks(&doc.document, doc.page));
  double rect[4];
  marks.GetMarkRect(rect);
  EXPECT_NEAR(rect[0], 1.5, 1e-12);
  EXPECT_NEAR(rect[1], 1.75, 1e-12);
  EXPECT_NEAR(rect[2], 3.75, 1e-12);
  EXPECT_NEAR(rect[3], 4.0, 1e-12);
  double w = 0, h = 0;
  marks.topLeftMark->GetSize(w, h);
  EXPECT_NEAR(w * 96, 20 / 25.4 * 96, 1e-9) << "the size still sets the leg";
}

// A failed build removes the marks but leaves the old rectangle and expected positions in place.
// Those values therefore do not show that marks exist; the return value and HasMarks do.
TEST(RegMarkBuild, NothingToSurroundLeavesNoMarksAndKeepsThePreviousRectangle) {
  MarkCutter cutter;
  CDW_KoltRegMarks_AutoScanQel marks(&cutter);
  marks.Reset();
  MarkDocument doc;
  CDW_KoltObjectShape* square = doc.AddSquare(2, 2, 1);
  ASSERT_TRUE(marks.BuildMarks(&doc.document, doc.page));
  double before[4];
  marks.GetMarkRect(before);
  const double expectedBefore = marks.expected[2];

  // Selection only with nothing selected.
  cutter.settings.cutSelectionOnly = true;
  EXPECT_FALSE(marks.BuildMarks(&doc.document, doc.page));
  EXPECT_FALSE(marks.HasMarks());
  double after[4];
  marks.GetMarkRect(after);
  // Compared exactly, because the numbers must be left untouched and not computed again.
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]);
  EXPECT_EQ(marks.expected[2], expectedBefore);

  // Only the selected object is surrounded.
  doc.AddSquare(6, 6, 1);
  // Selection-only is still on. The second square reaches 7 inches, so counting it would put the
  // right edge at 7.7874 instead of 3.7874.
  square->SetSelected(true, false);
  ASSERT_TRUE(marks.BuildMarks(&doc.document, doc.page));
  marks.GetMarkRect(after);
  EXPECT_NEAR(after[2], 3 + kInset, 1e-12);

  // An empty page, and no page at all.
  MarkDocument empty;
  EXPECT_FALSE(marks.BuildMarks(&empty.document, empty.page));
  EXPECT_FALSE(marks.HasMarks());
  // A null document is refused with false, as is a page without objects.
  EXPECT_FALSE(marks.BuildMarks(nullptr));
  // The plain base class has no layout of its own: it builds nothing even for a document with a
  // selected square.
  CDW_KoltRegMarksBase plain;
  EXPECT_FALSE(plain.BuildMarks(&doc.document));
}

// Side marks are counted for several steps first, then their shapes and places are checked for a
// 100 mm step. The X step governs the top and bottom edges, the Y step the left and right ones.
TEST(RegMarkBuild, SideMarksByStep) {
  // The mark rectangle of a 10 x 4 inch design: 10 + 40/25.4 by 4 + 40/25.4 inches.
  const double width = (10 + 2 * kInset) * 96, height = (4 + 2 * kInset) * 96;
  struct Case {
    const char* name;
    double stepX, stepY;
    std::size_t topCount, leftCount;
  };
  // Walks along one edge in steps, cutting the position to a whole unit each time. For 100 mm, q
  // is 377.95: the 1111.18 unit width takes marks at 377 and 754 and stops at 1131, giving 2; the
  // 535.18 unit height takes 1.
  auto count = [](double span, double stepMm) -> std::size_t {
    const double q = 96 * stepMm / 25.4;
    // A step under one unit would never move k off zero and the loop would not end: 0.1 mm is
    // 0.378 units. A step as long as the edge would land on the far corner, so it places nothing.
    if (q < 1 || q >= span) return 0;
    std::size_t n = 0;
    for (long long k = static_cast<long long>(q); k < static_cast<long long>(span);
         k = static_cast<long long>(static_cast<double>(k) + q))
      ++n;
    return n;
  };
  const Case cases[] = {
      {"defaults of 500 mm", 500, 500, 0, 0},
      {"100 mm both ways", 100, 100, count(width, 100), count(height, 100)},
      {"step as long as the side", width / 96 * 25.4, height / 96 * 25.4, 0, 0},
      {"a quarter of an inch across", 25.4 / 4, 500, count(width, 25.4 / 4), 0},
      {"step under one design unit places none", 0.1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MarkCutter cutter;
    CDW_KoltRegMarks_AutoScanQel marks(&cutter);
    marks.Reset();
    // Needed because side marks are off by default; without it all the counts would be zero.
    marks.SetSegmentMarks(true);
    ASSERT_TRUE(marks.SetSegmentStepX(c.stepX));
    ASSERT_TRUE(marks.SetSegmentStepY(c.stepY));
    MarkDocument doc;
    doc.AddSquare(1, 1, 4);
    doc.AddSquare(7, 1, 4);  // the union is 10 x 4 inches
    ASSERT_TRUE(marks.BuildMarks(&doc.document, doc.page));
    EXPECT_EQ(marks.topMarks.size(), c.topCount);
    EXPECT_EQ(marks.bottomMarks.size(), c.topCount);
    EXPECT_EQ(marks.leftMarks.size(), c.leftCount);
    EXPECT_EQ(marks.rightMarks.size(), c.leftCount);
  }
  // Makes sure the helper itself expects marks for 100 mm, so the comparison above cannot pass on
  // zeros alone.
  EXPECT_GT(count(width, 100), 1u);
  EXPECT_GT(count(height, 100), 0u);

  // Where the first side marks go: one step in from the top-left corner.
  MarkCutter cutter;
  CDW_KoltRegMarks_AutoScanQel marks(&cutter);
  marks.Reset();
  marks.SetSegmentMarks(true);
  marks.SetSegmentStepX(100);
  marks.SetSegmentStepY(100);
  MarkDocument doc;
  doc.AddSquare(1, 1, 4);
  doc.AddSquare(7, 1, 4);
  ASSERT_TRUE(marks.BuildMarks(&doc.document, doc.page));
  const double x0 = 96 - 96 * kInset, y0 = x0, x1 = 96 * 11 + 96 * kInset, y1 = 96 * 5 + 96 * kInset;
  // Places are whole multiples of the uncut step, unlike the cut positions used for counting. Mark
  // i lies i + 1 steps from the corner, so topMarks[1] is at 20.41 + 755.91 = 776.32.
  const double q = 96 * 100 / 25.4, s = kLeg;
  // A side mark is a T: a bar of two leg lengths centred on the step along the edge, then a stem
  // of one leg pointing into the rectangle. The stem's sign is therefore reversed for the right
  // and bottom edges.
  ExpectContours(marks.leftMarks[0], {{{x0, y0 + q - s}, {x0, y0 + q + s}}, {{x0, y0 + q}, {x0 + s, y0 + q}}},
                 "left");
  ExpectContours(marks.rightMarks[0],
                 {{{x1, y0 + q - s}, {x1, y0 + q + s}}, {{x1, y0 + q}, {x1 - s, y0 + q}}}, "right");
  ExpectContours(marks.topMarks[1],
                 {{{x0 + 2 * q - s, y0}, {x0 + 2 * q + s, y0}}, {{x0 + 2 * q, y0}, {x0 + 2 * q, y0 + s}}},
                 "second top");
  ExpectContours(marks.bottomMarks[0],
                 {{{x0 + q - s, y1}, {x0 + q + s, y1}}, {{x0 + q, y1}, {x0 + q, y1 - s}}}, "bottom");
  // A rebuild starts from nothing.
  const std::size_t tops = marks.topMarks.size();
  // Side marks are kept in lists, so a build that did not clear them first would double the count.
  ASSERT_TRUE(marks.BuildMarks(&doc.document, doc.page));
  EXPECT_EQ(marks.topMarks.size(), tops);
  marks.ClearMarks();
  EXPECT_FALSE(marks.HasMarks());
  EXPECT_TRUE(marks.topMarks.empty() && marks.rightMarks.empty());
}

// Each row pairs a setter with the field it writes. An accepted value is stored exactly as given;
// a refused one returns false and leaves the field alone. Both classes must behave alike.
TEST(RegMarkSetters, RangesAndSteps) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* name;
    // Pointers to members let one loop drive all the setters; they are called on an object through
    // the .* operator.
    bool (CDW_KoltRegMarksBase::*set)(double);
    double CDW_KoltRegMarksBase::*field;
    double value;
    bool accepted;
  };
  // Margins are in inches and their limits are rounded millimetres. 50 / 25.4 is 1.968504, just
  // over the upper end of 1.9685, so 50 mm is refused; 1 / 25.4 is 0.0393701, just over the lower
  // end of 0.03937, so 1 mm passes. The NaN row matters because NaN fails every ordered
  // comparison, so a test written only as "less than zero" would let it in.
  const Case cases[] = {
      {"margin 50 mm", &CDW_KoltRegMarksBase::SetMargin, &CDW_KoltRegMarksBase::markOffset, 50 / 25.4, false},
      {"margin upper end", &CDW_KoltRegMarksBase::SetMargin, &CDW_KoltRegMarksBase::markOffset, 1.9685, true},
      {"margin lower end", &CDW_KoltRegMarksBase::SetMargin, &CDW_KoltRegMarksBase::markOffset, 0.03937,
       true},
      {"margin 1 mm", &CDW_KoltRegMarksBase::SetMargin, &CDW_KoltRegMarksBase::markOffset, 1 / 25.4, true},
      {"size 9.99", &CDW_KoltRegMarksBase::SetSize, &CDW_KoltRegMarksBase::markSize, 9.99, false},
      {"size 50.01", &CDW_KoltRegMarksBase::SetSize, &CDW_KoltRegMarksBase::markSize, 50.01, false},
      {"size 10", &CDW_KoltRegMarksBase::SetSize, &CDW_KoltRegMarksBase::markSize, 10, true},
      {"size 50", &CDW_KoltRegMarksBase::SetSize, &CDW_KoltRegMarksBase::markSize, 50, true},
      {"thickness 2", &CDW_KoltRegMarksBase::SetThickness, &CDW_KoltRegMarksBase::thickness, 2, true},
      {"thickness 2.5", &CDW_KoltRegMarksBase::SetThickness, &CDW_KoltRegMarksBase::thickness, 2.5, false},
      {"step x 0", &CDW_KoltRegMarksBase::SetSegmentStepX, &CDW_KoltRegMarksBase::segX, 0, true},
      {"step x -1", &CDW_KoltRegMarksBase::SetSegmentStepX, &CDW_KoltRegMarksBase::segX, -1, false},
      {"step y NaN", &CDW_KoltRegMarksBase::SetSegmentStepY, &CDW_KoltRegMarksBase::segY, nan, false},
      {"step y 250", &CDW_KoltRegMarksBase::SetSegmentStepY, &CDW_KoltRegMarksBase::segY, 250, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (bool vantor : {false, true}) {
      MarkCutter cutter;
      std::unique_ptr<CDW_KoltRegMarksBase> marks;
      if (vantor) {
        marks = std::make_unique<CDW_KoltRegMarks_AutoScanQelVantor>(&cutter);
      } else {
        marks = std::make_unique<CDW_KoltRegMarks_AutoScanQel>(&cutter);
      }
      marks->Reset();
      // Read after Reset, so a refused value is compared with what the field held just before the
      // call.
      const double before = (*marks).*c.field;
      EXPECT_EQ(((*marks).*c.set)(c.value), c.accepted);
      EXPECT_EQ((*marks).*c.field, c.accepted ? c.value : before);
    }
  }
  // Reset brings back the layout and the three defaults, nothing else.
  MarkCutter cutter;
  CDW_KoltRegMarks_AutoScanQel marks(&cutter);
  // All four values differ from their defaults beforehand. The layout goes back to 3 and the size
  // to 15, while the two switches stay on.
  marks.SetLayoutMode(7);
  marks.SetSize(30);
  marks.SetSegmentMarks(true);
  marks.SetShow(true);
  marks.Reset();
  EXPECT_EQ(marks.layoutMode, 3);
  EXPECT_EQ(marks.markSize, 15.0);
  EXPECT_TRUE(marks.segmentedMarks);
  EXPECT_TRUE(marks.show);
}

// The rectangle is given as left, top, right, bottom in inches, and a mark that just touches an
// edge still fits.
TEST(RegMarkFits, CornersAgainstTheRectangle) {
  MarkCutter cutter;
  CDW_KoltRegMarks_AutoScanQel marks(&cutter);
  marks.Reset();
  // With no marks the answer is true even for an empty rectangle, so true alone does not mean that
  // marks were built.
  EXPECT_TRUE(marks.FitsInside(0, 0, 0, 0)) << "no marks: nothing fails";
  MarkDocument doc;
  doc.AddSquare(2, 2, 1);
  ASSERT_TRUE(marks.BuildMarks(&doc.document, doc.page));
  // The outer edges of the marks: the rectangle itself, the cross sticking out 10 units at the
  // bottom-right (vertical mat).
  double l = 0, t = 0, w = 0, h = 0, r = 0, b = 0;
  marks.topLeftMark->GetPosition(l, t);
  // r and b first take the cross's top-left position; adding its size turns them into its right
  // and bottom edges.
  marks.bottomRightMark->GetPosition(r, b);
  marks.bottomRightMark->GetSize(w, h);
  r += w;
  b += h;
  EXPECT_NEAR(l, 2 - kInset, 1e-9);
  // The overhang of 10 units is 0.104 inch, which puts the outer edge at 3.8916 instead of 3.7874.
  EXPECT_NEAR(r, 3 + kInset + 10.0 / 96, 1e-9);
  struct Case {
    const char* name;
    double rect[4];
    bool fits;
  };
  // Each failing row moves one side inwards by 0.01 inch from the outermost mark edge. In the last
  // row the limit of 3.8816 still clears the L marks and only the cross's overhang crosses it.
  const Case cases[] = {
      {"touching every edge", {l, t, r, b}, true},
      {"roomy", {0, 0, 8, 8}, true},
      {"left cuts the top-left", {l + 0.01, 0, 8, 8}, false},
      {"top cuts the top-right", {0, t + 0.01, 8, 8}, false},
      {"right cuts the cross", {0, 0, r - 0.01, 8}, false},
      {"bottom cuts the bottom-left", {0, 0, 8, b - 0.01}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(marks.FitsInside(c.rect[0], c.rect[1], c.rect[2], c.rect[3]), c.fits) << c.name;
  }
}

// The pixel at (x, y) as 0x00RRGGBB.
std::uint32_t RegMarkPixel(const CDW_DrawContext& context, int x, int y) {
  // ToImage hands over an image that the caller must free, hence the unique_ptr.
  std::unique_ptr<CDW_Image> image(context.ToImage());
  // Rows are stepped by GetRowBytes and not by width * 4, since a row may be padded. Each pixel
  // takes four bytes, red first; the fourth is ignored.
  const unsigned char* p = image->GetPixels() + static_cast<std::size_t>(y) * image->GetRowBytes() + x * 4;
  return (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
}

// Counts pixels whose three channels are all below 128, fetching the image once for the whole
// scan. Width and height must not exceed the context's size, as nothing checks them here.
int DarkPixels(const CDW_DrawContext& context, int width, int height) {
  std::unique_ptr<CDW_Image> image(context.ToImage());
  int n = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const unsigned char* p =
          image->GetPixels() + static_cast<std::size_t>(y) * image->GetRowBytes() + x * 4;
      if (p[0] < 128 && p[1] < 128 && p[2] < 128) ++n;
    }
  }
  return n;
}

// Runs once for preview and once for output. Drawing before any build must leave the white page as
// it was; after the build the same context must show the legs.
TEST(RegMarkDraw, NothingWithoutMarksAndTheLegsWithThem) {
  for (bool output : {false, true}) {
    SCOPED_TRACE(output ? "output" : "preview");
    MarkCutter cutter;
    CDW_KoltRegMarks_AutoScanQel marks(&cutter);
    marks.Reset();
    CDW_DrawContext context;
    ASSERT_TRUE(context.Create(480, 480, CDW_DrawContext::kKindImage));
    // The white ground gives both the dark count and the pixel checks a known start.
    context.FillAll(0xFFFFFF);
    if (output) {
      marks.DrawForOutput(context);
    } else {
      marks.DrawPreview(context);
    }
    EXPECT_EQ(DarkPixels(context, 480, 480), 0);

    MarkDocument doc;
    doc.AddSquare(2, 2, 1);
    ASSERT_TRUE(marks.BuildMarks(&doc.document, doc.page));
    if (output) {
      marks.DrawForOutput(context);
    } else {
      marks.DrawPreview(context);
    }
    // Halfway along the top-left mark's horizontal leg.
    const int x = static_cast<int>(96 * (2 - kInset) + kLeg / 2);
    const int y = static_cast<int>(96 * (2 - kInset));
    // The limit of 64 instead of exact black leaves room for smoothed line edges.
    EXPECT_LT(RegMarkPixel(context, x, y) & 0xFF, 64u) << "black leg";
    // The point lies inside the mark rectangle and beyond the square's edge at 288, while the
    // nearest legs run along 363.59.
    EXPECT_EQ(RegMarkPixel(context, 300, 300), 0xFFFFFFu) << "the design area stays empty";
    if (output) {
      double width = 0;
      // The width is read from the mark after drawing. The default thickness of 1 mm comes to 3.78
      // design units, and only the output path is held to it.
      marks.bottomRightMark->GetStrokeWidth(width);
      EXPECT_NEAR(width, 1.0 / 25.4 * 96, 1e-12) << "printed at the mark thickness";
    }
  }
}

}  // namespace

// Geometry edits of the whole selection: moving, nudging, sizing, rotating, flipping, aligning,
// distributing, and copying to another page, over selections of different makeup.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "base/image/CDW_Image.h"
#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/ObjectDrawing.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "draw/CDW_DrawContext.h"
#include "tests/document/ObjectTestSupport.h"

namespace {

// The selection's and the objects' positions and sizes are compared in inches, while the shapes
// are built in internal units, so this factor is applied on the way in.
constexpr double kGeometryIn = UnitsPerInch;
constexpr double kGeometryNaN = std::numeric_limits<double>::quiet_NaN();

// Left, top, width and height in inches. The zero defaults are also the box expected of an empty
// selection, which is why GeometryBox{} serves as its expectation.
struct GeometryBox {
  double x = 0, y = 0, w = 0, h = 0;
};

GeometryBox GeometrySelectionBox(const TDW_ObjectSelection& selection) {
  GeometryBox b;
  selection.GetPosition(b.x, b.y);
  selection.GetSize(b.w, b.h);
  return b;
}

GeometryBox GeometryObjectBox(const CDW_KoltObject* object) {
  GeometryBox b;
  object->GetPosition(b.x, b.y);
  object->GetSize(b.w, b.h);
  return b;
}

// Uses EXPECT rather than ASSERT, so a wrong side doesn't end the table loop. A NaN in the actual
// box fails too, since no comparison with NaN holds. The text in what names the row that failed.
void ExpectGeometryBox(const GeometryBox& actual, const GeometryBox& expected, const std::string& what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
  EXPECT_NEAR(actual.w, expected.w, 1e-6) << what;
  EXPECT_NEAR(actual.h, expected.h, 1e-6) << what;
}

// A rectangle in inches.
CDW_KoltObject* GeometryRect(double x, double y, double w, double h, const char* name = "") {
  // MakeRect takes edges, not a size, so the right and bottom are the sums: (1, 1, 2, 1) becomes
  // the edges 1, 1, 3, 2 in inches, each times kGeometryIn.
  CDW_KoltObject* shape =
      kolt::test::MakeRect(x * kGeometryIn, y * kGeometryIn, (x + w) * kGeometryIn, (y + h) * kGeometryIn);
  shape->SetName(name);
  return shape;
}

// The kinds of selection every operation is tried on.
enum class GeometryMakeup { kEmpty, kOne, kTwo, kRotated, kGrouped, kMember };

const char* GeometryMakeupName(GeometryMakeup m) {
  switch (m) {
    case GeometryMakeup::kEmpty:
      return "empty";
    case GeometryMakeup::kOne:
      return "one";
    case GeometryMakeup::kTwo:
      return "two";
    case GeometryMakeup::kRotated:
      return "rotated";
    case GeometryMakeup::kGrouped:
      return "grouped";
    case GeometryMakeup::kMember:
      return "member of a group";
  }
  return "";
}

// Kept by hand: a new makeup needs an entry here as well as a case in GeometryMakeupName and in
// Build, or the table tests won't try it.
constexpr GeometryMakeup kAllGeometryMakeups[] = {GeometryMakeup::kEmpty,   GeometryMakeup::kOne,
                                                  GeometryMakeup::kTwo,     GeometryMakeup::kRotated,
                                                  GeometryMakeup::kGrouped, GeometryMakeup::kMember};

// Holds one document with one page, whose own selection the tests edit. Each test starts with a
// fresh fixture, but a test that loops over rows has to call SetUpPage before each Build, because
// Build only adds to what is already there.
class SelectionGeometry : public ::testing::Test {
 protected:
  SelectionGeometry() {
    page = new TDW_KoltPage(&document);
    document.AddPage(page);
  }
  TDW_ObjectSelection& Selection() { return page->GetSelection(); }
  // An empty page again, for the next row of a table.
  void SetUpPage() {
    // The selection refers to objects of the page, so it is emptied before they are removed from
    // the root. Pointers a test kept from an earlier row must not be used after this call.
    Selection().Clear();
    page->GetRoot()->RemoveAllChildren(true);
  }
  // Returns its argument so that creating, adding and selecting can be nested in one expression,
  // as in Select(Add(GeometryRect(...))).
  CDW_KoltObject* Add(CDW_KoltObject* object) {
    page->AddObject(object, 0, nullptr);
    return object;
  }
  void Select(CDW_KoltObject* object) { Selection().Add(object, false, false); }

  // Fills the page and selects by the makeup.
  void Build(GeometryMakeup makeup) {
    switch (makeup) {
      case GeometryMakeup::kEmpty:
        Add(GeometryRect(1, 1, 1, 1));  // on the page but not selected
        break;
      case GeometryMakeup::kOne:
        Select(Add(GeometryRect(1, 1, 2, 1)));
        break;
      case GeometryMakeup::kTwo:
        Select(Add(GeometryRect(1, 1, 1, 1)));
        // With the first square this gives a common box of 1 to 3.5 across and 1 to 4.5 down, so
        // position (1, 1) and size 2.5 x 3.5. The unequal sides make swapped axes show up.
        Select(Add(GeometryRect(3, 2.5, 0.5, 2)));
        break;
      case GeometryMakeup::kRotated: {
        CDW_KoltObject* shape = Add(GeometryRect(1, 1, 2, 1));
        // The corners of a 2 x 1 rectangle turned by 30 degrees span about 2.23 x 1.87 inches, so
        // the frame of this makeup differs from the shape's own sides.
        shape->RotateAboutCenter(30);
        Select(shape);
        break;
      }
      case GeometryMakeup::kGrouped:
      case GeometryMakeup::kMember: {
        auto* group = new CDW_KoltObjectGroup();
        CDW_KoltObject* inner = GeometryRect(1, 1, 1, 1);
        // Before the turn the members cover 1 to 2 and 2.5 to 3.5 across, and 1 to 2 and 1.5 to
        // 3.5 down, together a 2.5 x 2.5 box.
        group->AddChild(inner);
        group->AddChild(GeometryRect(2.5, 1.5, 1, 2));
        Add(group);
        // The group keeps a turned matrix of its own.
        group->SetReferencePoint(2, 2);
        // The reference point has to be set before this call, as the turn is made about it. The
        // group is turned directly and not through the selection, so its bounds are brought up to
        // date by hand before a test reads the frame.
        group->Rotate(20, 20, 0, 0, kTransformStore);
        group->UpdateBounds();
        // For kMember the inner rectangle is selected and its group is not. An edit given in page
        // coordinates then has to come out right although the parent's matrix is turned.
        Select(makeup == GeometryMakeup::kGrouped ? static_cast<CDW_KoltObject*>(group) : inner);
        break;
      }
    }
  }

  TDW_KoltDocument document;
  TDW_KoltPage* page;
};

}  // namespace

// Runs each move on each makeup with a freshly built page, so moves don't add up. The expected box
// is computed from the one read before the move, which makes the same row valid for plain, turned
// and grouped selections alike.
TEST_F(SelectionGeometry, MovesPlaceTheSelectionAndKeepItsSize) {
  struct Move {
    const char* name;
    std::function<void(TDW_ObjectSelection&)> run;
    // The expected position from the one before.
    std::function<GeometryBox(const GeometryBox&)> expect;
  };
  // All amounts are inches. With the kTwo box at (1, 1), NudgeRight(0.25) has to give x = 1.25 and
  // SetX(-2) gives x = -2: a target left of the origin is taken as it is, not clamped.
  const Move moves[] = {
      {"MoveTo", [](TDW_ObjectSelection& s) { s.MoveTo(4, 5); },
       [](const GeometryBox& b) {
         return GeometryBox{4, 5, b.w, b.h};
       }},
      {"SetX", [](TDW_ObjectSelection& s) { s.SetX(-2); },
       [](const GeometryBox& b) {
         return GeometryBox{-2, b.y, b.w, b.h};
       }},
      {"SetY", [](TDW_ObjectSelection& s) { s.SetY(0.5); },
       [](const GeometryBox& b) {
         return GeometryBox{b.x, 0.5, b.w, b.h};
       }},
      {"NudgeLeft", [](TDW_ObjectSelection& s) { s.NudgeLeft(0.1); },
       [](const GeometryBox& b) {
         return GeometryBox{b.x - 0.1, b.y, b.w, b.h};
       }},
      {"NudgeRight", [](TDW_ObjectSelection& s) { s.NudgeRight(0.25); },
       [](const GeometryBox& b) {
         return GeometryBox{b.x + 0.25, b.y, b.w, b.h};
       }},
      {"NudgeUp", [](TDW_ObjectSelection& s) { s.NudgeUp(0.1); },
       [](const GeometryBox& b) {
         // The y axis points down, so nudging up subtracts from y and nudging down adds to it.
         return GeometryBox{b.x, b.y - 0.1, b.w, b.h};
       }},
      {"NudgeDown", [](TDW_ObjectSelection& s) { s.NudgeDown(1); },
       [](const GeometryBox& b) {
         return GeometryBox{b.x, b.y + 1, b.w, b.h};
       }},
  };
  for (GeometryMakeup makeup : kAllGeometryMakeups) {
    for (const Move& move : moves) {
      SetUpPage();
      Build(makeup);
      const std::string what = std::string(GeometryMakeupName(makeup)) + ", " + move.name;
      const GeometryBox before = GeometrySelectionBox(Selection());
      move.run(Selection());
      // An empty selection has nothing to move, so it must still report zeros, even after MoveTo
      // with an absolute target.
      if (makeup == GeometryMakeup::kEmpty)
        ExpectGeometryBox(GeometrySelectionBox(Selection()), GeometryBox{}, what);
      else
        ExpectGeometryBox(GeometrySelectionBox(Selection()), move.expect(before), what);
    }
  }
}

// One bad argument has to cancel the whole edit, not just its own axis: MoveTo(NaN, 1) must leave
// y alone too, and SetSize(NaN, 2) must not apply the height.
TEST_F(SelectionGeometry, MovesAndSizesIgnoreTargetsThatAreNotNumbers) {
  const double inf = std::numeric_limits<double>::infinity();
  // The infinity is a local variable and must be captured by the lambdas that use it; kGeometryNaN
  // is a constant at namespace scope and needs no capture.
  const std::function<void(TDW_ObjectSelection&)> runs[] = {
      [](TDW_ObjectSelection& s) { s.MoveTo(kGeometryNaN, 1); },
      [inf](TDW_ObjectSelection& s) { s.MoveTo(1, inf); },
      [](TDW_ObjectSelection& s) { s.SetX(kGeometryNaN); },
      [](TDW_ObjectSelection& s) { s.SetY(kGeometryNaN); },
      [](TDW_ObjectSelection& s) { s.NudgeDown(kGeometryNaN); },
      [](TDW_ObjectSelection& s) { s.SetSize(kGeometryNaN, 2, false); },
      [inf](TDW_ObjectSelection& s) { s.SetSize(2, inf, true); },
      [](TDW_ObjectSelection& s) { s.Rotate(kGeometryNaN); },
      [](TDW_ObjectSelection& s) { s.RotateSkew(1, kGeometryNaN); },
      [](TDW_ObjectSelection& s) { s.AlignLeft(kGeometryNaN, 0, 10, 10); },
      [](TDW_ObjectSelection& s) { s.DistributeGaps(0, 0, kGeometryNaN, 10, 0); },
  };
  for (GeometryMakeup makeup : {GeometryMakeup::kTwo, GeometryMakeup::kGrouped}) {
    // Restarts for each makeup, so the number in a failure message is the index into runs, with #0
    // being MoveTo with a NaN x.
    int i = 0;
    for (const auto& run : runs) {
      SetUpPage();
      Build(makeup);
      const GeometryBox before = GeometrySelectionBox(Selection());
      run(Selection());
      ExpectGeometryBox(GeometrySelectionBox(Selection()), before,
                        std::string(GeometryMakeupName(makeup)) + " #" + std::to_string(i++));
    }
  }
}

TEST_F(SelectionGeometry, SetSizeScalesAboutTheOriginAndMoveToPutsItBack) {
  for (GeometryMakeup makeup : kAllGeometryMakeups) {
    SetUpPage();
    Build(makeup);
    const std::string what = GeometryMakeupName(makeup);
    // Read before sizing because the expected position depends on it. For kTwo, (1, 1, 2.5, 3.5)
    // sized to 4 x 3 has factors 1.6 and about 0.857, which puts the left at 1.6 and the top at
    // about 0.857.
    const GeometryBox before = GeometrySelectionBox(Selection());
    Selection().SetSize(4, 3, false);
    if (makeup == GeometryMakeup::kEmpty) {
      ExpectGeometryBox(GeometrySelectionBox(Selection()), GeometryBox{}, what);
      // Leaves before the division below, where the empty box would have a width and height of
      // zero.
      continue;
    }
    const GeometryBox scaled = GeometrySelectionBox(Selection());
    // About the internal origin: the left and top scale with the size.
    ExpectGeometryBox(scaled, GeometryBox{before.x * 4 / before.w, before.y * 3 / before.h, 4, 3}, what);
    // SetSize alone shifts the selection whenever its corner isn't at the origin. Moving back to
    // the old corner afterwards gives sizing in place, and the move must keep the new 4 x 3.
    Selection().MoveTo(before.x, before.y);
    ExpectGeometryBox(GeometrySelectionBox(Selection()), GeometryBox{before.x, before.y, 4, 3}, what);
  }
}

// A zero side has no scale factor, so it must stay zero whatever size is asked for, while the
// other side still scales.
TEST_F(SelectionGeometry, SetSizeNeverDividesByAZeroExtent) {
  struct Row {
    const char* name;
    GeometryBox shape;  // inches; zero extents make lines and points
    double width, height;
    bool keepAspect;
    double expectW, expectH;
  };
  // With the aspect kept, one side sets the factor for both. A changed width leads: 2 to 3 is 1.5,
  // so the height becomes 1.5 and the requested 9 is ignored. If the width is unchanged the height
  // leads: 1 to 3 is 3, so the width grows from 2 to 6.
  const Row rows[] = {
      {"vertical line scales only vertically", {1, 1, 0, 2}, 5, 4, false, 0, 4},
      {"vertical line with the aspect kept", {1, 1, 0, 2}, 5, 4, true, 0, 4},
      {"horizontal line keeps its height", {1, 1, 2, 0}, 4, 7, false, 4, 0},
      {"horizontal line with the aspect kept", {1, 1, 2, 0}, 4, 7, true, 4, 0},
      {"a point stays a point", {1, 1, 0, 0}, 3, 3, false, 0, 0},
      {"same width, new height, aspect kept", {1, 1, 2, 1}, 2, 3, true, 6, 3},
      {"new width, aspect kept", {1, 1, 2, 1}, 3, 9, true, 3, 1.5},
      {"free sizing", {1, 1, 2, 1}, 3, 9, false, 3, 9},
  };
  for (const Row& row : rows) {
    SetUpPage();
    Select(Add(GeometryRect(row.shape.x, row.shape.y, row.shape.w, row.shape.h)));
    Selection().SetSize(row.width, row.height, row.keepAspect);
    const GeometryBox after = GeometrySelectionBox(Selection());
    // The position isn't compared with a number here; it only has to be finite, because a division
    // by a zero side would show up as infinity or NaN in it. The size checks below fail on NaN by
    // themselves.
    EXPECT_TRUE(std::isfinite(after.x) && std::isfinite(after.y)) << row.name;
    EXPECT_NEAR(after.w, row.expectW, 1e-9) << row.name;
    EXPECT_NEAR(after.h, row.expectH, 1e-9) << row.name;
  }
}

TEST_F(SelectionGeometry, SetWidthAndSetHeightKeepTheOtherSideUnlessTheAspectIsKept) {
  Select(Add(GeometryRect(1, 1, 2, 1)));
  // Doubling the width scales x about the origin, so the left goes from 1 to 2 while y and the
  // height keep their 1.
  Selection().SetWidth(4, false);
  ExpectGeometryBox(GeometrySelectionBox(Selection()), GeometryBox{2, 1, 4, 1}, "width");
  // Continues from the 4 x 1 box at (2, 1). The height doubles and the kept aspect passes the
  // factor 2 on to x, so the box becomes 8 x 2 at (4, 2).
  Selection().SetHeight(2, true);
  ExpectGeometryBox(GeometrySelectionBox(Selection()), GeometryBox{4, 2, 8, 2}, "height with the aspect");
}

TEST_F(SelectionGeometry, RotationsTurnAboutReferencePointsAndOneObjectAboutItsCentre) {
  // Two squares side by side: turned a quarter about the selection's centre they stand one above
  // the other, the centre kept.
  CDW_KoltObject* a = Add(GeometryRect(0, 0, 1, 1));
  CDW_KoltObject* b = Add(GeometryRect(2, 0, 1, 1));
  Select(a);
  Select(b);
  double cx = 0, cy = 0;
  // The squares cover 0 to 3 by 0 to 1, so the centre is (1.5, 0.5). Turned a quarter, the 3 x 1
  // box becomes 1 x 3 around the same point: left 1.5 - 0.5 = 1, top 0.5 - 1.5 = -1.
  Selection().GetCenter(cx, cy);
  Selection().SetReferencePoint(cx, cy);
  Selection().Rotate(90);
  ExpectGeometryBox(GeometrySelectionBox(Selection()), GeometryBox{1, -1, 1, 3},
                    "two about the common centre");

  // Each about its own reference point: a 2 x 1 and a 1 x 3 stand up in place.
  SetUpPage();
  a = Add(GeometryRect(0, 0, 2, 1));
  b = Add(GeometryRect(5, 0, 1, 3));
  Select(a);
  Select(b);
  // These points are the centres of the two shapes. The first, 2 x 1 around (1, 0.5), becomes 1 x
  // 2 at (0.5, -0.5); the second, 1 x 3 around (5.5, 1.5), becomes 3 x 1 at (4, 1). Turned about a
  // common point, they would land elsewhere.
  a->SetReferencePoint(1, 0.5);
  b->SetReferencePoint(5.5, 1.5);
  Selection().RotateSkew(90, 90);
  ExpectGeometryBox(GeometryObjectBox(a), GeometryBox{0.5, -0.5, 1, 2}, "first in place");
  ExpectGeometryBox(GeometryObjectBox(b), GeometryBox{4, 1, 3, 1}, "second in place");

  // Set up as the side bar does (reference point at the selection's centre), every makeup turns
  // a quarter in place: the frame keeps its centre and exchanges its sides. Members of a turned
  // group turn as they lie on the page.
  for (GeometryMakeup makeup : {GeometryMakeup::kOne, GeometryMakeup::kTwo, GeometryMakeup::kRotated,
                                GeometryMakeup::kGrouped, GeometryMakeup::kMember}) {
    for (bool skew : {false, true}) {
      SetUpPage();
      Build(makeup);
      // A quarter turn carries an upright box onto an upright box, so the new frame follows from
      // the old one alone, even for shapes that already stand at an angle. Other angles would need
      // the corners of each shape.
      const GeometryBox before = GeometrySelectionBox(Selection());
      double cx = 0, cy = 0;
      Selection().GetCenter(cx, cy);
      // RotateSkew turns each object about its own reference point, so for kTwo to turn as a
      // whole, the point set here on the selection has to reach the objects as well.
      Selection().SetReferencePoint(cx, cy);
      if (skew)
        Selection().RotateSkew(90, 90);
      else
        Selection().Rotate(90);
      // The sides change places around the kept centre. For kTwo the centre is (2.25, 2.75) and
      // the box 2.5 x 3.5, so the result is 3.5 x 2.5 at (0.5, 1.5).
      const GeometryBox expect{cx - before.h / 2, cy - before.w / 2, before.h, before.w};
      ExpectGeometryBox(GeometrySelectionBox(Selection()), expect,
                        std::string(GeometryMakeupName(makeup)) + (skew ? " by RotateSkew" : " by Rotate"));
    }
  }
}

TEST_F(SelectionGeometry, FlipsMirrorAboutAnAxisOrInPlace) {
  struct Row {
    bool vertical, aboutAxis;
    // The x of the axis for a horizontal flip, the y for a vertical one. The rows that flip in
    // place pass it too, and it must have no effect there: with axis 3 the shape stays at left 1.
    double axis;
    GeometryBox expect;
  };
  const Row rows[] = {
      {false, true, 3, {4, 1, 1, 2}},  // left 1, right 2 about x = 3: 4 to 5
      {false, false, 3, {1, 1, 1, 2}},
      {true, true, 0, {1, -3, 1, 2}},  // top 1, bottom 3 about y = 0: -3 to -1
      {true, false, 0, {1, 1, 1, 2}},
  };
  for (const Row& row : rows) {
    SetUpPage();
    Select(Add(GeometryRect(1, 1, 1, 2)));
    // Both flips take the axis as an x and a y. The coordinate a flip doesn't use is passed as 0,
    // and the mirrored near edge is twice the axis minus the old far edge: 2 * 3 - 2 = 4 for the
    // first row.
    if (row.vertical)
      Selection().FlipVertical(row.aboutAxis, 0, row.axis);
    else
      Selection().FlipHorizontal(row.aboutAxis, row.axis, 0);
    ExpectGeometryBox(
        GeometrySelectionBox(Selection()), row.expect,
        std::string(row.vertical ? "vertical" : "horizontal") + (row.aboutAxis ? " about" : " in place"));
  }
}

// Each object is aligned by its own size to the rectangle passed in, not to the selection's box,
// and its other coordinate must not change.
TEST_F(SelectionGeometry, AlignsMoveOneCoordinateOfEveryObject) {
  using Align = void (TDW_ObjectSelection::*)(double, double, double, double);
  struct Row {
    const char* name;
    Align align;
    bool vertical;
    // Where each object's left (or top) goes for a size, in the rectangle 1..9 x 2..12.
    std::function<double(double)> place;
  };
  // The four numbers passed to the align call are left 1, top 2, right 9 and bottom 12, so the
  // middle is (5, 7). Centring the object of width 3 puts its left at 5 - 1.5 = 3.5; aligning it
  // right puts it at 6.
  const Row rows[] = {
      {"left", &TDW_ObjectSelection::AlignLeft, false, [](double) { return 1.0; }},
      {"centre", &TDW_ObjectSelection::AlignCenterHorizontally, false, [](double w) { return 5 - w / 2; }},
      {"right", &TDW_ObjectSelection::AlignRight, false, [](double w) { return 9 - w; }},
      {"top", &TDW_ObjectSelection::AlignTop, true, [](double) { return 2.0; }},
      {"middle", &TDW_ObjectSelection::AlignCenterVertically, true, [](double h) { return 7 - h / 2; }},
      {"bottom", &TDW_ObjectSelection::AlignBottom, true, [](double h) { return 12 - h; }},
  };
  for (const Row& row : rows) {
    SetUpPage();
    std::vector<CDW_KoltObject*> objects = {Add(GeometryRect(3, 4, 1, 2)), Add(GeometryRect(0, 7, 3, 1)),
                                            Add(GeometryRect(6, 0, 2, 3))};
    std::vector<GeometryBox> before;
    for (CDW_KoltObject* object : objects) {
      Select(object);
      before.push_back(GeometryObjectBox(object));
    }
    (Selection().*row.align)(1, 2, 9, 12);
    for (std::size_t i = 0; i < objects.size(); ++i) {
      const GeometryBox& b = before[i];
      // Only the coordinate along the aligned axis is replaced; the other one and the size come
      // from the box read before the edit.
      const GeometryBox expect = row.vertical ? GeometryBox{b.x, row.place(b.h), b.w, b.h}
                                              : GeometryBox{row.place(b.w), b.y, b.w, b.h};
      ExpectGeometryBox(GeometryObjectBox(objects[i]), expect,
                        std::string(row.name) + " #" + std::to_string(i));
    }
  }
}

TEST_F(SelectionGeometry, DistributionsSpreadThreeOrMoreObjectsInSortedOrder) {
  using Distribute = void (TDW_ObjectSelection::*)(double, double, double, double, int);
  struct Row {
    const char* name;
    Distribute run;
    bool vertical;
    // Sorted, the extents are 2, 1, 1, and the outer two touch 0 and 10, so the ends are 0 and 9.
    // Left edges put the middle at 4.5. Right edges run 2, 6, 10, which gives 5. Centres run 1,
    // 5.25, 9.5, which gives 4.75. Gaps share 10 - 4 = 6 as 3 each, which gives 0 + 2 + 3 = 5.
    std::vector<double> places;  // new left (top) of the objects sorted by position
  };
  // Listed out of order: extents 1 at 5, 2 at 0, 1 at 9; the rectangle runs 0..10.
  const Row rows[] = {
      {"left edges", &TDW_ObjectSelection::DistributeLeftEdges, false, {0, 4.5, 9}},
      {"right edges", &TDW_ObjectSelection::DistributeRightEdges, false, {0, 5, 9}},
      {"centres", &TDW_ObjectSelection::DistributeCenters, false, {0, 4.75, 9}},
      {"gaps", &TDW_ObjectSelection::DistributeGaps, false, {0, 5, 9}},
      {"top edges", &TDW_ObjectSelection::DistributeTopEdges, true, {0, 4.5, 9}},
      {"bottom edges", &TDW_ObjectSelection::DistributeBottomEdges, true, {0, 5, 9}},
      {"vertical centres", &TDW_ObjectSelection::DistributeVerticalCenters, true, {0, 4.75, 9}},
      {"vertical gaps", &TDW_ObjectSelection::DistributeVerticalGaps, true, {0, 5, 9}},
  };
  for (const Row& row : rows) {
    SetUpPage();
    // Along the axis: (place, extent); across it each keeps its own coordinate 1, 2, 3.
    const double along[3][2] = {{5.3, 1}, {0.2, 2}, {8.1, 1}};
    // Kept in the order of selection, which differs from the order along the axis. A distribution
    // that followed the selection order would send the wrong object to the first place.
    std::vector<CDW_KoltObject*> listed;
    for (int i = 0; i < 3; ++i) {
      CDW_KoltObject* object = row.vertical ? Add(GeometryRect(i + 1, along[i][0], 1, along[i][1]))
                                            : Add(GeometryRect(along[i][0], i + 1, along[i][1], 1));
      listed.push_back(object);
      Select(object);
    }
    (Selection().*row.run)(0, 0, 10, 10, 0);
    // The starting places 0.2, 5.3 and 8.1 belong to the second, first and third object listed,
    // and that order has to survive the edit.
    const CDW_KoltObject* sorted[3] = {listed[1], listed[0], listed[2]};
    for (int i = 0; i < 3; ++i) {
      const GeometryBox b = GeometryObjectBox(sorted[i]);
      EXPECT_NEAR(row.vertical ? b.y : b.x, row.places[i], 1e-9) << row.name << " #" << i;
      // Across the axis an object was placed at its list index plus one, so the value is looked up
      // by identity and not by sorted position.
      const double across = (sorted[i] == listed[0] ? 1 : sorted[i] == listed[1] ? 2 : 3);
      EXPECT_NEAR(row.vertical ? b.x : b.y, across, 1e-9) << row.name << " #" << i;
    }
  }
}

TEST_F(SelectionGeometry, DistributionsNeedThreeTakingPartAndAllowOverlaps) {
  struct Row {
    const char* name;
    int count;
    // Bit 0 leaves the first object of the selection out of the distribution. It then doesn't
    // count towards the three that are needed, so three objects with the bit set behave like two.
    int flags;
    bool changes;
  };
  const Row rows[] = {
      {"two objects", 2, 0, false},
      {"three with the first left out", 3, 1, false},
      {"four with the first left out", 4, 1, true},
  };
  for (const Row& row : rows) {
    SetUpPage();
    std::vector<GeometryBox> before;
    for (int i = 0; i < row.count; ++i) {
      // The objects start at 0, 1.7, 3.4 and 5.1, far from an even spread over 0 to 20, so a
      // distribution that does run is sure to move something. With the first left out of four, the
      // others go to 0, 9.5 and 19.
      CDW_KoltObject* object = Add(GeometryRect(i * 1.7, 0, 1, 1));
      Select(object);
      before.push_back(GeometryObjectBox(object));
    }
    Selection().DistributeLeftEdges(0, 0, 20, 10, row.flags);
    // One moved object is enough to count as a change. Comparing At(i) with before[i] relies on
    // the selection keeping the order in which the objects were added.
    bool changed = false;
    for (int i = 0; i < row.count; ++i)
      changed = changed || std::fabs(GeometryObjectBox(Selection().At(i)).x - before[i].x) > 1e-9;
    EXPECT_EQ(changed, row.changes) << row.name;
    // The object left out stays where it was.
    if (row.flags & 1) {
      EXPECT_NEAR(GeometryObjectBox(Selection().At(0)).x, before[0].x, 1e-9) << row.name;
    }
  }

  // Wider in total than the rectangle: the gap turns negative and the objects overlap.
  SetUpPage();
  for (int i = 0; i < 3; ++i) Select(Add(GeometryRect(i * 5, 0, 4, 1)));
  // Three widths of 4 make 12 in a rectangle of 10, so each of the two gaps is (10 - 12) / 2 = -1.
  // The lefts become 0, 0 + 4 - 1 = 3 and 3 + 4 - 1 = 6.
  Selection().DistributeGaps(0, 0, 10, 10, 0);
  EXPECT_NEAR(GeometryObjectBox(Selection().At(0)).x, 0, 1e-9);
  EXPECT_NEAR(GeometryObjectBox(Selection().At(1)).x, 3, 1e-9);
  EXPECT_NEAR(GeometryObjectBox(Selection().At(2)).x, 6, 1e-9);
}

TEST_F(SelectionGeometry, CommonKeepAspectAndRotateTypeReportMixedSelections) {
  struct Row {
    const char* name;
    // Runs parallel to types, one entry for each object; the loop below goes by the length of this
    // list, so both must be equally long.
    std::vector<bool> keep;
    std::vector<std::int32_t> types;
    bool expectKeep, expectMixed;
    std::int32_t expectType;
  };
  // An empty selection answers with defaults: aspect kept, not mixed, turning by angle. Differing
  // objects give false plus the mixed flag for the aspect, but a value of its own, kRotateMixed,
  // for the rotate type.
  const Row rows[] = {
      {"empty", {}, {}, true, false, kRotateAngle},
      {"one", {false}, {kRotateSkew}, false, false, kRotateSkew},
      {"agreeing", {true, true}, {kRotateSkew, kRotateSkew}, true, false, kRotateSkew},
      {"differing",
       {false, true, false},
       {kRotateAngle, kRotateSkew, kRotateAngle},
       false,
       true,
       kRotateMixed},
  };
  for (const Row& row : rows) {
    SetUpPage();
    Selection().keepAspectMixed = true;  // cleared by the query
    for (std::size_t i = 0; i < row.keep.size(); ++i) {
      CDW_KoltObject* object = Add(GeometryRect(i * 2.0, 0, 1, 1));
      object->SetKeepAspectRatio(row.keep[i]);
      object->SetRotateType(row.types[i]);
      Select(object);
    }
    // This query also writes keepAspectMixed, so it has to run before the flag is checked on the
    // next line.
    EXPECT_EQ(Selection().GetCommonKeepAspectRatio(), row.expectKeep) << row.name;
    EXPECT_EQ(Selection().keepAspectMixed, row.expectMixed) << row.name;
    EXPECT_EQ(Selection().GetCommonRotateType(), row.expectType) << row.name;
  }
  // The setters reach every object.
  Selection().SetKeepAspectRatio(true);
  // The three differing objects of the last row are still selected, so both setters start from a
  // mixed selection and have to make it agree.
  Selection().SetRotateType(kRotateSkew);
  EXPECT_TRUE(Selection().GetCommonKeepAspectRatio());
  EXPECT_FALSE(Selection().keepAspectMixed);
  EXPECT_EQ(Selection().GetCommonRotateType(), kRotateSkew);
}

TEST_F(SelectionGeometry, VisibilityAndLockReachTheMembersOfGroups) {
  Build(GeometryMakeup::kGrouped);
  // The group is the one selected object. Its two members are not selected themselves, so the
  // flags checked on them can only have come down through the group.
  CDW_KoltObject* group = Selection().At(0);
  Selection().SetVisible(false);
  Selection().SetLocked(true);
  for (const CDW_KoltObject* child : group->GetChildren()) {
    EXPECT_FALSE(child->IsVisible());
    EXPECT_TRUE(child->IsLocked());
  }
}

TEST_F(SelectionGeometry, CopyToPageCopiesOrMovesTheSelection) {
  auto* other = new TDW_KoltPage(&document);
  document.AddPage(other);
  struct Row {
    bool keepOriginals;
    int leftOnPage;
  };
  // Copying leaves both originals on the source page, moving leaves none. In both cases the target
  // must end up with the same two objects in the same place.
  for (const Row row : {Row{true, 2}, Row{false, 0}}) {
    SetUpPage();
    // The target still holds the objects of the row before; without emptying it, the second row
    // would count four children instead of two.
    other->GetSelection().Clear();
    other->GetRoot()->RemoveAllChildren(true);
    Select(Add(GeometryRect(1, 1, 1, 1, "a")));
    Select(Add(GeometryRect(3, 1, 1, 1, "b")));
    const GeometryBox before = GeometrySelectionBox(Selection());
    ASSERT_TRUE(Selection().CopyToPage(other, row.keepOriginals, nullptr));
    EXPECT_EQ(page->GetRoot()->GetChildCount(), row.leftOnPage);
    // Stops the test on a wrong count, because the name checks below read children 0 and 1.
    ASSERT_EQ(other->GetRoot()->GetChildCount(), 2);
    // Without offset, numbered, selected on the target page.
    ExpectGeometryBox(GeometrySelectionBox(other->GetSelection()), before,
                      row.keepOriginals ? "copied" : "moved");
    EXPECT_EQ(other->GetSelection().Count(), 2);
    // The object added last is expected at index 0. The number is appended when moving too, even
    // though no object of the plain name is on the target page.
    EXPECT_STREQ(other->GetRoot()->ChildAt(0)->GetName().c_str(), "b (1)");
    EXPECT_STREQ(other->GetRoot()->ChildAt(1)->GetName().c_str(), "a (1)");
  }

  // Nothing to copy, nowhere to copy to, or no page of its own.
  SetUpPage();
  // Left unselected at first, so the call on the next line fails for want of a selection, not for
  // want of objects on the page.
  Add(GeometryRect(1, 1, 1, 1));
  EXPECT_FALSE(Selection().CopyToPage(other, true, nullptr));
  Select(page->GetRoot()->ChildAt(0));
  // Asks for a move, the case where the originals would go. With no target the call has to fail
  // before it removes anything, which the child count of 1 confirms.
  EXPECT_FALSE(Selection().CopyToPage(nullptr, false, nullptr));
  EXPECT_EQ(page->GetRoot()->GetChildCount(), 1);
  // Built without a page but given an object, so that the refusal comes from the missing page and
  // not from an empty selection.
  TDW_ObjectSelection detached(nullptr);
  detached.AppendUnmarked(page->GetRoot()->ChildAt(0), false);
  EXPECT_FALSE(detached.CopyToPage(other, true, nullptr));
}

TEST_F(SelectionGeometry, OutlinesShowNodeMarksOnlyUpToTheFirstObjectThatIsNoShape) {
  // Shapes of 40 x 40 internal units in a row; the context draws internal units as pixels.
  auto marked = [](const CDW_DrawContext& context, double left) {
    std::unique_ptr<CDW_Image> image(context.ToImage());
    int dark = 0;
    for (double x : {left, left + 40})
      for (double y : {20.0, 60.0})
        // A mark is a small white square outlined in black around the corner.
        for (int dy = -4; dy <= 4; ++dy)
          for (int dx = -4; dx <= 4; ++dx) {
            // Rows are GetRowBytes apart and pixels four bytes wide. The first three bytes are
            // compared with white; the fourth is not looked at.
            const unsigned char* p = image->GetPixels() +
                                     static_cast<std::size_t>(y + dy) * image->GetRowBytes() +
                                     static_cast<std::size_t>(x + dx) * 4;
            if (p[0] != 255 || p[1] != 255 || p[2] != 255) ++dark;
          }
    return dark > 0;
  };
  struct Row {
    const char* name;
    int groupAt;  // list position of the group among three shapes, -1 for none
    // Marks go through the list in order and stop at the first object that isn't a shape. With the
    // group at position 1, the shape at 0 has marks, while the group and the shape after it have
    // none.
    bool expect[3];
  };
  const Row rows[] = {
      {"shapes only", -1, {true, true, true}},
      {"a group in the middle", 1, {true, false, false}},
      {"a group first", 0, {false, false, false}},
  };
  for (const Row& row : rows) {
    SetUpPage();
    for (int i = 0; i < 3; ++i) {
      const double left = 20 + 80 * i;
      CDW_KoltObject* shape = kolt::test::MakeRect(left, 20, left + 40, 60);
      // Wraps the rectangle without moving it, so the same four corners can be searched whether
      // the position holds a shape or a group.
      if (i == row.groupAt) {
        auto* group = new CDW_KoltObjectGroup();
        group->AddChild(shape);
        shape = group;
      }
      Select(Add(shape));
    }
    CDW_DrawContext context;
    // The shapes start at 20, 100 and 180 and end at 220 by 60. With 4 pixels searched around each
    // corner, the reads reach 224 by 64, inside the 260 x 80 image; larger shapes or a wider
    // search need a larger context.
    ASSERT_TRUE(context.Create(260, 80, CDW_DrawContext::kKindImage));
    // The white ground is what marked compares against, so any pixel that isn't white was drawn by
    // DrawOutlines.
    context.FillAll(0xFFFFFF);
    Selection().DrawOutlines(context, kDrawNodeMarks);
    for (int i = 0; i < 3; ++i)
      EXPECT_EQ(marked(context, 20 + 80 * i), row.expect[i]) << row.name << " #" << i;
  }
}

namespace {

// Works out the box from the members themselves, independently of the bounds the group stores. The
// list must not be empty, or the huge starting values would come back as the result.
GeometryBox GeometryUnion(const std::vector<CDW_KoltObject*>& objects) {
  double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
  for (const CDW_KoltObject* object : objects) {
    const GeometryBox o = GeometryObjectBox(object);
    l = std::min(l, o.x), t = std::min(t, o.y), r = std::max(r, o.x + o.w), b = std::max(b, o.y + o.h);
  }
  return {l, t, r - l, b - t};
}

}  // namespace

// Selection-wide edits bring each shared parent up to date once, after all its members moved: the
// nested groups' bounds must still be the union of their members, innermost first.
TEST(SelectionGeometryParents, NestedGroupsHoldTheUnionOfTheirMovedMembers) {
  // Four unit squares step down to the right inside inner, and outer holds inner plus one loose
  // square at (8, 8). No page is involved, so the parents' bounds depend on the edits alone.
  auto* inner = new CDW_KoltObjectGroup();
  auto* outer = new CDW_KoltObjectGroup();
  std::vector<CDW_KoltObject*> members;
  for (int i = 0; i < 4; ++i) {
    members.push_back(GeometryRect(i, i * 0.5, 1, 1));
    inner->AddChild(members.back());
  }
  CDW_KoltObject* loose = GeometryRect(8, 8, 1, 1);
  outer->AddChild(inner);
  outer->AddChild(loose);
  // Owns the root of the tree; the other objects hang below it. Declared before the selection, it
  // is destroyed after it, so the selection's pointers stay valid for as long as the selection
  // exists.
  std::unique_ptr<CDW_KoltObject> owner(outer);
  outer->UpdateBounds();

  TDW_ObjectSelection selection(nullptr);
  // The first and last squares lie at the outer corners of inner, while the two between stay put.
  // Moving these two therefore changes the union and not just its position.
  selection.objects = {members[0], members[3]};
  struct Edit {
    const char* what;
    std::function<void()> run;
  };
  // The edits build on one another, since nothing is reset between them. After the nudge by 0.5,
  // inner has to be (0.5, 0, 4, 2.5) and outer, with the loose square ending at 9, (0.5, 0, 8.5,
  // 9).
  const Edit edits[] = {
      {"nudge", [&] { selection.NudgeRight(0.5); }},
      {"move", [&] { selection.MoveTo(-3, -2); }},
      {"size", [&] { selection.SetSize(9, 7, false); }},
      {"rotate", [&] { selection.Rotate(30); }},
  };
  for (const Edit& edit : edits) {
    edit.run();
    ExpectGeometryBox(GeometryObjectBox(inner), GeometryUnion(members), std::string(edit.what) + ": inner");
    // Uses the box inner reports, so this check means something only together with the one before
    // it, which compares inner with its members.
    ExpectGeometryBox(GeometryObjectBox(outer), GeometryUnion({inner, loose}), std::string(edit.what) + ": outer");
  }
  {
    // Nested batches bring the parents up to date only when the outermost ends.
    TDW_ParentBoundsBatch outerBatch;
    {
      // The end of this batch must not count as the end of the outer one. The second nudge comes
      // after it, still inside the outer batch, and both moves have to be in the bounds checked
      // below.
      TDW_ParentBoundsBatch innerBatch;
      selection.NudgeDown(4);
    }
    selection.NudgeDown(4);
  }
  ExpectGeometryBox(GeometryObjectBox(inner), GeometryUnion(members), "batched: inner");
  ExpectGeometryBox(GeometryObjectBox(outer), GeometryUnion({inner, loose}), "batched: outer");
}

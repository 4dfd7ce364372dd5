// The boolean utility on a document page, run as the main window runs it: results, names,
// colours and places, areas against GEOS, and undo putting the page back exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_KoltPageGrouping.h"
#include "geometry/CDW_KoltPath.h"
#include "shapes/CDW_KoltObjectUtilsBoolOp.h"
#include "tests/shapes/BoolOpTestPage.h"
#include "tests/shapes/ClipperTestGeometry.h"

namespace {

using BoolOp = CDW_KoltObjectUtilsBoolOp;
using cliptest::Geos;
using cliptest::Ring;
using Operation = std::function<CDW_KoltObject*(BoolOp&)>;

// The tests that pass this flag expect the result on the page in place of its sources; those that
// pass 0 get a detached object back and must delete it themselves.
constexpr unsigned kReplace = BoolOp::kBoolReplace;

// The getter writes through a reference, so the colour starts at 0 and stays 0 if nothing is
// written.
std::uint32_t FillOf(const CDW_KoltObject* object) {
  std::uint32_t colour = 0;
  object->GetFillColor(colour);
  return colour;
}

// Hands back the pointer it was given, so the call can be nested inside Add or AddChild.
CDW_KoltObjectShape* Coloured(CDW_KoltObjectShape* shape, std::uint32_t fill, const char* name) {
  shape->SetFillColor(fill);
  shape->SetName(name);
  return shape;
}

// Puts the closed rings of several objects into one list, so that a group's children go to GEOS as
// a single operand.
std::vector<Ring> RingsOfAll(const std::vector<const CDW_KoltObject*>& objects) {
  std::vector<Ring> rings;
  for (const CDW_KoltObject* object : objects)
    for (const Ring& ring : cliptest::ClosedRingsOf(*object)) rings.push_back(ring);
  return rings;
}

// A shape with several contours, as a text's outline would be: three letters side by side.
CDW_KoltObjectShape* Letters() {
  auto* shape = new CDW_KoltObjectShape;
  // The letters span x 0 to 30, 40 to 70 and 80 to 110, each from y 20 to 80, so gaps of 10 keep
  // the contours apart.
  for (double x : {0.0, 40.0, 80.0}) {
    const double rect[4] = {x, 20, x + 30, 80};
    shape->GetPathList()->AddRect(rect);
  }
  // The rectangles went straight into the path list, so the bounds are brought up to date once,
  // after the last of them.
  shape->GetPathList()->UpdateBounds();
  return shape;
}

// Two path objects side by side in a group: the background of the intersection.
CDW_KoltObject* BoolOpBackground() {
  auto* group = new CDW_KoltObjectGroup;
  // The children meet the letters differently. The left one covers the first letter and x 40 to 60
  // of the second, 1800 + 1200 = 3000. The right one starts at 70, where the second letter ends,
  // and so covers just the third, 1800.
  group->AddChild(Coloured(cliptest::Rect(0, 0, 60, 100), 0x111111, "left"));
  group->AddChild(Coloured(cliptest::Rect(70, 0, 120, 100), 0x222222, "right"));
  return group;
}

// A group whose two shapes have holes.
CDW_KoltObject* BoolOpHoledGroup() {
  auto* group = new CDW_KoltObjectGroup;
  // The first shape is 100 by 100 with a 40 by 40 hole, area 8400; the second is 40 by 40 with a
  // 20 by 20 hole, area 1200, and lies clear of the first.
  group->AddChild(cliptest::PolygonShape(
      {{{50, 50}, {150, 50}, {150, 150}, {50, 150}}, {{80, 80}, {120, 80}, {120, 120}, {80, 120}}}));
  group->AddChild(cliptest::PolygonShape({{{160, 0}, {200, 0}, {200, 40}, {160, 40}}, {{170, 10}, {190, 10}, {190, 30}, {170, 30}}}));
  return group;
}

class BoolOpRun : public cliptest::UtilityPageTest {
 protected:
  // Taking an Operation lets a test pass a bare lambda, from which the template argument of Run
  // could not be deduced. The utility lives only inside Run, so the failure reason has to be
  // copied out through the pointer.
  CDW_KoltObject* RunBool(const Operation& operation, std::int32_t* reason = nullptr) {
    return Run<BoolOp>(operation, reason);
  }
};

TEST_F(BoolOpRun, UnionOfCircleBehindSquareTakesTheCirclesColoursAndTheFirstSourcesPlace) {
  // Objects are stacked in the order they are added, so the circle is at index 0, behind the
  // square.
  auto* circle = Add(Coloured(cliptest::Circle(50, 50, 40), 0xFF0000, "circle"));
  auto* square = Add(Coloured(cliptest::Rect(50, 50, 150, 150), 0x0000FF, "square"));
  Add(Coloured(cliptest::Rect(500, 500, 510, 510), 0x00FF00, "other"));
  Geos geos;
  // The reference area is computed before the run, because replacing takes both sources off the
  // page.
  const double expected = geos.UnionArea({cliptest::ClosedRingsOf(*circle), cliptest::ClosedRingsOf(*square)});
  // The square is selected first although the circle lies behind it. The two rules then point at
  // different objects: the colour comes from the circle at the back, the place from the first
  // source.
  Select({square, circle});
  // The dump has a selection part, so it is taken after Select; undo is expected to bring the
  // selection back as well.
  const std::string before = Dump();
  CDW_KoltObject* result = RunBool([](BoolOp& u) { return u.Union(kReplace); });
  ASSERT_NE(nullptr, result);
  EXPECT_EQ("<Union>", result->GetName().ToStdString());
  EXPECT_EQ(0xFF0000u, FillOf(result));
  ASSERT_EQ(2, TopCount());
  EXPECT_EQ(result, Top(0));  // the square's place: just behind it until it went
  EXPECT_EQ("other", Top(1)->GetName().ToStdString());
  EXPECT_EQ(1, result->GetPathList()->PathCount());
  cliptest::ExpectAreaNear(expected, cliptest::ResultArea(geos, *result), "union");
  ExpectUndoneExactly(before);
}

TEST_F(BoolOpRun, UnionOfOneContourGivesNothingAndLeavesPageAndHistory) {
  auto* square = Add(cliptest::Rect(0, 0, 10, 10));
  // Dumped before Select, with nothing selected. That matches the end state, because Run clears
  // the selection and selects again only when there is a result.
  const std::string unchanged = Dump();
  Select({square});
  std::int32_t reason = -1;
  EXPECT_EQ(nullptr, RunBool([](BoolOp& u) { return u.Union(kReplace); }, &reason));
  // A null result makes Run delete its step instead of adding it, so the history stays empty.
  EXPECT_EQ(0, document_->GetUndoManager()->GetStepCount());
  EXPECT_EQ(1, TopCount());
  EXPECT_TRUE(page_->GetSelection().objects.empty());
  EXPECT_EQ(unchanged, Dump());
}

TEST_F(BoolOpRun, UnionWithoutPiecesFailsWithReasonTwo) {
  // A shape without any contour leaves the union nothing to work on, which is reported differently
  // (2) from a wrong number of sources (3).
  auto* empty = Add(new CDW_KoltObjectShape);
  Select({empty});
  std::int32_t reason = 0;
  EXPECT_EQ(nullptr, RunBool([](BoolOp& u) { return u.Union(kReplace); }, &reason));
  EXPECT_EQ(2, reason);
}

TEST_F(BoolOpRun, IntersectUnitesTheFrontAndCutsEachBackgroundPiece) {
  auto* background = Add(BoolOpBackground());
  auto* text = Add(Letters());
  Geos geos;
  const auto textRings = cliptest::ClosedRingsOf(*text);
  std::vector<double> expected;
  // One expected area for each child, in child order, since the result is checked piece by piece
  // against the same index.
  for (const CDW_KoltObject* piece : background->GetChildren())
    expected.push_back(geos.BooleanArea(textRings, cliptest::ClosedRingsOf(*piece), 1));
  Select({text, background});
  const std::string before = Dump();
  CDW_KoltObject* result = RunBool([](BoolOp& u) { return u.Intersect(kReplace); });
  ASSERT_NE(nullptr, result);
  // Without the plain group flag the container is a folder.
  EXPECT_EQ(kKindFolder, result->GetKind());
  EXPECT_EQ("<Intersection>", result->GetName().ToStdString());
  ASSERT_EQ(1, TopCount());
  EXPECT_EQ(result, Top(0));
  ASSERT_EQ(2, result->GetChildCount());
  for (int i = 0; i < 2; ++i) {
    // Pieces come in the order of the background's children, and each has the colour of the child
    // it was cut from, not that of the letters.
    cliptest::ExpectAreaNear(expected[static_cast<std::size_t>(i)], cliptest::ResultArea(geos, *result->ChildAt(i)),
                             "piece");
    EXPECT_EQ(i == 0 ? 0x111111u : 0x222222u, FillOf(result->ChildAt(i)));
  }
  ExpectUndoneExactly(before);
}

TEST_F(BoolOpRun, IntersectionOfObjectsApartReplacesNothingButReturnsTheEmptyFolderWithoutReplace) {
  auto* a = Add(cliptest::Rect(0, 0, 10, 10));
  auto* b = Add(cliptest::Rect(100, 100, 110, 110));
  Select({a, b});
  // With replace an empty intersection counts as no result: null comes back, both objects stay and
  // no step is recorded.
  EXPECT_EQ(nullptr, RunBool([](BoolOp& u) { return u.Intersect(kReplace); }));
  EXPECT_EQ(2, TopCount());
  EXPECT_EQ(0, document_->GetUndoManager()->GetStepCount());
  // Run cleared the selection, so it has to be made again for the second call.
  Select({a, b});
  CDW_KoltObject* folder = RunBool([](BoolOp& u) {
    // Without replace the same empty intersection gives a real folder with no children and no
    // parent, which belongs to the caller.
    CDW_KoltObject* container = u.Intersect(0);
    EXPECT_NE(nullptr, container);
    EXPECT_EQ(0, container->GetChildCount());
    EXPECT_EQ(nullptr, container->GetParent());
    delete container;
    // Returning null makes Run drop its step and keeps it from selecting the folder that was just
    // deleted.
    return nullptr;
  });
  EXPECT_EQ(nullptr, folder);
  EXPECT_EQ(2, TopCount());
}

TEST_F(BoolOpRun, ExcludeMergesObjectsWithHolesSoTheHolesTakePart) {
  auto* a = Add(cliptest::PolygonShape({{{0, 0}, {100, 0}, {100, 100}, {0, 100}}, {{20, 20}, {60, 20}, {60, 60}, {20, 60}}}));
  auto* b = Add(BoolOpHoledGroup());
  a->SetFillColor(0x0A0B0C);
  Geos geos;
  std::vector<const CDW_KoltObject*> bParts(b->GetChildren().begin(), b->GetChildren().end());
  // Worked by hand: the operands have areas 8400 and 8400 + 1200. They share the square from 50 to
  // 100, 2500, less 100 in the first one's hole and 400 in the second one's, so 2000. The
  // exclusive area is 18000 - 2 * 2000 = 14000; ignoring the holes would give another number.
  const double expected = geos.BooleanArea(cliptest::ClosedRingsOf(*a), RingsOfAll(bParts), 4);
  Select({a, b});
  const std::string before = Dump();
  CDW_KoltObject* result = RunBool([](BoolOp& u) { return u.Exclude(kReplace); });
  ASSERT_NE(nullptr, result);
  EXPECT_EQ("<Exclude>", result->GetName().ToStdString());
  cliptest::ExpectAreaNear(expected, cliptest::ResultArea(geos, *result), "exclude");
  EXPECT_EQ(1, TopCount());
  ExpectUndoneExactly(before);
}

TEST_F(BoolOpRun, FrontMinusBackLosesEveryPartOfTheBack) {
  auto* back = Add(cliptest::PolygonShape({{{0, 0}, {30, 0}, {30, 100}, {0, 100}}, {{60, 0}, {90, 0}, {90, 100}, {60, 100}}}));
  auto* front = Add(Letters());
  Geos geos;
  // The back covers x 0 to 30 and 60 to 90. The first letter vanishes, the second keeps 40 to 60
  // and the third 90 to 110, each 60 high, so 1200 + 1200 = 2400 is left.
  const double expected = geos.BooleanArea(cliptest::ClosedRingsOf(*front), cliptest::ClosedRingsOf(*back), 3);
  Select({front, back});
  const std::string before = Dump();
  CDW_KoltObject* result = RunBool([](BoolOp& u) { return u.FrontMinusBack(kReplace); });
  ASSERT_NE(nullptr, result);
  EXPECT_EQ("<F-B>", result->GetName().ToStdString());
  EXPECT_EQ(kKindFolder, result->GetKind());
  double total = 0;
  // The areas are summed because the test does not fix how many pieces the folder holds.
  for (const CDW_KoltObject* piece : result->GetChildren()) total += cliptest::ResultArea(geos, *piece);
  cliptest::ExpectAreaNear(expected, total, "F-B");
  ExpectUndoneExactly(before);
}

TEST_F(BoolOpRun, BackMinusFrontAsLinesKeepsTheOutlineOutsideTheFront) {
  auto* back = Add(cliptest::Rect(0, 0, 100, 100));
  auto* front = Add(cliptest::Circle(100, 50, 40));
  Geos geos;
  // The reference is a length, not an area: the back's outline as a closed line, minus the front
  // as a filled region, leaves the stretches of outline outside the front.
  GEOSGeometry* outline = geos.Line(cliptest::ClosedRingsOf(*back)[0], true);
  GEOSGeometry* disc = geos.EvenOdd(cliptest::ClosedRingsOf(*front));
  GEOSGeometry* outside = GEOSDifference_r(geos.Handle(), outline, disc);
  const double expected = geos.Length(outside);
  // Geometries from the GEOS C interface are not freed by themselves; each must be destroyed with
  // the context handle it was made with, and only after the length has been read.
  for (GEOSGeometry* g : {outline, disc, outside}) GEOSGeom_destroy_r(geos.Handle(), g);
  Select({back, front});
  const std::string before = Dump();
  // The flags combine: lines asks for cut outlines instead of filled areas, and plain group asks
  // for a group instead of a folder as the container.
  CDW_KoltObject* result =
      RunBool([](BoolOp& u) { return u.BackMinusFront(kReplace | BoolOp::kBoolLines | BoolOp::kBoolPlainGroup); });
  ASSERT_NE(nullptr, result);
  EXPECT_EQ(kKindGroup, result->GetKind());
  EXPECT_EQ("<B-F>", result->GetName().ToStdString());
  ASSERT_EQ(1, result->GetChildCount());
  const CDW_KoltObject* piece = result->ChildAt(0);
  // A cut outline has loose ends, so no contour of the piece may be marked closed.
  for (const CDW_KoltPath* contour : piece->GetPathList()->paths) EXPECT_EQ(0, contour->closed);
  EXPECT_NEAR(expected, cliptest::OpenLength(*piece), 0.05);
  ExpectUndoneExactly(before);
}

TEST_F(BoolOpRun, IntersectWithPlainGroupFlagGivesAGroup) {
  auto* a = Add(cliptest::Rect(0, 0, 100, 100));
  auto* b = Add(cliptest::Rect(50, 50, 150, 150));
  Select({a, b});
  CDW_KoltObject* result = RunBool([](BoolOp& u) { return u.Intersect(kReplace | BoolOp::kBoolPlainGroup); });
  ASSERT_NE(nullptr, result);
  EXPECT_EQ(kKindGroup, result->GetKind());
  Geos geos;
  // The squares overlap from 50 to 100 in both directions, 50 * 50 = 2500.
  EXPECT_NEAR(2500, cliptest::ResultArea(geos, *result->ChildAt(0)), 1e-6);
}

TEST_F(BoolOpRun, EveryTwoSourceOperationFailsWithThreeSources) {
  auto* a = Add(cliptest::Rect(0, 0, 100, 100));
  auto* b = Add(cliptest::Rect(50, 50, 150, 150));
  auto* c = Add(cliptest::Rect(20, 20, 70, 70));
  // SubtractFirstFromOthers is not in the list, since it accepts more than two sources; a later
  // test gives it four.
  const Operation operations[] = {
      [](BoolOp& u) { return u.Intersect(kReplace); }, [](BoolOp& u) { return u.Exclude(kReplace); },
      [](BoolOp& u) { return u.FrontMinusBack(kReplace); }, [](BoolOp& u) { return u.BackMinusFront(kReplace); }};
  for (const Operation& operation : operations) {
    // Each run clears the selection, so the three sources are selected again for every operation.
    Select({a, b, c});
    std::int32_t reason = 0;
    EXPECT_EQ(nullptr, RunBool(operation, &reason));
    EXPECT_EQ(3, reason);
    EXPECT_EQ(3, TopCount());
  }
  EXPECT_EQ(0, document_->GetUndoManager()->GetStepCount());
}

TEST_F(BoolOpRun, EqualTreeOrderNumbersMakeTheFirstSourceTheFront) {
  auto* a = Add(cliptest::Rect(0, 0, 100, 100));
  auto* b = Add(cliptest::Rect(50, 0, 150, 100));
  // The utility is used directly here, because Run renumbers the page and the test needs two equal
  // numbers.
  BoolOp utility;
  utility.AddObjects({a, b}, 0);
  a->SetOrderNumber(5);
  b->SetOrderNumber(5);
  // Called without replace, so the folder is detached and the test owns it.
  std::unique_ptr<CDW_KoltObject> folder(utility.FrontMinusBack(0));
  ASSERT_NE(nullptr, folder);
  EXPECT_EQ(a, utility.GetAnchorObject());
  ASSERT_EQ(1, folder->GetChildCount());
  const CDW_KoltObject* piece = folder->ChildAt(0);
  // With the first source as the front, 0 to 100 minus 50 to 150 leaves 0 to 50. Had the second
  // been the front, the piece would run from 100 to 150.
  EXPECT_DOUBLE_EQ(0, piece->GetBounds().left);
  EXPECT_DOUBLE_EQ(50, piece->GetBounds().right);
}

TEST_F(BoolOpRun, SubtractionFromManyCutsEverySourceButNeverTheCutter) {
  auto* whole = Add(Coloured(cliptest::Rect(0, 0, 100, 100), 0x010101, "whole"));
  auto* inside = Add(Coloured(cliptest::Rect(210, 10, 220, 20), 0x020202, "inside"));
  auto* group = Add(BoolOpBackground());
  group->SetName("parts");
  // The cutter takes a 50 by 30 corner from the first square, leaving 8500 of 10000, swallows the
  // small one whole, and overlaps both children of the group.
  auto* cutter = Add(cliptest::Rect(50, -10, 250, 30));
  Geos geos;
  const auto cutRings = cliptest::ClosedRingsOf(*cutter);
  // The cutter goes in as the first operand, so the area asked for is that of the second minus the
  // first.
  const double wholeLeft = geos.BooleanArea(cutRings, cliptest::ClosedRingsOf(*whole), 2);
  Select({cutter, whole, inside, group});
  const std::string before = Dump();
  CDW_KoltObject* kept = nullptr;
  RunBool([&](BoolOp& u) {
    // This is done inside the operation because Run renumbers the page just before calling it,
    // which would replace a number set earlier.
    u.GetSources().front()->SetOrderNumber(9999999);
    // With replace this operation returns null even when it succeeds, as the pieces are already on
    // the page. The lambda therefore returns the first top object, or Run would take the null for
    // a failure and discard the step.
    EXPECT_EQ(nullptr, u.SubtractFirstFromOthers(kReplace));
    kept = page_->GetRoot()->ChildAt(0);
    return kept;
  });
  // Four sources leave three objects: the cut square, a folder in place of the group, and the
  // cutter.
  ASSERT_EQ(3, TopCount());
  EXPECT_EQ("whole", Top(0)->GetName().ToStdString());  // the piece keeps its names
  EXPECT_EQ(0x010101u, FillOf(Top(0)));
  cliptest::ExpectAreaNear(wholeLeft, cliptest::ResultArea(geos, *Top(0)), "whole");
  EXPECT_EQ("parts", Top(1)->GetName().ToStdString());
  EXPECT_EQ(kKindFolder, Top(1)->GetKind());
  EXPECT_EQ(cutter, Top(2));  // untouched, and the source entirely inside it is gone
  EXPECT_EQ(1, cutter->GetPathList()->PathCount());
  ExpectUndoneExactly(before);
}

TEST_F(BoolOpRun, SubtractionWithoutReplaceReturnsAFolderAndChangesNothing) {
  auto* a = Add(cliptest::Rect(0, 0, 100, 100));
  auto* cutter = Add(cliptest::Rect(50, 0, 150, 100));
  BoolOp utility;
  utility.AddObjects({cutter, a}, 0);
  cutter->SetOrderNumber(9999999);
  // Dumped after the order number is changed, so that only changes made by the subtraction could
  // show up as a difference.
  const std::string before = Dump();
  std::unique_ptr<CDW_KoltObject> folder(utility.SubtractFirstFromOthers(0));
  ASSERT_NE(nullptr, folder);
  ASSERT_EQ(1, folder->GetChildCount());
  Geos geos;
  // The cutter covers the right half, so 50 * 100 = 5000 remains.
  EXPECT_NEAR(5000, cliptest::ResultArea(geos, *folder->ChildAt(0)), 1e-6);
  EXPECT_EQ(before, Dump());
  BoolOp single;
  // A single source would be a cutter with nothing to cut, which fails with the same reason as a
  // wrong count in the two-source operations.
  single.AddObject(a, 0);
  EXPECT_EQ(nullptr, single.SubtractFirstFromOthers(0));
  EXPECT_EQ(3, single.GetFailureReason());
}

// The erase tool through the page: the registered operation cuts the shape out of what it meets.
TEST_F(BoolOpRun, PageEraseCutsTheShapeOutOfTheObjectsItMeets) {
  // The page's erase goes through an operation registered with it, so this has to come before
  // EraseWithShape.
  RegisterEraseOperation();
  struct Case {
    bool fillOnly;
    bool closedLeft;
  };
  for (const Case& c : {Case{true, true}, Case{false, false}}) {
    // Both cases use the same page, so it is emptied before the objects are added again.
    page_->Reset();
    auto* square = Add(cliptest::Rect(0, 0, 100, 100));
    auto* far = Add(cliptest::Rect(500, 500, 510, 510));
    // The eraser is never added to the page; the test keeps it and later checks that its contour
    // was left alone.
    std::unique_ptr<CDW_KoltObjectShape> eraser(cliptest::Rect(50, 50, 150, 150));
    ResetChangeCounter();
    // The step is built by hand, since erasing takes the step as an argument and returns a number,
    // which does not fit Run.
    CDW_UndoAction_Kolt* step = document_->GetUndoManager()->NewStep(document_.get(), "Erase", 0);
    step->BeginPageSnapshot(1);
    const std::string before = Dump();
    // Just the square meets the eraser, so the result is 1 and the far object keeps its identity
    // and its place.
    EXPECT_EQ(1, page_->EraseWithShape(eraser.get(), c.fillOnly, step));
    step->EndPageSnapshot(1);
    document_->GetUndoManager()->AddStep(step);
    ASSERT_EQ(2, TopCount());
    EXPECT_EQ(far, Top(1));
    CDW_KoltObject* left = Top(0);
    EXPECT_NE(square, left);
    Geos geos;
    if (c.closedLeft) {
      // The eraser overlaps a 50 by 50 corner, so 10000 - 2500 = 7500 is left.
      EXPECT_NEAR(7500, cliptest::ResultArea(geos, *left), 1e-6);
    } else {
      for (const CDW_KoltPath* contour : left->GetPathList()->paths) EXPECT_EQ(0, contour->closed);
      // The outline is 400 long and the eraser covers 50 of each of two sides, leaving 300 as open
      // lines.
      EXPECT_NEAR(300, cliptest::OpenLength(*left), 0.05);
    }
    EXPECT_EQ(1, eraser->GetPathList()->PathCount());
    const std::string after = Dump();
    ASSERT_TRUE(document_->GetUndoManager()->Undo());
    // Only the part of the dump ahead of the selection is compared here; after redo the whole dump
    // has to match.
    EXPECT_EQ(before.substr(0, before.find("selection:")), Dump().substr(0, Dump().find("selection:")));
    ASSERT_TRUE(document_->GetUndoManager()->Redo());
    EXPECT_EQ(after, Dump());
    // The steps describe a page that the next round resets, so they are dropped first.
    document_->GetUndoManager()->Clear();
  }
}

TEST_F(BoolOpRun, HostileOperandsGiveNoResultAndChangeNothing) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  auto* good = Add(cliptest::Rect(0, 0, 100, 100));
  // A coordinate that is not a number makes comparisons false, so ordinary range tests written the
  // wrong way round would let it through.
  auto* bad = Add(cliptest::PolygonShape({{{0, 0}, {nan, 50}, {100, 100}}}));
  // This coordinate is finite, but its square overflows a double to infinity.
  auto* huge = Add(cliptest::PolygonShape({{{0, 0}, {1e300, 50}, {100, 100}}}));
  const Operation operations[] = {
      [](BoolOp& u) { return u.Union(kReplace); },          [](BoolOp& u) { return u.Intersect(kReplace); },
      [](BoolOp& u) { return u.Exclude(kReplace); },        [](BoolOp& u) { return u.FrontMinusBack(kReplace); },
      [](BoolOp& u) { return u.BackMinusFront(kReplace); },
      [](BoolOp& u) {
        // The hostile object was selected second, so in this call it is the one to be cut; the
        // direct call at the end makes it the cutter.
        u.GetSources().back()->SetOrderNumber(9999999);
        return u.SubtractFirstFromOthers(kReplace);
      }};
  for (CDW_KoltObject* hostile : {static_cast<CDW_KoltObject*>(bad), static_cast<CDW_KoltObject*>(huge)}) {
    for (const Operation& operation : operations) {
      Select({good, hostile});
      EXPECT_EQ(nullptr, RunBool(operation));
      // The count matters most for the subtraction, which returns null with replace even on
      // success.
      EXPECT_EQ(3, TopCount());
    }
  }
  EXPECT_EQ(0, document_->GetUndoManager()->GetStepCount());
  // Cut by a hostile shape, the good object stays as it was.
  BoolOp utility;
  utility.AddObjects({bad, good}, 0);
  bad->SetOrderNumber(9999999);
  // Null alone would prove little here, so the checks below make sure that the good object is
  // still there and is the same object.
  EXPECT_EQ(nullptr, utility.SubtractFirstFromOthers(kReplace));
  EXPECT_EQ(3, TopCount());
  EXPECT_EQ(good, Top(0));
}

}  // namespace

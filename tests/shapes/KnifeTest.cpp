// The knife: cuts run as the knife tool runs them (undo step, renumbered page, selection as the
// sources, selection cleared, the step kept only when something was cut), the shapes each side
// receives, side areas against GEOS, cuts through corners, and hostile cuts and objects.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "geometry/TDW_BezierSegment.h"
#include "shapes/CDW_KoltObjectUtilsKnife.h"
#include "tests/shapes/BoolOpTestPage.h"
#include "tests/shapes/ClipperTestGeometry.h"
#include "tests/shapes/ObjectUtilsTestTrees.h"

namespace knifetest {

using Knife = CDW_KoltObjectUtilsKnife;
using cliptest::Geos;
using cliptest::NodePointsOf;
using cliptest::Ring;

constexpr double kKnifeNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kKnifeInf = std::numeric_limits<double>::infinity();

// The drawn polyline of a contour, cubics sampled densely.
Ring Dense(const CDW_KoltPath& contour) { return cliptest::SampledContour(contour, 100); }

// Returns one ring per contour in list order, whether the contour is open or closed. The rings
// hold copied points, so they stay usable after a cut has replaced the object they came from.
std::vector<Ring> DenseRings(const CDW_KoltObject& object) {
  std::vector<Ring> rings;
  for (const CDW_KoltPath* contour : object.GetPathList()->paths) rings.push_back(Dense(*contour));
  return rings;
}

// The count of a closed contour includes the closing node that repeats its start, so an uncut
// square counts 5, not 4.
int NodeCount(const CDW_KoltObject& object) { return object.GetPathList()->CountNodes(); }

// ---- on a page, in the knife tool's calling order ------------------------------------------

class KnifeOnPage : public cliptest::UtilityPageTest {
 protected:
  // One knife command on the selection (user units); the number of contours cut.
  std::int32_t Cut(CDW_PointD p1, CDW_PointD p2, const std::function<void(Knife&)>& inspect = nullptr) {
    CDW_UndoManager_Kolt* manager = document_->GetUndoManager();
    // The step has to begin its page snapshot before the renumbering and the cut, because undo
    // returns to the state recorded here.
    CDW_UndoAction_Kolt* step = manager->NewStep(document_.get(), "Knife", 0);
    step->BeginPageSnapshot(1);
    page_->RenumberObjects();
    Knife knife;
    // The list is copied because the selection is cleared below, before the cut runs. The objects
    // must reach the knife before that clearing.
    const std::vector<CDW_KoltObject*> selected = page_->GetSelection().objects;
    knife.AddObjects(selected, 0);
    page_->ClearSelection();
    const std::int32_t count = knife.Cut(p1, p2);
    // The callback sees the knife right after the cut, while it is still alive, and also runs when
    // nothing was cut.
    if (inspect) inspect(knife);
    // With no contour cut, the step never reaches the undo manager, so it still belongs to this
    // method and is deleted here. ExpectUntouched relies on this when it expects a step count of
    // 0.
    if (count < 1) {
      delete step;
      return count;
    }
    // The closing snapshot records the cut page for redo, so it has to be taken after the cut and
    // before the step is handed over.
    step->EndPageSnapshot(1);
    manager->AddStep(step);
    return count;
  }

  // The cut and its undo: the step puts the page back exactly, redo gives the cut page again.
  std::int32_t CutAndCheckUndo(CDW_PointD p1, CDW_PointD p2) {
    const std::string before = Dump();
    const std::int32_t count = Cut(p1, p2);
    // Undo is checked only when something was cut, since otherwise no step was added and there
    // would be nothing to take back.
    if (count > 0) ExpectUndoneExactly(before);
    return count;
  }

  // Where an object sits, as child indices from the page root: the undo steps rebuild the page,
  // so places are looked up again afterwards.
  std::vector<int> PlaceOf(const CDW_KoltObject* object) const {
    // Walks up through the parents and inserts each index at the front, so the list reads from the
    // root downwards. The first child of a group that is the root's second child gives {1, 0}; the
    // root itself gives an empty list.
    std::vector<int> place;
    for (const CDW_KoltObject* o = object; o->GetParent() != nullptr; o = o->GetParent())
      place.insert(place.begin(), o->GetParent()->IndexOfChild(o));
    return place;
  }
  // The reverse of PlaceOf. A place noted before the cut leads to the result afterwards because
  // the folder of pieces takes over the index of the object it replaces. The walk starts from the
  // page's current root, not from a remembered pointer.
  CDW_KoltObject* At(const std::vector<int>& place) const {
    CDW_KoltObject* o = page_->GetRoot();
    for (int index : place) o = o->ChildAt(index);
    return o;
  }

  // The cut changes nothing but the selection, which the tool clears first.
  void ExpectUntouched(CDW_PointD p1, CDW_PointD p2) {
    const std::vector<CDW_KoltObject*> selected = page_->GetSelection().objects;
    // The reference dump is taken with the selection cleared, because Cut leaves it cleared and
    // the two dumps must be comparable. The objects are then selected again, as Cut takes its
    // sources from the selection.
    page_->ClearSelection();
    const std::string before = Dump();
    for (CDW_KoltObject* object : selected) page_->GetSelection().Add(object, false, true);
    EXPECT_EQ(0, Cut(p1, p2));
    EXPECT_EQ(before, Dump());
    // This counts the steps of the whole document, so the helper only fits tests in which no
    // earlier cut was kept.
    EXPECT_EQ(0, document_->GetUndoManager()->GetStepCount());
  }
};

TEST_F(KnifeOnPage, VerticalCutThroughASquareGivesTwoThreeSidedPiecesWithTheRightHalfOnSideB) {
  auto* square = Add(objutilstest::Shape("square", {{0, 0, 96, 96}}));
  // The fill and the tag are set so that the loop over both sides can show that each piece carries
  // the source's attributes.
  square->SetFillColor(0x102030);
  square->AddTag(7, true);
  const std::vector<int> place = PlaceOf(square);
  Select({square});
  // Cuts are given in user units, 96 internal units each: this one runs from (48, -48) to (48,
  // 144) and meets the square at (48, 0) and (48, 96). The answer is 1 because contours are
  // counted, not crossings.
  EXPECT_EQ(1, CutAndCheckUndo({0.5, -0.5}, {0.5, 1.5}));
  CDW_KoltObject* folder = At(place);
  ASSERT_EQ(kKindFolder, folder->GetKind());
  EXPECT_EQ("square", folder->GetName().ToStdString());
  ASSERT_EQ(2, folder->GetChildCount());
  const CDW_KoltObject* sideA = folder->ChildAt(0);
  const CDW_KoltObject* sideB = folder->ChildAt(1);
  for (const CDW_KoltObject* side : {sideA, sideB}) {
    EXPECT_EQ("square", side->GetName().ToStdString());
    std::uint32_t fill = 0;
    side->GetFillColor(fill);
    EXPECT_EQ(0x102030u, fill);
    EXPECT_EQ(std::vector<std::int32_t>{7}, side->GetTags());
    ASSERT_EQ(1, side->GetPathList()->PathCount());
    EXPECT_EQ(0, side->GetPathList()->PathAt(0)->closed);
  }
  // Pieces keep the contour's direction. Side A begins at the lower crossing and runs on through
  // the contour's start at (0, 0) to the upper crossing, so the part before the first crossing and
  // the part after the last are joined into one piece.
  EXPECT_EQ((std::vector<CDW_PointD>{{48, 96}, {0, 96}, {0, 0}, {48, 0}}),
            NodePointsOf(*sideA->GetPathList()->PathAt(0)));
  EXPECT_EQ((std::vector<CDW_PointD>{{48, 0}, {96, 0}, {96, 96}, {48, 96}}),
            NodePointsOf(*sideB->GetPathList()->PathAt(0)));
}

TEST_F(KnifeOnPage, CutsThatMissOrHaveNoLengthChangeNothing) {
  auto* square = Add(objutilstest::Shape("square", {{0, 0, 96, 96}}));
  // The large end overflows when scaled: 1e307 times 96 is 9.6e308, above the largest double of
  // about 1.8e308. The cut along the top edge overlaps that edge without passing from one side of
  // the outline to the other.
  const struct {
    const char* name;
    CDW_PointD p1, p2;
  } cases[] = {
      {"misses the square", {2, -1}, {3, 2}},
      {"zero length inside the square", {0.5, 0.5}, {0.5, 0.5}},
      {"zero length on its edge", {0.5, 0}, {0.5, 0}},
      {"not a number", {kKnifeNaN, -0.5}, {0.5, 1.5}},
      {"infinite end", {0.5, -0.5}, {0.5, kKnifeInf}},
      {"beyond what a coordinate holds once scaled", {0.5, -0.5}, {0.5, 1e307}},
      {"along the square's top edge", {-1, 0}, {2, 0}},
  };
  // All cases share one square; its pointer stays valid because no case replaces the object and no
  // undo runs.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Select({square});
    ExpectUntouched(c.p1, c.p2);
  }
}

TEST_F(KnifeOnPage, UncutContourGoesWholeAndClosedToTheSideItsFirstNodeIsOn) {
  // The side value doubles as the child index in the folder, where side A is child 0 and side B is
  // child 1. The second contour lies entirely on one side of x = 48, so it is never crossed.
  const struct {
    const char* name;
    objutilstest::Box other;
    int side;  // 0: A, 1: B
  } cases[] = {{"right of the cut", {200, 0, 296, 96}, 1}, {"left of the cut", {-200, 0, -104, 96}, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto* shape = Add(objutilstest::Shape("two", {{0, 0, 96, 96}, c.other}));
    // Results of earlier cases stay on the page, so the place is looked up for each new shape
    // instead of being assumed.
    const std::vector<int> place = PlaceOf(shape);
    Select({shape});
    EXPECT_EQ(1, Cut({0.5, -0.5}, {0.5, 1.5}));
    const CDW_KoltObject* folder = At(place);
    ASSERT_EQ(2, folder->GetChildCount());
    const CDW_KoltPathList* list = folder->ChildAt(c.side)->GetPathList();
    ASSERT_EQ(2, list->PathCount());
    // The cut contour's piece comes first, the whole contour after it.
    const CDW_KoltPath* whole = list->PathAt(1);
    EXPECT_NE(0, whole->closed);
    // The bounds are ordered left, top, right, bottom. Matching left and right edges show that the
    // contour moved over whole.
    EXPECT_DOUBLE_EQ(c.other[0], whole->pointBounds[0]);
    EXPECT_DOUBLE_EQ(c.other[2], whole->pointBounds[2]);
    // The opposite side holds only its piece of the cut square.
    EXPECT_EQ(1, folder->ChildAt(1 - c.side)->GetPathList()->PathCount());
    page_->ClearSelection();
  }
}

TEST_F(KnifeOnPage, GroupWithOneCrossedShapeBecomesAFolderAndIsUndoneExactly) {
  auto* group = Add(objutilstest::Group(
      "pair", {objutilstest::Shape("a", {{0, 0, 96, 96}}), objutilstest::Shape("b", {{200, 0, 296, 96}})}));
  const std::vector<int> place = PlaceOf(group);
  Select({group});
  // The cut at x = 48 crosses "a", which spans 0 to 96, and misses "b", which spans 200 to 296.
  // One crossed child is enough to turn the whole group into a folder.
  EXPECT_EQ(1, CutAndCheckUndo({0.5, -0.5}, {0.5, 1.5}));
  const CDW_KoltObject* folder = At(place);
  ASSERT_EQ(kKindFolder, folder->GetKind());
  EXPECT_EQ("pair", folder->GetName().ToStdString());
  // The inner folder takes over the name of the shape it replaces, so the names and their order
  // match the group's.
  EXPECT_EQ((std::vector<std::string>{"a", "b"}), objutilstest::ChildNames(*folder));
  EXPECT_EQ(kKindFolder, folder->ChildAt(0)->GetKind());
  EXPECT_EQ(2, folder->ChildAt(0)->GetChildCount());
  EXPECT_EQ(kKindShape, folder->ChildAt(1)->GetKind());
}

TEST_F(KnifeOnPage, LockedAndInvisibleObjectsAreNeverCutEvenInsideACutGroup) {
  auto* locked = objutilstest::Shape("locked", {{0, 100, 96, 196}});
  auto* hidden = objutilstest::Shape("hidden", {{0, 200, 96, 296}});
  locked->SetLocked(true);
  hidden->SetVisible(false);
  auto* group =
      Add(objutilstest::Group("g", {objutilstest::Shape("open", {{0, 0, 96, 96}}), locked, hidden}));
  const std::vector<int> place = PlaceOf(group);
  Select({group});
  // The cut reaches down to y = 384 and so passes through all three squares at x = 48. Only the
  // state of the locked and the hidden one keeps them out of the count.
  EXPECT_EQ(1, Cut({0.5, -0.5}, {0.5, 4}));
  const CDW_KoltObject* folder = At(place);
  ASSERT_EQ(3, folder->GetChildCount());
  EXPECT_EQ(kKindFolder, folder->ChildAt(0)->GetKind());
  for (int i : {1, 2}) {
    EXPECT_EQ(kKindShape, folder->ChildAt(i)->GetKind());
    // Five nodes are the four corners and the closing node; a split would have added nodes at the
    // crossings.
    EXPECT_EQ(5, NodeCount(*folder->ChildAt(i)));
  }
}

TEST_F(KnifeOnPage, TextBecomesAFolderOfGlyphShapesAndOnlyCrossedGlyphsAreSplit) {
  auto* text = Add(new objutilstest::TestText(
      "abc", {new objutilstest::TestGlyph({{0, 0, 30, 60}}), new objutilstest::TestGlyph({{40, 0, 70, 60}}),
              new objutilstest::TestGlyph({{80, 0, 110, 60}})}));
  text->SetFillColor(0x445566);
  const std::vector<int> place = PlaceOf(text);
  Select({text});
  // x = 55 internal units: through the middle glyph only.
  // (The stand-in text does not survive the page snapshots as a text, so undo is checked on the
  // plain objects only.)
  EXPECT_EQ(1, Cut({55.0 / 96, -0.5}, {55.0 / 96, 1.5}));
  const CDW_KoltObject* folder = At(place);
  ASSERT_EQ(kKindFolder, folder->GetKind());
  EXPECT_EQ("abc", folder->GetName().ToStdString());
  ASSERT_EQ(3, folder->GetChildCount());
  EXPECT_EQ(kKindShape, folder->ChildAt(0)->GetKind());
  EXPECT_EQ(kKindFolder, folder->ChildAt(1)->GetKind());
  EXPECT_EQ(2, folder->ChildAt(1)->GetChildCount());
  EXPECT_EQ(kKindShape, folder->ChildAt(2)->GetKind());
  std::uint32_t fill = 0;
  // The fill was set on the text, so finding it two levels down shows that it passes through the
  // glyph shape to its pieces.
  folder->ChildAt(1)->ChildAt(0)->GetFillColor(fill);
  EXPECT_EQ(0x445566u, fill);
}

TEST_F(KnifeOnPage, HorizontalCutSideBIsTheBandBelowBetweenTheEnds) {
  // A tall bar the cut crosses, a square below the cut between its ends and one below beyond them.
  auto* shape =
      Add(objutilstest::Shape("bar", {{0, 0, 96, 192}, {100, 150, 130, 180}, {200, 150, 230, 180}}));
  const std::vector<int> place = PlaceOf(shape);
  Select({shape});
  // In internal units the cut runs along y = 96 from x = -48 to 144. The square at x 100 to 130 is
  // under it, while the one at 200 to 230 is past its end and counts as side A although it lies
  // lower than the cut.
  EXPECT_EQ(1, CutAndCheckUndo({-0.5, 1}, {1.5, 1}));
  const CDW_KoltObject* folder = At(place);
  ASSERT_EQ(2, folder->GetChildCount());
  const CDW_KoltPathList* a = folder->ChildAt(0)->GetPathList();
  const CDW_KoltPathList* b = folder->ChildAt(1)->GetPathList();
  ASSERT_EQ(2, a->PathCount());
  ASSERT_EQ(2, b->PathCount());
  // Side B: the bar's lower part and the square between the cut's ends.
  EXPECT_DOUBLE_EQ(96, b->PathAt(0)->pointBounds[1]);
  EXPECT_DOUBLE_EQ(100, b->PathAt(1)->pointBounds[0]);
  // Side A: the bar's upper part and the square beyond the cut's end.
  EXPECT_DOUBLE_EQ(96, a->PathAt(0)->pointBounds[3]);
  EXPECT_DOUBLE_EQ(200, a->PathAt(1)->pointBounds[0]);
}

TEST_F(KnifeOnPage, CutEndingInsideOpensTheContourOnceIntoOneOpenContour) {
  auto* square = Add(objutilstest::Shape("square", {{0, 0, 96, 96}}));
  const std::vector<int> place = PlaceOf(square);
  Select({square});
  // The cut stops at (48, 48), so it crosses only the top edge. A single crossing cannot separate
  // two parts, so the contour is merely opened at (48, 0), which becomes both its first and its
  // last point.
  EXPECT_EQ(1, CutAndCheckUndo({0.5, -0.5}, {0.5, 0.5}));
  const CDW_KoltObject* folder = At(place);
  // A side that receives no contour gets no object, so the folder has a single child.
  ASSERT_EQ(1, folder->GetChildCount());
  const CDW_KoltPathList* list = folder->ChildAt(0)->GetPathList();
  ASSERT_EQ(1, list->PathCount());
  EXPECT_EQ(0, list->PathAt(0)->closed);
  EXPECT_EQ((std::vector<CDW_PointD>{{48, 0}, {96, 0}, {96, 96}, {0, 96}, {0, 0}, {48, 0}}),
            NodePointsOf(*list->PathAt(0)));
}

TEST_F(KnifeOnPage, LockedObjectAloneIsNotCut) {
  auto* square = Add(objutilstest::Shape("square", {{0, 0, 96, 96}}));
  square->SetLocked(true);
  Select({square});
  // The same cut splits an unlocked square of this size in two, so only the lock can account for
  // the result.
  ExpectUntouched({0.5, -0.5}, {0.5, 1.5});
}

// ---- corners on the cut --------------------------------------------------------------------

class KnifeInLayer : public ::testing::Test {
 protected:
  // Also called directly by a test that loops over cases: the reset drops the old layer with its
  // contents and starts an empty one.
  void SetUp() override { layer_.reset(objutilstest::Folder("layer")); }

  // Cuts the object (added to the layer) and answers the count; the cut object's folder is the
  // layer's first child afterwards.
  std::int32_t CutOne(CDW_KoltObject* object, CDW_PointD p1, CDW_PointD p2, Knife* knife = nullptr) {
    // The object needs a parent before it is cut, because the folder of pieces takes its place
    // among the parent's children.
    layer_->AddChild(object);
    Knife own;
    // Without a knife from the caller a local one is used and ends with this call. A caller who
    // passes one can still read it afterwards.
    Knife& k = knife != nullptr ? *knife : own;
    k.AddObject(object, 0);
    return k.Cut(p1, p2);
  }

  std::unique_ptr<CDW_KoltObject> layer_;
};

TEST_F(KnifeInLayer, CutThroughCornersOpensTheContourThereWithoutEmptyPieces) {
  auto* diamond = cliptest::PolygonShape({{{48, 0}, {96, 48}, {48, 96}, {0, 48}}});
  // The cut along y = 48 passes exactly through the corners (96, 48) and (0, 48). Each corner ends
  // one piece and begins the next without being doubled, which leaves three nodes a side.
  EXPECT_EQ(1, CutOne(diamond, {-0.5, 0.5}, {1.5, 0.5}));
  const CDW_KoltObject* folder = layer_->ChildAt(0);
  ASSERT_EQ(2, folder->GetChildCount());
  const CDW_KoltPathList* a = folder->ChildAt(0)->GetPathList();
  const CDW_KoltPathList* b = folder->ChildAt(1)->GetPathList();
  ASSERT_EQ(1, a->PathCount());
  ASSERT_EQ(1, b->PathCount());
  EXPECT_EQ((std::vector<CDW_PointD>{{0, 48}, {48, 0}, {96, 48}}), NodePointsOf(*a->PathAt(0)));
  EXPECT_EQ((std::vector<CDW_PointD>{{96, 48}, {48, 96}, {0, 48}}), NodePointsOf(*b->PathAt(0)));
}

TEST_F(KnifeInLayer, SlantedCutsPutTheCornerOnTheRegionsSideOnSideB) {
  // The first cut follows y = x through (0, 0) and (96, 96), leaving one corner free on each side;
  // the second follows x + y = 96. Side B is the right-hand side in each case, and swapping the
  // ends changes nothing.
  const struct {
    const char* name;
    CDW_PointD p1, p2;
    CDW_PointD cornerOnB;
  } cases[] = {
      {"down to the right", {-0.5, -0.5}, {1.5, 1.5}, {96, 0}},
      {"down to the left", {1.5, -0.5}, {-0.5, 1.5}, {96, 96}},
      {"down to the right, ends given the other way", {1.5, 1.5}, {-0.5, -0.5}, {96, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case needs an empty layer, so that child 0 is the folder made by this case.
    SetUp();
    EXPECT_EQ(1, CutOne(objutilstest::Shape("square", {{0, 0, 96, 96}}), c.p1, c.p2));
    const CDW_KoltObject* folder = layer_->ChildAt(0);
    ASSERT_EQ(2, folder->GetChildCount());
    const std::vector<CDW_PointD> b = NodePointsOf(*folder->ChildAt(1)->GetPathList()->PathAt(0));
    // The search compares coordinates exactly, which works because corners away from the cut are
    // passed on unchanged.
    EXPECT_NE(b.end(), std::find(b.begin(), b.end(), c.cornerOnB));
    const std::vector<CDW_PointD> a = NodePointsOf(*folder->ChildAt(0)->GetPathList()->PathAt(0));
    EXPECT_EQ(a.end(), std::find(a.begin(), a.end(), c.cornerOnB));
  }
}

TEST_F(KnifeInLayer, CornerTouchingTheCutWithoutCrossingIsNotCut) {
  auto* triangle = cliptest::PolygonShape({{{48, 48}, {96, 96}, {0, 96}}});
  // Only the tip at (48, 48) lies on the cut and the rest is below it, so there is nothing to
  // separate.
  EXPECT_EQ(0, CutOne(triangle, {-0.5, 0.5}, {1.5, 0.5}));
  // The same pointer at the same place shows that the object was not replaced by a folder.
  EXPECT_EQ(triangle, layer_->ChildAt(0));
}

TEST_F(KnifeInLayer, CircleCutThroughItsCentreGivesTwoHalvesSplitAtItsAnchors) {
  auto* circle = cliptest::Circle(48, 48, 48);
  EXPECT_EQ(1, CutOne(circle, {-0.5, 0.5}, {1.5, 0.5}));
  const CDW_KoltObject* folder = layer_->ChildAt(0);
  ASSERT_EQ(2, folder->GetChildCount());
  for (int side : {0, 1}) {
    const CDW_KoltPathList* list = folder->ChildAt(side)->GetPathList();
    ASSERT_EQ(1, list->PathCount());
    const CDW_KoltPath* half = list->PathAt(0);
    // One start node and three more for each cubic make 7. Extra nodes here would mean that the
    // cut had split a curve instead of using the anchors at (0, 48) and (96, 48).
    EXPECT_EQ(7, half->NodeCount());  // two quarter cubics
    for (const CDW_PointD& p : Dense(*half)) {
      // Side A above the cut, side B below it.
      EXPECT_LE(side == 0 ? p.y : 48.0, side == 0 ? 48 + 1e-9 : p.y + 1e-9);
    }
  }
}

// ---- splitting contours --------------------------------------------------------------------

TEST(KnifeSplitContour, MarksEachCrossingOnce) {
  // These cuts are in internal units, unlike those given to Cut. A crossing inside a segment adds
  // one node: the closed square has 5 and gets 2 more, making 7. The zigzag crosses y = 10 at x =
  // 5, 15, 25 and 35, so a cut ending at x = 24 marks only two. An open line's end on the cut is
  // not marked, as nothing lies beyond it.
  const struct {
    const char* name;
    std::vector<CDW_PointD> points;
    bool closed;
    CDW_PointD p1, p2;
    int markers;
    int nodes;
  } cases[] = {
      {"square across", {{0, 0}, {96, 0}, {96, 96}, {0, 96}}, true, {48, -10}, {48, 200}, 2, 7},
      {"square, cut ending inside", {{0, 0}, {96, 0}, {96, 96}, {0, 96}}, true, {48, -10}, {48, 48}, 1, 6},
      {"open line crossing", {{0, 0}, {100, 0}}, false, {50, -10}, {50, 10}, 1, 3},
      {"open line starting on the cut", {{50, 0}, {100, 0}}, false, {50, -10}, {50, 10}, 0, 2},
      {"open line ending on the cut", {{0, 0}, {50, 0}}, false, {50, -10}, {50, 10}, 0, 2},
      // The corners on the cut become the markers; no node is added.
      {"closed contour starting at a crossing corner",
       {{0, 48}, {48, 0}, {96, 48}, {48, 96}},
       true,
       {-10, 48},
       {200, 48},
       2,
       5},
      {"zigzag", {{0, 0}, {10, 20}, {20, 0}, {30, 20}, {40, 0}}, false, {-5, 10}, {50, 10}, 4, 9},
      {"zigzag beyond the cut's end",
       {{0, 0}, {10, 20}, {20, 0}, {30, 20}, {40, 0}},
       false,
       {-5, 10},
       {24, 10},
       2,
       7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<CDW_KoltPath> contour(cliptest::Polyline(c.points, c.closed));
    std::unique_ptr<CDW_KoltPath> split(Knife::SplitContourAtLine(*contour, c.p1, c.p2));
    int markers = 0;
    // Markers are told apart by their node kind alone. A closed contour that starts on the cut
    // holds that point twice, as start and as closing node, yet it must be marked only once.
    for (const CDW_KoltPathNode* node : split->nodes) markers += node->kind == Knife::kMarkerNode ? 1 : 0;
    EXPECT_EQ(c.markers, markers);
    EXPECT_EQ(c.nodes, split->NodeCount());
    // Splitting only marks the crossings, so the contour keeps its closed flag here, whereas the
    // pieces that Cut delivers are open.
    EXPECT_EQ(contour->closed, split->closed);
  }
}

// ---- areas against GEOS ---------------------------------------------------------------------

// The side areas of one object cut right across: each side's pieces closed by their chords along
// the cut make up, even-odd, the object's region on that side of the cut.
void ExpectSidesMatchGeos(CDW_KoltObject* object, CDW_PointD p1, CDW_PointD p2, const char* what) {
  SCOPED_TRACE(what);
  std::unique_ptr<CDW_KoltObject> layer(objutilstest::Folder("layer"));
  layer->AddChild(object);
  Geos geos;
  // Sampled before the cut, because afterwards the folder of pieces stands in the object's place.
  const std::vector<Ring> rings = DenseRings(*object);
  Knife knife;
  knife.AddObject(object, 0);
  // A failed assertion leaves only this helper; the calling test goes on with its next shape.
  ASSERT_GT(knife.Cut(p1, p2), 0);
  ASSERT_NE(nullptr, knife.GetRegion());
  // The region exists only once Cut has run. Its nodes serve directly as a polygon, so GEOS
  // divides the object by the same region the knife used.
  const std::vector<Ring> region{NodePointsOf(*knife.GetRegion())};
  const CDW_KoltObject* folder = layer->ChildAt(0);
  ASSERT_EQ(2, folder->GetChildCount());
  // Operation 1 gives the object's area within the region, which side B must match, and operation
  // 2 the area outside it, which side A must match.
  const double insideRegion = geos.BooleanArea(region, rings, 1);
  const double outsideRegion = geos.BooleanArea(region, rings, 2);
  cliptest::ExpectAreaNear(outsideRegion, geos.RegionArea(DenseRings(*folder->ChildAt(0))), "side A");
  cliptest::ExpectAreaNear(insideRegion, geos.RegionArea(DenseRings(*folder->ChildAt(1))), "side B");
}

TEST(KnifeAreas, SidesAgreeWithGeosOnShapeTablesAndSeededPolygons) {
  auto annulus = [] {
    auto* shape = cliptest::Circle(100, 100, 80);
    // The inner circle spans 60 to 140 within an outer one spanning 20 to 180, and even-odd
    // filling makes it a hole. It is added straight to the path list, so the bounds are updated
    // afterwards.
    const double inner[4] = {60, 60, 140, 140};
    shape->GetPathList()->AddCircle(inner);
    shape->GetPathList()->UpdateBounds();
    return shape;
  };
  ExpectSidesMatchGeos(cliptest::Circle(100, 100, 80), {0, 0.3}, {2.5, 1.9}, "circle, slanted cut");
  // This cut passes x = 100 at about y = 103 and so goes through the hole. The next one runs along
  // y = 48, between the outer top at 20 and the hole's top at 60, so the hole goes whole to one
  // side.
  ExpectSidesMatchGeos(annulus(), {0, 1.2}, {2.5, 0.9}, "ring, both contours cut");
  ExpectSidesMatchGeos(annulus(), {0, 0.5}, {2.5, 0.5}, "ring, only the outer contour cut");
  ExpectSidesMatchGeos(cliptest::PolygonShape({{{0, 0}, {200, 200}, {200, 0}, {0, 200}}}), {1, -0.5},
                       {1.2, 2.6}, "figure eight");
  // The fixed seed gives the same random sequence on every run, so a failing polygon can be
  // reproduced.
  std::mt19937 random(124);
  // The polygons grow from 30 to 100 points in steps of 10, and every second one crosses itself.
  for (int i = 0; i < 8; ++i) {
    const bool cross = i % 2 == 1;
    auto* polygon = cliptest::PolygonShape({cliptest::RandomRing(random, 100, 100, 90, 30 + 10 * i, cross)});
    std::uniform_real_distribution<double> at(0.6, 1.5);
    ExpectSidesMatchGeos(polygon, {at(random), -0.2}, {at(random), 2.4},
                         cross ? "self-crossing polygon" : "polygon");
  }
}

// ---- hostile objects -------------------------------------------------------------------------

TEST_F(KnifeInLayer, HostileObjectsGiveASoundResultOrNone) {
  // An empty shape has nothing to cut.
  EXPECT_EQ(0, CutOne(new CDW_KoltObjectShape, {0.5, -0.5}, {0.5, 1.5}));
  // Large coordinates are cut like any others; beyond what the crossing arithmetic holds nothing
  // is cut, and nothing that is not a number comes out.
  auto* large =
      cliptest::PolygonShape({{{-1e100, -1e100}, {1e100, -1e100}, {1e100, 1e100}, {-1e100, 1e100}}});
  // The cut's ends scale to 1.92e100, just past the square's edges at 1e100, so it still runs
  // right across.
  EXPECT_EQ(1, CutOne(large, {0, -2e98}, {0, 2e98}));
  auto* huge = cliptest::PolygonShape({{{-1e200, -1e200}, {1e200, -1e200}, {1e200, 1e200}, {-1e200, 1e200}}});
  Knife hugeKnife;
  // Products of two coordinates near 1e200 exceed the range of a double, so either no cut or one
  // cut is accepted here. What counts is the check of the resulting nodes below.
  EXPECT_LE(CutOne(huge, {0, -2e198}, {0, 2e198}, &hugeKnife), 1);
  for (const CDW_KoltObject* object : layer_->GetChildren()) {
    // One level of children is enough, since cutting a single shape gives a folder with the sides
    // directly inside it.
    std::vector<const CDW_KoltObject*> all{object};
    for (const CDW_KoltObject* child : object->GetChildren()) all.push_back(child);
    for (const CDW_KoltObject* o : all)
      for (const CDW_KoltPath* contour : o->GetPathList()->paths)
        for (const CDW_KoltPathNode* node : contour->nodes)
          EXPECT_FALSE(std::isnan(node->x) || std::isnan(node->y));
  }
  // A contour with a bad point: the count stays sound and nothing crashes.
  auto* bad = cliptest::PolygonShape({{{0, 0}, {96, 0}, {kKnifeNaN, 50}, {96, 96}, {0, 96}}});
  const std::int32_t count = CutOne(bad, {0.5, -0.5}, {0.5, 1.5});
  // The object has a single contour, so 0 and 1 are the only possible counts.
  EXPECT_GE(count, 0);
  EXPECT_LE(count, 1);
}

TEST_F(KnifeInLayer, LongZigzagAcrossTheCutIsSplitAtEveryCrossingInOnePass) {
  Ring zigzag;
  constexpr int kPoints = 100000;
  // The points alternate between y = 0 and y = 20, so each of the 99,999 segments crosses the cut
  // at y = 10 exactly once. At this size, work growing with the square of the crossings would be
  // very slow.
  for (int i = 0; i < kPoints; ++i) zigzag.push_back({i * 0.01, i % 2 == 0 ? 0.0 : 20.0});
  auto* object = cliptest::PolygonShape({zigzag}, false);
  EXPECT_EQ(1, CutOne(object, {-0.1, 10.0 / 96}, {1001.0 / 96, 10.0 / 96}));
  const CDW_KoltObject* folder = layer_->ChildAt(0);
  ASSERT_EQ(2, folder->GetChildCount());
  // An open contour falls into one piece more than it has crossings, so 99,999 crossings give
  // 100,000 pieces, shared between the two sides.
  EXPECT_EQ(kPoints,
            folder->ChildAt(0)->GetPathList()->PathCount() + folder->ChildAt(1)->GetPathList()->PathCount());
}

}  // namespace knifetest

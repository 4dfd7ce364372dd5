// Shape copies and stencil bridges: the copies' structure and looks (texts on a path copied
// without touching the page), bridges cut out of or united with the objects they cross, run as the
// bridge tool runs them (one undo step that undoes exactly), with GEOS deciding areas and whether
// the stencil sheet stays one piece; hidden, locked and untouched objects, and hostile lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "document/CDW_KoltObjectGroupPath.h"
#include "document/CDW_KoltObjectImage.h"
#include "document/CDW_KoltObjectRoot.h"
#include "geometry/CDW_KoltPathNode.h"
#include "shapes/CDW_KoltObjectUtilsShapeCopy.h"
#include "shapes/CDW_KoltObjectUtilsStencilBridge.h"
#include "tests/shapes/BoolOpTestPage.h"
#include "tests/shapes/ClipperTestGeometry.h"
#include "tests/shapes/ObjectUtilsTestTrees.h"

namespace stenciltest {

using Bridge = CDW_KoltObjectUtilsStencilBridge;
using cliptest::Geos;
using cliptest::Ring;
using objutilstest::TestGlyph;
using objutilstest::TestText;

constexpr double U = UnitsPerInch;

// Takes left, top and side length in inches. Square(1, 1, 1) covers 1 to 2 inches both ways, which
// the bridge lines below rely on. The caller owns the shape until it is added to a page.
CDW_KoltObjectShape* Square(double l, double t, double size, std::uint32_t fill = 0x0000FF) {
  CDW_KoltObjectShape* shape = cliptest::Rect(l * U, t * U, (l + size) * U, (t + size) * U);
  shape->SetFillColor(fill);
  shape->SetStrokeColor(0x00FF00);
  return shape;
}

// A ring: a disc of radius outer with a hole of radius inner (inches).
CDW_KoltObjectShape* Ring2(double cx, double cy, double outer, double inner) {
  // Both circles are given by their bounding boxes as left, top, right, bottom. They lie in one
  // path list, so under the even-odd rule the inner one becomes the hole.
  auto* shape = new CDW_KoltObjectShape;
  const double a[4] = {(cx - outer) * U, (cy - outer) * U, (cx + outer) * U, (cy + outer) * U};
  const double b[4] = {(cx - inner) * U, (cy - inner) * U, (cx + inner) * U, (cy + inner) * U};
  shape->GetPathList()->AddCircle(a);
  shape->GetPathList()->AddCircle(b);
  shape->GetPathList()->UpdateBounds();
  return shape;
}

// The strip a bridge lays, as a ring of internal units.
Ring StripRing(CDW_PointD p0, CDW_PointD p1, double width) {
  // The corners come from the bridge code itself, so the expected areas test the cutting and
  // uniting, not the placing of the strip. BridgeCorners takes half the width: a 0.1 inch bridge
  // passes 4.8 units.
  CDW_PointD k[4];
  Bridge::BridgeCorners(p0 * U, p1 * U, width * U / 2, k);
  return {k[0], k[1], k[2], k[3]};
}

// An object with children contributes its children's rings and nothing of its own; a leaf
// contributes its closed contours. Groups made from converted texts can therefore be measured like
// single shapes.
std::vector<Ring> RingsOfTree(const CDW_KoltObject& object) {
  std::vector<Ring> rings;
  if (object.GetChildCount() > 0) {
    for (const CDW_KoltObject* child : object.GetChildren()) {
      std::vector<Ring> more = RingsOfTree(*child);
      rings.insert(rings.end(), more.begin(), more.end());
    }
    return rings;
  }
  return cliptest::ClosedRingsOf(object);
}

// How many pieces a sheet (inches) falls into once the objects' regions are cut out of it.
int SheetPieces(const Geos& geos, const std::vector<const CDW_KoltObject*>& objects, double l, double t, double r,
                double b) {
  // Each object's region is subtracted from the sheet in turn. An island inside a ring counts as a
  // separate piece until a bridge opens a way through the wall around it.
  GEOSContextHandle_t h = geos.Handle();
  GEOSGeometry* sheet = geos.EvenOdd({{{l * U, t * U}, {r * U, t * U}, {r * U, b * U}, {l * U, b * U}}});
  for (const CDW_KoltObject* object : objects) {
    // Every object gets its own even-odd region. Putting all rings into one would turn areas where
    // two objects overlap into holes.
    GEOSGeometry* region = geos.EvenOdd(RingsOfTree(*object));
    GEOSGeometry* rest = GEOSDifference_r(h, sheet, region);
    // GEOS returns a new geometry and leaves its inputs to the caller, so the old sheet and the
    // region are freed before the remainder takes the sheet's place.
    GEOSGeom_destroy_r(h, sheet);
    GEOSGeom_destroy_r(h, region);
    sheet = rest;
  }
  // A single polygon counts as one geometry and a multipolygon as its number of parts. An empty
  // result is handled apart, because an empty polygon can also report one.
  const int pieces = GEOSisEmpty_r(h, sheet) ? 0 : GEOSGetNumGeometries_r(h, sheet);
  GEOSGeom_destroy_r(h, sheet);
  return pieces;
}

// Holds plain pointers, so the list has to be fetched again after a bridge has replaced objects.
std::vector<const CDW_KoltObject*> TopObjects(TDW_KoltPage* page) {
  std::vector<const CDW_KoltObject*> out;
  for (const CDW_KoltObject* object : page->GetRoot()->GetChildren()) out.push_back(object);
  return out;
}

// ---- shape copy -------------------------------------------------------------------------------

class ShapeCopy : public ::testing::Test {
 protected:
  // Sources are added in the given order. The caller owns the result, which is null when none of
  // the sources yields a shape.
  CDW_KoltObject* Copy(std::vector<CDW_KoltObject*> sources, TDW_ShapeCopyOptions options = {}) {
    CDW_KoltObjectUtilsShapeCopy copier;
    for (CDW_KoltObject* source : sources) copier.AddObject(source, 0);
    return copier.Run(options);
  }
};

TEST_F(ShapeCopy, ResultStructureFollowsTheSourcesAndOptions) {
  CDW_KoltObjectShape* plain = Square(1, 1, 1, 0x123456);
  const std::unique_ptr<CDW_KoltObject> ownPlain(plain);
  std::unique_ptr<CDW_KoltObject> single(Copy({plain}));
  ASSERT_NE(single, nullptr);
  // A single copy is returned as it is, without a group around it.
  EXPECT_EQ(single->GetKind(), kKindShape);
  std::uint32_t fill = 0;
  single->GetFillColor(fill);
  EXPECT_EQ(fill, 0x123456u);
  // The copy stays where the source is.
  EXPECT_EQ(single->GetBounds().left, plain->GetBounds().left);

  TDW_ShapeCopyOptions keep;
  // With keepGroup the result group stays even around a single copy.
  keep.keepGroup = 1;
  std::unique_ptr<CDW_KoltObject> kept(Copy({plain}, keep));
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->GetKind(), kKindGroup);
  EXPECT_EQ(kept->GetChildCount(), 1);

  // A group of two becomes one folder of two copies: the folder, being the only result, itself.
  std::unique_ptr<CDW_KoltObject> group(objutilstest::Group("g", {Square(0, 0, 1), Square(2, 0, 1)}));
  std::unique_ptr<CDW_KoltObject> copied(Copy({group.get()}));
  ASSERT_NE(copied, nullptr);
  EXPECT_EQ(copied->GetKind(), kKindFolder);
  EXPECT_EQ(copied->GetChildCount(), 2);
  // The same source with keepGroup gives three levels: the group, in it the folder that stands for
  // the source group, and in that the two copies.
  std::unique_ptr<CDW_KoltObject> kept2(Copy({group.get()}, keep));
  ASSERT_NE(kept2, nullptr);
  ASSERT_EQ(kept2->GetKind(), kKindGroup);
  ASSERT_EQ(kept2->GetChildCount(), 1);
  EXPECT_EQ(kept2->ChildAt(0)->GetKind(), kKindFolder);
  EXPECT_EQ(kept2->ChildAt(0)->GetChildCount(), 2);
}

TEST_F(ShapeCopy, TextGlyphsBecomeShapesWithTheirLookInFoldersOrFlat) {
  auto* a = new TestGlyph({{0, 0, 40, 60}});
  auto* b = new TestGlyph({{50, 0, 90, 60}});
  // The glyphs have different colours, so the check notices copies that take one common look or
  // come in the wrong order.
  a->SetFillColor(0x0000AA);
  b->SetFillColor(0x00BB00);
  std::unique_ptr<CDW_KoltObject> text(new TestText("AB", {a, b}));
  // The same text is copied twice, so the first copy also has to leave it usable for the second.
  for (std::uint8_t folders : {1, 0}) {
    TDW_ShapeCopyOptions options;
    options.useFolders = folders;
    std::unique_ptr<CDW_KoltObject> copy(Copy({text.get()}, options));
    ASSERT_NE(copy, nullptr);
    // A folder of the text's copies, or without folders the result group holding them.
    const CDW_KoltObject* holder = copy.get();
    EXPECT_EQ(holder->GetKind(), folders ? kKindFolder : kKindGroup);
    // The flag is cast to int because a uint8_t would be streamed as a character.
    ASSERT_EQ(holder->GetChildCount(), 2) << int(folders);
    const std::uint32_t expected[2] = {0x0000AA, 0x00BB00};
    for (int i = 0; i < 2; ++i) {
      std::uint32_t fill = 0;
      holder->ChildAt(i)->GetFillColor(fill);
      EXPECT_EQ(holder->ChildAt(i)->GetKind(), kKindShape);
      EXPECT_EQ(fill, expected[i]) << i;
    }
  }
}

TEST_F(ShapeCopy, ImagesGiveNothingAndFlatteningGivesPolylines) {
  auto* image = new CDW_KoltObjectImage();
  const std::unique_ptr<CDW_KoltObject> ownImage(image);
  std::unique_ptr<CDW_KoltObject> none(Copy({image}));
  // An image has no outline to copy, and with no other source there is no result at all, not an
  // empty group.
  EXPECT_EQ(none, nullptr);

  // The box of 96 units gives a circle with centre 48, 48 and radius 48, the numbers used in the
  // distance check below.
  const double rect[4] = {0, 0, 96, 96};
  auto* circle = new CDW_KoltObjectShape();
  const std::unique_ptr<CDW_KoltObject> ownCircle(circle);
  circle->GetPathList()->AddCircle(rect);
  circle->GetPathList()->UpdateBounds();
  TDW_ShapeCopyOptions flat;
  flat.flatten = 1;
  // The image is passed along again. It adds nothing, so the circle is the only result and comes
  // back as a plain shape.
  std::unique_ptr<CDW_KoltObject> copy(Copy({image, circle}, flat));
  ASSERT_NE(copy, nullptr);
  ASSERT_EQ(copy->GetKind(), kKindShape);
  const CDW_KoltPath* contour = copy->GetPathList()->PathAt(0);
  ASSERT_NE(contour, nullptr);
  for (const CDW_KoltPathNode* node : contour->nodes) EXPECT_FALSE(node->IsHandle());
  // The count is needed besides the distance check: four points on the circle would pass that one
  // too, but would make a square.
  EXPECT_GT(contour->nodes.size(), 20u);
  // Every flattened point lies on the circle.
  for (const CDW_KoltPathNode* node : contour->nodes) EXPECT_NEAR(std::hypot(node->x - 48, node->y - 48), 48, 0.5);
}

class ShapeCopyOnPage : public cliptest::UtilityPageTest {};

TEST_F(ShapeCopyOnPage, ATextOnAPathIsCopiedWithoutChangingThePage) {
  // The first child is the text, the second the path it runs along.
  auto* pair = new CDW_KoltObjectGroupPath();
  pair->AddChild(new TestText("T", {new TestGlyph({{0, 0, 30, 40}}), new TestGlyph({{40, 0, 70, 40}})}));
  pair->AddChild(objutilstest::Shape("guide", {{0, 50, 200, 60}}));
  Add(pair);
  // Taken before the copy, since working out where the glyphs lie on the path must leave no trace
  // on the page.
  const std::string before = Dump();
  CDW_KoltObjectUtilsShapeCopy copier;
  copier.AddObject(pair, 0);
  std::unique_ptr<CDW_KoltObject> copy(copier.Run(TDW_ShapeCopyOptions()));
  // Compared right after the run, while the copy still exists.
  EXPECT_EQ(Dump(), before);
  ASSERT_NE(copy, nullptr);
  // The glyph outlines, as the text's group.
  ASSERT_EQ(copy->GetChildCount(), 2);
  EXPECT_EQ(copy->ChildAt(0)->GetKind(), kKindShape);
  // The pair is still the page's sole top object and the same pointer, so it was neither replaced
  // nor joined by helper objects.
  EXPECT_EQ(TopCount(), 1);
  EXPECT_EQ(Top(0), pair);
}

// ---- stencil bridges --------------------------------------------------------------------------

class StencilBridge : public cliptest::UtilityPageTest {
 protected:
  // One bridge over the selection as the bridge tool lays it: the count, with the step kept only
  // when something changed.
  std::int32_t Lay(CDW_PointD a, CDW_PointD b, double width, bool cutMode) {
    CDW_UndoManager_Kolt* manager = document_->GetUndoManager();
    ResetChangeCounter();
    CDW_UndoAction_Kolt* step = manager->NewStep(document_.get(), "Bridge", 0);
    // Opened before Apply, because the snapshot has to hold the page as it was without the bridge.
    step->BeginPageSnapshot(1);
    Bridge bridge;
    // Copied, because the selection is cleared before the bridge is laid.
    const std::vector<CDW_KoltObject*> selected = page_->GetSelection().objects;
    bridge.AddObjects(selected, 0);
    // Cleared before Apply and not after it: join mode selects the union it makes, and that
    // selection has to last.
    page_->ClearSelection();
    const std::int32_t count = bridge.Apply(page_, a, b, width, cutMode);
    // Without a change the step is thrown away and does not reach the manager, so a bridge that
    // hits nothing leaves no empty undo entry.
    if (count <= 0) {
      delete step;
      return count;
    }
    step->EndPageSnapshot(1);
    manager->AddStep(step);
    return count;
  }
  // Adds the top-level objects alone; members of a group are reached through the group.
  void SelectAll() {
    for (CDW_KoltObject* object : page_->GetRoot()->GetChildren()) page_->GetSelection().Add(object, false, true);
  }
  Geos geos_;
};

TEST_F(StencilBridge, CutModeSplitsASquareByTheStripAndUndoesExactly) {
  // The strip runs at y 1.5 from x 0.5 to 2.5. It misses this square, which ends at 0.5, and the
  // one at 3, so just the middle one is cut.
  Add(Square(0, 0, 0.5));
  CDW_KoltObjectShape* square = Add(Square(1, 1, 1, 0x3366CC));
  Add(Square(3, 3, 0.5));
  SelectAll();
  // The rings are read now because the square is replaced by the cut, and the pointer must not be
  // used afterwards.
  const std::vector<Ring> squareRings = cliptest::ClosedRingsOf(*square);
  const std::string before = Dump();
  ASSERT_EQ(Lay({0.5, 1.5}, {2.5, 1.5}, 0.1, true), 1);
  ASSERT_EQ(TopCount(), 3);
  // The result takes the place of the square it replaces, between the two untouched ones, so the
  // stacking order is kept.
  const CDW_KoltObject* cut = Top(1);
  ASSERT_EQ(cut->GetKind(), kKindShape);
  ASSERT_EQ(cut->GetPathList()->PathCount(), 2);
  // The order of the two contours is not assumed. After sorting, bottoms[0] is the lower edge of
  // the upper piece and tops[1] the upper edge of the lower piece.
  std::vector<double> tops, bottoms;
  for (const CDW_KoltPath* contour : cut->GetPathList()->paths) {
    tops.push_back(contour->curveBounds[1]);
    bottoms.push_back(contour->curveBounds[3]);
  }
  std::sort(tops.begin(), tops.end());
  std::sort(bottoms.begin(), bottoms.end());
  // The upper piece ends at 1.45 inches, or 139.2 units, and the lower one starts at 1.55 inches,
  // or 148.8 units: the gap is the strip's width of 9.6.
  EXPECT_NEAR(tops[1] - bottoms[0], 9.6, 0.05);
  std::uint32_t fill = 0, stroke = 0;
  cut->GetFillColor(fill);
  cut->GetStrokeColor(stroke);
  EXPECT_EQ(fill, 0x3366CCu);
  EXPECT_EQ(stroke, 0x00FF00u);
  // GEOS works out the expected area independently from the saved rings, so the cut is not
  // measured against itself.
  cliptest::ExpectAreaNear(geos_.BooleanArea({StripRing({0.5, 1.5}, {2.5, 1.5}, 0.1)}, squareRings, 2),
                           cliptest::ResultArea(geos_, *cut), "square minus strip");
  ExpectUndoneExactly(before);
}

TEST_F(StencilBridge, BridgesAcrossRingsAndCountersKeepTheSheetInOnePiece) {
  // A ring, and a letter-like outline with a counter (an O made of rectangles).
  Add(Ring2(2, 2, 1, 0.5));
  Add(cliptest::PolygonShape({{{4 * U, 1 * U}, {6 * U, 1 * U}, {6 * U, 3 * U}, {4 * U, 3 * U}},
                              {{4.5 * U, 1.5 * U}, {5.5 * U, 1.5 * U}, {5.5 * U, 2.5 * U}, {4.5 * U, 2.5 * U}}}));
  // Three pieces before the bridge: the surroundings, the island in the ring and the island in the
  // O.
  EXPECT_EQ(SheetPieces(geos_, TopObjects(page_), 0, 0, 7, 4), 3);
  SelectAll();
  // One bridge across both designs, through both islands.
  ASSERT_EQ(Lay({0.5, 2}, {6.5, 2}, 0.2, true), 2);
  // The strip opens both walls on both sides, so the two islands are now joined to the
  // surroundings.
  EXPECT_EQ(SheetPieces(geos_, TopObjects(page_), 0, 0, 7, 4), 1);
  // The cut pieces lost exactly the strip's share of their areas.
  double area = 0;
  for (const CDW_KoltObject* object : TopObjects(page_)) area += cliptest::ResultArea(geos_, *object);
  // Each design loses two stretches of its wall, 0.5 in long and 0.2 in wide.
  const double ring = M_PI * (1 - 0.25) * U * U;
  // In square inches the ring has about 2.356 and the O has 4 - 1 = 3. Four wall crossings take 4
  // * 0.5 * 0.2 = 0.4, which leaves about 4.956. The tolerance of half a percent allows for the
  // ring's curved edges, where the lost stretches are not exact rectangles.
  EXPECT_NEAR(area, ring + 3 * U * U - 4 * 0.5 * 0.2 * U * U, 0.005 * area);
}

TEST_F(StencilBridge, JoinModeUnitesEveryTouchedObjectWithTheStrip) {
  CDW_KoltObjectShape* a = Add(Square(1, 1, 1, 0x112233));
  CDW_KoltObjectShape* b = Add(Square(3, 1, 1, 0x445566));
  // This square starts at y 4, well below the strip, and must stay out of the union.
  Add(Square(1, 4, 1));
  const std::vector<Ring> ra = cliptest::ClosedRingsOf(*a), rb = cliptest::ClosedRingsOf(*b);
  SelectAll();
  const std::string before = Dump();
  // The count is the number of objects touched, not the number of results: two squares go in and
  // one union comes out.
  ASSERT_EQ(Lay({0.5, 1.5}, {4.5, 1.5}, 0.1, false), 2);
  ASSERT_EQ(TopCount(), 2);
  // The untouched square is now at index 0 and the union above it.
  const CDW_KoltObject* united = Top(1);
  EXPECT_TRUE(page_->GetSelection().Contains(united));
  // Lay has cleared the selection, so the one selected object is the union that join mode selected
  // itself.
  EXPECT_EQ(page_->GetSelection().Count(), 1);
  std::uint32_t fill = 0;
  united->GetFillColor(fill);
  // The union takes the look of the first of the touched objects.
  EXPECT_EQ(fill, 0x112233u);
  const double expected = geos_.UnionArea({ra, rb, {StripRing({0.5, 1.5}, {4.5, 1.5}, 0.1)}});
  cliptest::ExpectAreaNear(expected, cliptest::ResultArea(geos_, *united), "union");
  // One outline: the two squares are joined by the strip.
  EXPECT_EQ(united->GetPathList()->PathCount(), 1);
  ExpectUndoneExactly(before);
}

TEST_F(StencilBridge, HiddenLockedAndUntouchedObjectsAreLeftAlone) {
  struct Case {
    const char* name;
    bool hidden, locked, cutMode;
  };
  const Case cases[] = {{"hidden, cut", true, false, true},
                        {"locked, cut", false, true, true},
                        {"hidden, join", true, false, false},
                        {"locked, join", false, true, false}};
  for (const Case& c : cases) {
    // All cases share one page. The selection is emptied first, so that it does not refer to the
    // objects removed next.
    page_->ClearSelection();
    page_->GetRoot()->RemoveAllChildren(true);
    CDW_KoltObjectShape* square = Add(Square(1, 1, 1));
    square->SetVisible(!c.hidden);
    square->SetLocked(c.locked);
    // A text whose glyphs the strip misses, inside a group that it crosses.
    auto* text = new TestText("far", {new TestGlyph({{1 * U, 3 * U, 1.2 * U, 3.4 * U}})});
    // The group's bounds reach from x 1 to 4 and y 1 to 3.4, so the strip at y 1.5 crosses them.
    // Its members are both missed: the glyph starts at y 3, and the square at x 3 while the strip
    // ends at 2.5. A hit on the bounds alone must not count.
    Add(objutilstest::Group("g", {text, Square(3, 1, 1)}));
    const std::string before = Dump();
    SelectAll();
    EXPECT_EQ(Lay({0.5, 1.5}, {2.5, 1.5}, 0.1, c.cutMode), 0) << c.name;
    // The exact dump also shows that the untouched text was not converted to shapes.
    EXPECT_EQ(Dump(), before) << c.name;
    EXPECT_EQ(document_->GetUndoManager()->GetStepCount(), 0) << c.name;
  }
}

TEST_F(StencilBridge, ATextIsConvertedOnlyWhenAGlyphIsTouched) {
  auto* first = new TestGlyph({{1 * U, 1 * U, 1.4 * U, 2 * U}});
  auto* second = new TestGlyph({{1.5 * U, 1 * U, 1.9 * U, 2 * U}});
  auto* third = new TestGlyph({{2 * U, 1 * U, 2.4 * U, 2 * U}});
  // The glyphs cover x 1 to 1.4, 1.5 to 1.9 and 2 to 2.4. A strip 0.1 wide at x 1.2 covers 1.15 to
  // 1.25 and so lies within the first.
  Add(new TestText("ABC", {first, second, third}));
  SelectAll();
  // A vertical bridge through the first letter only.
  ASSERT_EQ(Lay({1.2, 0.5}, {1.2, 2.5}, 0.1, true), 1);
  ASSERT_EQ(TopCount(), 1);
  // One touched glyph converts the whole text: a group takes its place, with one shape for each of
  // the three glyphs.
  const CDW_KoltObject* group = Top(0);
  EXPECT_EQ(group->GetKind(), kKindGroup);
  ASSERT_EQ(group->GetChildCount(), 3);
  // The strip runs from y 0.5 to 2.5, past both ends of the letter, and so splits it into an upper
  // and a lower contour.
  EXPECT_EQ(group->ChildAt(0)->GetPathList()->PathCount(), 2);
  for (int i = 1; i < 3; ++i) {
    EXPECT_EQ(group->ChildAt(i)->GetKind(), kKindShape);
    EXPECT_EQ(group->ChildAt(i)->GetPathList()->PathCount(), 1);
  }

  // Join mode: the touched letter goes into the union, the others stay as outlines.
  page_->GetRoot()->RemoveAllChildren(true);
  Add(new TestText("AB", {new TestGlyph({{1 * U, 1 * U, 1.4 * U, 2 * U}}),
                          new TestGlyph({{1.5 * U, 1 * U, 1.9 * U, 2 * U}})}));
  SelectAll();
  ASSERT_EQ(Lay({1.2, 0.5}, {1.2, 2.5}, 0.1, false), 1);
  ASSERT_EQ(TopCount(), 2);
  // The touched letter has left the group for the union, so one of the two outlines remains here.
  EXPECT_EQ(Top(0)->GetChildCount(), 1);
  EXPECT_EQ(Top(1)->GetKind(), kKindShape);
}

TEST_F(StencilBridge, APointBridgeReplacesWhatLiesUnderItAndHostileLinesDoNothing) {
  Add(Square(1, 1, 1));
  SelectAll();
  // Measured before the bridge, since the object at index 0 is a different one afterwards.
  const double area = cliptest::ResultArea(geos_, *Top(0));
  // A line of no length removes no area, yet the square under it counts as touched and is
  // replaced.
  ASSERT_EQ(Lay({1.5, 1.5}, {1.5, 1.5}, 0.1, true), 1);
  cliptest::ExpectAreaNear(area, cliptest::ResultArea(geos_, *Top(0)), "point bridge");

  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  struct Case {
    CDW_PointD a, b;
    double width;
  };
  // NaN needs cases of its own: comparisons with it are false, so a test such as width < 0 would
  // let it through. An infinite end point has no finite length or direction to build a strip from.
  const Case cases[] = {{{nan, 1.5}, {2.5, 1.5}, 0.1}, {{0.5, 1.5}, {inf, 1.5}, 0.1},
                        {{0.5, 1.5}, {2.5, 1.5}, -1},  {{0.5, 1.5}, {2.5, 1.5}, nan}};
  for (const Case& c : cases) {
    const std::string before = Dump();
    // Selected anew in each round, because Lay empties the selection even when it changes nothing.
    SelectAll();
    EXPECT_EQ(Lay(c.a, c.b, c.width, true), 0);
    EXPECT_EQ(Dump(), before);
  }
  // A null page is tried on the bridge directly, as Lay needs a real page for its step and
  // selection.
  Bridge bridge;
  bridge.AddObject(Top(0), 0);
  EXPECT_EQ(bridge.Apply(nullptr, {0.5, 1.5}, {2.5, 1.5}, 0.1, true), 0);
}

TEST_F(StencilBridge, FurtherBridgesWorkOnTheReplacedObjects) {
  Add(Ring2(2, 2, 1, 0.5));
  SelectAll();
  // One Bridge object is used for both lines instead of Lay, which makes a new one per call. After
  // the first Apply the ring it was given has been replaced, so the second has to work on the
  // replacement.
  Bridge bridge;
  bridge.AddObjects(page_->GetSelection().objects, 0);
  page_->ClearSelection();
  EXPECT_EQ(bridge.Apply(page_, {0.5, 2}, {3.5, 2}, 0.1, true), 1);
  // The first strip leaves two halves, and this one crosses both. The count is still 1, because
  // the halves are contours of a single shape.
  EXPECT_EQ(bridge.Apply(page_, {2, 0.5}, {2, 3.5}, 0.1, true), 1);
  ASSERT_EQ(TopCount(), 1);
  // Four quarters of the ring, the island held by both bridges.
  EXPECT_EQ(Top(0)->GetPathList()->PathCount(), 4);
  // The island is cut into four as well, but nothing closes it off any more, so the sheet is one
  // piece.
  EXPECT_EQ(SheetPieces(geos_, TopObjects(page_), 0, 0, 4, 4), 1);

  // Join mode: the union of the first bridge (selected on the page) joins the next one.
  page_->GetRoot()->RemoveAllChildren(true);
  for (double x : {1.0, 3.0, 5.0}) Add(Square(x, 1, 1));
  Bridge joiner;
  // All three squares are handed over at once; the one at x 5 waits untouched until the second
  // line reaches it.
  joiner.AddObjects(page_->GetRoot()->GetChildren(), 0);
  EXPECT_EQ(joiner.Apply(page_, {1.5, 1.5}, {3.5, 1.5}, 0.1, false), 2);
  // The two objects touched are the union of the first two squares and the third square. The line
  // starts at x 3.5, inside that union, so the first result has to be known to the bridge.
  EXPECT_EQ(joiner.Apply(page_, {3.5, 1.5}, {5.5, 1.5}, 0.1, false), 2);
  ASSERT_EQ(TopCount(), 1);
  EXPECT_EQ(Top(0)->GetPathList()->PathCount(), 1);
  EXPECT_TRUE(page_->GetSelection().Contains(Top(0)));
  // The first union was selected too. With a count of 1, it must have left the selection when the
  // second union replaced it.
  EXPECT_EQ(page_->GetSelection().Count(), 1);
}

}  // namespace stenciltest

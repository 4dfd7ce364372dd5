// Path guides and group paths.
#include <gtest/gtest.h>

#include "base/TDW_Matrix3x3.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectGroupPath.h"
#include "document/CDW_KoltObjectPath.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "document/TDW_KoltPageTextServices.h"
#include "geometry/CDW_KoltPath.h"

namespace {

// A stand-in for a text object: the text library is not part of these tests.
class FakeText : public CDW_KoltObjectGroup {
 public:
  // The kind is all that sets this apart from a plain group, so GetTextChild has to recognise it
  // by that; the group base lets it hold children.
  FakeText() { kind_ = kKindText; }
};

// An open polyline (0,0) (100,0) (100,100) (200,100): three segments, 300 units long.
CDW_KoltObjectShape* Staircase() {
  // Returns a raw pointer the caller owns. The tests put it in a unique_ptr declared before the
  // guide, so it outlives the guide that points back to it through GetGuideSource.
  auto* shape = new CDW_KoltObjectShape();
  CDW_KoltPathList* list = shape->GetPathList();
  list->MoveTo(0, 0, 0);
  list->LineTo(100, 0);
  list->LineTo(100, 100);
  list->LineTo(200, 100);
  list->EndPath(0);
  return shape;
}

// The corners go in as left, top, right, bottom. The result ends up in a unique_ptr or in
// AddChild, and the tests never delete it by hand.
CDW_KoltObjectShape* Square(double x, double y, double edge) {
  auto* shape = new CDW_KoltObjectShape();
  const double rect[4] = {x, y, x + edge, y + edge};
  shape->GetPathList()->AddRect(rect);
  return shape;
}

}  // namespace

TEST(PathObjectTest, GuideOverrides) {
  CDW_KoltObjectPath guide;
  EXPECT_EQ(guide.GetKind(), kKindPath);
  EXPECT_FALSE(guide.CanBeCut());
  // The three setters answer true even for null settings.
  EXPECT_TRUE(guide.SetLatticeSettings(nullptr, true));
  EXPECT_TRUE(guide.SetRhinestoneSettings(nullptr, true));
  EXPECT_TRUE(guide.SetPatternFill(nullptr));
  // The new object belongs to the caller, hence the delete below.
  CDW_KoltObject* same = guide.NewSameKind();
  EXPECT_EQ(same->GetKind(), kKindPath);
  delete same;
}

TEST(PathObjectTest, BuildFromObjectNeedsExactlyOneContour) {
  std::unique_ptr<CDW_KoltObjectShape> staircase(Staircase());
  CDW_KoltObjectPath guide;
  EXPECT_FALSE(guide.BuildFromObject(nullptr));
  ASSERT_TRUE(guide.BuildFromObject(staircase.get()));
  EXPECT_EQ(guide.GetGuideSource(), staircase.get());
  ASSERT_EQ(guide.GetPathList()->PathCount(), 1);
  // Four nodes: the MoveTo point plus the ends of three LineTo calls.
  EXPECT_EQ(guide.GetPathList()->PathAt(0)->NodeCount(), 4);
  EXPECT_EQ(guide.GetBounds().right, 200);

  std::unique_ptr<CDW_KoltObjectShape> two(Square(0, 0, 10));
  const double second[4] = {20, 20, 30, 30};
  // A second rectangle makes two contours, so the build is refused.
  two->GetPathList()->AddRect(second);
  EXPECT_FALSE(guide.BuildFromObject(two.get()));
  // A refused build also empties the guide; the staircase from the earlier success is not kept.
  EXPECT_EQ(guide.GetPathList()->PathCount(), 0);
}

TEST(PathObjectTest, LengthToPoint) {
  std::unique_ptr<CDW_KoltObjectShape> staircase(Staircase());
  CDW_KoltObjectPath guide;
  // Starts at -1 so the check below proves that a failed call still writes 0.
  double length = -1;
  EXPECT_FALSE(guide.LengthToPoint(0, 0, length));
  EXPECT_EQ(length, 0);
  ASSERT_TRUE(guide.BuildFromObject(staircase.get()));
  struct Case {
    double x, y;  // internal units
    bool onGuide;
    double length;
  };
  // The length runs along the line to the foot of the perpendicular: (103, 40) projects to (100,
  // 40), giving 100 + 40 = 140. A distance of 3 units counts as on the guide, 5 does not.
  const Case cases[] = {
      {103, 40, true, 140},   // 3 units right of the second segment
      {50, 5, false, 300},    // 5 units from everything: the whole length
      {150, 98, true, 250},   // just above the third segment
      {-2, 0, true, 0},       // before the start: the foot is the start point
  };
  for (const Case& c : cases) {
    // The point is passed in inches, 96 units each, while the length comes back in units.
    EXPECT_EQ(guide.LengthToPoint(c.x / 96, c.y / 96, length), c.onGuide) << c.x << "," << c.y;
    EXPECT_NEAR(length, c.length, 1e-3) << c.x << "," << c.y;
  }
}

TEST(PathObjectTest, PointAtLength) {
  std::unique_ptr<CDW_KoltObjectShape> staircase(Staircase());
  CDW_KoltObjectPath guide;
  CDW_PointD point, next;
  EXPECT_FALSE(guide.PointAtLength(10, point, next));
  ASSERT_TRUE(guide.BuildFromObject(staircase.get()));
  struct Case {
    double d;
    CDW_PointD point, next;
  };
  // For 150, the first segment uses up 100 and 50 remain on the second, giving (100, 50) with
  // (100, 100) as the next node. A length of exactly 300 is treated like one past the end, so
  // point and next never coincide.
  const Case cases[] = {
      {0, {0, 0}, {100, 0}},
      {150, {100, 50}, {100, 100}},
      {1000, {199, 100}, {200, 100}},  // past the end: 1 unit before the last node
      {300, {199, 100}, {200, 100}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(guide.PointAtLength(c.d, point, next)) << c.d;
    EXPECT_NEAR(point.x, c.point.x, 1e-9) << c.d;
    EXPECT_NEAR(point.y, c.point.y, 1e-9) << c.d;
    // The next point is a node taken as it is, so it compares exactly, unlike the interpolated
    // point.
    EXPECT_EQ(next, c.next) << c.d;
  }
}

TEST(PathObjectTest, BuildGuideForKeepsOrRecreates) {
  std::unique_ptr<CDW_KoltObjectShape> shape(Square(0, 0, 10));
  ASSERT_TRUE(CDW_KoltObjectPath::BuildGuideFor(*shape, false));
  CDW_KoltObjectPath* first = CDW_KoltObjectPath::GuideOf(*shape);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(CDW_KoltObjectPath::BuildGuideFor(*shape, false));
  // The same pointer shows that false keeps an existing guide.
  EXPECT_EQ(CDW_KoltObjectPath::GuideOf(*shape), first);
  EXPECT_TRUE(CDW_KoltObjectPath::BuildGuideFor(*shape, true));
  // Not compared with first: a recreated guide may land at the same address.
  EXPECT_NE(CDW_KoltObjectPath::GuideOf(*shape), nullptr);

  std::unique_ptr<CDW_KoltObjectShape> empty(new CDW_KoltObjectShape());
  // Without a contour there is nothing to follow, so no guide is left on the shape.
  EXPECT_FALSE(CDW_KoltObjectPath::BuildGuideFor(*empty, true));
  EXPECT_EQ(CDW_KoltObjectPath::GuideOf(*empty), nullptr);
}

TEST(PathObjectTest, GroupPathChildren) {
  CDW_KoltObjectGroupPath pair;
  EXPECT_EQ(pair.GetKind(), kKindGroupPath);
  EXPECT_TRUE(pair.IsGroup());
  EXPECT_EQ(pair.GetPathChild(), nullptr);
  auto* text = new FakeText();
  auto* path = Square(0, 0, 10);
  // The text goes in before the path, so the lookups cannot depend on child order.
  pair.AddChild(text);
  pair.AddChild(path);
  EXPECT_EQ(pair.GetPathChild(), path);
  EXPECT_EQ(pair.GetTextChild(), text);
}

TEST(PathObjectTest, CloneOfANonPairGivesNothing) {
  CDW_KoltObjectGroupPath pair;
  pair.AddChild(Square(0, 0, 10));
  pair.AddChild(Square(20, 0, 10));
  // Two shapes and no text do not form a pair, so both calls refuse.
  EXPECT_EQ(pair.Clone(kCloneGeometry, 0xffff), nullptr);
  EXPECT_FALSE(pair.SetStartLength(5));
}

TEST(PathObjectTest, TransformWithStoreLeavesTheTextMatrixAtIdentity) {
  CDW_KoltObjectGroupPath pair;
  auto* path = Square(0, 0, 10);
  auto* text = new FakeText();
  text->AddChild(Square(0, 0, 5));
  pair.AddChild(path);
  pair.AddChild(text);
  TDW_Matrix3x3 shift;
  // The translation sits in the last row: 30 units to the right.
  shift.Set(1, 0, 0, 0, 1, 0, 30, 0, 1);
  pair.Transform(shift, kTransformStore);
  EXPECT_TRUE(text->GetObjectMatrix().IsIdentity());
  EXPECT_TRUE(pair.GetObjectMatrix().IsIdentity());
  // The shift went into the path's geometry, moving its left edge from 0 to 30, instead of staying
  // in a matrix.
  EXPECT_EQ(path->GetBounds().left, 30);
}

TEST(PathObjectTest, SetStartLengthGoesToTheText) {
  // Static, so that the lambdas can write them without a capture.
  static double given = 0;
  static int restored = 0;
  TDW_TextServices services;
  services.isPathReady = [](CDW_KoltObject*, double length) {
    given = length;
    return length >= 0;
  };
  services.restoreGlyphChildren = [](CDW_KoltObject*) { ++restored; };
  SetTextServices(services);
  CDW_KoltObjectGroupPath pair;
  auto* path = Square(0, 0, 10);
  pair.AddChild(path);
  pair.AddChild(new FakeText());
  EXPECT_TRUE(pair.SetStartLength(-1));  // the text refuses; the group still answers true
  EXPECT_EQ(given, -1);
  EXPECT_EQ(restored, 1);
  // Nothing built a guide earlier in this test, so SetStartLength must have made it.
  EXPECT_NE(CDW_KoltObjectPath::GuideOf(*path), nullptr);
  // Puts back default services, so later tests do not call these lambdas.
  SetTextServices(TDW_TextServices());
}

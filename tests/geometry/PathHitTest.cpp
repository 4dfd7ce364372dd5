#include <cmath>

#include <gtest/gtest.h>

#include "geometry/CDW_KoltPathList.h"
#include "tests/geometry/ContourTestSupport.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/TDW_PathHit.h"

namespace {

constexpr double kInch = 96.0;


// Ring: a 100 square with a 60 square hole, and a circle island in the hole.
struct Ring : ::testing::Test {
  CDW_KoltPathList list;
  void SetUp() override {
    kolt::test::AddSquare(list, 0, 0, 100);
    kolt::test::AddSquare(list, 20, 20, 60);
    const double island[4] = {40, 40, 60, 60};
    list.AddCircle(island);
  }
};

TEST_F(Ring, OutlineHitsUnderEvenOddAndNonZeroFlags) {
  struct Case {
    const char* name;
    double x, y;
    bool evenOdd;   // every contour counts
    bool skipInner; // holes ignored
  };
  const Case cases[] = {
      {"in the frame", 10, 50, true, true},
      {"in the hole", 30, 50, false, true},
      {"on the island", 50, 50, true, true},
      {"island corner outside the circle", 41, 41, false, true},
      {"outside", 150, 50, false, false},
      {"on the outer edge", 100, 50, false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(list.HitTestOutline(c.x, c.y, 0), c.evenOdd) << c.name;
    EXPECT_EQ(list.HitTestOutline(c.x, c.y, 1), c.skipInner) << c.name;
  }
}

TEST(PathHit, OpenContourUsesStrokeTolerance) {
  CDW_KoltPathList list;
  list.MoveTo(0, 0, 0);
  list.LineTo(100, 0);
  list.EndPath(0);
  struct Case {
    double y;
    int flags;
    bool hit;
  };
  for (const Case& c : {Case{3.9, 0, true}, Case{4.1, 0, false}, Case{4.9, 2, true}, Case{5.1, 2, false}})
    EXPECT_EQ(list.HitTestOutline(50, c.y, c.flags), c.hit) << c.y << " " << c.flags;
  TDW_PathHit hit;
  EXPECT_TRUE(list.HitTestAnyPath(50, 2, &hit, 3, 0));
  EXPECT_EQ(hit.end, list.PathAt(0)->NodeAt(1));
  EXPECT_FALSE(list.HitTestAnyPath(50, 20, &hit, 3, 0));
}

TEST_F(Ring, DetailFindsNearestSegmentAcrossContours) {
  TDW_PathHit hit;
  double d = 0;
  EXPECT_TRUE(list.HitTestDetail(22, 50, &hit, 3, 0, &d));
  EXPECT_NEAR(d, 2, 1e-9);
  EXPECT_EQ(hit.start->owner, list.PathAt(1));
  // Not within tolerance: still the nearest, with its distance.
  EXPECT_TRUE(list.HitTestDetail(10, 50, &hit, 3, 0, &d));
  EXPECT_NEAR(d, 10, 1e-9);
  // Skipping inner contours leaves the frame only.
  EXPECT_TRUE(list.HitTestDetail(22, 50, &hit, 3, 1, &d));
  EXPECT_NEAR(d, 22, 1e-9);
  EXPECT_EQ(hit.start->owner, list.PathAt(0));
}

TEST_F(Ring, NodeLookups) {
  std::vector<CDW_KoltPathNode*> nodes;
  // Whole area: the closed contours' first nodes are never taken.
  EXPECT_EQ(list.CollectNodesInRect(-1, -1, 3, 3, nodes, 0), 4 + 4 + 12);
  for (const CDW_KoltPath* p : list.paths)
    for (const CDW_KoltPathNode* n : nodes) EXPECT_NE(n, p->FirstNode());
  nodes.clear();
  EXPECT_EQ(list.CollectNodesInRect(-1, -1, 3, 3, nodes, 0x20 | 4), 3 + 3 + 3);
  nodes.clear();
  EXPECT_EQ(list.CollectNodesInRect(-1, -1, 3, 3, nodes, 0x10), 4);
  // Node under the pointer, in inches.
  CDW_KoltPathNode* corner = list.NodeAtPoint(101 / kInch, 99 / kInch, 0);
  ASSERT_NE(corner, nullptr);
  EXPECT_EQ(corner, list.PathAt(0)->NodeAt(2));
  EXPECT_EQ(list.NodeAtPoint(104 / kInch, 99 / kInch, 0), nullptr);
  corner->selected = 1;
  EXPECT_EQ(list.NodeAtPoint(101 / kInch, 99 / kInch, 2), nullptr);  // editing skips marked nodes
  corner->visible = 0;
  EXPECT_EQ(list.NodeAtPoint(101 / kInch, 99 / kInch, 0), nullptr);
  double d = 0;
  CDW_KoltPathNode* nearest = list.FindNearestNode(23 / kInch, 21 / kInch, 0, &d);
  ASSERT_NE(nearest, nullptr);
  EXPECT_EQ(nearest->owner, list.PathAt(1));
  EXPECT_NEAR(d, std::hypot(3, 1), 1e-9);
  EXPECT_EQ(list.FindNearestNode(500 / kInch, 500 / kInch, 0, &d), nullptr);
}

TEST(PathHit, NearestNodeTieTakesFirstInOrder) {
  CDW_KoltPathList list;
  list.MoveTo(0, 0, 0);
  list.LineTo(4, 0);
  list.LineTo(8, 0);
  list.EndPath(0);
  double d = 0;
  EXPECT_EQ(list.FindNearestNode(2 / kInch, 0, 0, &d), list.PathAt(0)->NodeAt(0));
}

TEST(PathHit, PenDrawingBuildsClosedContour) {
  CDW_KoltPathList list;
  list.BeginDrawnPath(0, 0);
  EXPECT_EQ(list.PathCount(), 1);
  ASSERT_NE(list.currentPath, nullptr);
  // Each press places the rubber band's end and starts the next band from it.
  const CDW_PointD corners[] = {{100, 0}, {100, 100}, {0, 100}};
  for (const CDW_PointD& c : corners) {
    list.DragDrawnPoint(c.x, c.y, false);
    list.DrawTo(c.x, c.y, false);
    EXPECT_FALSE(list.CommitActiveNode(true, true));
  }
  double x = 0, y = 0;
  list.GetActivePoint(&x, &y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 100);
  list.EndDrawnPath(1);
  EXPECT_EQ(list.currentPath, nullptr);
  ASSERT_EQ(list.PathCount(), 1);
  const CDW_KoltPath* p = list.PathAt(0);
  EXPECT_EQ(p->closed, 1);
  EXPECT_EQ(p->activeNode, nullptr);
  EXPECT_EQ(p->AnchorCount(), 4);
  EXPECT_TRUE(list.HitTestOutline(50, 50, 0));
  EXPECT_DOUBLE_EQ(list.pointBounds[2], 100);
}

TEST(PathHit, PenMirrorsHandleAndAutoCloses) {
  for (double reach : {9.9, 10.0}) {
    CDW_KoltPath p(0);
    CDW_KoltPathNode* active = p.BeginPenPath(0, 0);
    EXPECT_EQ(p.NodeCount(), 4);
    EXPECT_EQ(active->selected, 1);
    p.SetPenEndPoint(50, 0, false);
    // Incoming handle at (-10, 0) from the anchor: the next first handle lands at (+10, 0).
    p.NodeAt(2)->x = 40;
    p.AddPenPoint(80, 30, false);
    EXPECT_DOUBLE_EQ(p.NodeAt(4)->x, 60);
    EXPECT_DOUBLE_EQ(p.NodeAt(4)->y, 0);
    p.SetPenEndPoint(reach, reach, false);
    p.AddPenPoint(reach, reach, false);
    EXPECT_EQ(active->selected, 0);
    ASSERT_EQ(p.NodeCount(), 10);
    // Active anchor near the first one closes and finishes the contour (strictly below 10).
    CDW_KoltPathNode* committed = p.CommitActiveNode(true, true);
    if (reach < 10) {
      EXPECT_EQ(committed, nullptr);
      EXPECT_EQ(p.closed, 1);
      EXPECT_EQ(p.NodeCount(), 7);
      EXPECT_EQ(p.LastNode()->x, 0);
      EXPECT_EQ(p.activeNode, nullptr);
    } else {
      EXPECT_EQ(committed, p.NodeAt(6));
      EXPECT_EQ(p.closed, 0);
    }
  }
  // keepCurve false: a cubic with its first handle on the start's x and its second handle on the
  // end's y becomes a line.
  CDW_KoltPath r(0);
  r.BeginPenPath(0, 0);
  r.SetPenEndPoint(50, 0, false);
  r.AddPenPoint(50, 50, false);
  r.SetPenEndPoint(50, 50, false);
  r.AddPenPoint(80, 80, false);
  r.NodeAt(4)->x = 50.5;  // first handle next to the start anchor in x
  r.NodeAt(5)->y = 49.5;  // second handle next to the end in y
  ASSERT_EQ(r.NodeCount(), 10);
  r.CommitActiveNode(false, false);
  EXPECT_EQ(r.NodeCount(), 8);
  EXPECT_EQ(r.NodeAt(3)->next, r.NodeAt(4));
  EXPECT_EQ(r.NodeAt(4)->prev, r.NodeAt(3));
  EXPECT_TRUE(r.NodeAt(4)->IsAnchor());
}

TEST(PathHit, ResumeAndAppendDrawnCurve) {
  CDW_KoltPathList list;
  list.MoveTo(0, 0, 0);
  list.CurveTo(10, 0, 20, 10, 30, 30);
  list.EndPath(0);
  double h1[2], h2[2], end[2];
  ASSERT_TRUE(list.ResumeLastSegment(h1, h2, end));
  EXPECT_EQ(end[0], 30);
  EXPECT_EQ(h1[0], 10);
  EXPECT_EQ(list.PathAt(0)->NodeCount(), 1);
  EXPECT_TRUE(list.AppendDrawnCurve(h1, h2, end));
  EXPECT_EQ(list.PathAt(0)->NodeCount(), 4);
  list.EndDrawnPath(8);
  CDW_KoltPathNode* first = list.PathAt(0)->FirstNode();
  ASSERT_TRUE(list.ResumeAtNode(first, true));
  EXPECT_EQ(list.PathAt(0)->activeNode, first);
  EXPECT_EQ(list.PathAt(0)->NodeAt(3), first);  // reversed so the node ends the contour
  EXPECT_EQ(list.PathAt(0)->NodeCount(), 7);
  EXPECT_TRUE(list.IsActiveNode(first));
  CDW_KoltPath foreign(0);
  foreign.MoveTo(0, 0);
  EXPECT_FALSE(list.ResumeAtNode(foreign.FirstNode(), false));
}

}  // namespace

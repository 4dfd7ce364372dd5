/*
 * Checks a contour list through its whole life: building contours, joining their bounds, marking
 * inner ones, copying, and editing the list as a whole. Each test builds its own lists, and an
 * appended contour belongs to its list unless it was detached or only collected into a reference
 * list. Inner marking is checked against fixed layouts and against a slow comparison of every
 * pair.
 */
#include <memory>
#include <random>

#include <gtest/gtest.h>

#include "geometry/CDW_KoltPathList.h"
#include "tests/geometry/ContourTestSupport.h"
#include "geometry/CDW_KoltPath.h"

namespace {


// Keeps list order, so entry i belongs to PathAt(i). In the expectations below, 0 is ordinary, 1
// is the only contour of a list and 2 is inner.
std::vector<int> Roles(const CDW_KoltPathList& list) {
  std::vector<int> roles;
  for (const CDW_KoltPath* p : list.paths) roles.push_back(p->role);
  return roles;
}

TEST(PathList, BuildersAndEndModes) {
  CDW_KoltPathList list;
  // A curve needs a contour to continue from, so without one both calls leave currentPath null,
  // unlike LineTo.
  list.CurveTo(1, 1, 2, 2, 3, 3);
  list.QuadTo(1, 1, 2, 2);
  EXPECT_EQ(list.currentPath, nullptr);
  list.LineTo(5, 5);  // starts a contour at the point
  ASSERT_NE(list.currentPath, nullptr);
  EXPECT_EQ(list.currentPath->NodeCount(), 1);
  list.LineTo(20, 5);
  // The quad adds three nodes, two handles and an anchor, to the two anchors already there: 2 + 3
  // = 5.
  list.QuadTo(30, 15, 20, 25);
  EXPECT_EQ(list.currentPath->NodeCount(), 5);
  double x = 0, y = 0;
  list.GetStartPoint(&x, &y);
  EXPECT_EQ(x, 5);
  list.GetCurrentPoint(&x, &y);
  EXPECT_EQ(y, 25);
  // The last anchor (20, 25) is far from the start (5, 5), so closing adds a sixth node.
  CDW_KoltPath* contour = list.EndPath(CDW_KoltPathList::kEndClose);
  ASSERT_EQ(list.PathCount(), 1);
  EXPECT_EQ(list.PathAt(0), contour);
  EXPECT_EQ(contour->closed, 1);
  EXPECT_EQ(contour->NodeCount(), 6);
  EXPECT_EQ(contour->ownerList, &list);
  // The contour has already been handed to the list, so there is nothing left to end.
  EXPECT_EQ(list.EndPath(1), nullptr);

  struct Case {
    const char* name;
    double gap;
    int mode;
    bool closed;
  };
  // The gap is the distance between the last point (gap, 0) and the start (0, 0). Mode 0 leaves a
  // contour open even when the two coincide.
  const Case cases[] = {{"ends 0.4 apart close", 0.4, 2, true}, {"ends 0.6 apart stay open", 0.6, 2, false},
                        {"mode 0 appends unchanged", 0.0, 0, false}};
  for (const Case& c : cases) {
    CDW_KoltPathList l;
    l.MoveTo(0, 0, 0);
    l.LineTo(10, 0);
    l.LineTo(10, 10);
    l.LineTo(c.gap, 0);
    CDW_KoltPath* p = l.EndPath(c.mode);
    EXPECT_EQ(p->closed != 0, c.closed) << c.name;
    EXPECT_EQ(l.PathCount(), 1) << c.name;
  }
  // Detach hands the contour over.
  CDW_KoltPathList l;
  kolt::test::AddSquare(l, 0, 0, 10);
  const double before[4] = {l.pointBounds[0], l.pointBounds[1], l.pointBounds[2], l.pointBounds[3]};
  l.MoveTo(50, 50, 0);
  l.LineTo(60, 60);
  // The list neither keeps this contour nor widens its bounds to 60, and the caller must free it.
  std::unique_ptr<CDW_KoltPath> detached(l.EndPath(CDW_KoltPathList::kEndDetach));
  EXPECT_EQ(l.PathCount(), 1);
  EXPECT_EQ(l.pointBounds[2], before[2]);
  EXPECT_EQ(detached->NodeCount(), 2);
}

TEST(PathList, GeneratedShapes) {
  CDW_KoltPathList list;
  const double rect[4] = {0, 0, 100, 40};
  list.AddRect(rect);
  // Radius 30 fits half the width, 50, but not half the height, 20, so it is cut in y only.
  list.AddRoundedRect(rect, 30);
  list.AddCircle(rect);
  list.AddEllipse(rect);
  ASSERT_EQ(list.PathCount(), 4);
  EXPECT_EQ(list.PathAt(0)->NodeCount(), 5);
  EXPECT_EQ(list.PathAt(2)->NodeCount(), 13);
  for (const CDW_KoltPath* p : list.paths) EXPECT_EQ(p->closed, 1);
  // Rounded corners use rx 30 and ry 20: the first anchor sits at (0, 20).
  EXPECT_DOUBLE_EQ(list.PathAt(1)->NodeAt(0)->y, 20);
  EXPECT_DOUBLE_EQ(list.PathAt(1)->NodeAt(3)->x, 30);
  // Circle of radius 50 centred on the rectangle; ellipse radii 50 and 20.
  EXPECT_NEAR(list.PathAt(2)->curveBounds[1], -30, 1e-6);
  EXPECT_NEAR(list.PathAt(3)->curveBounds[1], 0, 1e-6);
  EXPECT_NEAR(list.PathAt(3)->curveBounds[3], 40, 1e-6);
  // The circle spans y from -30 to 70, beyond the other shapes' 0 to 40, so it alone sets the
  // list's vertical bounds.
  EXPECT_NEAR(list.curveBounds[1], -30, 1e-6);
  EXPECT_NEAR(list.curveBounds[3], 70, 1e-6);
  // A closed contour's last anchor repeats its first and is counted once: the rectangle has 5
  // nodes but 4 anchors, the circle 13 nodes (a start plus four cubics of three) and also 4
  // anchors.
  EXPECT_EQ(list.CountAnchors(), 4 + 7 + 4 + 4);  // the rounded end meets its start
  EXPECT_EQ(list.CountNodes(), 5 + 16 + 13 + 13);
}

TEST(PathList, BoundsUnionAndZeroContours) {
  CDW_KoltPathList list;
  auto* zero = new CDW_KoltPath(0);
  zero->MoveTo(0, 0);
  list.AppendPath(zero);  // first contour: its zero bounds become the list's
  EXPECT_EQ(list.pointBounds[2], 0);
  CDW_KoltPathList second;
  kolt::test::AddSquare(second, 10, 10, 5);
  auto* zero2 = new CDW_KoltPath(0);
  zero2->MoveTo(0, 0);
  second.AppendPath(zero2);  // later all-zero bounds do not widen
  EXPECT_EQ(second.pointBounds[0], 10);
  EXPECT_TRUE(second.RemovePath(second.PathAt(1)));
  EXPECT_EQ(second.pointBounds[0], 10);
  second.Translate(5, -5);
  EXPECT_EQ(second.pointBounds[0], 15);
  EXPECT_EQ(second.PathAt(0)->NodeAt(0)->localY, 5);
  CDW_KoltPath stranger(0);
  // Cleared by hand so that a failed removal that marks the roles stale would show.
  second.rolesStale = 0;
  EXPECT_FALSE(second.RemovePath(&stranger));
  EXPECT_EQ(second.rolesStale, 0);
  EXPECT_TRUE(second.RemovePathAt(0));
  // Removing the last contour resets the bounds to zero instead of leaving the old ones.
  EXPECT_EQ(second.pointBounds[2], 0);
  EXPECT_FALSE(second.RemovePathAt(0));
}

TEST(PathList, InnerPathsAndRemoval) {
  CDW_KoltPathList single;
  kolt::test::AddSquare(single, 0, 0, 10);
  single.MarkInnerPaths();
  EXPECT_EQ(Roles(single), std::vector<int>{1});

  CDW_KoltPathList ring;  // frame with a hole, an island in the hole, a square outside
  kolt::test::AddSquare(ring, 0, 0, 100);
  kolt::test::AddSquare(ring, 20, 20, 60);
  kolt::test::AddSquare(ring, 40, 40, 20);
  kolt::test::AddSquare(ring, 200, 0, 10);
  ring.MarkInnerPaths();
  // The island gets 2 like the hole around it: being inside one closed contour is enough, and
  // nesting depth does not alternate the role.
  EXPECT_EQ(Roles(ring), (std::vector<int>{0, 2, 2, 0}));
  EXPECT_EQ(ring.rolesStale, 0);
  ring.RemoveInnerPaths();
  EXPECT_EQ(ring.PathCount(), 2);
  EXPECT_EQ(ring.PathAt(1)->pointBounds[0], 200);

  // An open outer contour contains nothing.
  CDW_KoltPathList open;
  open.MoveTo(0, 0, 0);
  open.LineTo(100, 0);
  open.LineTo(100, 100);
  open.LineTo(0, 100);
  open.EndPath(0);
  kolt::test::AddSquare(open, 40, 40, 10);
  open.MarkInnerPaths();
  EXPECT_EQ(Roles(open), (std::vector<int>{0, 0}));
}

// The marking must give what comparing every ordered pair gives.
TEST(PathList, InnerPathsMatchAllPairsOnRandomLayouts) {
  // The fixed seed gives the same layouts on each run, so a failing round can be repeated.
  std::mt19937 random(11);
  std::uniform_real_distribution<double> pos(0, 400), size(2, 120);
  for (int round = 0; round < 20; ++round) {
    CDW_KoltPathList list;
    for (int i = 0; i < 60; ++i) {
      double x = pos(random), y = pos(random), s = size(random);
      if (i % 3 == 0) {
        const double rect[4] = {x, y, x + s, y + s};
        list.AddCircle(rect);
      } else {
        kolt::test::AddSquare(list, x, y, s);
      }
    }
    list.MarkInnerPaths();
    // Roles are copied out before the pairwise check, which works on clones and so leaves the
    // marked contours out of it.
    std::vector<int> fast = Roles(list);
    std::vector<int> expected(list.PathCount(), 0);
    for (int a = 0; a < list.PathCount(); ++a)
      for (int b = 0; b < list.PathCount(); ++b) {
        if (a == b) continue;
        std::unique_ptr<CDW_KoltPath> copy(list.PathAt(b)->Clone(0));
        if (list.PathAt(a)->ContainsPath(copy.get(), true)) expected[b] = 2;
      }
    EXPECT_EQ(fast, expected) << "round " << round;
  }
}

TEST(PathList, CopiesAndReferenceLists) {
  CDW_KoltPathList source;
  kolt::test::AddSquare(source, 0, 0, 100);
  kolt::test::AddSquare(source, 10, 10, 10);
  CDW_KoltPathList target;
  // The result is 2 although only the outer square is copied, so it must not be read as the number
  // of contours added.
  EXPECT_EQ(target.AppendCopiesOf(&source, CDW_KoltPathList::kCopySkipInner), 2);
  EXPECT_EQ(target.PathCount(), 1);
  EXPECT_EQ(target.AppendCopiesOf(nullptr, 0), 0);
  EXPECT_TRUE(target.AppendCopyOfPathAt(&source, 1, 0));
  EXPECT_FALSE(target.AppendCopyOfPathAt(&source, 5, 0));
  EXPECT_EQ(target.PathCount(), 2);
  {
    // The inner scope destroys the reference list before both owning lists, which shows that it
    // only borrows: one contour from source plus two from target.
    CDW_KoltPathListReference refs;
    source.CollectInto(&refs, 1);  // inner contour skipped
    target.CollectInto(&refs, 0);
    EXPECT_EQ(refs.PathCount(), 3);
    EXPECT_EQ(source.PathAt(0)->referenceList, &refs);
    EXPECT_EQ(source.PathAt(0)->ownerList, &source);
    EXPECT_TRUE(refs.RemovePath(refs.PathAt(0)));
    EXPECT_EQ(source.PathCount(), 2);
  }
  // The reference list is gone; the contours live on in their lists.
  EXPECT_EQ(source.CountNodes(), 10);
  EXPECT_EQ(target.CountNodes(), 10);
}

TEST(PathList, WholeListOperations) {
  CDW_KoltPathList list;
  list.MoveTo(0, 0, 0);
  list.LineTo(10, 0);
  list.LineTo(10, 10);
  list.MoveTo(50, 50, 0);  // the first contour is appended open
  list.LineTo(60, 50);
  list.LineTo(60.2, 60);
  list.LineTo(50.3, 50.2);
  list.EndPath(0);
  EXPECT_TRUE(list.HasSegments());
  // Only the second contour closes here: its ends are about 0.36 apart, while the first runs from
  // (0, 0) to (10, 10) and is left for CloseOpenPaths.
  EXPECT_EQ(list.CloseWhereEndsMeet(), 1);
  EXPECT_EQ(list.CloseOpenPaths(), 1);
  EXPECT_EQ(list.ReversePaths(), 2);
  TDW_Matrix3x3 m;
  m.SetAffine(2, 0, 0, 2, 0, 0);
  list.TransformSavedPoints(m);
  // The rightmost point, 60.2, doubles to 120.4.
  EXPECT_DOUBLE_EQ(list.pointBounds[2], 120.4);
  list.SaveNodePositions();
  list.RebaseFromSavedPoints(10, 0, 10, 0, false);
  EXPECT_DOUBLE_EQ(list.pointBounds[0], -10);
  list.FlattenPaths(5, 1, false);
  EXPECT_TRUE(list.SmoothPaths());
  list.RecomputeAllBounds();
  // Flattening and smoothing replace the original segments, so the left bound is only expected
  // near -10.
  EXPECT_NEAR(list.curveBounds[0], -10, 0.5);
  list.SetFirstPathMark(1);
  EXPECT_EQ(list.PathAt(0)->tailMarkFlags, 1);
  list.Clear();
  EXPECT_EQ(list.PathCount(), 0);
  EXPECT_EQ(list.rolesStale, 1);
  EXPECT_EQ(list.curveBounds[2], 0);
}

TEST(PathList, LeadingHandlesAreDroppedOnAppend) {
  CDW_KoltPathList list;
  auto* p = new CDW_KoltPath(0);
  p->AppendNode(new CDW_KoltPathNode(1, 1, CDW_KoltPathNode::kHandle, 0));
  p->AppendNode(new CDW_KoltPathNode(2, 2, CDW_KoltPathNode::kAnchor, 0));
  // The list keeps the same object, so p stays valid after the append; the handle is gone and the
  // anchor at (2, 2) comes first.
  list.AppendPath(p);
  EXPECT_EQ(p->NodeCount(), 1);
  EXPECT_EQ(p->FirstNode()->prev, nullptr);
}

}  // namespace

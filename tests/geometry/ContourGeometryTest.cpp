/*
 * Exercises whole contours: flattening into chords, containment and overlap, nearest-point and
 * stroke queries, and refitting dense points with curves. Shapes come from the path builders or
 * from MakeCircle and MakeRect, and Owned deletes the raw pointers that these and the cloning or
 * flattening calls return. Expected values are exact circle measures or distances worked out by
 * hand. Some calls change their contours: Flatten works in place, and ContainsPath marks the path
 * it is given.
 */
#include <memory>

#include <gtest/gtest.h>

#include "geometry/CDW_KoltPath.h"
#include "tests/geometry/ContourTestSupport.h"

using kolt::test::MakeCircle;
using kolt::test::MakeRect;
using kolt::test::SignedArea;

namespace {

using Owned = std::unique_ptr<CDW_KoltPath>;

// A rounded "D": a line and one bulging cubic, closed.
Owned MakeBulge() {
  // The handles stand at x = 80 but the curve peaks at x = 60, halfway down. Close adds the
  // straight side along x = 0.
  Owned p(new CDW_KoltPath(0));
  p->MoveTo(0, 0);
  p->CurveTo(80, 0, 80, 100, 0, 100);
  p->Close();
  return p;
}

TEST(ContourGeometry, FlattenKeepsShortSegmentsRules) {
  CDW_KoltPath p(0);
  p.MoveTo(0, 0);
  p.LineTo(0.3, 0.2);  // shorter than 0.5 in both axes: no point, no length
  p.LineTo(10, 0);
  std::vector<CDW_PointD> line;
  const double length = p.FlattenToList(5, 1, false, line);
  ASSERT_EQ(line.size(), 2u);
  // Measuring from the skipped point would give about 9.70 instead.
  EXPECT_DOUBLE_EQ(length, 10);  // measured from the earlier position
  // Line subdivision: a 10 long line at tolerance 3 gives points at 3, 6, 9 and the end.
  line.clear();
  // Spacing is applied before scaling: the points 0, 3, 6, 9 and 10 come out as 0, 6, 12, 18 and
  // 20.
  p.FlattenToList(3, 2, true, line);
  ASSERT_EQ(line.size(), 5u);
  EXPECT_DOUBLE_EQ(line[1].x, 6);  // scaled by 2
  EXPECT_DOUBLE_EQ(line.back().x, 20);
}

TEST(ContourGeometry, ShortCubicStillEndsAtItsAnchor) {
  CDW_KoltPath p(0);
  p.MoveTo(0, 0);
  p.CurveTo(1, 1, 2, 1, 3, 0);  // about 3.5 long, below the tolerance of 5
  p.LineTo(3, 10);
  std::vector<CDW_PointD> line;
  p.FlattenToList(5, 1, false, line);
  // Start, curve anchor and line end. Without the anchor the outline would run from (0, 0)
  // straight to (3, 10) and lose the corner.
  ASSERT_EQ(line.size(), 3u);
  EXPECT_DOUBLE_EQ(line[1].x, 3);
  Owned flat(p.FlattenToPath(5, 1, false));
  ASSERT_EQ(flat->NodeCount(), 3);
  EXPECT_DOUBLE_EQ(flat->NodeAt(1)->x, 3);
  EXPECT_DOUBLE_EQ(flat->NodeAt(1)->y, 0);
  // This variant reads the local points; nothing has been transformed, so they equal the points
  // and the result must match.
  Owned local(p.FlattenLocalToPath(5, 1, false));
  ASSERT_EQ(local->NodeCount(), 3);
  EXPECT_DOUBLE_EQ(local->NodeAt(1)->x, 3);
}

TEST(ContourGeometry, FlattenedAreaAndLengthConverge) {
  Owned circle(MakeCircle(0, 0, 50));
  const double exactArea = M_PI * 2500, exactLength = M_PI * 100;
  EXPECT_NEAR(circle->GetLength(), exactLength, 0.002 * exactLength);
  for (double tolerance : {5.0, 2.0, 0.5}) {
    Owned flat(circle->FlattenToPath(tolerance, 1, false));
    EXPECT_EQ(flat->closed, 1);
    for (const CDW_KoltPathNode* n : flat->nodes) EXPECT_TRUE(n->IsAnchor());
    // Chords cut inside the arc. At tolerance 5 there are about 63 of them, which loses roughly
    // 0.17 % of the area.
    EXPECT_NEAR(std::fabs(SignedArea(*flat)), exactArea, 0.01 * exactArea) << tolerance;
    EXPECT_GT(flat->NodeCount(), exactLength / tolerance - 2) << tolerance;
  }
  // Flatten replaces the contour's own nodes, so it runs on a clone.
  Owned copy(circle->Clone(0));
  copy->Flatten(2, 1, false);
  EXPECT_NEAR(copy->GetLength(), exactLength, 0.01 * exactLength);
}

TEST(ContourGeometry, ContainsPointFollowsTheCurveNotTheHandles) {
  Owned bulge = MakeBulge();
  struct Case {
    const char* name;
    double x, y;
    bool inside;
  };
  // The point (70, 10) is inside the handle polygon, but at y = 10 the curve has only reached x of
  // about 38.
  const Case cases[] = {
      {"middle", 30, 50, true},
      {"between curve and handle polygon", 70, 10, false},
      {"left of the line", -1, 50, false},
      {"below", 30, 101, false},
  };
  for (const Case& c : cases) EXPECT_EQ(bulge->ContainsPoint(c.x, c.y), c.inside) << c.name;
  CDW_KoltPath empty(0);
  EXPECT_FALSE(empty.ContainsPoint(0, 0));
}

TEST(ContourGeometry, ContainsPathSlackAndRoles) {
  Owned outer(MakeRect(0, 0, 100, 100));
  struct Case {
    const char* name;
    Owned inner;
    bool slack;
    bool contained;
  };
  Case cases[] = {
      {"well inside", Owned(MakeRect(10, 10, 20, 20)), false, true},
      {"crossing", Owned(MakeRect(90, 10, 120, 20)), false, false},
      {"outside", Owned(MakeRect(200, 200, 210, 210)), true, false},
      {"circle inside", Owned(MakeCircle(50, 50, 30)), true, true},
  };
  for (Case& c : cases) {
    EXPECT_EQ(outer->ContainsPath(c.inner.get(), c.slack), c.contained) << c.name;
    // A true answer also sets the inner role on the path passed in, so the query has a side effect
    // on its argument.
    EXPECT_EQ(c.inner->role == CDW_KoltPath::kRoleInner, c.contained) << c.name;
  }
  // Slack: an inner box sticking out by 20.9 passes (the points then decide), by 21 fails.
  for (double left : {-20.9, -21.0}) {
    Owned inner(MakeRect(5, 5, 95, 95));
    // Only the stored box moves; the nodes stay at x = 5. The box test alone therefore decides,
    // and recomputing the bounds here would undo the setup.
    inner->curveBounds[0] = left;
    EXPECT_EQ(outer->ContainsPath(inner.get(), true), left > -21) << left;
  }
  Owned wide(MakeRect(-30, 0, 200, 200));
  // The small box does lie within the outline, whose nodes still return to their start; clearing
  // the flag is what makes the answer false.
  wide->closed = 0;
  Owned small(MakeRect(10, 10, 20, 20));
  EXPECT_FALSE(wide->ContainsPath(small.get(), false));
}

TEST(ContourGeometry, OverlapsPath) {
  Owned a(MakeRect(0, 0, 100, 100));
  Owned b(MakeRect(50, 50, 150, 150));
  // Shares the full y range with the first box, so the gap in x has to separate them.
  Owned c(MakeRect(300, 0, 400, 100));
  EXPECT_TRUE(a->OverlapsPath(b.get()));
  EXPECT_FALSE(a->OverlapsPath(c.get()));
}

TEST(ContourGeometry, NearestPointAndStrokeHits) {
  CDW_KoltPath p(0);
  p.MoveTo(0, 0);
  p.LineTo(100, 0);
  p.CurveTo(150, 0, 150, 100, 100, 100);
  TDW_PathHit hit;
  double d = 0;
  struct Case {
    const char* name;
    double x, y;
    int kind;
    double distance;
  };
  // The second point projects before the start and is clamped to (0, 0), a 3-4-5 triangle. The
  // curve's rightmost point is 0.25 * 100 + 0.75 * 150 = 137.5.
  const Case cases[] = {{"above the line", 50, -7, TDW_PathHit::kLine, 7},
                        {"beyond the start", -3, -4, TDW_PathHit::kLine, 5},
                        {"right of the curve", 150, 50, TDW_PathHit::kCubic, 150 - 137.5}};
  for (const Case& c : cases) {
    ASSERT_TRUE(p.FindNearestPoint(c.x, c.y, &hit, 0.1, &d)) << c.name;
    EXPECT_EQ(hit.kind, c.kind) << c.name;
    EXPECT_NEAR(d, c.distance, 1e-3) << c.name;
    EXPECT_NEAR(std::hypot(hit.nearestX - c.x, hit.nearestY - c.y), d, 1e-6) << c.name;
  }
  // Far away: FindNearestPoint still answers with the distance, IsNearStroke does not hit.
  EXPECT_TRUE(p.FindNearestPoint(50, 500, nullptr, 4, &d));
  EXPECT_NEAR(d, std::hypot(50, 400), 1e-6);  // the curve's end anchor
  EXPECT_FALSE(p.IsNearStroke(50, 500, nullptr, 4, 0));
  EXPECT_TRUE(p.IsNearStroke(50, 3, &hit, 4, 0));
  // The hit points at the contour's own nodes, not at copies, so it must not outlive them.
  EXPECT_EQ(hit.start, p.NodeAt(0));
  EXPECT_EQ(hit.end, p.NodeAt(1));
  // Flag 4 ignores the segment ending at the last node (the rubber band).
  EXPECT_TRUE(p.IsNearStroke(137.5, 50, nullptr, 2, 0));
  // The point lies on the curve. With that segment skipped, the nearest remaining place is (100,
  // 0), 62.5 away and far outside the tolerance of 2.
  EXPECT_FALSE(p.IsNearStroke(137.5, 50, nullptr, 2, CDW_KoltPath::kStrokeSkipLastSegment));
  p.role = CDW_KoltPath::kRoleInner;
  EXPECT_FALSE(p.IsNearStroke(50, 3, nullptr, 4, CDW_KoltPath::kStrokeSkipInner));
  CDW_KoltPath lone(0);
  lone.MoveTo(1, 1);
  // A single node forms no segment, so there is nothing to measure to, even at the node itself.
  EXPECT_FALSE(lone.FindNearestPoint(1, 1, nullptr, 4, &d));
}

TEST(ContourGeometry, RefitKeepsShapeWithFewerNodes) {
  Owned circle(MakeCircle(100, 100, 60));
  circle->Flatten(0.5, 1, false);
  // Copies the flattened points into the local points, so that both sets agree before the fit.
  circle->BakeTransform();
  const int denseCount = circle->NodeCount();
  const double area = SignedArea(*circle);
  ASSERT_TRUE(circle->Refit());
  circle->RecomputeBounds();
  // The circumference of 377 at spacing 0.5 gives around 750 nodes to reduce.
  EXPECT_LT(circle->NodeCount(), denseCount / 4);
  // The area is compared with its sign, so the fit must also keep the direction of travel.
  EXPECT_NEAR(SignedArea(*circle), area, 0.01 * std::fabs(area));
  EXPECT_NEAR(circle->curveBounds[0], 40, 0.5);
  EXPECT_NEAR(circle->curveBounds[3], 160, 0.5);
  CDW_KoltPath empty(0);
  EXPECT_FALSE(empty.Refit());
}

}  // namespace

// Elementary graph operations, snapping, direction order, joins and conversion back to a path.
#include <gtest/gtest.h>

#include <cmath>

#include "LivarotGraphTestSupport.h"
#include "geometry/livarot/LivarotPath.h"

namespace {

// Every point's incidence list holds exactly the edges that name it, linked both ways.
void ExpectIncidenceConsistent(const LivarotGraph& g) {
  // Counts how often each edge turns up in the lists of all points. An edge belongs to the list of
  // its start and to that of its end, so the total must be 2.
  std::vector<int> seen(g.EdgeCount(), 0);
  for (int32_t p = 0; p < g.PointCount(); ++p) {
    int in = 0, out = 0, prev = -1;
    for (int32_t e = g.Point(p).firstEdge; e >= 0;) {
      const LivarotGraphEdge& r = g.Edge(e);
      // The walk picks its next link by which end of the edge is p, so an edge that does not touch
      // p would lead it into another point's list. The assertion leaves this helper at once, but
      // not the test that called it.
      ASSERT_TRUE(r.start == p || r.end == p);
      // The back link at this point must name the edge just visited, or -1 at the head of the
      // list.
      EXPECT_EQ(r.start == p ? r.prevAtStart : r.prevAtEnd, prev);
      (r.start == p ? out : in)++;
      seen[e]++;
      prev = e;
      e = r.start == p ? r.nextAtStart : r.nextAtEnd;
    }
    // For a point without edges prev is still -1, so lastEdge must be -1 too.
    EXPECT_EQ(g.Point(p).lastEdge, prev);
    EXPECT_EQ(g.Point(p).incoming, in);
    EXPECT_EQ(g.Point(p).outgoing, out);
  }
  for (int32_t e = 0; e < g.EdgeCount(); ++e) EXPECT_EQ(seen[e], 2) << "edge " << e;
}

TEST(LivarotGraph, NewAndClearedGraphsAreCleanAndEmpty) {
  LivarotGraph g;
  EXPECT_TRUE(g.IsClean());
  EXPECT_EQ(g.PointCount(), 0);
  LivarotTestAddRings(g, {LivarotTestRect(0, 0, 1, 1)});
  EXPECT_FALSE(g.IsClean());
  // The argument reserves room for points and for edges while both counts drop to zero, and the
  // graph counts as clean again.
  EXPECT_TRUE(g.Clear(50));
  EXPECT_TRUE(g.IsClean());
  EXPECT_EQ(g.EdgeCount(), 0);
  EXPECT_GE(g.PointCapacity(), 50);
  EXPECT_GE(g.EdgeCapacity(), 50);
}

TEST(LivarotGraph, RefusedEdgesLeaveTheGraphUnchanged) {
  LivarotGraph g;
  for (int i = 0; i < 4; ++i) g.AppendPoint(i, 0);
  EXPECT_EQ(g.AppendEdge(3, 3), -1);
  EXPECT_EQ(g.AppendEdge(-1, 2), -1);
  EXPECT_EQ(g.AppendEdge(1, 40), -1) << "a point that does not exist";
  EXPECT_EQ(g.EdgeCount(), 0);
  // Points alone do not make a graph raw, and neither do refused edges; it stays clean until an
  // edge is really added.
  EXPECT_TRUE(g.IsClean());
}

TEST(LivarotGraph, RemovingAMiddleEdgeMovesTheLastOne) {
  LivarotGraph g;
  LivarotTestAddRings(g, {LivarotTestRect(0, 0, 1, 1), LivarotTestRect(0, 0, 2, 3)});
  // Copied by value, because the removal below moves this record to another slot.
  const LivarotGraphEdge last = g.Edge(7);
  // The last edge, number 7, is moved into the gap at 2 so that the numbering stays dense. Any
  // edge index kept from before a removal may therefore name a different edge or none.
  g.RemoveEdge(2);
  // An index out of range is ignored, so the count falls by one and not by two.
  g.RemoveEdge(99);
  ASSERT_EQ(g.EdgeCount(), 7);
  EXPECT_EQ(g.Edge(2).start, last.start);
  EXPECT_EQ(g.Edge(2).end, last.end);
  ExpectIncidenceConsistent(g);
}

TEST(LivarotGraph, ReversingTwiceRestoresEveryRecord) {
  LivarotGraph g;
  // The optional records are switched on before the edges are added, so that each new edge has its
  // own entries to fill and check.
  g.UseEdgeSources(true);
  g.UseEdgeGeometry(true);
  g.UseEdgeWindings(true);
  LivarotTestAddRings(g, {LivarotTestRect(0, 0, 4, 2)});
  g.Source(1).tStart = 0.25;
  g.Source(1).tEnd = 0.75;
  g.Windings(1).leftWinding = 3;
  g.Windings(1).rightWinding = 4;
  const LivarotGraphEdge before = g.Edge(1);
  // Reversal has to change all the records together: the ends, the source range and the left and
  // right windings swap, and the weight changes sign. If one were left out, the edge would
  // describe two directions at once.
  g.ReverseEdge(1);
  EXPECT_EQ(g.Edge(1).start, before.end);
  EXPECT_EQ(g.Geometry(1).weight, -1);
  EXPECT_EQ(g.Source(1).tStart, 0.75);
  EXPECT_EQ(g.Windings(1).leftWinding, 4);
  ExpectIncidenceConsistent(g);
  g.ReverseEdge(1);
  EXPECT_EQ(g.Edge(1).start, before.start);
  EXPECT_EQ(g.Edge(1).dx, before.dx);
  EXPECT_EQ(g.Geometry(1).weight, 1);
  EXPECT_EQ(g.Source(1).tStart, 0.25);
  EXPECT_EQ(g.Windings(1).rightWinding, 4);
  ExpectIncidenceConsistent(g);
}

TEST(LivarotGraph, ExchangingPointsAndEdgesKeepsIncidence) {
  LivarotGraph g;
  LivarotTestAddRings(g, {LivarotTestRect(0, 0, 1, 1), {{5, 5}, {6, 5}, {5, 6}}});
  // Only the numbering changes. The edges must be renamed to follow their points, which the
  // incidence check confirms by walking every list again.
  g.ExchangePoints(0, 1);
  EXPECT_EQ(g.Point(0).x, 1);
  ExpectIncidenceConsistent(g);
  g.CyclePoints(2, 4, 6);
  ExpectIncidenceConsistent(g);
  g.ExchangeEdges(0, 5);
  g.ExchangeEdges(1, 2);
  ExpectIncidenceConsistent(g);
  // Renumbering points and edges must not turn an edge round, so each point still has as many
  // edges in as out.
  EXPECT_TRUE(g.IsBalanced(true));
}

TEST(LivarotGraph, DirectionOrderStartsAtNegativeYAndTurnsTowardPositiveX) {
  struct Case {
    double x1, y1, x2, y2;
    int32_t expected;
  };
  // The sign is the reverse of a usual comparison: 1 means that the first direction comes earlier.
  // Length plays no part, so (1,1) and (2,2) compare equal, while (1,-2) comes before (1,-1)
  // because it lies closer to negative y.
  const Case cases[] = {{0, -1, 1, 0, 1}, {1, 0, 0, -1, -1}, {1, 1, 2, 2, 0},
                        {0, 0, 0, -1, 1}, {-1, -1, -1, 1, -1}, {1, -1, 1, -2, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(LivarotGraph::CompareDirections(c.x1, c.y1, c.x2, c.y2), c.expected)
        << c.x1 << "," << c.y1 << " vs " << c.x2 << "," << c.y2;
}

TEST(LivarotGraph, OrderingEdgesAroundAPointFollowsDirections) {
  LivarotGraph g;
  const int32_t c = g.AppendPoint(0, 0);
  const double dirs[][2] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}, {1, 1}};
  for (const auto& d : dirs) g.AppendEdge(c, g.AppendPoint(d[0], d[1]));
  g.OrderEdgesAroundPoints();
  std::vector<int32_t> order;
  // Every edge here starts at c, so following nextAtStart alone covers the list.
  for (int32_t e = g.Point(c).firstEdge; e >= 0; e = g.Edge(e).nextAtStart) order.push_back(e);
  // By direction this is (0,-1), (1,0), (1,1), (0,1), (-1,0), a full turn that begins at negative
  // y.
  EXPECT_EQ(order, (std::vector<int32_t>{3, 2, 4, 1, 0}));
  ExpectIncidenceConsistent(g);
}

TEST(LivarotGraph, SnapRoundsToThirtySecondsHalvesAwayFromZero) {
  // 0.015625 is half of 1/32, an exact tie, and goes up to 1/32; its negative goes down to -1/32.
  // By contrast 1.01 * 32 = 32.32 rounds to 32, which gives 1.0.
  EXPECT_EQ(LivarotGraph::SnapToGrid(0.015625), 0.03125);
  EXPECT_EQ(LivarotGraph::SnapToGrid(-0.015625), -0.03125);
  EXPECT_EQ(LivarotGraph::SnapToGrid(1.01), 1.0);
  EXPECT_EQ(LivarotGraph::SnapToGrid(100.0 + 3.0 / 32), 100.09375);
}

TEST(LivarotGraph, BalanceTests) {
  LivarotGraph chain;
  for (int i = 0; i < 3; ++i) chain.AppendPoint(i, i * i);
  chain.AppendEdge(0, 1);
  chain.AppendEdge(1, 2);
  EXPECT_FALSE(chain.IsBalanced(true));
  LivarotGraph triangle;
  for (int i = 0; i < 3; ++i) triangle.AppendPoint(i, i * i);
  triangle.AppendEdge(0, 1);
  triangle.AppendEdge(2, 1);
  triangle.AppendEdge(2, 0);
  // Point 1 has two edges coming in and point 2 has two going out, so the directions do not
  // balance. Each point still touches two edges, which is enough when directions are ignored.
  EXPECT_FALSE(triangle.IsBalanced(true));
  EXPECT_TRUE(triangle.IsBalanced(false));
}

// ---- joins ----

TEST(LivarotGraph, JoinEdgeCases) {
  struct Case {
    const char* name;
    double px, py, qx, qy;
    int32_t kind;
    double limit;
    bool right;
    int points, edges;
  };
  const double s = std::sqrt(0.5);
  // A right-angle miter adds one tip to the two side points, giving 3 points and 2 edges. In the
  // clipped case the directions turn by 135 degrees and the tip would lie about 2.61 from the
  // corner, past the limit of 1.2, so two clip points replace it and the count is 4 points and 3
  // edges.
  const Case cases[] = {
      {"straight on", 1, 0, 1, 0, LivarotGraph::kJoinMiter, 160, false, 1, 0},
      {"turning back, round", 1, 0, -1, 0, LivarotGraph::kJoinRound, 160, false, 2, 1},
      {"turning back, right", 1, 0, -1, 0, LivarotGraph::kJoinBevel, 160, true, 2, 1},
      {"outer bevel", 1, 0, 0, -1, LivarotGraph::kJoinBevel, 160, false, 2, 1},
      {"outer miter", 1, 0, 0, -1, LivarotGraph::kJoinMiter, 160, false, 3, 2},
      {"outer miter clipped", 1, 0, -s, -s, LivarotGraph::kJoinMiter, 1.2, false, 4, 3},
      {"inner corner", 1, 0, 0, 1, LivarotGraph::kJoinMiter, 160, false, 3, 2},
      {"inner corner right", 1, 0, 0, -1, LivarotGraph::kJoinRound, 160, true, 3, 2},
      {"outer miter right", 1, 0, 0, 1, LivarotGraph::kJoinMiter, 160, true, 3, 2},
  };
  for (const Case& c : cases) {
    LivarotGraph g;
    int32_t a = -1, b = -1;
    if (c.right)
      LivarotGraph::AppendJoinRight(g, 1, c.kind, 0, 0, c.px, c.py, c.qx, c.qy, c.limit, a, b);
    else
      LivarotGraph::AppendJoinLeft(g, 1, c.kind, 0, 0, c.px, c.py, c.qx, c.qy, c.limit, a, b);
    EXPECT_EQ(g.PointCount(), c.points) << c.name;
    EXPECT_EQ(g.EdgeCount(), c.edges) << c.name;
    // Both indices must be set on every branch, even when going straight on makes just one point,
    // since they are how the caller connects the join to its neighbouring edges.
    EXPECT_GE(a, 0) << c.name;
    EXPECT_GE(b, 0) << c.name;
    if (c.qx == -c.px && c.qy == -c.py) {
      // The end of a reversal: one edge of length 2w across.
      const LivarotGraphEdge& e = g.Edge(0);
      EXPECT_NEAR(std::hypot(e.dx, e.dy), 2.0, 1e-12) << c.name;
      // The edge across the end runs from a on the left side but from b on the right side, because
      // the right outline is followed the opposite way.
      EXPECT_EQ(e.start, c.right ? b : a) << c.name;
    }
  }
}

TEST(LivarotGraph, MiterPointAndClipDistances) {
  LivarotGraph g;
  int32_t a, b;
  // A right-angle outer corner on the left: edge going +x, then -y.
  LivarotGraph::AppendJoinLeft(g, 1, LivarotGraph::kJoinMiter, 0, 0, 1, 0, 0, -1, 160, a, b);
  ASSERT_EQ(g.PointCount(), 3);
  // Point 2 is the tip, added after the two side points. At a right angle it lies at the far
  // corner of a unit square, sqrt(2) from the join.
  EXPECT_NEAR(std::hypot(g.Point(2).x, g.Point(2).y), std::sqrt(2.0), 1e-12);
  // A very sharp corner clips at the limit, or at w * gamma when the limit is smaller.
  const double qx = -std::cos(0.2), qy = -std::sin(0.2);
  for (double limit : {3.0, 0.01}) {
    LivarotGraph h;
    LivarotGraph::AppendJoinLeft(h, 1, LivarotGraph::kJoinMiter, 0, 0, 1, 0, qx, qy, limit, a, b);
    ASSERT_EQ(h.PointCount(), 4);
    const double mx = 1 + qx, my = qy;
    const double ml = std::hypot(mx, my);
    const double gamma = (qx * mx + qy * my) / ml;
    // For this turn gamma is sin(0.1), about 0.0998. A limit of 3 is therefore used as given,
    // while 0.01 is raised to 0.0998; the unclipped tip would lie about 10 away, beyond both.
    const double expected = std::max(limit, gamma);
    for (int i : {2, 3}) {
      // Both clip points lie on the line at the clip distance across the bisector's normal.
      const double along = (h.Point(i).x * -my + h.Point(i).y * mx) / ml;
      EXPECT_NEAR(std::fabs(along), expected, 1e-9) << limit;
    }
  }
}

TEST(LivarotGraph, RoundJoinsUseOneArcUpToNinetyDegrees) {
  for (double w : {1.0, 50.0}) {
    LivarotGraph narrow, wide;
    int32_t a, b;
    // The narrow turn is exactly 90 degrees and gets one arc. The wide one below turns about 143
    // degrees and needs two.
    LivarotGraph::AppendJoinLeft(narrow, w, LivarotGraph::kJoinRound, 0, 0, 1, 0, 0, -1, 160, a, b);
    LivarotGraph::AppendJoinLeft(wide, w, LivarotGraph::kJoinRound, 0, 0, 1, 0, -0.8, -0.6, 160, a, b);
    // The quadratic pieces stay within a few percent of the circle of radius w.
    for (LivarotGraph* g : {&narrow, &wide}) {
      for (int32_t i = 0; i < g->PointCount(); ++i) {
        EXPECT_LE(std::hypot(g->Point(i).x, g->Point(i).y), 1.07 * w);
        // Only the points are checked against the circle. The middle of a chord may lie inside it,
        // as it does for the single edge of the narrow join at width 1.
        EXPECT_GE(std::hypot(g->Point(i).x, g->Point(i).y), w - 1e-9);
      }
    }
    if (w == 1.0) {
      EXPECT_EQ(narrow.EdgeCount(), 1) << "a small arc is flat within the tolerance";
      EXPECT_EQ(wide.PointCount(), 3) << "the wide turn is split at V + w n";
    } else {
      // The flatness tolerance does not grow with the width, so the same turn at width 50 strays
      // further from its chord and has to be divided.
      EXPECT_GT(narrow.EdgeCount(), 2);
    }
  }
}

TEST(LivarotGraph, QuadraticArcWithoutDepthOrCurvatureIsOneEdge) {
  LivarotGraph g;
  const int32_t f = g.AppendPoint(0, 0), t = g.AppendPoint(100, 0);
  LivarotGraph::AppendQuadraticArc(g, f, t, 50, 80, 0, 0, 100, 0, 5, 0);
  LivarotGraph::AppendQuadraticArc(g, f, t, 50, 0, 0, 0, 100, 0, 5, 8);
  EXPECT_EQ(g.PointCount(), 2);
  EXPECT_EQ(g.EdgeCount(), 2);
  // The last argument limits how often the arc is halved. Here 3 halvings give 8 pieces and so 7
  // new inner points. The calls above add just one edge each: the first may not halve at all, and
  // the second has its control point on the chord.
  LivarotGraph::AppendQuadraticArc(g, f, t, 50, 80, 0, 0, 100, 0, 5, 3);
  EXPECT_EQ(g.PointCount(), 2 + 7);
}

// ---- back to a path ----

TEST(LivarotGraph, ToPathOfASquareIsOneMoveThreeLinesAndAClose) {
  LivarotGraph raw, clean;
  LivarotTestAddRings(raw, {LivarotTestRect(0, 0, 10, 10)});
  ASSERT_EQ(clean.BuildFromRaw(raw, LivarotGraph::kFillEvenOdd, false), LivarotGraph::kOk);
  LivarotPath path;
  clean.ToPath(path);
  ASSERT_EQ(path.CommandCount(), 5);
  EXPECT_EQ(path.Command(0).Kind(), LivarotPathCommand::kMove);
  // Looks for the edge that leaves point 0, stepping along the list by whichever end of each edge
  // touches that point.
  int32_t a = clean.Point(0).firstEdge;
  while (clean.Edge(a).start != 0) a = clean.Edge(a).start == 0 ? clean.Edge(a).nextAtStart : clean.Edge(a).nextAtEnd;
  const LivarotGraphEdge& first = clean.Edge(a);
  // The path begins at the end of that first edge and not at point 0 itself.
  EXPECT_EQ(path.Command(0).x, clean.Point(first.end).x);
  EXPECT_EQ(path.Command(0).y, clean.Point(first.end).y);
  // Three lines are enough for four sides, as the close command draws the last one back to the
  // start.
  for (int i = 1; i < 4; ++i) EXPECT_EQ(path.Command(i).Kind(), LivarotPathCommand::kLine);
  EXPECT_EQ(path.Command(4).Kind(), LivarotPathCommand::kClose);
}

TEST(LivarotGraph, ToPathLeavesThePathAloneForAnUnbalancedGraph) {
  LivarotGraph chain;
  for (int i = 0; i < 3; ++i) chain.AppendPoint(i, i * i);
  chain.AppendEdge(0, 1);
  chain.AppendEdge(1, 2);
  LivarotPath path;
  // The path is given two commands beforehand, so the count at the end would show whether it had
  // been cleared or extended.
  path.AppendMove(1, 1);
  path.AppendLine(2, 2);
  chain.ToPath(path);
  EXPECT_EQ(path.CommandCount(), 2);
}

TEST(LivarotGraph, ToPathThenGraphAgainKeepsTheRegion) {
  LivarotTestRings rings = {LivarotTestRect(0, 0, 30, 30), {{10, 10}, {10, 20}, {20, 20}, {20, 10}},
                            LivarotTestCircle(60, 15, 12, 40), {{30, 30}, {40, 30}, {40, 40}, {30, 40}}};
  LivarotGraph raw, clean, again, cleanAgain;
  LivarotTestAddRings(raw, rings);
  ASSERT_EQ(clean.BuildFromRaw(raw, LivarotGraph::kFillEvenOdd, false), LivarotGraph::kOk);
  LivarotPath path;
  clean.ToPath(path);
  int closes = 0;
  for (int i = 0; i < path.CommandCount(); ++i)
    closes += path.Command(i).Kind() == LivarotPathCommand::kClose;
  // The frame, its hole and the circle need a close each. The small square meets the frame at
  // (30,30), where four edges come together, so whether it gets its own contour depends on the way
  // the walk leaves that point.
  EXPECT_GE(closes, 3);
  ASSERT_TRUE(path.Flatten(0.01));
  ASSERT_TRUE(path.AddToGraph(&again, 0, false, true, false));
  // The nonzero rule makes this rebuild depend on direction. Had ToPath written the hole the same
  // way round as the frame, its winding would be 2 and it would be filled; an even-odd rebuild
  // would not notice.
  ASSERT_EQ(cleanAgain.BuildFromRaw(again, LivarotGraph::kFillNonZero, false), LivarotGraph::kOk);
  LivarotGeos geos;
  bool ok1 = true, ok2 = true;
  GEOSGeometry* a = geos.Result(clean, &ok1);
  GEOSGeometry* b = geos.Result(cleanAgain, &ok2);
  EXPECT_TRUE(ok1 && ok2);
  EXPECT_LE(geos.SymDiffArea(a, b), LivarotTestAreaTolerance(geos.Area(a), geos.Length(a)));
}

TEST(LivarotGraph, ToPathThenRefitStaysWithinTheTolerance) {
  LivarotTestRings rings = {LivarotTestRect(0, 0, 30, 30), {{10, 10}, {10, 20}, {20, 20}, {20, 10}},
                            LivarotTestCircle(60, 15, 12, 40)};
  LivarotGraph raw, clean;
  LivarotTestAddRings(raw, rings);
  ASSERT_EQ(clean.BuildFromRaw(raw, LivarotGraph::kFillEvenOdd, false), LivarotGraph::kOk);
  LivarotPath path;
  clean.ToPath(path);
  LivarotGeos geos;
  bool ok1 = true;
  // The reference is taken from the clean graph and not from the path, because Refit changes the
  // path in place.
  GEOSGeometry* a = geos.Result(clean, &ok1);
  path.Refit(0.5);
  ASSERT_TRUE(path.Flatten(0.01));
  LivarotGraph refit, cleanRefit;
  ASSERT_TRUE(path.AddToGraph(&refit, 0, false, true, false));
  ASSERT_EQ(cleanRefit.BuildFromRaw(refit, LivarotGraph::kFillNonZero, false), LivarotGraph::kOk);
  bool ok3 = true;
  GEOSGeometry* c = geos.Result(cleanRefit, &ok3);
  EXPECT_TRUE(ok3);
  // Moving an outline by up to 0.5 can change the area by roughly its length times 0.5. The
  // boundary here is about 120 + 40 + 75 = 235 long, so the bound is near 118.
  EXPECT_LE(geos.SymDiffArea(a, c), geos.Length(a) * 0.5);
}

}  // namespace

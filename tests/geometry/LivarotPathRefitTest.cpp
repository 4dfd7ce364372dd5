// The polyline's consumers: adding it to a polygon graph, and refitting it into lines and
// cubics. Refitting is checked against a window-by-window reference built on FitCubic.
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/livarot/LivarotGraph.h"
#include "geometry/livarot/LivarotPath.h"

namespace {

using Cmd = LivarotPathCommand;

struct RefitPt {
  double x, y;
};

// Pushes the points as a single run, since only the first is marked as a start. The push results
// are ignored, and a repeated neighbour would be refused and shift later indexes, so neighbouring
// points in these lists have to differ.
void RefitTestFill(LivarotPath& path, const std::vector<RefitPt>& points) {
  path.ResetPolyline(static_cast<int>(points.size()));
  for (size_t i = 0; i < points.size(); ++i) path.PushPoint(points[i].x, points[i].y, i == 0);
}

// The kind value is used directly as an index into the letters, so their order has to follow the
// numeric values of the command kinds.
std::string RefitTestKinds(const LivarotPath& path) {
  std::string out;
  for (int i = 0; i < path.CommandCount(); ++i) out += "MLCSAZPF"[path.Command(i).Kind()];
  return out;
}

// ---- graph ----

TEST(LivarotAddToGraph, OnePointOnlyEmptiesTheGraph) {
  LivarotGraph graph;
  graph.AppendPoint(0, 0);
  graph.AppendPoint(1, 0);
  graph.AppendEdge(0, 1);
  LivarotPath path;
  path.PushPoint(5, 5, true);
  // A single point makes no edge, yet the call succeeds and, with the third argument false, clears
  // what the graph held before.
  EXPECT_TRUE(path.AddToGraph(&graph, 0, false, true, false));
  EXPECT_EQ(graph.PointCount(), 0);
  EXPECT_EQ(graph.EdgeCount(), 0);
  // A null graph is answered with true as well, here with a polyline that has no edge to give.
  EXPECT_TRUE(path.AddToGraph(nullptr, 0, false, true, false));
}

// One expected result of AddToGraph. The ends list needs at least as many pairs as the edge count,
// because the check loop indexes it by edge number.
struct GraphCase {
  const char* name;
  std::vector<RefitPt> points;
  bool closeIfNeeded;
  int edges;
  // Expected start and end polyline index of each edge.
  std::vector<std::pair<int, int>> ends;
};

TEST(LivarotAddToGraph, Cases) {
  // The near-point and snapping cases turn on a small merge distance. The point (10.000001,
  // 0.000002) is about 2.2e-6 from (10, 0), so point 2 gets no edge and the next edge runs from 1
  // to 3. The point (0.000004, -0.000003) is 5e-6 from the start, so the last edge ends at 0
  // instead of 4.
  const GraphCase cases[] = {
      {"closed square re-attaches its last edge",
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}},
       true,
       4,
       {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
      {"open square gets a closing edge",
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
       true,
       4,
       {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
      {"open square stays open",
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}},
       false,
       3,
       {{0, 1}, {1, 2}, {2, 3}}},
      {"near point adds no edge",
       {{0, 0}, {10, 0}, {10.000001, 0.000002}, {10, 10}},
       false,
       2,
       {{0, 1}, {1, 3}}},
      {"almost closed square snaps to its start",
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0.000004, -0.000003}},
       true,
       4,
       {{0, 1}, {1, 2}, {2, 3}, {3, 0}}},
  };
  for (const GraphCase& c : cases) {
    SCOPED_TRACE(c.name);
    LivarotPath path;
    RefitTestFill(path, c.points);
    LivarotGraph graph;
    ASSERT_TRUE(path.AddToGraph(&graph, 0, false, c.closeIfNeeded, false));
    // Points that no edge uses are added too, such as point 4 of the closed square, so graph and
    // polyline indexes stay equal when the graph began empty.
    EXPECT_EQ(graph.PointCount(), static_cast<int>(c.points.size()));
    ASSERT_EQ(graph.EdgeCount(), c.edges);
    for (int e = 0; e < c.edges; ++e) {
      // Both ends are compared in order, so an edge with the right points but the reverse
      // direction fails.
      EXPECT_EQ(graph.Edge(e).start, c.ends[e].first) << e;
      EXPECT_EQ(graph.Edge(e).end, c.ends[e].second) << e;
    }
  }
}

TEST(LivarotAddToGraph, KeepsExistingAndOffsetsIndexes) {
  LivarotGraph graph;
  graph.AppendPoint(100, 100);
  LivarotPath path;
  RefitTestFill(path, {{0, 0}, {1, 0}, {1, 1}});
  // With the third argument true, the point at (100, 100) stays as index 0. The new points become
  // 1 to 3 and the edges 1-2, 2-3 and 3-1, the last one added because the run is open.
  ASSERT_TRUE(path.AddToGraph(&graph, 0, true, true, false));
  EXPECT_EQ(graph.PointCount(), 4);
  ASSERT_EQ(graph.EdgeCount(), 3);
  EXPECT_EQ(graph.Edge(0).start, 1);
  EXPECT_EQ(graph.Edge(2).end, 1);
  // The fifth flag adds nothing.
  LivarotGraph other;
  // Adding nothing still counts as success; the same polyline gave three edges above.
  ASSERT_TRUE(path.AddToGraph(&other, 0, false, true, true));
  EXPECT_EQ(other.PointCount(), 0);
}

TEST(LivarotAddToGraph, SubpathsAndSources) {
  LivarotPath path;
  path.AppendMove(0, 0);
  path.AppendLine(4, 0);
  path.AppendLine(4, 4);
  path.AppendClose();
  path.AppendMove(10, 10);
  path.AppendLine(12, 10);
  path.AppendLine(12, 12);
  // Commands 0 to 3 give points 0 to 3, the close pushing (0, 0) a second time, and commands 4 to
  // 6 give points 4 to 6. The edges are 0-1, 1-2, 2-0, then 4-5, 5-6 and 6-4, six in all. Command
  // and point indexes agree because each command here yields exactly one point.
  path.FlattenTracked(0.1);
  LivarotGraph graph;
  ASSERT_TRUE(path.AddToGraph(&graph, 7, false, true, false));
  EXPECT_TRUE(graph.HasFlag(LivarotGraph::kFlagEdgeSources));
  ASSERT_EQ(graph.EdgeCount(), 6);
  const LivarotEdgeSource& first = graph.Source(0);
  EXPECT_EQ(first.pathId, 7);
  EXPECT_EQ(first.piece, 1);
  EXPECT_EQ(first.tStart, 0.0);  // the move's point comes from another command
  EXPECT_EQ(first.tEnd, 1.0);
  // The last edge of the first sub-path came from the close and was re-attached.
  EXPECT_EQ(graph.Source(2).piece, 3);
  EXPECT_EQ(graph.Edge(2).end, 0);
  // The second sub-path's closing edge takes the source of its start point.
  EXPECT_EQ(graph.Source(5).piece, 4);
  EXPECT_EQ(graph.Source(5).tStart, 0.0);
  EXPECT_EQ(graph.Source(5).tEnd, 1.0);
  EXPECT_EQ(graph.Edge(5).end, 4);
}

TEST(LivarotAddToGraph, CurveSourceParameters) {
  LivarotPath path;
  path.AppendMove(0, 0);
  path.AppendCubic(10, 0, 0, 30, 0, -30);
  path.FlattenTracked(0.05);
  LivarotGraph graph;
  // Closing is switched off because a closing edge would take piece 0 from the start point and
  // break the check that the edges belong to command 1.
  ASSERT_TRUE(path.AddToGraph(&graph, 0, false, false, false));
  ASSERT_GT(graph.EdgeCount(), 2);
  for (int e = 1; e < graph.EdgeCount(); ++e) {
    EXPECT_EQ(graph.Source(e).piece, 1);
    // Exact equality is right here: the end of one edge and the start of the next are the
    // parameter of the same polyline point.
    EXPECT_EQ(graph.Source(e).tStart, graph.Source(e - 1).tEnd);
    EXPECT_GT(graph.Source(e).tEnd, graph.Source(e).tStart);
  }
  EXPECT_EQ(graph.Source(graph.EdgeCount() - 1).tEnd, 1.0);
}

// ---- refitting ----

// The refitting of one run, window by window from scratch, as the reference.
std::string ReferenceRefit(LivarotPath& path, double tolerance, std::vector<double>* tangents) {
  std::string kinds;
  const int n = path.PointCount();
  int k = 0;
  while (k < n) {
    int e = k + 1;
    while (e < n && path.Point(e).kind != LivarotPolylinePoint::kStart) ++e;
    const int m = e - k;
    // A run of one point has no segment and adds no letters.
    if (m >= 2) {
      kinds += 'M';
      int s = 0;
      LivarotPath::FitResult fit;
      double endX = 0, endY = 0;
      while (s < m - 1) {
        int j = s + 1;
        // The forced test looks at the current end j, not at j + 1, so a forced point can end a
        // segment but cannot lie inside one.
        while (j + 1 < m && path.Point(k + j).kind != LivarotPolylinePoint::kForced) {
          // The view takes a first index and a count. With s = 0 and j = 1 it covers three points,
          // 0 to 2, so a pair of points is accepted without a fit.
          path.SetView(k + s, j + 2 - s);
          if (!path.FitCubic(tolerance, fit)) break;
          ++j;
        }
        // A segment still at its first pair is a line; one that passed at least one fit is a
        // cubic, even when its points are collinear.
        kinds += j == s + 1 ? 'L' : 'C';
        if (j != s + 1 && tangents) {
          tangents->insert(tangents->end(), {fit.startTangentX, fit.startTangentY,
                                             fit.endTangentX, fit.endTangentY});
        }
        endX = path.Point(k + j).x;
        endY = path.Point(k + j).y;
        s = j;
      }
      // Closing is judged by position alone, within 1e-5 on each axis, so a tiny open run that
      // ends 4e-6 from its start also gets a Z.
      if (std::fabs(endX - path.Point(k).x) < 1e-5 && std::fabs(endY - path.Point(k).y) < 1e-5) {
        kinds += 'Z';
      }
    }
    k = e;
  }
  // The narrowed view has to be lifted here, because Refit is called next and needs the whole
  // polyline.
  path.ShowAllPoints();
  return kinds;
}

std::vector<double> RefitTestTangents(const LivarotPath& path) {
  std::vector<double> out;
  for (int i = 0; i < path.CommandCount(); ++i) {
    const Cmd& c = path.Command(i);
    if (c.Kind() == Cmd::kCubic) {
      // Four numbers per cubic, in the order in which the reference stores them, so the two lists
      // can be compared by index.
      out.insert(out.end(), {c.startTangentX, c.startTangentY, c.endTangentX, c.endTangentY});
    }
  }
  return out;
}

void ExpectSameAsReference(LivarotPath& path, double tolerance) {
  std::vector<double> expectedTangents;
  const std::string expected = ReferenceRefit(path, tolerance, &expectedTangents);
  path.Refit(tolerance);
  EXPECT_EQ(RefitTestKinds(path), expected);
  const std::vector<double> tangents = RefitTestTangents(path);
  ASSERT_EQ(tangents.size(), expectedTangents.size());
  // Tangents must match exactly, so a shortcut in Refit has to arrive at the same final fit as the
  // reference, not merely a close one. Segment end points are not compared.
  for (size_t i = 0; i < tangents.size(); ++i) EXPECT_EQ(tangents[i], expectedTangents[i]) << i;
}

TEST(LivarotRefit, SmallRuns) {
  struct Case {
    const char* name;
    std::vector<RefitPt> points;
    const char* kinds;
  };
  // In the tiny run, points 0 to 2 are fitted but four points are not, so the first cubic ends at
  // point 2 and the second takes points 2 to 4. The run ends 4e-6 from where it began, which adds
  // the Z.
  const Case cases[] = {
      {"two points", {{0, 0}, {5, 1}}, "ML"},
      {"three collinear points", {{0, 0}, {1, 1}, {2, 2}}, "MC"},
      {"closed run", {{0, 0}, {10, 0}, {0.000001, 0}}, "MCZ"},
      {"tiny run cannot be fitted past three points",
       {{0, 0}, {0.000001, 0}, {0.000002, 0}, {0.000003, 0}, {0.000004, 0}},
       "MCCZ"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LivarotPath path;
    RefitTestFill(path, c.points);
    path.Refit(0.1);
    EXPECT_EQ(RefitTestKinds(path), c.kinds);
  }
}

TEST(LivarotRefit, OnePointLeavesCommands) {
  LivarotPath path;
  path.AppendMove(1, 1);
  path.AppendLine(2, 2);
  path.ResetPolyline(1);
  path.PushPoint(0, 0, true);
  // With fewer than two points there is nothing to fit, and the existing commands stay instead of
  // being replaced by an empty list.
  path.Refit(0.1);
  EXPECT_EQ(RefitTestKinds(path), "ML");
}

TEST(LivarotRefit, ThreePointFitUsesPlainDifferences) {
  LivarotPath path;
  RefitTestFill(path, {{0, 0}, {1, 2}, {3, 2}});
  LivarotPath::FitResult fit;
  // The start tangent is point 1 minus point 0, (1, 2), and the end tangent is point 2 minus point
  // 1, (2, 0), neither scaled to the curve's parameter.
  ASSERT_TRUE(path.FitCubic(0.1, fit));
  EXPECT_EQ(fit.x, 3);
  EXPECT_EQ(fit.startTangentX, 1);
  EXPECT_EQ(fit.startTangentY, 2);
  EXPECT_EQ(fit.endTangentX, 2);
  EXPECT_EQ(fit.endTangentY, 0);
}

TEST(LivarotRefit, ForcedPointEndsASegment) {
  LivarotPath path;
  path.PushPoint(0, 0, true);
  for (int i = 1; i <= 10; ++i) {
    path.PushPoint(i, 0, false);
    // The arguments are ignored: the forced point copies the last one, (4, 0), and lands at index
    // 5.
    if (i == 4) path.PushForcedPoint(0, 0);
  }
  path.Refit(0.1);
  // Up to the forced copy of (4, 0), then a zero-length step to the copy, then on.
  ASSERT_GE(path.CommandCount(), 3);
  bool endsAtFour = false;
  for (int i = 0; i < path.CommandCount(); ++i) {
    endsAtFour = endsAtFour || (path.Command(i).x == 4 && path.Command(i).Kind() != Cmd::kMove);
  }
  EXPECT_TRUE(endsAtFour);
  // Refit leaves the polyline in place, so the same points can be fitted again.
  ExpectSameAsReference(path, 0.1);
}

TEST(LivarotRefit, RefineMovesTowardTheNearestPoint) {
  // Straight cubic from (0,0) to (3,0) with controls at thirds: the parameter of (2, 0) is 2/3.
  const double u = LivarotPath::RefineCubicParameter(2, 0, 0, 0, 1, 0, 2, 0, 3, 0, 0.5);
  // This curve is x = 3t, so the guess 0.5 gives 1.5, short of 2 by 0.5. At a speed of 3 the
  // correction is 0.5 / 3 = 1/6, and 0.5 + 1/6 = 2/3.
  EXPECT_NEAR(u, 2.0 / 3.0, 1e-12);
  // A degenerate curve leaves the parameter alone.
  EXPECT_EQ(LivarotPath::RefineCubicParameter(1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0.3), 0.3);
}

// Flattened shapes refitted with the same tolerance stay within it.
TEST(LivarotRefit, WithinTolerance) {
  const double tolerance = 0.2;
  LivarotPath path;
  path.AppendMove(0, 0);
  path.AppendCubic(100, 0, 150, 200, 150, -200);
  path.AppendLine(100, 60);
  path.AppendCubic(0, 60, -100, 90, -100, -90);
  path.AppendClose();
  // The fine samples of the original have to be taken before Refit, which replaces the commands
  // they come from.
  path.Flatten(0.01);
  std::vector<RefitPt> dense;
  for (int i = 0; i < path.PointCount(); ++i) dense.push_back({path.Point(i).x, path.Point(i).y});
  // Refit reads the current polyline, so this pass swaps the fine samples for pieces of at most 4
  // x 0.2 = 0.8.
  path.FlattenWithMaxStep(tolerance);
  path.Refit(tolerance);
  EXPECT_LT(path.CommandCount(), 60);
  EXPECT_EQ(path.Command(path.CommandCount() - 1).Kind(), Cmd::kClose);
  path.Flatten(0.001);
  std::vector<RefitPt> refitted;
  for (int i = 0; i < path.PointCount(); ++i) {
    refitted.push_back({path.Point(i).x, path.Point(i).y});
  }
  // Every point of the original lies near the refitted outline.
  double worst = 0;
  for (const RefitPt& p : dense) {
    double best = 1e300;
    for (size_t i = 1; i < refitted.size(); ++i) {
      const RefitPt a = refitted[i - 1], b = refitted[i];
      const double dx = b.x - a.x, dy = b.y - a.y;
      const double len2 = dx * dx + dy * dy;
      // Projects p onto the segment; a value outside 0 to 1 means an end is nearest, hence the
      // clamp below. A zero-length segment takes t = 0 instead of dividing by zero.
      double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
      t = std::clamp(t, 0.0, 1.0);
      best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
    }
    worst = std::max(worst, best);
  }
  EXPECT_LT(worst, 2 * tolerance);
}

// Runs that go through the straight-stretch shortcut give what fitting every window gives.
TEST(LivarotRefit, MatchesWindowByWindowReference) {
  // The fixed seed makes the noisy case the same on each run.
  std::mt19937 random(20);
  std::uniform_real_distribution<double> noise(-0.05, 0.05);
  struct Case {
    const char* name;
    std::vector<RefitPt> points;
  };
  std::vector<Case> cases;
  {
    Case c{"long line cut by the step", {}};
    for (int i = 0; i <= 400; ++i) c.points.push_back({i * 0.8, i * 0.4});
    cases.push_back(c);
  }
  {
    Case c{"line, corner, line", {}};
    for (int i = 0; i <= 150; ++i) c.points.push_back({i * 0.5, 0});
    // Starting at 1 avoids a second (75, 0), which the push would refuse as a duplicate.
    for (int i = 1; i <= 150; ++i) c.points.push_back({75, i * 0.5});
    cases.push_back(c);
  }
  {
    Case c{"uneven spacing on a line", {}};
    double x = 0;
    for (int i = 0; i <= 300; ++i) {
      // Steps are 0.01 to 0.03 with a jump of 5 at each multiple of 17. The points stay on y = 2x,
      // so spacing is the one thing that varies.
      x += (i % 17 == 0) ? 5.0 : 0.01 * (1 + i % 3);
      c.points.push_back({x, 2 * x});
    }
    cases.push_back(c);
  }
  {
    Case c{"noisy line", {}};
    // Neighbours are 0.3 apart with at most 0.05 of noise each, so x still rises from point to
    // point.
    for (int i = 0; i <= 300; ++i) c.points.push_back({i * 0.3 + noise(random), noise(random)});
    cases.push_back(c);
  }
  {
    Case c{"square flattened with a step", {}};
    LivarotPath square;
    square.AppendMove(0, 0);
    square.AppendLine(40, 0);
    square.AppendLine(40, 40);
    square.AppendLine(0, 40);
    square.AppendClose();
    square.FlattenWithMaxStep(0.2);
    for (int i = 0; i < square.PointCount(); ++i) {
      c.points.push_back({square.Point(i).x, square.Point(i).y});
    }
    cases.push_back(c);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The noise of 0.05 exceeds the first tolerance and lies below the other two, so the noisy
    // line is tried on both sides of the limit.
    for (const double tolerance : {0.01, 0.2, 2.0}) {
      SCOPED_TRACE(tolerance);
      LivarotPath path;
      RefitTestFill(path, c.points);
      ExpectSameAsReference(path, tolerance);
    }
  }
}

// A hundred thousand points on one line: one cubic, reached without fitting every window.
TEST(LivarotRefit, LongStraightRun) {
  LivarotPath path;
  path.AppendMove(0, 0);
  path.AppendLine(80000, 40000);
  path.AppendLine(80000, 40001);
  // The long line measures about 89443 and is cut into steps of 0.8, which gives some 111800
  // pieces. Fitting every window of that run from scratch would visit billions of points.
  path.FlattenWithMaxStep(0.2);
  ASSERT_GT(path.PointCount(), 100000);
  path.Refit(0.2);
  ASSERT_GE(path.CommandCount(), 2);
  EXPECT_EQ(path.Command(0).Kind(), Cmd::kMove);
  const Cmd& first = path.Command(1);
  EXPECT_EQ(first.Kind(), Cmd::kCubic);
  // The cubic spans the line and its tangents point along it.
  EXPECT_NEAR(first.x, 80000, 1);
  EXPECT_NEAR(first.startTangentY / first.startTangentX, 0.5, 1e-6);
}

TEST(LivarotRefit, HostileRunsFinish) {
  // Many coincident-looking points, huge coordinates and alternating spikes.
  std::vector<RefitPt> points;
  // Near 1e12 neighbouring doubles are about 0.00012 apart, so the 0.001 steps in x survive, but
  // with only a few units of precision.
  for (int i = 0; i < 2000; ++i) points.push_back({1e12 + i * 1e-3, (i % 2) * 1e12});
  LivarotPath path;
  RefitTestFill(path, points);
  path.Refit(0.2);
  EXPECT_GE(path.CommandCount(), 2);
  for (int i = 0; i < path.CommandCount(); ++i) {
    EXPECT_TRUE(std::isfinite(path.Command(i).x));
    EXPECT_TRUE(std::isfinite(path.Command(i).startTangentX));
  }
}

}  // namespace

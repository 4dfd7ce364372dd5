// The sweep's working parts: crossing tests, the point-on-edge test, the crossing queue and the
// status pool; and hostile input for the rebuild and the combination.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "LivarotGraphTestSupport.h"

namespace {

// A graph of separate segments prepared as a sweep input; edge i is segment i.
struct Segments {
  LivarotGraph g;
  // Appends two points of its own for each segment, so segments that meet in space still have
  // separate end points. Tests that need a common point index use Shared instead.
  explicit Segments(const std::vector<LivarotTestSegment>& segs) {
    for (const LivarotTestSegment& s : segs) {
      const int32_t a = g.AppendPoint(s.x1, s.y1);
      const int32_t b = g.AppendPoint(s.x2, s.y2);
      g.AppendEdge(a, b);
    }
    // EXPECT is used because a fatal ASSERT returns from its function with a value-less return,
    // which googletest does not support in constructors.
    EXPECT_TRUE(g.PrepareSweepInput());
  }
  // Pairs with PrepareSweepInput in the constructor. Being in the destructor, it also runs when an
  // ASSERT leaves the test early.
  ~Segments() { g.EndSweepInput(); }
};

// Shares points: a graph with the given points and edges between point indexes.
struct Shared {
  LivarotGraph g;
  // Edges name points by index, so two edges can really share an end, and the same pair may be
  // listed twice to get coinciding edges.
  Shared(const std::vector<LivarotTestPoint>& pts, const std::vector<std::pair<int, int>>& edges) {
    for (const LivarotTestPoint& p : pts) g.AppendPoint(p.x, p.y);
    for (auto [a, b] : edges) g.AppendEdge(a, b);
    EXPECT_TRUE(g.PrepareSweepInput());
  }
  ~Shared() { g.EndSweepInput(); }
};

// Collects the outputs of FindCrossing. tl is the place on the left edge in its stored direction,
// 0 at the stored start and 1 at the stored end; a crossing in a shared upper point is reported
// with -1 in both tl and tr.
struct Found {
  bool found;
  double x, y, tl, tr;
};

// Wraps the two edges in free-standing nodes that are in no status tree. The caller alone decides
// which edge counts as the left one, so a wrong order can be posed on purpose.
Found Cross(LivarotGraph& lg, int32_t le, LivarotGraph& rg, int32_t re, bool onlyAcross) {
  LivarotSweepNode l(&lg, le), r(&rg, re);
  Found f{};
  LivarotGraph result;
  f.found = result.FindCrossing(&l, &r, onlyAcross, f.x, f.y, f.tl, f.tr);
  return f;
}

TEST(LivarotSweep, EdgesFromOneUpperPointOutOfOrderCrossThere) {
  // Edges 0 and 2 are the same pair of points, going down to the left; edge 1 goes down to the
  // right from the same upper point, which has the smaller y.
  Shared s({{0, 0}, {-10, 10}, {10, 10}}, {{0, 1}, {0, 2}, {0, 1}});
  // Edge 1 goes right, edge 0 left: with 1 on the left they are out of order.
  Found f = Cross(s.g, 1, s.g, 0, false);
  ASSERT_TRUE(f.found);
  EXPECT_EQ(f.x, 0);
  EXPECT_EQ(f.y, 0);
  // Both parameters are -1 here: the crossing is the common point itself, not a place worked out
  // along the edges.
  EXPECT_EQ(f.tl, -1);
  EXPECT_EQ(f.tr, -1);
  EXPECT_FALSE(Cross(s.g, 0, s.g, 2, false).found) << "identical edges";
  EXPECT_FALSE(Cross(s.g, 0, s.g, 1, false).found) << "in order";
}

TEST(LivarotSweep, EdgesEndingAtOnePointDoNotCross) {
  Shared s({{-10, 0}, {10, 0}, {0, 10}}, {{0, 2}, {1, 2}});
  // Edge 1 starts at x 10 and is passed as the left one, so the order above is wrong. The only
  // common place is the shared lower point, and that is not reported.
  EXPECT_FALSE(Cross(s.g, 1, s.g, 0, false).found);
}

TEST(LivarotSweep, OnlyAcrossKeepsCrossingsOfOneGraphOut) {
  // The two diagonals meet halfway down, at (0, 5), which is why tl is 0.5 further on.
  Segments one({{10, 0, -10, 10}, {-10, 0, 10, 10}});
  // Edge 1 starts left and goes right: as left neighbour it converges with edge 0.
  Found f = Cross(one.g, 1, one.g, 0, false);
  ASSERT_TRUE(f.found);
  EXPECT_NEAR(f.x, 0, 1e-12);
  EXPECT_NEAR(f.y, 5, 1e-12);
  EXPECT_NEAR(f.tl, 0.5, 1e-12);
  // The same pair is dropped once onlyAcross is set, because both edges belong to one graph. The
  // next lines put the same two lines into separate graphs, where the crossing counts again.
  EXPECT_FALSE(Cross(one.g, 1, one.g, 0, true).found);
  Segments a({{-10, 0, 10, 10}});
  Segments b({{10, 0, -10, 10}});
  EXPECT_TRUE(Cross(a.g, 0, b.g, 0, true).found);
}

TEST(LivarotSweep, UpperEndOnTheOtherLineCrossesThereLowerEndDoesNot) {
  // The right edge runs from (0,0) to (0,20); the left edge's upper end (0,5) lies on it.
  for (bool stored : {true, false}) {
    // The same left edge is stored once downwards and once upwards. The sweep has to treat (0, 5)
    // as its upper end either way.
    Segments s({stored ? LivarotTestSegment{0, 5, 10, 15} : LivarotTestSegment{10, 15, 0, 5},
                {0, 0, 0, 20}});
    Found f = Cross(s.g, 0, s.g, 1, false);
    ASSERT_TRUE(f.found) << stored;
    EXPECT_EQ(f.x, 0);
    EXPECT_EQ(f.y, 5);
    // The parameter follows the stored direction, not the sweep direction: the upper end is at 0
    // when stored first and at 1 when stored last.
    EXPECT_EQ(f.tl, stored ? 0 : 1);
  }
  // The left edge's lower end on the right line: left to the level snapping.
  Segments s({{-10, 0, 0, 10}, {0, 0, 0, 20}});
  EXPECT_FALSE(Cross(s.g, 0, s.g, 1, false).found);
}

TEST(LivarotSweep, PointTouchesALongEdgeOnlyNearItsMiddle) {
  Segments s({{0, 0, 100, 0}});
  struct Case {
    double x, y;
    bool touches;
  };
  // The accepted distance from the line lies between 1/64 and 1/8. Being on the line is not
  // enough: (101, 0) and (-1, 0) lie beyond the ends, and (0, 0) is the end itself.
  const Case cases[] = {{50, 1.0 / 64, true}, {50, -1.0 / 64, true}, {50, 1.0 / 8, false},
                        {101, 0, false},       {-1, 0, false},       {0, 0, false}};
  for (const Case& c : cases)
    EXPECT_EQ(LivarotGraph::PointTouchesEdge(s.g, 0, c.x, c.y, 7), c.touches) << c.x << "," << c.y;
  // The last argument of PointTouchesEdge is the index of the tested result point. Once the edge
  // starts at that same point, (50, 0) no longer counts as a touch although it lies exactly on the
  // edge.
  s.g.EdgeSweep(0).startResultPoint = 7;
  EXPECT_FALSE(LivarotGraph::PointTouchesEdge(s.g, 0, 50, 0, 7)) << "the edge's own end point";
}

TEST(LivarotSweep, AFullQueueGrowsAndPopsInOrder) {
  std::vector<LivarotTestSegment> segs;
  // Parallel vertical segments never meet. The crossings added below are made up, so only the
  // bookkeeping of queue and nodes is under test.
  for (int i = 0; i < 12; ++i) segs.push_back({double(i), 0, double(i), 10});
  Segments s(segs);
  LivarotSweepStatus status;
  ASSERT_TRUE(status.Init(12));
  std::vector<LivarotSweepNode*> nodes;
  for (int i = 0; i < 12; ++i) nodes.push_back(status.NewNode(&s.g, i));
  // Unlike the queue, the pool does not grow past the size given to Init: the thirteenth request
  // returns null.
  EXPECT_EQ(status.NewNode(&s.g, 0), nullptr) << "the pool is full";
  LivarotCrossingQueue queue;
  // Room for one crossing, while eleven are added, so the queue has to grow and the indexes held
  // by the nodes must stay right.
  ASSERT_TRUE(queue.Init(1));
  std::mt19937 rng(113);
  std::vector<double> ys;
  // Crossing i joins nodes i and i + 1. Each inner node thus takes part in two crossings, one on
  // its left and one on its right.
  for (int i = 0; i + 1 < 12; ++i) {
    const double y = std::uniform_real_distribution<double>(0, 10)(rng);
    ys.push_back(y);
    ASSERT_GE(queue.Add(nodes[i], nodes[i + 1], i, y, 0.5, 0.5), 0);
  }
  EXPECT_EQ(queue.count, 11);
  // Remove a middle one, then everything comes out in y order.
  queue.Remove(nodes[4]->rightCrossing);
  // Crossing 4 was known to both its nodes, as the right one of node 4 and the left one of node 5.
  // Both references must be reset to -1, or a later removal would address a queue slot with other
  // content.
  EXPECT_EQ(nodes[4]->rightCrossing, -1);
  EXPECT_EQ(nodes[5]->leftCrossing, -1);
  // Has to happen before the sort: only in insertion order does position 4 still belong to
  // crossing 4.
  ys.erase(ys.begin() + 4);
  std::sort(ys.begin(), ys.end());
  LivarotCrossing c;
  for (double y : ys) {
    ASSERT_TRUE(queue.Pop(c));
    EXPECT_EQ(c.y, y);
  }
  EXPECT_FALSE(queue.Pop(c));
  // Queued crossings are counted at the points of their edges; after the removal and the pops the
  // counters looked at here are back at 0.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(s.g.PointSweep(i).pendingOrMerged, 0);
  queue.Release();
  status.Release();
}

TEST(LivarotSweep, RemovingTheRootKeepsThePoolCompactAndOrdered) {
  std::vector<LivarotTestSegment> segs;
  for (int i = 0; i < 9; ++i) segs.push_back({double(i), 0, double(i), 10});
  Segments s(segs);
  LivarotSweepStatus status;
  LivarotCrossingQueue queue;
  ASSERT_TRUE(status.Init(9));
  ASSERT_TRUE(queue.Init(9));
  LivarotSweepNode* prev = nullptr;
  for (int i = 0; i < 9; ++i) {
    LivarotSweepNode* n = status.NewNode(&s.g, i);
    s.g.EdgeSweep(i).node = n;
    // The first node enters an empty tree, where the mode does not matter. Each later one goes to
    // the right end behind prev, so edge index order is also status order.
    ASSERT_EQ(n->Insert(status.root, prev ? LivarotAvlNode::kRightEnd : 1, prev, nullptr, true), 0);
    prev = n;
  }
  // Stops after eight removals, leaving one node, so status.root is not null when Leftmost is
  // called on it.
  for (int removed = 0; removed < 8; ++removed) {
    auto* root = static_cast<LivarotSweepNode*>(status.root);
    const int32_t edge = root->edge;
    // The edge must drop its pointer before the node goes; after the removal the slot may hold
    // another edge's node.
    s.g.EdgeSweep(edge).node = nullptr;
    status.RemoveNode(root, queue, true);
    ASSERT_EQ(status.count, 8 - removed);
    std::vector<int32_t> order;
    for (LivarotAvlNode* n = status.root->Leftmost(); n; n = n->rightNeighbour) {
      auto* sn = static_cast<LivarotSweepNode*>(n);
      EXPECT_GE(sn - status.pool.data(), 0);
      EXPECT_LT(sn - status.pool.data(), status.count) << "nodes stay in the used part of the pool";
      // Keeping the pool without gaps can move a node to another slot. Its edge must then point to
      // the new address, and this comparison finds a stale pointer.
      EXPECT_EQ(s.g.EdgeSweep(sn->edge).node, sn);
      order.push_back(sn->edge);
    }
    EXPECT_EQ(static_cast<int32_t>(order.size()), status.count);
    // Edges were inserted in rising index order, so a sorted list means that the left-to-right
    // order survived the removal.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
  }
  queue.Release();
  status.Release();
}

// ---- hostile input ----

TEST(LivarotSweep, NonFiniteAndHugeCoordinatesAreRefusedBeforeTheSweep) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const LivarotTestRings cases[] = {
      {{{0, 0}, {nan, 0}, {10, 10}}},
      {{{0, 0}, {10, inf}, {10, 10}}},
      {{{0, 0}, {1e7, 0}, {10, 10}}},
      {{{0, 0}, {10, 0}, {10, -1e300}}},
  };
  for (const LivarotTestRings& rings : cases) {
    LivarotGraph raw, clean, good, both;
    LivarotTestAddRings(raw, rings);
    // The target starts with a square in it, so the zero counts below show that a refused build
    // also clears earlier content.
    LivarotTestAddRings(clean, {LivarotTestRect(0, 0, 1, 1)});
    EXPECT_EQ(clean.BuildFromRaw(raw, LivarotGraph::kFillNonZero, false), LivarotGraph::kBadCoordinates);
    EXPECT_EQ(clean.EdgeCount(), 0);
    EXPECT_EQ(clean.PointCount(), 0);
    LivarotGraph offset;
    LivarotGraph goodRaw;
    LivarotTestAddRings(goodRaw, {LivarotTestRect(0, 0, 1, 1)});
    ASSERT_EQ(good.BuildFromRaw(goodRaw, LivarotGraph::kFillNonZero, false), LivarotGraph::kOk);
    // The source graph is fine here and only the distance is bad: not a number in this call,
    // finite but far too large in the next.
    EXPECT_EQ(offset.Offset(good, nan, LivarotGraph::kJoinRound, 160), LivarotGraph::kBadCoordinates);
    EXPECT_EQ(offset.Offset(good, 1e9, LivarotGraph::kJoinRound, 160), LivarotGraph::kBadCoordinates);
  }
}

TEST(LivarotSweep, UnbalancedAndTinySourcesGiveClearResults) {
  LivarotGraph chain, clean;
  for (int i = 0; i < 3; ++i) chain.AppendPoint(i, i * i);
  // An open chain: its first point has only an outgoing edge and its last only an incoming one, so
  // the source is not balanced and is refused.
  chain.AppendEdge(0, 1);
  chain.AppendEdge(1, 2);
  EXPECT_EQ(clean.BuildFromRaw(chain, LivarotGraph::kFillEvenOdd, false), LivarotGraph::kBadInput);
  EXPECT_EQ(clean.EdgeCount(), 0);
  LivarotGraph back;
  back.AppendPoint(0, 0);
  back.AppendPoint(5, 3);
  back.AppendEdge(0, 1);
  back.AppendEdge(1, 0);
  for (int rule = 0; rule < 3; ++rule) {
    EXPECT_EQ(clean.BuildFromRaw(back, rule, false), LivarotGraph::kOk);
    // The two edges run in opposite directions between the same points and cancel, so no rule
    // finds a filled side.
    EXPECT_EQ(clean.EdgeCount(), 0) << "a segment drawn forth and back vanishes";
  }
  LivarotGraph empty;
  EXPECT_EQ(clean.BuildFromRaw(empty, LivarotGraph::kFillEvenOdd, false), LivarotGraph::kOk);
  // A graph cannot be its own source; the call is refused with kBadInput.
  EXPECT_EQ(clean.BuildFromRaw(clean, LivarotGraph::kFillEvenOdd, false), LivarotGraph::kBadInput);
}

TEST(LivarotSweep, OppositeCopiesUnderThePositiveRuleKeepPointsButNoEdges) {
  LivarotGraph raw, clean;
  LivarotTestAddRings(raw, {LivarotTestRect(0, 0, 10, 10), {{0, 0}, {0, 10}, {10, 10}, {10, 0}}});
  // One square adds 1 to the winding and the other takes it away, so it is 0 everywhere and the
  // positive rule fills nothing. The points of the sweep stay in the result all the same.
  EXPECT_EQ(clean.BuildFromRaw(raw, LivarotGraph::kFillPositive, false), LivarotGraph::kOk);
  EXPECT_EQ(clean.EdgeCount(), 0);
  EXPECT_GT(clean.PointCount(), 0);
  EXPECT_TRUE(clean.IsClean());
}

TEST(LivarotSweep, DegenerateContoursFinishWithoutHanging) {
  std::vector<LivarotTestRings> cases;
  // Every point of the contour on one line, back and forth.
  cases.push_back({{{0, 0}, {10, 0}, {5, 0}, {20, 0}, {1, 0}}});
  // Coincident points only.
  cases.push_back({{{3, 3}, {3, 3}, {3, 3}}});
  // Points closer than the grid.
  cases.push_back({{{0, 0}, {0.001, 0}, {0.001, 0.001}, {0, 0.002}}});
  // A fan of edges through one point, many times.
  LivarotTestRing fan;
  for (int i = 0; i < 200; ++i) {
    fan.push_back({0, 0});
    // Two hundred spokes of length 100 at steps of 0.7 radians. Each is drawn out from the centre
    // and back, so all of them crowd into one point.
    fan.push_back({100 * std::cos(i * 0.7), 100 * std::sin(i * 0.7)});
  }
  cases.push_back({fan});
  for (const LivarotTestRings& rings : cases) {
    for (int rule = 0; rule < 3; ++rule) {
      LivarotGraph raw, clean;
      LivarotTestAddRings(raw, rings);
      const int32_t code = clean.BuildFromRaw(raw, rule, false);
      // Either code is acceptable, since rounding may make such input impossible to close. What
      // must hold in both cases is that the graph left behind is balanced.
      EXPECT_TRUE(code == LivarotGraph::kOk || code == LivarotGraph::kResultUnbalanced) << code;
      EXPECT_TRUE(clean.IsBalanced(true));
    }
  }
}

TEST(LivarotSweep, AHundredThousandPointPolygonRebuildsAndCombines) {
  // A wavy circle: long, not quadratic in crossings.
  LivarotTestRing ring;
  const int n = 100000;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    // The radius swings between 980 and 1020 in 997 waves, about a hundred points to a wave, so
    // neighbouring edges differ in direction without crossing the far side.
    const double r = 1000 + 20 * std::sin(a * 997);
    ring.push_back({r * std::cos(a), r * std::sin(a)});
  }
  LivarotGraph raw, clean, other, otherRaw, result;
  LivarotTestAddRings(raw, {ring});
  ASSERT_EQ(clean.BuildFromRaw(raw, LivarotGraph::kFillNonZero, false), LivarotGraph::kOk);
  EXPECT_GT(clean.EdgeCount(), n / 2);
  // This circle reaches from x -200 to x 1200, so its outline leaves the wavy ring and the union
  // has to work with real crossings, not just with one shape inside the other.
  LivarotTestAddRings(otherRaw, {LivarotTestCircle(500, 0, 700, 3000)});
  ASSERT_EQ(other.BuildFromRaw(otherRaw, LivarotGraph::kFillNonZero, false), LivarotGraph::kOk);
  ASSERT_EQ(result.Combine(&clean, &other, LivarotGraph::kUnion), LivarotGraph::kOk);
  EXPECT_GT(result.EdgeCount(), 0);
  EXPECT_TRUE(result.IsBalanced(true));
}

}  // namespace

namespace {

TEST(LivarotSweep, HeavilySnappedRandomContoursGiveASoundResultOrAClearFailure) {
  // Contours a few grid steps wide: crossings round onto few grid points.
  std::mt19937 rng(116);
  for (int round = 0; round < 150; ++round) {
    LivarotTestRings a = {LivarotTestRandomRing(rng, 4 + round % 12, 1.5, false)};
    LivarotTestRings b = {LivarotTestRandomRing(rng, 4 + round % 9, 1.5, false)};
    LivarotGraph ra, rb, ca, cb;
    LivarotTestAddRings(ra, a);
    LivarotTestAddRings(rb, b);
    // Contour a goes through the three rules in turn while contour b stays with even-odd, so mixed
    // results meet in Combine.
    const int32_t codeA = ca.BuildFromRaw(ra, round % 3, false);
    const int32_t codeB = cb.BuildFromRaw(rb, LivarotGraph::kFillEvenOdd, false);
    for (int32_t code : {codeA, codeB})
      EXPECT_TRUE(code == LivarotGraph::kOk || code == LivarotGraph::kResultUnbalanced);
    for (int op = 0; op < 4; ++op) {
      LivarotGraph result;
      // Combine runs even when a source above ended with kResultUnbalanced; such a source must
      // still be usable as input.
      const int32_t code = result.Combine(&ca, &cb, op);
      EXPECT_TRUE(code == LivarotGraph::kOk || code == LivarotGraph::kResultUnbalanced) << code;
      EXPECT_TRUE(result.IsBalanced(true));
      // A failed combination has to come back without edges, so that a caller never draws half a
      // result.
      if (code != LivarotGraph::kOk) {
        EXPECT_EQ(result.EdgeCount(), 0);
      }
    }
  }
}

}  // namespace

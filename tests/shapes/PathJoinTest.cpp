// Joining open strokes whose ends meet: the four meeting cases and their edge cases as a table, a
// seeded comparison of the grid lookup with a plain pairwise reference over crowded strokes, a
// traced outline cut into shuffled pieces, and what the join must leave alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "base/CDW_Point.h"
#include "document/CDW_KoltObjectGroupFolder.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "shapes/CDW_KoltPathJoin.h"
#include "tests/shapes/BoolOpTestPage.h"
#include "tests/shapes/ObjectUtilsTestTrees.h"

namespace {

using Points = std::vector<CDW_PointD>;

// Builds an object with exactly one contour, the form that the join accepts; the caller owns it. A
// single point gives a contour with one node. The contour's bounds are computed before the list's,
// which cover its contours.
CDW_KoltObjectShape* Stroke(const Points& points, bool closed = false) {
  auto* shape = new CDW_KoltObjectShape;
  auto* contour = new CDW_KoltPath;
  for (const CDW_PointD& p : points) {
    if (contour->nodes.empty())
      contour->MoveTo(p.x, p.y);
    else
      contour->LineTo(p.x, p.y);
  }
  // Closing also brings the contour back to its start: three points read as four nodes in the
  // table below, the last equal to the first.
  if (closed) contour->Close();
  contour->RecomputeBounds();
  shape->GetPathList()->AppendPath(contour);
  shape->GetPathList()->UpdateBounds();
  return shape;
}

// The text holds the nodes in order and the closed state, so one string comparison checks
// coordinates, direction and closure together. %g prints six significant digits, which hides tiny
// rounding differences.
std::string Describe(const CDW_KoltObject& object) {
  std::string text;
  for (const CDW_KoltPath* contour : object.GetPathList()->paths) {
    text += "[";
    for (const CDW_KoltPathNode* n : contour->nodes) {
      char buffer[64];
      std::snprintf(buffer, sizeof buffer, "(%g,%g)", n->x, n->y);
      text += buffer;
    }
    text += contour->closed != 0 ? " closed]" : "]";
  }
  return text;
}

// Keeps the order of the children, so the tests that compare these lists also check which stroke
// survives and where it stands in the layer.
std::vector<std::string> DescribeAll(const CDW_KoltObject& layer) {
  std::vector<std::string> all;
  for (const CDW_KoltObject* child : layer.GetChildren()) all.push_back(Describe(*child));
  return all;
}

// A layer holding the strokes, all of them sources of a join.
struct JoinBench {
  // The objects become children of the layer first and sources second, because the join takes
  // absorbed strokes out of their parent. It gets a separate copy of the child list, since the
  // layer's own list shrinks during Apply.
  explicit JoinBench(const std::vector<CDW_KoltObject*>& objects) {
    layer.reset(new CDW_KoltObjectGroupFolder);
    for (CDW_KoltObject* object : objects) layer->AddChild(object);
    join.AddObjects(std::vector<CDW_KoltObject*>(layer->GetChildren()), 0);
  }
  // Declared before join, so it is destroyed after it: the objects are still there while the
  // utility that refers to them goes away.
  std::unique_ptr<CDW_KoltObjectGroupFolder> layer;
  CDW_KoltObjectUtilsPathSegmentJoin join;
};

struct JoinCase {
  const char* what;
  std::vector<std::pair<Points, bool>> strokes;  // points, closed
  std::vector<std::string> expected;
};

// Ends meet when they differ by less than 0.8 on both axes. The earlier stroke stays and keeps its
// own node at the junction, while the other stroke's meeting node is dropped, so 100.5 never shows
// up in the results. Only end to end together with start to start closes a stroke; the triangle is
// joined end to start each time and stays open although it returns to (0,0).
TEST(PathJoin, MeetingCasesAndEdges) {
  const CDW_PointD p{0, 0}, q{100, 0}, r{50, 80};
  const std::vector<JoinCase> cases = {
      {"end meets start",
       {{{{0, 0}, {100, 0}}, false}, {{{100.5, 0}, {200, 0}}, false}},
       {"[(0,0)(100,0)(200,0)]"}},
      {"end meets end",
       {{{{0, 0}, {100, 0}}, false}, {{{200, 0}, {100.5, 0}}, false}},
       {"[(0,0)(100,0)(200,0)]"}},
      {"start meets end",
       {{{{100, 0}, {200, 0}}, false}, {{{0, 0}, {100.5, 0}}, false}},
       {"[(0,0)(100,0)(200,0)]"}},
      {"start meets start",
       {{{{100, 0}, {200, 0}}, false}, {{{100.4, 0.7}, {0, 0}}, false}},
       {"[(0,0)(100,0)(200,0)]"}},
      {"0.8 apart on one axis",
       {{{{0, 0}, {199.2, 0}}, false}, {{{200, 0}, {300, 0}}, false}},
       {"[(0,0)(199.2,0)]", "[(200,0)(300,0)]"}},
      {"triangle head to tail stays open",
       {{{p, q}, false}, {{q, r}, false}, {{r, p}, false}},
       {"[(0,0)(100,0)(50,80)(0,0)]"}},
      {"both ends meet: closed",
       {{{{0, 0}, {100, 0}}, false}, {{{0, 0}, {100.3, 0.3}}, false}},
       {"[(0,0)(100,0)(0,0) closed]"}},
      {"closed and two-contour objects untouched",
       {{{{0, 0}, {100, 0}, {100, 100}}, true}, {{{100, 100}, {200, 100}}, false}},
       {"[(0,0)(100,0)(100,100)(0,0) closed]", "[(100,100)(200,100)]"}},
      {"a single-node stroke the user selected stays",
       {{{{0, 0}, {100, 0}}, false}, {{{100, 0}, {150, 0}}, false}, {{{500, 500}}, false}},
       {"[(0,0)(100,0)(150,0)]", "[(500,500)]"}},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<CDW_KoltObject*> objects;
    for (const auto& [points, closed] : c.strokes) objects.push_back(Stroke(points, closed));
    JoinBench bench(objects);
    // Apply returns 0 whether or not something was joined, so a caller has to look at GetJoined or
    // at the layer to find out.
    EXPECT_EQ(0, bench.join.Apply());
    EXPECT_EQ(c.expected, DescribeAll(*bench.layer));
  }
}

TEST(PathJoin, ObjectsWithTwoContoursAreNoCandidates) {
  auto* two = objutilstest::Shape("two", {{0, 0, 10, 10}, {20, 20, 30, 30}});
  EXPECT_FALSE(CDW_KoltObjectUtilsPathSegmentJoin::IsJoinCandidate(two));
  std::unique_ptr<CDW_KoltObject> line(Stroke({{0, 0}, {1, 1}}));
  EXPECT_TRUE(CDW_KoltObjectUtilsPathSegmentJoin::IsJoinCandidate(line.get()));
  // The stroke starts at (10, 10), a corner of the first rectangle. By distance alone the two
  // would meet, so only the rule about contours keeps them apart.
  JoinBench bench({two, Stroke({{10, 10}, {40, 40}})});
  bench.join.Apply();
  EXPECT_EQ(2, bench.layer->GetChildCount());
  EXPECT_TRUE(bench.join.GetJoined().empty());
}

// The plain pairwise pass, written from the rules alone, on point lists.
struct RefStroke {
  Points points;
  bool closed = false;
  // Absorbed strokes are marked and not erased, so the indices stay valid and the survivors keep
  // their order.
  bool alive = true;
};

// The area is a square and not a circle: ends 0.7 apart on both axes meet, though their distance
// is about 0.99, while 0.8 on one axis is already too far. A NaN coordinate makes the comparison
// false and so meets nothing.
bool RefNear(const CDW_PointD& a, const CDW_PointD& b) {
  return std::fabs(a.x - b.x) < 0.8 && std::fabs(a.y - b.y) < 0.8;
}

// Each stroke in turn absorbs whatever meets its current ends, and the ends move as it grows. A
// stroke that was passed over before the ends moved is not looked at again in this pass, so the
// caller repeats passes until one returns 0.
int RefPass(std::vector<RefStroke>& strokes) {
  std::vector<int> k;
  for (int i = 0; i < int(strokes.size()); ++i)
    if (strokes[i].alive && !strokes[i].closed && strokes[i].points.size() >= 2) k.push_back(i);
  std::vector<char> absorbed(strokes.size(), 0);
  int joins = 0;
  for (int a : k) {
    if (absorbed[a]) continue;
    Points& p = strokes[a].points;
    for (int b : k) {
      if (b == a || absorbed[b]) continue;
      const Points& bp = strokes[b].points;
      // The four ends are copied for every pair, since inserting into p may move its storage and
      // changes what its ends are. The order of the tests below decides which join wins when
      // several ends meet.
      const CDW_PointD as = p.front(), ae = p.back(), bs = bp.front(), be = bp.back();
      if (RefNear(ae, bs)) {
        p.insert(p.end(), bp.begin() + 1, bp.end());
      } else if (RefNear(as, be)) {
        p.insert(p.begin(), bp.begin(), bp.end() - 1);
      } else if (RefNear(ae, be)) {
        // Both strokes run towards the junction, so the other one is added backwards, without its
        // last node.
        p.insert(p.end(), bp.rbegin() + 1, bp.rend());
        if (RefNear(as, bs)) {
          // A closed stroke must finish exactly on its first point. If the other stroke began at
          // (0.3, 0) and this one at (0, 0), the point (0, 0) is added after (0.3, 0).
          if (p.back().x != p.front().x || p.back().y != p.front().y) p.push_back(p.front());
          strokes[a].closed = true;
        }
      } else if (RefNear(as, bs)) {
        // Both strokes run away from the junction, so the other one is put in front backwards,
        // without its first node.
        p.insert(p.begin(), bp.rbegin(), bp.rend() - 1);
      } else {
        continue;
      }
      absorbed[b] = 1;
      ++joins;
    }
  }
  for (std::size_t i = 0; i < strokes.size(); ++i)
    if (absorbed[i]) strokes[i].alive = false;
  return joins;
}

// Must print exactly the same format as Describe, because the two outputs are compared as strings.
std::string RefDescribe(const RefStroke& s) {
  std::string text = "[";
  for (const CDW_PointD& p : s.points) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "(%g,%g)", p.x, p.y);
    text += buffer;
  }
  return text + (s.closed ? " closed]" : "]");
}

// Crowded strokes on a coarse lattice, so that many ends meet several others at once: the grid
// gives exactly the pairwise result, pass after pass.
TEST(PathJoin, GridLookupGivesThePairwiseResult) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE(seed);
    std::mt19937 random(seed);
    // The jitter moves x by up to 0.6 in steps of 0.2, so two ends at the same lattice point are
    // between 0 and 1.2 apart: some meet and some just miss. Only 49 lattice points are shared by
    // 10 to 39 strokes.
    std::uniform_int_distribution<int> cell(0, 6), count(2, 4), jitter(-3, 3);
    std::vector<RefStroke> reference;
    std::vector<CDW_KoltObject*> objects;
    const int strokes = 10 + int(seed % 30);
    for (int i = 0; i < strokes; ++i) {
      RefStroke s;
      const int n = count(random);
      for (int j = 0; j < n; ++j)
        s.points.push_back({cell(random) * 10.0 + jitter(random) * 0.2, cell(random) * 10.0});
      reference.push_back(s);
      objects.push_back(Stroke(s.points));
    }
    JoinBench bench(objects);
    bench.join.Apply();
    // The passes repeat until one joins nothing, while the utility has to reach the same state in
    // a single Apply.
    while (RefPass(reference) > 0) {
    }
    std::vector<std::string> expected;
    for (const RefStroke& s : reference)
      if (s.alive) expected.push_back(RefDescribe(s));
    EXPECT_EQ(expected, DescribeAll(*bench.layer));
  }
}

// A traced outline (a circle of 240 points) cut into 60 pieces, shuffled, every other one reversed
// and moved by less than half the meeting distance: one stroke through every point comes back.
TEST(PathJoin, ShuffledPiecesOfATracedOutlineBecomeOneStroke) {
  Points circle;
  for (int i = 0; i < 240; ++i)
    circle.push_back({500 + 300 * std::cos(2 * M_PI * i / 240), 500 + 300 * std::sin(2 * M_PI * i / 240)});
  std::vector<Points> pieces;
  for (int i = 0; i < 60; ++i) {
    Points piece;
    // Each piece has five points and shares its last one with the next piece; the modulo lets the
    // last piece end on point 0.
    for (int j = 0; j <= 4; ++j) piece.push_back(circle[(i * 4 + j) % 240]);
    pieces.push_back(piece);
  }
  std::mt19937 random(7);
  std::shuffle(pieces.begin(), pieces.end(), random);
  std::vector<CDW_KoltObject*> objects;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    Points piece = pieces[i];
    if (i % 2 == 1) std::reverse(piece.begin(), piece.end());
    for (CDW_PointD& p : piece) p.x += (i % 3) * 0.1;
    objects.push_back(Stroke(piece));
  }
  JoinBench bench(objects);
  bench.join.Apply();
  ASSERT_EQ(1, bench.layer->GetChildCount());
  const CDW_KoltPath* joined = bench.layer->ChildAt(0)->GetPathList()->PathAt(0);
  // Sixty pieces of five nodes make 300, and each of the 59 joins drops one node, which leaves
  // 241: all 240 points, with the start point present at both ends.
  EXPECT_EQ(241, joined->NodeCount());
  for (const CDW_PointD& c : circle) {
    const bool found =
        std::any_of(joined->nodes.begin(), joined->nodes.end(), [&c](const CDW_KoltPathNode* n) {
          // The pieces moved by at most 0.2, so 0.4 is enough to find a point again. Neighbours on
          // the circle are almost 8 units apart and cannot be mistaken for it.
          return std::fabs(n->x - c.x) < 0.4 && std::fabs(n->y - c.y) < 0.4;
        });
    EXPECT_TRUE(found) << c.x << "," << c.y;
  }
  // Bounds follow the joined outline.
  const TDW_ObjectRect& b = bench.layer->ChildAt(0)->GetBounds();
  EXPECT_NEAR(200, b.left, 0.5);
  EXPECT_NEAR(800, b.bottom, 0.5);
}

TEST(PathJoin, HostileCoordinatesJoinNothingAndNeverCrash) {
  const double nan = std::nan("");
  const double huge = 1e300;
  // The ends at (1, 1) and (2, 2) differ by a whole unit and must stay apart, so the four strokes
  // form two pairs. Equal huge coordinates have a difference of 0 and count as meeting.
  JoinBench bench({Stroke({{nan, 0}, {1, 1}}), Stroke({{1, 1}, {nan, nan}}), Stroke({{huge, huge}, {2, 2}}),
                   Stroke({{-huge, 5}, {huge, huge}})});
  bench.join.Apply();
  // The strokes meeting at (1, 1) join, and so do the two sharing a huge end (its grid cell is held
  // to range); the non-finite ends meet nothing.
  EXPECT_EQ(2, bench.layer->GetChildCount());
  // Two strokes of two nodes share one junction: 2 + 2 - 1 = 3.
  for (const CDW_KoltObject* joined : bench.layer->GetChildren())
    EXPECT_EQ(3, joined->GetPathList()->PathAt(0)->NodeCount());
}

TEST(PathJoin, UnjoinChangesNothing) {
  std::unique_ptr<CDW_KoltObject> layer(
      objutilstest::Folder("layer", {Stroke({{0, 0}, {10, 0}}), Stroke({{10, 0}, {20, 0}})}));
  const std::vector<std::string> before = DescribeAll(*layer);
  CDW_KoltObjectUtilsPathSegmentUnjoin unjoin;
  unjoin.AddObjects(std::vector<CDW_KoltObject*>(layer->GetChildren()), 0);
  // The call returns 1, although the two strokes that touch at (10, 0) stay exactly as they were.
  EXPECT_EQ(1, unjoin.Apply());
  EXPECT_EQ(before, DescribeAll(*layer));
}

class PathJoinOnPage : public cliptest::UtilityPageTest {};

// On a page, in the main window's calling order: the join is one snapshot step that undoes to the
// very page and redoes the join; a selection with nothing to join leaves no step.
TEST_F(PathJoinOnPage, JoinIsOneExactUndoStep) {
  CDW_KoltObject* a = Add(Stroke({{0, 0}, {100, 0}}));
  CDW_KoltObject* b = Add(Stroke({{100.5, 0}, {200, 50}}));
  CDW_KoltObject* apart = Add(Stroke({{500, 500}, {600, 600}}));
  // Hands back the surviving stroke, or null if nothing was joined, so that the test can tell the
  // two outcomes apart from outside.
  auto join = [](CDW_KoltObjectUtilsPathSegmentJoin& utility) -> CDW_KoltObject* {
    utility.Apply();
    return utility.GetJoined().empty() ? nullptr : utility.GetJoined().front();
  };
  // The strokes a and b do meet, but neither is selected, so the join must leave them alone and
  // add no undo step.
  Select({apart});
  EXPECT_EQ(nullptr, Run<CDW_KoltObjectUtilsPathSegmentJoin>(join));
  EXPECT_EQ(0, document_->GetUndoManager()->GetStepCount());
  EXPECT_EQ("[(0,0)(100,0)]", Describe(*a));
  Select({a, b, apart});
  const std::string before = Dump();
  // The first stroke grows in place and is returned as the same object. b has been absorbed, so
  // its pointer is not used after this call.
  EXPECT_EQ(a, Run<CDW_KoltObjectUtilsPathSegmentJoin>(join));
  EXPECT_EQ("[(0,0)(100,0)(200,50)]", Describe(*a));
  ExpectUndoneExactly(before);
}

}  // namespace

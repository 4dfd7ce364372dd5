// Pen drawing on a contour: press, drag and commit sequences, node types of the active node and
// the automatic close.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/geometry/ContourTestSupport.h"
#include "tests/geometry/NodeEditTestSupport.h"

namespace pen_drawing_test {

using kolt::test::At;
using kolt::test::Kinds;

// Commit, CommitLine and CommitClose make the same call with different flags. A false first flag
// lets a straight cubic become a line, and a true second flag lets the contour close.
enum class Op { Begin, Drag, DragWithHandle, Press, PressTrim, Commit, CommitLine, CommitClose, Convert, Finish, FinishOpen };

// Steps without a point, such as Finish, leave x and y at 0 and RunPen ignores them.
struct Step {
  Op op;
  double x = 0, y = 0;
};

// The expected state once all steps have run. kinds holds one letter per node in contour order, A
// for an anchor and H for a handle, and points pairs a node index with the position it must have.
// An empty points list checks no position.
struct PenCase {
  const char* name;
  std::vector<Step> steps;
  const char* kinds;
  bool closed;
  int activeIndex;  // -1: no active node
  std::vector<std::pair<int, CDW_PointD>> points;
};

// Runs the steps; returns what the last commit returned (null also when nothing was committed).
CDW_KoltPathNode* RunPen(CDW_KoltPath& contour, const std::vector<Step>& steps) {
  // Overwritten by each commit, so a commit that closes the contour and returns null also hides
  // the node an earlier one returned.
  CDW_KoltPathNode* committed = nullptr;
  for (const Step& s : steps) {
    switch (s.op) {
      case Op::Begin: contour.BeginPenPath(s.x, s.y); break;
      case Op::Drag: contour.SetPenEndPoint(s.x, s.y, false); break;
      case Op::DragWithHandle: contour.SetPenEndPoint(s.x, s.y, true); break;
      case Op::Press: contour.AddPenPoint(s.x, s.y, false); break;
      case Op::PressTrim: contour.AddPenPoint(s.x, s.y, true); break;
      case Op::Commit: committed = contour.CommitActiveNode(true, false); break;
      case Op::CommitLine: committed = contour.CommitActiveNode(false, false); break;
      case Op::CommitClose: committed = contour.CommitActiveNode(true, true); break;
      // Convert has no point, so x carries the node type as a double and is cast back here.
      case Op::Convert: contour.ConvertActiveNode(static_cast<int32_t>(s.x)); break;
      case Op::Finish: contour.FinishPenPath(true); break;
      case Op::FinishOpen: contour.FinishPenPath(false); break;
    }
  }
  return committed;
}

TEST(PenDrawing, SequencesFromBeginToFinish) {
  // Node counts follow from the steps: Begin makes four nodes (AHHA), a press without trim appends
  // three more, and finishing with trim removes the last three. Two presses thus give 4 + 3 + 3 -
  // 3 = 7. Three presses give 13, and closing drops the band to leave 10, with the end moved from
  // (3, 4) to (0, 0). In the handle case the anchor is (40, 0) and the drag ends at (60, 10), so
  // the handle before it lands on (2 * 40 - 60, -10) = (20, -10).
  const PenCase cases[] = {
      {"begin then finish leaves four nodes on one point",
       {{Op::Begin, 5, 7}, {Op::Finish}}, "AHHA", false, -1,
       {{0, {5, 7}}, {1, {5, 7}}, {2, {5, 7}}, {3, {5, 7}}}},
      {"two presses make two cubics and drop the rubber band",
       {{Op::Begin, 0, 0}, {Op::Drag, 50, 0}, {Op::Press, 50, 0}, {Op::Drag, 50, 50}, {Op::Press, 50, 50}, {Op::Finish}},
       "AHHAHHA", false, -1, {{3, {50, 0}}, {6, {50, 50}}}},
      {"finishing without trim keeps the rubber band",
       {{Op::Begin, 0, 0}, {Op::Drag, 50, 0}, {Op::Press, 50, 0}, {Op::Drag, 80, 20}, {Op::FinishOpen}},
       "AHHAHHA", false, -1, {{5, {80, 20}}, {6, {80, 20}}}},
      {"a press with trim drops the band and makes the node a cusp",
       {{Op::Begin, 0, 0}, {Op::Drag, 50, 0}, {Op::Press, 50, 0}, {Op::Drag, 60, 10}, {Op::PressTrim, 80, 0}},
       "AHHAHHA", false, 3, {{3, {50, 0}}, {4, {80, 0}}, {6, {80, 0}}}},
      {"a drag with the handle pulls the first handle and mirrors the one before",
       {{Op::Begin, 0, 0}, {Op::Drag, 40, 0}, {Op::Press, 40, 0}, {Op::DragWithHandle, 60, 10}},
       "AHHAHHA", false, 3, {{2, {20, -10}}, {4, {60, 10}}, {5, {60, 10}}, {6, {60, 10}}}},
      {"committing keeps the active node in an open contour",
       {{Op::Begin, 0, 0}, {Op::Drag, 50, 0}, {Op::Press, 50, 0}, {Op::Commit}},
       "AHHAHHA", false, 3, {}},
      {"a straight committed cubic becomes a line",
       {{Op::Begin, 0, 0}, {Op::Drag, 50, 0}, {Op::Press, 50, 0}, {Op::CommitLine}},
       "AAHHA", false, 1, {{1, {50, 0}}}},
      {"finishing a closed pen contour",
       {{Op::Begin, 0, 0}, {Op::Drag, 50, 0}, {Op::Press, 50, 0}, {Op::Drag, 50, 50}, {Op::Press, 50, 50},
        {Op::Drag, 3, 4}, {Op::Press, 3, 4}, {Op::CommitClose}},
       "AHHAHHAHHA", true, -1, {{9, {0, 0}}}},
  };
  for (const PenCase& c : cases) {
    SCOPED_TRACE(c.name);
    CDW_KoltPath contour(0);
    RunPen(contour, c.steps);
    EXPECT_EQ(Kinds(contour), c.kinds);
    EXPECT_EQ(contour.closed != 0, c.closed);
    EXPECT_TRUE(kolt::test::LinksConsistent(contour));
    if (c.activeIndex < 0) {
      EXPECT_EQ(contour.activeNode, nullptr);
    } else {
      // An index is compared through NodeAt because a commit can shift it: turning the cubic
      // before the active node into a line removes two handles, so index 3 becomes 1.
      EXPECT_EQ(contour.activeNode, contour.NodeAt(c.activeIndex));
      EXPECT_EQ(contour.activeNode->selected, 1);
    }
    int marked = 0;
    // Summing works as a count because the mark is 1 on the active node. A mark left behind on a
    // formerly active node would raise the sum above 1.
    for (const CDW_KoltPathNode* n : contour.nodes) marked += n->selected;
    EXPECT_EQ(marked, c.activeIndex < 0 ? 0 : 1);  // only the active node carries the mark
    for (const auto& [index, p] : c.points) EXPECT_TRUE(At(contour.NodeAt(index), p.x, p.y)) << "node " << index;
    // Pen anchors are symmetric unless a trim made one a cusp.
    for (const CDW_KoltPathNode* n : contour.nodes)
      if (n->IsAnchor()) {
        EXPECT_TRUE(n->type == CDW_KoltPathNode::kSymmetric || n->type == CDW_KoltPathNode::kCusp);
      }
  }
}

// The limit applies to each axis on its own, not to the straight distance: (9.9, 9.9) is about 14
// away from the start and still closes, while (9.9, 10) does not because y reaches 10.
TEST(PenDrawing, AutoCloseNeedsTheActiveNodeStrictlyWithinTen) {
  struct Case {
    double dx, dy;
    bool allow;
    bool closes;
  };
  const Case cases[] = {
      {9.9, 9.9, true, true},   {10.0, 10.0, true, false}, {-9.9, 9.9, true, true},
      {9.9, 10.0, true, false}, {0, 0, true, true},        {9.9, 9.9, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dx) + ", " + std::to_string(c.dy) + (c.allow ? "" : " not allowed"));
    CDW_KoltPath contour(0);
    // The second press makes the node at (dx, dy) active and adds a band after it, giving 4 + 3 +
    // 3 = 10 nodes.
    RunPen(contour, {{Op::Begin, 0, 0}, {Op::Drag, 60, 0}, {Op::Press, 60, 0}, {Op::Drag, c.dx, c.dy}, {Op::Press, c.dx, c.dy}});
    ASSERT_EQ(contour.NodeCount(), 10);
    // Taken before the commit, since closing clears activeNode.
    CDW_KoltPathNode* active = contour.activeNode;
    CDW_KoltPathNode* result = contour.CommitActiveNode(true, c.allow);
    if (c.closes) {
      EXPECT_EQ(result, nullptr);
      EXPECT_EQ(contour.closed, 1);
      EXPECT_EQ(contour.activeNode, nullptr);
      // Closing removes the three nodes of the rubber band, 10 - 3 = 7.
      EXPECT_EQ(contour.NodeCount(), 7);
      EXPECT_TRUE(At(contour.LastNode(), 0, 0));  // the end lands on the start
    } else {
      EXPECT_EQ(result, active);
      EXPECT_EQ(contour.closed, 0);
      EXPECT_EQ(contour.NodeCount(), 10);
    }
  }
}

// Each handle must be less than 1 from its own anchor in both x and y. In the quarter arc the
// first handle (0, 5.5) matches its anchor in x but is 5.5 off in y, so the curve has to survive.
// Testing only one coordinate would flatten it.
TEST(PenDrawing, CommitTurnsACubicIntoALineOnlyWithBothHandlesOnTheirAnchors) {
  // The committed segment runs from (0, 0) to (10, 10); its handles are placed as listed.
  struct Case {
    const char* name;
    CDW_PointD h1, h2;
    bool line;
  };
  const Case cases[] = {
      {"handles on their anchors", {0, 0}, {10, 10}, true},
      {"handles within 1 in x and y", {0.9, -0.9}, {9.1, 10.9}, true},
      {"quarter arc, handles level in one coordinate", {0, 5.5}, {4.5, 10}, false},
      {"quarter arc the other way round", {5.5, 0}, {10, 4.5}, false},
      {"first handle 1 away in y", {0, 1}, {10, 10}, false},
      {"second handle 1 away in x", {0, 0}, {9, 10}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CDW_KoltPath contour(0);
    // The drag puts the end of the first cubic at (10, 10) and the press fixes it there as the
    // active node. The press point (30, 10) only places the band, which keeps its handles in both
    // outcomes.
    RunPen(contour, {{Op::Begin, 0, 0}, {Op::Drag, 10, 10}, {Op::Press, 30, 10}});
    ASSERT_EQ(Kinds(contour), "AHHAHHA");
    // x and localX are set together, as are y and localY, so that the node's two sets of
    // coordinates agree whichever one the commit reads.
    contour.NodeAt(1)->x = contour.NodeAt(1)->localX = c.h1.x;
    contour.NodeAt(1)->y = contour.NodeAt(1)->localY = c.h1.y;
    contour.NodeAt(2)->x = contour.NodeAt(2)->localX = c.h2.x;
    contour.NodeAt(2)->y = contour.NodeAt(2)->localY = c.h2.y;
    CDW_KoltPathNode* active = contour.activeNode;
    // The same node must stay active even when the two handles in front of it are removed.
    EXPECT_EQ(contour.CommitActiveNode(false, false), active);
    EXPECT_EQ(Kinds(contour), c.line ? "AAHHA" : "AHHAHHA");
    EXPECT_TRUE(kolt::test::LinksConsistent(contour));
    EXPECT_GE(contour.pointBounds[2], 10);  // the committed node is inside the bounds
  }
}

TEST(PenDrawing, ConvertActiveNodeGivesItEachType) {
  struct Case {
    int32_t type;
    CDW_PointD in, out;  // the active node's handles afterwards
  };
  // Incoming handle at (5, 4) and outgoing at (14, 0) around the active node at (8, 0).
  const double k = 6 / 5.0;
  // The incoming handle is the reference. Its offset from the node is (-3, 4), length 5, and the
  // outgoing one is (6, 0), length 6. Smooth turns the outgoing handle opposite the incoming one
  // but keeps its length: (3, -4) * 6 / 5 gives (11.6, -4.8). Symmetric takes over the length as
  // well, giving (11, -4). Cusp pulls only the outgoing handle onto the node, corner pulls both.
  const Case cases[] = {
      {CDW_KoltPathNode::kCusp, {5, 4}, {8, 0}},
      {CDW_KoltPathNode::kCorner, {8, 0}, {8, 0}},
      {CDW_KoltPathNode::kSmooth, {5, 4}, {8 + 3 * k, -4 * k}},
      {CDW_KoltPathNode::kSymmetric, {5, 4}, {11, -4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    CDW_KoltPath contour(0);
    RunPen(contour, {{Op::Begin, 0, 0}, {Op::Drag, 8, 0}, {Op::Press, 20, 0}});
    CDW_KoltPathNode* active = contour.activeNode;
    ASSERT_EQ(active, contour.NodeAt(3));
    // Both handles are placed by hand because the pen steps alone would not give them different
    // lengths and directions.
    active->prev->x = active->prev->localX = 5;
    active->prev->y = active->prev->localY = 4;
    active->next->x = active->next->localX = 14;
    active->next->y = active->next->localY = 0;
    ASSERT_TRUE(contour.ConvertActiveNode(c.type));
    EXPECT_EQ(active->type, c.type);
    EXPECT_TRUE(At(active->prev, c.in.x, c.in.y, 1e-9));
    EXPECT_TRUE(At(active->next, c.out.x, c.out.y, 1e-9));
    EXPECT_TRUE(At(contour.FirstNode()->next, 0, 0));  // the start of the contour is not a seam
    EXPECT_EQ(contour.FirstNode()->type, CDW_KoltPathNode::kSymmetric);
  }
  // Without an active node there is nothing to convert, and the call reports that with false.
  CDW_KoltPath idle(0);
  EXPECT_FALSE(idle.ConvertActiveNode(CDW_KoltPathNode::kSmooth));
}

// The list has an active node only between beginning and ending a drawn path, so the same call
// must fail before, succeed during and fail again after.
TEST(PenDrawing, PathListForwardsConvertActiveNode) {
  CDW_KoltPathList list;
  EXPECT_FALSE(list.ConvertActiveNode(CDW_KoltPathNode::kCorner));
  list.BeginDrawnPath(0, 0);
  list.DragDrawnPoint(30, 0, false);
  list.DrawTo(30, 30, false);
  EXPECT_TRUE(list.ConvertActiveNode(CDW_KoltPathNode::kCorner));
  EXPECT_EQ(list.PathAt(0)->activeNode->type, CDW_KoltPathNode::kCorner);
  list.EndDrawnPath(0);
  EXPECT_FALSE(list.ConvertActiveNode(CDW_KoltPathNode::kCorner));
}

TEST(PenDrawing, HostileInputGivesNoCrash) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // With 1e308 the steps mix both signs, so a difference such as 1e308 - (-1e308) overflows to
  // infinity. Only the links and the cleared active node are checked, not positions or node
  // counts.
  for (double bad : {nan, 1e308, -1e308}) {
    CDW_KoltPath contour(0);
    RunPen(contour, {{Op::Begin, bad, bad}, {Op::Drag, -bad, bad}, {Op::DragWithHandle, bad, -bad},
                  {Op::Press, bad, 0}, {Op::CommitLine}, {Op::Press, 0, bad}, {Op::CommitClose},
                  {Op::Convert, CDW_KoltPathNode::kSmooth}, {Op::Press, bad, bad}, {Op::Finish}});
    // Comes after Finish, so it must neither crash nor bring back an active node.
    contour.MoveActiveNode(bad, bad);
    EXPECT_EQ(contour.activeNode, nullptr);
    EXPECT_TRUE(kolt::test::LinksConsistent(contour));
  }
  // Nothing to work on: an empty contour and one of a single node.
  CDW_KoltPath empty(0);
  // A press does not start a contour: without a first node it adds nothing, and the count is still
  // 0 after all the calls below.
  empty.AddPenPoint(1, 1, true);
  EXPECT_EQ(empty.activeNode, nullptr);
  EXPECT_EQ(empty.CommitActiveNode(false, true), nullptr);
  empty.SetPenEndPoint(1, 1, true);
  empty.MoveActiveNode(1, 1);
  empty.FinishPenPath(true);
  EXPECT_EQ(empty.NodeCount(), 0);
  CDW_KoltPath one(0);
  one.MoveTo(2, 2);
  // A lone node has no band to drag, so the start must stay where it is.
  one.SetPenEndPoint(5, 5, true);
  EXPECT_TRUE(At(one.FirstNode(), 2, 2));
  EXPECT_FALSE(one.ConvertActiveNode(CDW_KoltPathNode::kSymmetric));
  // Unlike on the empty contour, a press here has a node to continue from. It becomes active and
  // gets a band, 1 + 3 nodes.
  one.AddPenPoint(4, 4, false);
  EXPECT_EQ(one.activeNode, one.FirstNode());
  EXPECT_EQ(Kinds(one), "AHHA");
  // The active node is the start itself, at distance 0 and with closing allowed, yet the commit
  // must return it rather than the null that a close gives.
  EXPECT_EQ(one.CommitActiveNode(false, true), one.FirstNode());
}

}  // namespace pen_drawing_test

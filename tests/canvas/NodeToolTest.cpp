// The node tool, driven through its handlers with scripted drags on an offscreen canvas: the
// dragged node moves alone, a segment drag bends its segment, Delete removes nodes, the marquee
// and arrow keys; each edit one labelled step that undoes exactly, a still click none.
#include <cmath>

#include "canvas/tools/CDW_KoltToolUI_ArrowNode.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/canvas/ToolTestSupport.h"

using kolt::test::ScriptedTracking;
using kolt::test::ToolTest;

namespace {

// Drives the node tool with complete mouse and key gestures, then compares the anchors, the
// selection and the undo history. Drag turns inches into view pixels, queues the drag and release
// events and calls MouseDown, which works through them before it returns. Anchors reads the
// resulting geometry in internal units, 96 to the inch, and ExpectStep walks the history back and
// forward to compare it with both states. The fixture starts from a 2 inch square whose creation
// leaves the step count at 0, so the counts below come from the tool's own edits.
constexpr std::uint32_t kShift = 0x0200;
using Points = std::vector<std::pair<double, double>>;

class NodeTool : public ToolTest {
 protected:
  // The base class provides the canvas, so its SetUp has to run before the tool is built on it.
  void SetUp() override {
    ToolTest::SetUp();
    tool = std::make_unique<CDW_KoltToolUI_ArrowNode>(mat.get());
    // A 2 x 2 inch square from (1, 1): anchors at 96 and 288 internal units.
    square = AddRect(1, 1, 2, 2, "square");
  }
  // The tool was given a raw pointer to the canvas, so it is destroyed before the base class
  // cleans up.
  void TearDown() override {
    tool.reset();
    ToolTest::TearDown();
  }
  // Press at (x0, y0) inches, drag in two steps to (x1, y1), release (or cancel) there.
  void Drag(double x0, double y0, double x1, double y1, std::uint32_t modifiers = 0, std::vector<int> keys = {},
            bool cancel = false) {
    int vx0 = 0, vy0 = 0, vx1 = 0, vy1 = 0;
    ToView(x0, y0, vx0, vy0);
    ToView(x1, y1, vx1, vy1);
    ScriptedTracking script(*mat);
    // Equal pixels mean a still click, for which just the release is queued. Otherwise the tool
    // sees the halfway point first, so a 48 pixel drag arrives as offsets 24 and 48 from the
    // press; a tool that summed these offsets would move a node by 72 and fail.
    if (vx0 != vx1 || vy0 != vy1) {
      script.Add({(vx0 + vx1) / 2, (vy0 + vy1) / 2, kMouseTrackingMouseDragged, keys});
      script.Add({vx1, vy1, kMouseTrackingMouseDragged, keys});
    }
    script.Add({vx1, vy1, cancel ? kMouseTrackingUserCancelled : kMouseTrackingMouseReleased, {}});
    mat->mouseX = vx0;
    mat->mouseY = vy0;
    // The keys are down for the whole of MouseDown and cleared straight after, so that a held
    // Shift or Option does not leak into the next gesture.
    ScriptedTracking::HoldKeys(keys);
    tool->MouseDown(vx0, vy0, modifiers);
    ScriptedTracking::HoldKeys({});
    // Released or cancelled, a gesture must leave the tool idle and no undo action open; a
    // leftover one could mix with the following gesture.
    EXPECT_EQ(tool->GetDragKind(), 0);
    EXPECT_EQ(mat->GetFeedback().undoAction, nullptr);
  }
  // Control points are skipped. The order is that of the contours and their nodes, so comparing
  // two results with == checks both the exact positions and the sequence.
  static Points Anchors(CDW_KoltObject* object) {
    Points out;
    for (CDW_KoltPath* contour : object->GetPathList()->paths)
      for (CDW_KoltPathNode* node : contour->nodes)
        if (node->IsAnchor()) out.emplace_back(node->x, node->y);
    return out;
  }
  // Looks the first object up on the page at the time of the call, so checks made after an undo or
  // redo read what the page holds then.
  CDW_KoltObject* Only() { return Page().GetRoot()->GetChildren().front(); }
  // Expects exactly one step in the history and ends with that step redone, so a test can go on
  // from the edited state.
  void ExpectStep(const Points& before, const Points& after, int label) {
    EXPECT_EQ(StepCount(), 1);
    EXPECT_EQ(LastLabel(), Text(label));
    ASSERT_TRUE(owner->History()->Undo());
    EXPECT_EQ(Anchors(Only()), before);
    ASSERT_TRUE(owner->History()->Redo());
    EXPECT_EQ(Anchors(Only()), after);
  }

  std::unique_ptr<CDW_KoltToolUI_ArrowNode> tool;
  CDW_KoltObject* square = nullptr;
};

TEST_F(NodeTool, DragMovesExactlyTheDraggedNode) {
  const Points before = Anchors(square);
  struct Case {
    double x, y;  // the anchor pressed, inches
  };
  for (const Case& c : {Case{3, 1}, Case{3, 3}, Case{1, 3}}) {
    SCOPED_TRACE(testing::Message() << "node " << c.x << "," << c.y);
    // Taken afresh in each round, because the corners dragged earlier stay where they were
    // dropped. For the first case (288, 96) becomes (336, 120), and the other anchors must match
    // exactly, which also shows that a node dragged before is not carried along.
    Points expected = Anchors(Only());
    for (auto& p : expected)
      if (p.first == c.x * 96 && p.second == c.y * 96) p = {p.first + 48, p.second + 24};
    Drag(c.x, c.y, c.x + 0.5, c.y + 0.25);
    EXPECT_EQ(Anchors(Only()), expected);
    EXPECT_EQ(LastLabel(), Text(CDW_KoltToolUI_ArrowNode::kMoveNodesLabel));
  }
  // Successive drags are not merged: three drags need three undos to get back to the square.
  EXPECT_EQ(StepCount(), 3);
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(owner->History()->Undo());
  EXPECT_EQ(Anchors(Only()), before);
}

TEST_F(NodeTool, ARotatedObjectKeepsTheDroppedNodeWhereItWasDropped) {
  ASSERT_TRUE(square->RotateAboutCenter(30));
  const Points rotated = Anchors(square);
  ASSERT_FALSE(rotated.empty());
  const auto corner = rotated.front();
  // A rotated corner rarely falls on a whole pixel, so the press may be a fraction off it. The
  // node is expected to move by the pointer's travel, 0.5 * 96 = 48 units, from its own position
  // rather than jump to the pointer.
  Drag(corner.first / 96, corner.second / 96, corner.first / 96 + 0.5, corner.second / 96);
  Points expected = rotated;
  for (auto& p : expected)
    if (p == corner) p.first += 48;
  // Laying the object's transform out again moves nothing.
  Only()->ReapplyMatrix(0);
  const Points after = Anchors(Only());
  // The sizes must agree before the loop, which indexes both lists together. The tolerance allows
  // for the rounding that comes with the 30 degree transform.
  ASSERT_EQ(after.size(), expected.size());
  for (std::size_t i = 0; i < after.size(); ++i) {
    EXPECT_NEAR(after[i].first, expected[i].first, 1e-6) << i;
    EXPECT_NEAR(after[i].second, expected[i].second, 1e-6) << i;
  }
  EXPECT_EQ(StepCount(), 1);
}

TEST_F(NodeTool, StillClickOnANodeLeavesNoStepButSelectsIt) {
  const Points before = Anchors(square);
  Drag(1, 1, 1, 1);
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(Anchors(Only()), before);
  EXPECT_EQ(Selection().nodes.Count(), 1);
  // Shift-click on the selected node takes it out again.
  Drag(1, 1, 1, 1, kShift, {kKeyCodeShift});
  EXPECT_EQ(Selection().nodes.Count(), 0);
  EXPECT_EQ(StepCount(), 0);
}

TEST_F(NodeTool, SegmentDragBendsItsSegmentOnly) {
  const Points before = Anchors(square);
  // The top edge is a line: both its anchors follow the pointer down by a quarter inch.
  Drag(2, 1, 2, 1.25);
  Points after = before;
  // The top anchors have y = 96 and go to 96 + 0.25 * 96 = 120; the bottom ones at 288 stay.
  for (auto& p : after)
    if (p.second == 96) p.second += 24;
  EXPECT_EQ(Anchors(Only()), after);
  ExpectStep(before, after, CDW_KoltToolUI_ArrowNode::kBendLabel);
}

TEST_F(NodeTool, DeleteRemovesTheSelectedNodeAsOneStep) {
  // A press without movement selects the bottom-right corner, (288, 288), and adds no step, so the
  // deletion below is the first one in the history.
  Drag(3, 3, 3, 3);
  ASSERT_EQ(Selection().nodes.Count(), 1);
  const Points before = Anchors(square);
  EXPECT_TRUE(tool->BackspaceKey());
  const Points after = Anchors(Only());
  EXPECT_EQ(after.size() + 1, before.size());
  for (const auto& p : after) EXPECT_FALSE(p.first == 288 && p.second == 288);
  ExpectStep(before, after, CDW_KoltToolUI_ArrowNode::kDeleteNodesLabel);
  // Nothing selected: no step.
  Selection().nodes.Clear();
  tool->DeleteKey();
  // The count is still the 1 left by the deletion above, so an empty selection adds no empty step.
  EXPECT_EQ(StepCount(), 1);
}

TEST_F(NodeTool, MarqueeSelectsTheNodesInsideAndArrowKeysNudgeThem) {
  // Empty mat to below the right edge: the two right-hand anchors.
  Drag(2.5, 0.5, 3.5, 3.5);
  EXPECT_EQ(StepCount(), 0);
  // The marquee spans x from 2.5 to 3.5 and y from 0.5 to 3.5 inches, which takes in the corners
  // at x = 3 and leaves out those at x = 1.
  EXPECT_GE(Selection().nodes.Count(), 2);
  const Points before = Anchors(square);
  struct Case {
    bool shift;
    double step;
  };
  for (const Case& c : {Case{false, 1.0}, Case{true, 9.6}}) {
    const Points start = Anchors(Only());
    if (c.shift) ScriptedTracking::HoldKeys({kKeyCodeShift});
    EXPECT_TRUE(tool->ArrowRight());
    ScriptedTracking::HoldKeys({});
    const Points moved = Anchors(Only());
    ASSERT_EQ(moved.size(), start.size());
    for (std::size_t i = 0; i < moved.size(); ++i) {
      // Selected anchors are told apart by x: they start at 288 and move right, to 289 and then,
      // with Shift, to 298.6. The left ones stay at 96. A plain press moves one internal unit,
      // Shift a tenth of an inch.
      const double expected = start[i].first == 288 || start[i].first > 288 ? start[i].first + c.step : start[i].first;
      EXPECT_NEAR(moved[i].first, expected, 1e-9) << "anchor " << i;
      EXPECT_EQ(moved[i].second, start[i].second);
    }
    EXPECT_EQ(LastLabel(), Text(CDW_KoltToolUI_ArrowNode::kMoveNodesLabel));
  }
  EXPECT_EQ(StepCount(), 2);
  ASSERT_TRUE(owner->History()->Undo());
  ASSERT_TRUE(owner->History()->Undo());
  EXPECT_EQ(Anchors(Only()), before);
}

TEST_F(NodeTool, HitRulesFollowTheThresholds) {
  TDW_NodeHit hit;
  struct Case {
    double dx, dy;  // internal units from the top-left anchor (96, 96)
    bool node;      // a node hit, else a segment hit or none
  };
  // A node 3 units away beats a segment at 0.
  for (const Case& c : {Case{3, 0, true}, Case{0, 0, true}, Case{20, 0, false}}) {
    SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
    Selection().Add(square, false, false);
    ASSERT_TRUE(CDW_KoltToolUI_ArrowNode::HitTestNodes((96 + c.dx) / 96, (96 + c.dy) / 96, &Page(), hit));
    EXPECT_EQ(hit.node != nullptr, c.node);
    EXPECT_EQ(hit.segment != nullptr, !c.node);
  }
  // Hover: the node cursor and highlight over a node, the edge cursor over a segment.
  struct Hover {
    double x, y;
    int cursor;
    bool highlighted;
  };
  // The order matters: the first position highlights a node, and the next two show that moving off
  // it clears the highlight again.
  for (const Hover& h : {Hover{1, 1, CDW_KoltToolUI_ArrowNode::kCursorNodeMove, true},
                         Hover{2, 1, CDW_KoltToolUI_ArrowNode::kCursorNodeEdge, false},
                         Hover{8, 8, CDW_KoltToolUI_ArrowNode::kCursorArrowNode, false}}) {
    int vx = 0, vy = 0;
    ToView(h.x, h.y, vx, vy);
    EXPECT_FALSE(tool->MouseMoved(vx, vy, 0));
    EXPECT_EQ(mat->GetCursorKind(), h.cursor) << h.x;
    EXPECT_EQ(tool->GetHoverNode() != nullptr, h.highlighted) << h.x;
  }
  EXPECT_EQ(CDW_KoltToolUI_ArrowNode::NodeThreshold(1), 4);
  EXPECT_EQ(CDW_KoltToolUI_ArrowNode::NodeThreshold(2), 1.8);
  EXPECT_FALSE(CDW_KoltToolUI_ArrowNode::HitTestNodes(6, 6, &Page(), hit));
}

TEST_F(NodeTool, CancelKeepsWhatMovedAndSelectAllTakesEveryNode) {
  const Points before = Anchors(square);
  Drag(1, 1, 1.5, 1, 0, {}, true);
  // The node had already followed the drag when the cancel arrived. The move is kept and recorded
  // as a step, so it can still be undone.
  EXPECT_EQ(StepCount(), 1);
  EXPECT_NE(Anchors(Only()), before);
  tool->SelectAll();
  EXPECT_EQ(Selection().Count(), 1);
  EXPECT_GE(Selection().nodes.Count(), 4);
}

TEST_F(NodeTool, ATemporaryNodeToolReturnsWhenItsKeyIsLetGo) {
  mat->SelectToolById(kToolArrow, true);
  mat->PushNodeTool();
  ASSERT_EQ(mat->GetCurrentToolId(), kToolArrowNode);
  // The cast relies on the tool id asserted just before. MouseDown below hands back to the arrow
  // tool, so the pointer is not used after that call.
  auto* temporary = static_cast<CDW_KoltToolUI_ArrowNode*>(mat->GetCurrentTool());
  int vx = 0, vy = 0;
  ToView(8, 8, vx, vy);
  ScriptedTracking script(*mat);
  script.Add({vx, vy, kMouseTrackingMouseReleased, {}});
  mat->mouseX = vx;
  mat->mouseY = vy;
  // Pressed with Command held, released with nothing held.
  temporary->MouseDown(vx, vy, 0x0100);
  EXPECT_EQ(mat->GetCurrentToolId(), kToolArrow);
  EXPECT_FALSE(mat->HasTemporaryTool());
}

TEST_F(NodeTool, OptionDragTurnsASmoothAnchorIntoACuspOnlyOnceItMoves) {
  // An open curve whose middle anchor (3, 1) is smooth.
  auto* curve = new CDW_KoltObjectShape();
  CDW_KoltPathList* list = curve->GetPathList();
  list->MoveTo(96, 240, 0);
  // The handles beside the middle anchor, (200, 96) and (376, 96), lie in line with it and 88
  // units away on either side, so the curve already has a smooth shape there.
  list->CurveTo(120, 150, 200, 96, 288, 96);
  list->CurveTo(376, 96, 430, 150, 460, 240);
  list->EndPath(0);
  curve->UpdateBounds();
  curve->SetName(CDW_String("curve"));
  // The square's top-right corner is at the same point, (288, 96). The curve comes later on the
  // page, and the press at (3, 1) is expected to reach its node.
  Page().AddObject(curve, 0, nullptr);
  CDW_KoltPathNode* middle = nullptr;
  for (CDW_KoltPathNode* node : list->paths.front()->nodes)
    if (node->IsAnchor() && node->x == 288) middle = node;
  ASSERT_NE(middle, nullptr);
  middle->SetType(CDW_KoltPathNode::kSmooth);
  struct Case {
    const char* name;
    double toX;
    std::int32_t type;
    int steps;
  };
  // The order counts, since both cases share one curve and one history: the still press must leave
  // the anchor smooth at 0 steps before the moved one makes it a cusp at 1.
  for (const Case& c : {Case{"still", 3, CDW_KoltPathNode::kSmooth, 0}, Case{"moved", 3.25, CDW_KoltPathNode::kCusp, 1}}) {
    SCOPED_TRACE(c.name);
    Drag(3, 1, c.toX, 1, 0x0800, {kKeyCodeOption});
    CDW_KoltPathNode* anchor = nullptr;
    // The anchor is found by y, because the second drag takes its x from 288 to 312. The drag is
    // horizontal, so y stays 96, while the curve's end anchors are at 240.
    for (CDW_KoltPathNode* node : Page().GetRoot()->GetChildren().back()->GetPathList()->paths.front()->nodes)
      if (node->IsAnchor() && node->y == 96) anchor = node;
    ASSERT_NE(anchor, nullptr);
    EXPECT_EQ(anchor->type, c.type);
    EXPECT_EQ(StepCount(), c.steps);
  }
  EXPECT_EQ(LastLabel(), Text(CDW_KoltToolUI_ArrowNode::kMoveNodesLabel));
}

}  // namespace

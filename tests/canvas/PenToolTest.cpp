// The Bezier pen driven by scripted presses on an offscreen canvas: the nodes and handles that
// click and drag sequences build, closing on the first anchor, Enter with and without Shift,
// continuing an open path from either end, the edits of anchors, one undo step per edit with its
// label, exact undo and redo, and the path that Finish removes taking its steps with it.
#include <cmath>
#include <string>

#include "canvas/tools/CDW_KoltToolUI_Draw.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/TDW_DrawStyle.h"
#include "document/TDW_KoltDocument.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/canvas/ToolTestSupport.h"

using kolt::test::ScriptedTracking;
using kolt::test::ToolTest;

namespace {

// One node: 'A' anchor or 'H' handle, at internal units.
struct Node {
  char kind;
  double x, y;
};
using Nodes = std::vector<Node>;

std::string Describe(const Nodes& nodes) {
  std::string out;
  for (const Node& n : nodes) out += std::string(1, n.kind) + "(" + std::to_string(n.x) + "," + std::to_string(n.y) + ") ";
  return out;
}

void ExpectNodes(const Nodes& expected, const Nodes& actual, const std::string& what) {
  ASSERT_EQ(expected.size(), actual.size()) << what << "\nexpected " << Describe(expected) << "\nactual   "
                                            << Describe(actual);
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(expected[i].kind, actual[i].kind) << what << " node " << i;
    EXPECT_NEAR(expected[i].x, actual[i].x, 1e-6) << what << " node " << i << "\n" << Describe(actual);
    EXPECT_NEAR(expected[i].y, actual[i].y, 1e-6) << what << " node " << i << "\n" << Describe(actual);
  }
}

// One step of a sequence: a press at a view point, released there or dragged to a second one.
struct Press {
  int x, y;
  int toX = -1, toY = -1;  // a drag when set
  bool shift = false;
};

class PenTool : public ToolTest {
 public:
  // Internal units of a view pixel (the case tables' expectations use it).
  Node At(char kind, int vx, int vy) {
    double x = 0, y = 0;
    mat->ViewToDocument(vx, vy, x, y);
    return {kind, x * 96, y * 96};
  }

 protected:
  void SetUp() override {
    ToolTest::SetUp();
    style_ = CurrentDrawStyle();
    mat->SetZoomFactor(1.0);
    // The window keeps 50 steps.
    owner->History()->SetLimit(50);
    tool = std::make_unique<CDW_KoltToolUI_Draw>(mat.get());
  }
  void TearDown() override {
    tool.reset();
    CurrentDrawStyle() = style_;
    ToolTest::TearDown();
  }
  void Run(const Press& p) {
    ScriptedTracking script(*mat);
    const std::vector<int> keys = p.shift ? std::vector<int>{kKeyCodeShift} : std::vector<int>{};
    if (p.toX >= 0) {
      script.Add({(p.x + p.toX) / 2, (p.y + p.toY) / 2, kMouseTrackingMouseDragged, keys});
      script.Add({p.toX, p.toY, kMouseTrackingMouseDragged, keys});
      script.Add({p.toX, p.toY, kMouseTrackingMouseReleased, keys});
    } else {
      script.Add({p.x, p.y, kMouseTrackingMouseReleased, keys});
    }
    mat->mouseX = p.x;
    mat->mouseY = p.y;
    ScriptedTracking::HoldKeys(keys);
    tool->MouseDown(p.x, p.y, 0);
    ScriptedTracking::HoldKeys({});
    EXPECT_EQ(mat->GetFeedbackKind(), 0);
  }
  void Click(int x, int y) { Run({x, y}); }
  CDW_KoltObject* Drawn() { return owner->document->toolData.penObject; }
  // The first contour's nodes; without the rubber band (the last three) when trim is set.
  static Nodes NodesOf(const CDW_KoltObject* object, bool trim) {
    Nodes out;
    const CDW_KoltPath* contour = object != nullptr ? object->GetPathList()->PathAt(0) : nullptr;
    if (contour == nullptr) return out;
    std::size_t count = contour->nodes.size();
    if (trim) count = count >= 3 ? count - 3 : 0;
    for (std::size_t i = 0; i < count; ++i) {
      const CDW_KoltPathNode* n = contour->nodes[i];
      out.push_back({n->IsAnchor() ? 'A' : 'H', n->x, n->y});
    }
    return out;
  }
  // The anchors of the first contour without the rubber band.
  static Nodes AnchorsOf(const CDW_KoltObject* object) {
    Nodes out;
    for (const Node& n : NodesOf(object, true))
      if (n.kind == 'A') out.push_back(n);
    return out;
  }
  CDW_KoltObject* Only() {
    EXPECT_EQ(Page().GetRoot()->GetChildren().size(), 1u);
    return Page().GetRoot()->GetChildren().empty() ? nullptr : Page().GetRoot()->GetChildren().front();
  }
  // The window's Undo and Redo: the tools are reset inside the command.
  bool WindowUndo(bool redo = false) {
    CDW_UndoManager_Kolt* history = owner->History();
    history->SetState(redo ? CDW_UndoManager::kRedoCommand : CDW_UndoManager::kUndoCommand);
    tool->Reset();
    const bool done = redo ? history->Redo() : history->Undo();
    history->SetState(CDW_UndoManager::kIdle);
    return done;
  }
  // An open two-segment line object named "line": anchors a, b, c (view pixels).
  CDW_KoltObject* AddLine(const Node& a, const Node& b, const Node& c) {
    auto* shape = new CDW_KoltObjectShape();
    shape->SetName(CDW_String("line"));
    CDW_KoltPathList* list = shape->GetPathList();
    list->MoveTo(a.x, a.y, 0);
    list->LineTo(b.x, b.y);
    list->LineTo(c.x, c.y);
    list->EndPath(0);
    shape->UpdateBounds();
    Page().AddObject(shape, 0, nullptr);
    return shape;
  }

  TDW_DrawStyle style_;
  std::unique_ptr<CDW_KoltToolUI_Draw> tool;
};

TEST_F(PenTool, SequencesBuildTheirNodesAndHandles) {
  struct Case {
    const char* what;
    std::vector<Press> presses;
    bool shiftEnter;  // finish with Shift-Enter, else Enter
    bool closed;
    std::function<Nodes(PenTool&)> expected;
  };
  const std::vector<Case> cases = {
      {"two clicks: one straight segment", {{300, 300}, {400, 300}}, false, false,
       [](PenTool& t) { return Nodes{t.At('A', 300, 300), t.At('A', 400, 300)}; }},
      {"three clicks and Shift-Enter: closed by a line", {{300, 300}, {400, 300}, {400, 400}}, true, true,
       [](PenTool& t) {
         return Nodes{t.At('A', 300, 300), t.At('A', 400, 300), t.At('A', 400, 400), t.At('A', 300, 300)};
       }},
      {"a drag at the second point pulls its outgoing handle and mirrors the incoming one",
       {{300, 300}, {400, 300, 440, 340}}, false, false,
       [](PenTool& t) {
         const Node p = t.At('A', 400, 300), q = t.At('H', 440, 340);
         return Nodes{t.At('A', 300, 300), t.At('H', 300, 300), {'H', 2 * p.x - q.x, 2 * p.y - q.y}, p};
       }},
      {"Shift takes the second point to 45 degrees at its distance", {{300, 300}, {400, 360, -1, -1, true}}, false,
       false,
       [](PenTool& t) {
         const Node a = t.At('A', 300, 300), b = t.At('A', 400, 360);
         const double length = std::hypot(b.x - a.x, b.y - a.y);
         return Nodes{a, {'A', a.x + length * std::sqrt(0.5), a.y + length * std::sqrt(0.5)}};
       }},
      {"Shift below 22.5 degrees keeps the line level", {{300, 300}, {400, 340, -1, -1, true}}, false, false,
       [](PenTool& t) {
         const Node a = t.At('A', 300, 300), b = t.At('A', 400, 340);
         return Nodes{a, {'A', a.x + std::hypot(b.x - a.x, b.y - a.y), a.y}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const Press& p : c.presses) Run(p);
    CDW_KoltObject* path = Drawn();
    ASSERT_NE(path, nullptr);
    if (c.shiftEnter) ScriptedTracking::HoldKeys({kKeyCodeShift});
    EXPECT_TRUE(tool->EnterKey());
    ScriptedTracking::HoldKeys({});
    EXPECT_EQ(Drawn(), nullptr);
    ExpectNodes(c.expected(*this), NodesOf(path, false), c.what);
    EXPECT_EQ(path->GetPathList()->PathAt(0)->closed != 0, c.closed);
    EXPECT_EQ(path->GetName().GetText(), std::string("<path>"));
    Page().DeleteObject(path, nullptr);
  }
}

TEST_F(PenTool, AClickOnTheFirstAnchorClosesThePathAndEndsDrawing) {
  // Third click on the first anchor: a closed triangle.
  Click(300, 300);
  Click(400, 300);
  Click(400, 400);
  Click(300, 300);
  CDW_KoltObject* triangle = Only();
  EXPECT_EQ(Drawn(), nullptr);
  EXPECT_EQ(mat->GetCursorKind(), CDW_KoltToolUI_Draw::kCursorClosed);
  ASSERT_NE(triangle, nullptr);
  EXPECT_NE(triangle->GetPathList()->PathAt(0)->closed, 0);
  ExpectNodes({At('A', 300, 300), At('A', 400, 300), At('A', 400, 400), At('A', 300, 300)}, NodesOf(triangle, false),
              "triangle");
  EXPECT_EQ(StepCount(), 4);
  Page().DeleteObject(triangle, nullptr);
  // Right after the first click the contour holds 7 nodes: one degenerate closed segment.
  Click(500, 500);
  Click(500, 500);
  CDW_KoltObject* dot = Only();
  ASSERT_NE(dot, nullptr);
  EXPECT_EQ(Drawn(), nullptr);
  EXPECT_NE(dot->GetPathList()->PathAt(0)->closed, 0);
  ExpectNodes({At('A', 500, 500), At('A', 500, 500)}, NodesOf(dot, false), "degenerate");
}

TEST_F(PenTool, EditsWhileDrawingAreOneLabelledStepEachAndAStillClickIsNone) {
  Click(300, 300);
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(LastLabel(), Text(4046));
  Click(400, 300);
  Click(500, 300);
  EXPECT_EQ(StepCount(), 3);
  EXPECT_EQ(LastLabel(), Text(4046));
  // A click on a segment puts an anchor into it.
  EXPECT_TRUE(tool->MouseDown(350, 300, 0));
  EXPECT_EQ(StepCount(), 4);
  EXPECT_EQ(LastLabel(), Text(4046));
  ExpectNodes({At('A', 300, 300), At('A', 350, 300), At('A', 400, 300), At('A', 500, 300)},
              AnchorsOf(Drawn()), "anchor inserted");
  // The current anchor becomes a cusp; no point is added.
  CDW_KoltPathList* list = Drawn()->GetPathList();
  EXPECT_TRUE(tool->MouseDown(500, 300, 0));
  EXPECT_EQ(StepCount(), 5);
  EXPECT_EQ(LastLabel(), Text(4046));
  EXPECT_EQ(list->currentPath->activeNode->type, CDW_KoltPathNode::kCusp);
  EXPECT_EQ(AnchorsOf(Drawn()).size(), 4u);
  // A cusp made a cusp again changes nothing and records nothing.
  EXPECT_TRUE(tool->MouseDown(500, 300, 0));
  EXPECT_EQ(StepCount(), 5);
  // Another anchor goes.
  EXPECT_TRUE(tool->MouseDown(400, 300, 0));
  EXPECT_EQ(StepCount(), 6);
  EXPECT_EQ(LastLabel(), Text(4046));
  ExpectNodes({At('A', 300, 300), At('A', 350, 300), At('A', 500, 300)}, AnchorsOf(Drawn()), "anchor deleted");
  // A release without a tracked press and arrow keys without a path record nothing.
  tool->EnterKey();
  EXPECT_FALSE(tool->MouseUp(0, 0, 0));
  const auto before = PageState();
  EXPECT_TRUE(tool->ArrowLeft());
  EXPECT_TRUE(tool->ArrowDown());
  EXPECT_EQ(PageState(), before);
  EXPECT_EQ(StepCount(), 6);
}

TEST_F(PenTool, ArrowKeysMoveTheCurrentAnchorWithItsHandles) {
  Click(300, 300);
  Run({400, 300, 440, 340});
  const Nodes before = NodesOf(Drawn(), false);
  EXPECT_TRUE(tool->ArrowRight());
  ScriptedTracking::HoldKeys({kKeyCodeShift});
  EXPECT_TRUE(tool->ArrowUp());
  ScriptedTracking::HoldKeys({});
  const Nodes after = NodesOf(Drawn(), false);
  ASSERT_EQ(before.size(), after.size());
  // The current anchor and the handles either side of it move by (1, -10); nothing else does.
  for (std::size_t i = 0; i < before.size(); ++i) {
    const bool moves = i >= 2 && i <= 4;
    EXPECT_NEAR(after[i].x - before[i].x, moves ? 1 : 0, 1e-9) << i;
    EXPECT_NEAR(after[i].y - before[i].y, moves ? -10 : 0, 1e-9) << i;
  }
  EXPECT_EQ(StepCount(), 2);
}

TEST_F(PenTool, IdleClicksContinueDeleteOrInsertOnExistingPaths) {
  struct Case {
    const char* what;
    int x, y;  // the click on the line 300,300 - 400,300 - 500,300
    int label;  // of the one step
    std::function<Nodes(PenTool&)> expected;  // the line afterwards (after Enter)
  };
  const std::vector<Case> cases = {
      {"an interior anchor is deleted", 400, 300, 4058,
       [](PenTool& t) { return Nodes{t.At('A', 300, 300), t.At('A', 500, 300)}; }},
      {"the last anchor continues the path", 500, 300, 4046,
       [](PenTool& t) {
         return Nodes{t.At('A', 300, 300), t.At('A', 400, 300), t.At('A', 500, 300), t.At('A', 500, 400)};
       }},
      {"the first anchor continues it reversed", 300, 300, 4046,
       [](PenTool& t) {
         return Nodes{t.At('A', 500, 300), t.At('A', 400, 300), t.At('A', 300, 300), t.At('A', 500, 400)};
       }},
      {"a segment takes a new anchor", 350, 300, 4048,
       [](PenTool& t) {
         return Nodes{t.At('A', 300, 300), t.At('A', 350, 300), t.At('A', 400, 300), t.At('A', 500, 300)};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    owner->History()->Clear();
    CDW_KoltObject* line = AddLine(At('A', 300, 300), At('A', 400, 300), At('A', 500, 300));
    const std::int32_t id = line->GetId();
    Click(c.x, c.y);
    // Going on from an end: the next click adds the anchor at (500, 400).
    if (Drawn() != nullptr) Click(500, 400);
    tool->EnterKey();
    CDW_KoltObject* after = Page().FindObjectById(id);
    ASSERT_NE(after, nullptr);
    ExpectNodes(c.expected(*this), NodesOf(after, false), c.what);
    // Going on from an end is no step by itself: the anchor added after it is.
    EXPECT_EQ(StepCount(), 1);
    EXPECT_FALSE(Text(c.label).empty());
    EXPECT_EQ(LastLabel(), Text(c.label));
    EXPECT_EQ(Page().GetRoot()->GetChildren().size(), 1u);
    Page().DeleteObject(after, nullptr);
  }
}

TEST_F(PenTool, UndoAfterGoingOnFromAnExistingPathGivesItBackWhole) {
  CDW_KoltObject* line = AddLine(At('A', 300, 300), At('A', 400, 300), At('A', 500, 300));
  const std::int32_t id = line->GetId();
  const Nodes original = NodesOf(line, false);
  Click(500, 300);
  Click(500, 400);
  EXPECT_EQ(StepCount(), 1);
  ASSERT_TRUE(WindowUndo());
  tool->EnterKey();
  ASSERT_NE(Page().FindObjectById(id), nullptr);
  ExpectNodes(original, NodesOf(Page().FindObjectById(id), false), "after undo");
  // Finishing a path the pen did not make never removes it, whatever it holds.
  EXPECT_EQ(Page().GetRoot()->GetChildren().size(), 1u);
  // An end of an object of two contours is not gone on from: the click starts a new path.
  CDW_KoltPathList* list = Page().FindObjectById(id)->GetPathList();
  list->MoveTo(At('A', 300, 500).x, At('A', 300, 500).y, 0);
  list->LineTo(At('A', 400, 500).x, At('A', 400, 500).y);
  list->EndPath(0);
  Page().FindObjectById(id)->UpdateBounds();
  Click(500, 300);
  EXPECT_NE(Drawn(), Page().FindObjectById(id));
  EXPECT_EQ(Page().GetRoot()->GetChildren().size(), 2u);
}

TEST_F(PenTool, UndoAndRedoGiveBackEveryStateExactly) {
  const std::vector<Press> presses = {{300, 300}, {400, 300, 450, 350}, {500, 400}, {560, 330, 600, 300}};
  std::vector<Nodes> states;
  for (const Press& p : presses) {
    Run(p);
    states.push_back(NodesOf(Drawn(), true));
  }
  // The cusp step too.
  EXPECT_TRUE(tool->MouseDown(560, 330, 0));
  states.push_back(NodesOf(Drawn(), true));
  ASSERT_EQ(StepCount(), 5);
  for (int i = static_cast<int>(states.size()) - 2; i >= 0; --i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(WindowUndo());
    ASSERT_NE(Drawn(), nullptr);
    ExpectNodes(states[i], NodesOf(Drawn(), true), "after undo");
  }
  ASSERT_TRUE(WindowUndo());
  EXPECT_TRUE(Page().GetRoot()->GetChildren().empty());
  EXPECT_EQ(Drawn(), nullptr);
  for (std::size_t i = 0; i < states.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(WindowUndo(true));
    ExpectNodes(states[i], NodesOf(Drawn(), true), "after redo");
  }
  // The pen goes on drawing from where the redo left it.
  Click(600, 400);
  EXPECT_EQ(NodesOf(Drawn(), true).size(), states.back().size() + 1);
}

TEST_F(PenTool, FinishRemovesAOneAnchorPathTogetherWithItsSteps) {
  AddRect(1, 1, 1, 1, "kept");
  const auto before = PageState();
  // A click and Esc: the path goes and no step refers to it.
  Click(500, 500);
  EXPECT_EQ(StepCount(), 1);
  EXPECT_TRUE(tool->Cancel());
  EXPECT_EQ(PageState(), before);
  EXPECT_EQ(StepCount(), 0);
  EXPECT_EQ(Drawn(), nullptr);
  EXPECT_EQ(owner->document->toolData.resetFlag, 0);
  // Two clicks, the second undone, then Delete: the first click's step goes too.
  Click(500, 500);
  Click(600, 500);
  ASSERT_TRUE(WindowUndo());
  ASSERT_NE(Drawn(), nullptr);
  EXPECT_EQ(StepCount(), 1);
  EXPECT_TRUE(tool->DeleteKey());
  EXPECT_EQ(PageState(), before);
  EXPECT_EQ(StepCount(), 0);
  // Every step left can be undone and redone without a stray object: redo brings the click back
  // with the pen drawing from it, and Esc takes it back again.
  ASSERT_TRUE(owner->History()->Redo());
  ASSERT_NE(Drawn(), nullptr);
  EXPECT_EQ(Page().GetRoot()->GetChildren().size(), 2u);
  tool->Cancel();
  EXPECT_EQ(PageState(), before);
  EXPECT_EQ(StepCount(), 0);
  // Undo right after one click undoes that click (the reset leaves it to the undo) and nothing more.
  Click(500, 500);
  ASSERT_TRUE(WindowUndo());
  EXPECT_EQ(PageState(), before);
  EXPECT_EQ(StepCount(), 0);
  // A path of two anchors stays, with the draw style.
  CurrentDrawStyle().strokeColor = 0x00345678;
  Click(500, 500);
  Click(600, 500);
  tool->Cancel();
  ASSERT_EQ(Page().GetRoot()->GetChildren().size(), 2u);
  std::uint32_t colour = 0;
  Page().GetRoot()->GetChildren().back()->GetStrokeColor(colour);
  EXPECT_EQ(colour, 0x00345678u);
  EXPECT_EQ(StepCount(), 2);
}

TEST_F(PenTool, NodeHitsFollowTheZoomAndNoPageChangesNothing) {
  // Up to zoom 1 an anchor closer than 4 units counts; above it only one closer than 1.8 does.
  struct Case {
    double zoom, offset;
    bool hit;
  };
  for (const Case& c : {Case{1.0, 3.0, true}, Case{1.0, 4.0, false}, Case{0.5, 2.0, true}, Case{2.0, 1.5, true},
                        Case{2.0, 2.0, false}}) {
    SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " offset " << c.offset);
    mat->SetZoomFactor(c.zoom);
    Click(300, 300);
    Click(380, 300);
    Click(380, 380);
    const int steps = StepCount();
    // A press c.offset units right of the middle anchor: deleted when it counts as hit, else a
    // point is added there.
    const Node middle = At('A', 380, 300);
    double vx = 0, vy = 0;
    mat->DocumentToView((middle.x + c.offset) / 96, middle.y / 96, vx, vy);
    mat->mouseX = static_cast<int>(vx);
    mat->mouseY = static_cast<int>(vy);
    ScriptedTracking script(*mat);
    tool->MouseDown(static_cast<int>(std::lround(vx)), static_cast<int>(std::lround(vy)), 0);
    const Nodes nodes = NodesOf(Drawn(), true);
    EXPECT_EQ(nodes.size(), c.hit ? 2u : 4u) << Describe(nodes);
    EXPECT_EQ(StepCount(), steps + 1);
    tool->Cancel();
    for (CDW_KoltObject* o : std::vector<CDW_KoltObject*>(Page().GetRoot()->GetChildren())) Page().DeleteObject(o, nullptr);
    owner->History()->Clear();
  }
}

}  // namespace

// The node selection of a page: picking anchors and handles, node types, moving, deleting.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include "document/CDW_KoltObject.h"
#include "document/CDW_KoltObjectShape.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_NodeSelection.h"
#include "document/TDW_ObjectSelection.h"
#include "geometry/CDW_KoltPath.h"
#include "geometry/CDW_KoltPathList.h"
#include "geometry/CDW_KoltPathNode.h"
#include "tests/document/ObjectTestSupport.h"

namespace node_selection_test {

constexpr double kInch = 96.0;

// The selected marks of every node of an object's outline.
int MarkedNodes(const CDW_KoltObject* object) {
  int marked = 0;
  for (const CDW_KoltPath* contour : object->GetPathList()->paths)
    for (const CDW_KoltPathNode* node : contour->nodes) marked += node->selected;
  return marked;
}

// A page with a closed square (corners 0..40) and an open wave of two cubics through (40, 100).
struct NodePage {
  NodePage() {
    page = new TDW_KoltPage(&document);
    document.AddPage(page);
    square = kolt::test::MakeRect(0, 0, 40, 40);
    page->AddObject(square, 0, nullptr);
    wave = new CDW_KoltObjectShape();
    CDW_KoltPathList* list = wave->GetPathList();
    list->MoveTo(0, 100, 0);
    list->CurveTo(10, 80, 30, 80, 40, 100);
    list->CurveTo(50, 120, 70, 120, 80, 100);
    list->EndPath(0);
    page->AddObject(wave, 0, nullptr);
  }
  TDW_NodeSelection& Nodes() { return page->GetSelection().nodes; }
  CDW_KoltPath* SquareContour() const { return square->GetPathList()->PathAt(0); }
  CDW_KoltPath* WaveContour() const { return wave->GetPathList()->PathAt(0); }

  TDW_KoltDocument document;
  TDW_KoltPage* page;
  CDW_KoltObject* square;
  CDW_KoltObject* wave;
};

class NodeSelectionTest : public ::testing::Test, public NodePage {};

TEST_F(NodeSelectionTest, ToggleListsAnchorsAndTheHandlesThatPickedThem) {
  CDW_KoltPath* contour = WaveContour();
  CDW_KoltPathNode* middle = contour->NodeAt(3);
  CDW_KoltPathNode* handle = contour->NodeAt(4);
  CDW_KoltPathNode lone(0, 0, CDW_KoltPathNode::kHandle, 0);
  struct Case {
    const char* name;
    CDW_KoltObject* object;
    CDW_KoltPathNode* node;
    int flags;
    bool changes;
    int count;  // entries afterwards
  };
  const Case cases[] = {
      {"an anchor is added", wave, middle, 0, true, 1},
      {"listed again: nothing", wave, middle, 0, false, 1},
      {"a handle while skipping handles", wave, handle, TDW_NodeSelection::kSkipHandles, false, 1},
      {"toggled: removed", wave, middle, TDW_NodeSelection::kToggle, true, 0},
      {"toggled while unlisted: added", wave, middle, TDW_NodeSelection::kToggle, true, 1},
      {"a handle adds its anchor again", wave, handle, 0, true, 2},
      {"no object", nullptr, middle, 0, false, 2},
      {"no node", wave, nullptr, 0, false, 2},
      {"a handle without an anchor", wave, &lone, 0, false, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Nodes().Toggle(c.object, c.node, nullptr, c.flags), c.changes);
    EXPECT_EQ(Nodes().Count(), c.count);
  }
  const TDW_NodeSelectionEntry& picked = Nodes().entries.back();
  EXPECT_EQ(picked.anchor, middle);
  EXPECT_EQ(picked.handle, handle);
  EXPECT_EQ(picked.contour, contour);
  EXPECT_EQ(picked.object, wave);
  EXPECT_EQ(handle->selected, 0);
  EXPECT_EQ(middle->selected, 1);
  // Removing one of the two entries of the anchor keeps its mark; the last one clears it.
  Nodes().RemoveAt(0);
  EXPECT_EQ(middle->selected, 1);
  EXPECT_TRUE(Nodes().IsSingleNodeWithHandles());
  Nodes().ForgetHandles();
  EXPECT_EQ(Nodes().entries.front().handle, nullptr);
  Nodes().RemoveAt(0);
  EXPECT_EQ(middle->selected, 0);
  // An anchor between lines has no handles; two entries are not a single node.
  Nodes().Toggle(square, SquareContour()->NodeAt(1), nullptr, 0);
  EXPECT_FALSE(Nodes().IsSingleNodeWithHandles());
  Nodes().Toggle(wave, middle, nullptr, 0);
  EXPECT_FALSE(Nodes().IsSingleNodeWithHandles());
  Nodes().Clear();
  EXPECT_EQ(MarkedNodes(square) + MarkedNodes(wave), 0);
}

TEST_F(NodeSelectionTest, SetNodeKindAndSetCuspCountWhatChanged) {
  CDW_KoltPathNode* corner = SquareContour()->NodeAt(1);
  Nodes().Toggle(square, corner, nullptr, 0);
  Nodes().Toggle(wave, WaveContour()->NodeAt(3), nullptr, 0);
  Nodes().Toggle(wave, WaveContour()->NodeAt(2), nullptr, 0);  // a handle: its anchor again
  ResetChangeCounter();
  EXPECT_EQ(Nodes().SetNodeKind(CDW_KoltPathNode::kSymmetric), 3);
  EXPECT_GT(GetChangeCounter(true), 0);
  EXPECT_EQ(corner->type, CDW_KoltPathNode::kSymmetric);
  EXPECT_EQ(SquareContour()->NodeCount(), 9);  // both lines at the corner became cubics
  // The square's bounds now reach round the bulging corner.
  EXPECT_GT(square->GetBounds().right, 40);
  EXPECT_EQ(Nodes().SetNodeKind(9), 0);
  EXPECT_EQ(Nodes().SetCusp(), 3);
  EXPECT_EQ(WaveContour()->NodeAt(3)->type, CDW_KoltPathNode::kCusp);
  // The entries still point at the same anchors, which keep their marks.
  EXPECT_EQ(MarkedNodes(square), 1);
  EXPECT_EQ(MarkedNodes(wave), 1);
}

TEST_F(NodeSelectionTest, MoveByMovesHandlesAnchorsAndSeamTwins) {
  CDW_KoltPath* wavePath = WaveContour();
  wavePath->ConvertNode(wavePath->NodeAt(3), CDW_KoltPathNode::kSymmetric);
  Nodes().Toggle(wave, wavePath->NodeAt(4), nullptr, 0);  // the handle leaving (40, 100)
  page->GetSelection().Add(square, false, false);
  page->GetSelection().SelectAllNodes();
  ASSERT_EQ(Nodes().Count(), 5);  // the handle's entry and the square's four corners
  ResetChangeCounter();
  EXPECT_EQ(Nodes().MoveBy(0.25, 0.5), 5);
  EXPECT_GT(GetChangeCounter(true), 0);
  // The clicked handle moved alone; the symmetric anchor mirrored the handle arriving at it.
  EXPECT_DOUBLE_EQ(wavePath->NodeAt(4)->x, 50 + 24);
  EXPECT_DOUBLE_EQ(wavePath->NodeAt(4)->y, 120 + 48);
  EXPECT_DOUBLE_EQ(wavePath->NodeAt(3)->x, 40);
  EXPECT_DOUBLE_EQ(wavePath->NodeAt(2)->x, 40 - 34);
  EXPECT_DOUBLE_EQ(wavePath->NodeAt(2)->y, 100 - 68);
  // Every corner of the square moved, the seam's twins together.
  CDW_KoltPath* sq = SquareContour();
  EXPECT_DOUBLE_EQ(sq->FirstNode()->x, 24);
  EXPECT_DOUBLE_EQ(sq->FirstNode()->y, 48);
  EXPECT_DOUBLE_EQ(sq->LastNode()->x, 24);
  EXPECT_DOUBLE_EQ(sq->LastNode()->localY, 48);
  EXPECT_DOUBLE_EQ(sq->NodeAt(2)->x, 64);
  EXPECT_DOUBLE_EQ(square->GetBounds().left, 24);
  EXPECT_DOUBLE_EQ(square->GetBounds().bottom, 88);
  // A move that is not finite moves nothing.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(Nodes().MoveBy(nan, 0), 0);
  EXPECT_EQ(Nodes().MoveBy(1e308, 1), 0);
  EXPECT_DOUBLE_EQ(sq->NodeAt(2)->x, 64);
}

TEST_F(NodeSelectionTest, DeleteNodesReportsChangedAndEmptiedOutlines) {
  struct Case {
    const char* name;
    std::vector<int> squareNodes;  // node indexes of the square to delete
    std::vector<int> waveNodes;
    int deleted;
    int squareContours, waveContours;
  };
  struct Result {
    int squareAnchors;  // of the square's contour when it is left
    bool squareRemoved, waveRemoved;
    int mapped;
  };
  struct Row {
    Case c;
    Result r;
  };
  const Row rows[] = {
      {{"one corner", {2}, {}, 1, 1, 1}, {3, false, false, 1}},
      {{"the seam", {4}, {}, 1, 1, 1}, {3, false, false, 1}},
      {{"all corners", {1, 2, 3, 4}, {}, 4, 0, 1}, {0, true, false, 0}},
      {{"the wave's middle and a corner", {1}, {3}, 2, 1, 1}, {3, false, false, 2}},
      {{"the wave's ends leave one anchor", {}, {0, 6}, 2, 1, 0}, {4, false, true, 0}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.c.name);
    NodePage fresh;
    TDW_NodeSelection& nodes = fresh.Nodes();
    for (int i : row.c.squareNodes) nodes.Toggle(fresh.square, fresh.SquareContour()->NodeAt(i), nullptr, 0);
    for (int i : row.c.waveNodes) nodes.Toggle(fresh.wave, fresh.WaveContour()->NodeAt(i), nullptr, 0);
    std::vector<CDW_KoltObject*> removed;
    std::map<CDW_KoltPath*, CDW_KoltObject*> map;
    EXPECT_EQ(nodes.DeleteNodes(&removed, &map), row.c.deleted);
    EXPECT_EQ(nodes.Count(), 0);
    EXPECT_EQ(fresh.square->PathCount(), row.c.squareContours);
    EXPECT_EQ(fresh.wave->PathCount(), row.c.waveContours);
    if (row.c.squareContours > 0) {
      EXPECT_EQ(fresh.SquareContour()->AnchorCount(), row.r.squareAnchors);
    }
    EXPECT_EQ(std::count(removed.begin(), removed.end(), fresh.square), row.r.squareRemoved ? 1 : 0);
    EXPECT_EQ(std::count(removed.begin(), removed.end(), fresh.wave), row.r.waveRemoved ? 1 : 0);
    EXPECT_EQ(static_cast<int>(map.size()), row.r.mapped);
    // Only live contours are mapped, each to its own object.
    for (const auto& [contour, object] : map) {
      const auto& paths = object->GetPathList()->paths;
      EXPECT_NE(std::find(paths.begin(), paths.end(), contour), paths.end());
    }
    EXPECT_EQ(MarkedNodes(fresh.square) + MarkedNodes(fresh.wave), 0);
    if (row.c.squareContours > 0) {
      const CDW_KoltPath* sq = fresh.SquareContour();
      EXPECT_EQ(sq->FirstNode()->x, sq->LastNode()->x);  // still closed on itself
      EXPECT_EQ(sq->FirstNode()->y, sq->LastNode()->y);
    }
  }
}

TEST_F(NodeSelectionTest, DeleteNodesLeavesNothingPointingAtDeletedNodes) {
  // The same anchor listed twice (once by a click on its handle) is deleted once.
  CDW_KoltPath* wavePath = WaveContour();
  CDW_KoltPathNode* middle = wavePath->NodeAt(3);
  Nodes().Toggle(wave, middle, nullptr, 0);
  Nodes().Toggle(wave, wavePath->NodeAt(2), nullptr, 0);
  ASSERT_EQ(Nodes().Count(), 2);
  std::vector<CDW_KoltObject*> removed;
  EXPECT_EQ(Nodes().DeleteNodes(&removed, nullptr), 1);
  EXPECT_EQ(wavePath->NodeCount(), 4);
  EXPECT_TRUE(removed.empty());

  // A contour under construction by the pen: deleting its active node ends the pen state, and
  // emptying it takes it out of its list.
  CDW_KoltPathList* list = square->GetPathList();
  CDW_KoltPath* drawn = list->BeginDrawnPath(100, 0);
  list->DragDrawnPoint(140, 0, false);
  list->DrawTo(140, 40, false);
  CDW_KoltPathNode* active = drawn->activeNode;
  ASSERT_NE(active, nullptr);
  Nodes().Toggle(square, active, drawn, 0);
  EXPECT_EQ(Nodes().DeleteNodes(&removed, nullptr), 1);
  EXPECT_EQ(drawn->activeNode, nullptr);
  list->MoveActiveNode(5, 5);
  Nodes().Toggle(square, drawn->FirstNode(), drawn, 0);
  EXPECT_EQ(Nodes().DeleteNodes(&removed, nullptr), 1);
  EXPECT_EQ(list->currentPath, nullptr);
  EXPECT_EQ(list->PathCount(), 1);
  EXPECT_TRUE(removed.empty());
}

TEST_F(NodeSelectionTest, RemovingStylesDropsEntriesOfRebuiltOutlines) {
  auto* shadow = kolt::test::MakeRect(-5, -5, 45, 45);
  square->SetShadowObject(shadow);
  ASSERT_TRUE(square->SetStyle(kStyleShadow, false));
  page->GetSelection().Add(square, false, false);
  page->GetSelection().Add(wave, false, false);
  page->GetSelection().SelectAllNodes();
  const int waveEntries = WaveContour()->AnchorCount();
  ASSERT_EQ(Nodes().Count(), 4 + waveEntries);
  Nodes().RemoveObjectStyles();
  std::int32_t style = -1;
  square->GetStyle(style);
  EXPECT_EQ(style, kStyleNormal);
  EXPECT_EQ(Nodes().Count(), waveEntries);
  EXPECT_DOUBLE_EQ(SquareContour()->FirstNode()->x, -5);  // the outline is the former shadow's
  Nodes().Clear();
}

TEST_F(NodeSelectionTest, HostileOutlinesGiveNoCrash) {
  // A one-node contour, an empty one and a contour of huge and undefined coordinates.
  auto* odd = new CDW_KoltObjectShape();
  CDW_KoltPathList* list = odd->GetPathList();
  list->MoveTo(1, 1, 0);
  list->EndPath(0);
  list->AppendPath(new CDW_KoltPath(0));
  const double nan = std::numeric_limits<double>::quiet_NaN();
  list->MoveTo(1e300, -1e300, 0);
  list->LineTo(nan, 0);
  list->LineTo(-1e300, 1e300);
  list->EndPath(0);
  page->AddObject(odd, 0, nullptr);
  for (CDW_KoltPath* contour : list->paths)
    for (CDW_KoltPathNode* node : contour->nodes) Nodes().Toggle(odd, node, contour, 0);
  ASSERT_EQ(Nodes().Count(), 4);
  // The lone node cannot be converted; the three of the wild contour can.
  EXPECT_EQ(Nodes().SetNodeKind(CDW_KoltPathNode::kSmooth), 3);
  EXPECT_EQ(Nodes().SetCusp(), 3);
  Nodes().MoveBy(1, 1);
  std::vector<CDW_KoltObject*> removed;
  std::map<CDW_KoltPath*, CDW_KoltObject*> map;
  Nodes().DeleteNodes(&removed, &map);
  EXPECT_EQ(Nodes().Count(), 0);
  EXPECT_TRUE(map.empty());
  // Nothing listed: every operation is a no-op.
  EXPECT_EQ(Nodes().SetNodeKind(CDW_KoltPathNode::kCorner), 0);
  EXPECT_EQ(Nodes().MoveBy(1, 1), 0);
  EXPECT_EQ(Nodes().DeleteNodes(nullptr, nullptr), 0);
  Nodes().RemoveObjectStyles();
}

}  // namespace node_selection_test

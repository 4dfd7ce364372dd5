// Node edits made inside a page-snapshot step are undone and redone exactly.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "document/TDW_NodeSelection.h"
#include "document/TDW_ObjectSelection.h"
#include "tests/undo/UndoTestSupport.h"

namespace kolt::test {
namespace {

// DumpPage plus every node's local point, which the node edits change as well.
std::string DumpWithLocalPoints(TDW_KoltPage* page) {
  std::string out = DumpPage(page);
  for (const CDW_KoltObject* object : page->GetRoot()->GetChildren())
    for (const CDW_KoltPath* contour : object->GetPathList()->paths)
      for (const CDW_KoltPathNode* node : contour->nodes) out += " (" + Num(node->localX) + "," + Num(node->localY) + ")";
  return out;
}

class NodeEditUndo : public UndoEnvironmentTest {
 protected:
  // A page with a square and a wave of two cubics.
  static TDW_KoltPage* MakePage(TDW_KoltDocument& document) {
    auto* page = new TDW_KoltPage(&document);
    document.AddPage(page);
    page->AddObject(MakeRectShape(0, 0, 96, 96), 1, nullptr);
    auto* wave = new CDW_KoltObjectShape();
    CDW_KoltPathList* list = wave->GetPathList();
    list->MoveTo(0, 200, 0);
    list->CurveTo(20, 160, 60, 160, 80, 200);
    list->CurveTo(100, 240, 140, 240, 160, 200);
    list->EndPath(0);
    page->AddObject(wave, 1, nullptr);
    return page;
  }

  static CDW_KoltObject* Child(TDW_KoltPage* page, int index) { return page->GetRoot()->GetChildren()[index]; }

  // Selects nodes, runs the edit in a snapshot step, then checks undo and redo.
  void Check(const char* label, const std::function<void(TDW_KoltPage*)>& pick,
             const std::function<void(TDW_KoltPage*)>& edit) {
    SCOPED_TRACE(label);
    // Made after the fixture registered the undo history, so the document gets its own.
    TDW_KoltDocument document;
    TDW_KoltPage* page = MakePage(document);
    pick(page);
    const std::string before = DumpWithLocalPoints(page);
    ASSERT_TRUE(RunSnapshotEdit(document, label, [&](CDW_UndoAction_Kolt*) { edit(page); }));
    const std::string after = DumpWithLocalPoints(page);
    ASSERT_NE(before, after);
    CDW_UndoManager_Kolt* manager = document.GetUndoManager();
    ASSERT_TRUE(manager->Undo());
    EXPECT_EQ(before, DumpWithLocalPoints(page));
    ASSERT_TRUE(manager->Redo());
    EXPECT_EQ(after, DumpWithLocalPoints(page));
  }
};

TEST_F(NodeEditUndo, NodeEditsInASnapshotStepAreUndoneExactly) {
  auto pickCornerAndMiddle = [](TDW_KoltPage* page) {
    TDW_NodeSelection& nodes = page->GetSelection().nodes;
    nodes.Toggle(Child(page, 0), Child(page, 0)->GetPathList()->PathAt(0)->NodeAt(2), nullptr, 0);
    nodes.Toggle(Child(page, 1), Child(page, 1)->GetPathList()->PathAt(0)->NodeAt(4), nullptr, 0);
  };
  Check("Symmetric", pickCornerAndMiddle, [](TDW_KoltPage* page) {
    EXPECT_EQ(page->GetSelection().nodes.SetNodeKind(CDW_KoltPathNode::kSymmetric), 2);
  });
  Check("Corner", pickCornerAndMiddle, [](TDW_KoltPage* page) {
    EXPECT_EQ(page->GetSelection().nodes.SetNodeKind(CDW_KoltPathNode::kCorner), 2);
  });
  Check("Move", pickCornerAndMiddle, [](TDW_KoltPage* page) {
    EXPECT_EQ(page->GetSelection().nodes.MoveBy(0.5, -0.25), 2);
  });
  Check("Delete", pickCornerAndMiddle, [](TDW_KoltPage* page) {
    std::vector<CDW_KoltObject*> removed;
    std::map<CDW_KoltPath*, CDW_KoltObject*> map;
    EXPECT_EQ(page->GetSelection().nodes.DeleteNodes(&removed, &map), 2);
    EXPECT_TRUE(removed.empty());
  });
  // Deleting the wave's outer anchors empties it; the caller deletes the object in the same step.
  Check(
      "Delete object",
      [](TDW_KoltPage* page) {
        page->GetSelection().Add(Child(page, 1), false, false);
        page->GetSelection().SelectAllNodes();
      },
      [](TDW_KoltPage* page) {
        std::vector<CDW_KoltObject*> removed;
        page->GetSelection().nodes.DeleteNodes(&removed, nullptr);
        ASSERT_EQ(removed.size(), 1u);
        page->GetSelection().Clear();
        for (CDW_KoltObject* object : removed) {
          object->RemoveFromParent();
          delete object;
        }
      });
}

}  // namespace
}  // namespace kolt::test

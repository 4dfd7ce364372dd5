// The tool base: the reference count of the tool stack, Backspace as Delete, Select All, and the
// tool table.
#include "canvas/tools/CDW_KoltToolTable.h"
#include "canvas/tools/CDW_KoltToolUI.h"
#include "canvas/tools/CDW_KoltToolUI_Arrow.h"
#include "document/CDW_KoltObjectGroup.h"
#include "tests/canvas/ToolTestSupport.h"

using kolt::test::FilledRect;
using kolt::test::ToolTest;

namespace {

// Checks what the base class of the tools does by itself, and the table that creates tools by id.
// CountingTool replaces only Dispose and DeleteKey with counters, so its other calls run the base
// versions. Its Dispose frees nothing, which lets the tests keep it on the stack and read the
// counters after the last Release. The table test creates real tools and compares each result with
// whether the table offers that id.
class CountingTool : public CDW_KoltToolUI {
 public:
  using CDW_KoltToolUI::CDW_KoltToolUI;
  void Dispose() override { ++disposed; }
  bool DeleteKey() override {
    ++deletes;
    return answer;
  }
  int disposed = 0, deletes = 0;
  bool answer = true;
};

using ToolBase = ToolTest;

// Only the step from 1 to 0 disposes. Two Retains give 2; the first Release leaves 1 and disposes
// nothing, the second reaches 0 and disposes once. A Release at 0 changes neither the count nor
// the number of disposals.
TEST_F(ToolBase, ReleaseNeverGoesBelowZeroAndDisposesOnlyFromOne) {
  CountingTool tool(mat.get());
  EXPECT_EQ(tool.GetRefCount(), 0);
  tool.Release();
  EXPECT_EQ(tool.GetRefCount(), 0);
  EXPECT_EQ(tool.disposed, 0);

  EXPECT_EQ(tool.Retain(), &tool);
  tool.Retain();
  EXPECT_EQ(tool.GetRefCount(), 2);
  tool.Release();
  EXPECT_EQ(tool.disposed, 0);
  tool.Release();
  EXPECT_EQ(tool.GetRefCount(), 0);
  EXPECT_EQ(tool.disposed, 1);
  tool.Release();
  EXPECT_EQ(tool.disposed, 1);
}

TEST_F(ToolBase, BackspaceAnswersWhatDeleteAnswers) {
  for (bool answer : {true, false}) {
    CountingTool tool(mat.get());
    // Both answers are tried, so a fixed result would fail, and the count of one shows that
    // Backspace went through the overridden DeleteKey.
    tool.answer = answer;
    EXPECT_EQ(tool.BackspaceKey(), answer);
    EXPECT_EQ(tool.deletes, 1);
  }
}

TEST_F(ToolBase, ClearStateZeroesTheStateWord) {
  CountingTool tool(mat.get());
  tool.SetState(0x1200);
  tool.ClearState();
  EXPECT_EQ(tool.GetState(), 0u);
}

TEST_F(ToolBase, BaseOperationsRefuseTheInput) {
  CountingTool tool(mat.get());
  CDW_KoltToolUI& base = tool;
  EXPECT_FALSE(base.MouseDown(10, 10, 0));
  EXPECT_FALSE(base.MouseUp(10, 10, 0));
  EXPECT_FALSE(base.MouseMoved(10, 10, 0));
  EXPECT_FALSE(base.DoubleClick(10, 10, 0));
  EXPECT_FALSE(base.ModifiersChanged(0x0200));
  EXPECT_FALSE(base.KeyDown(nullptr));
  EXPECT_FALSE(base.EnterKey());
  EXPECT_FALSE(base.ReturnKey());
  EXPECT_FALSE(base.Cancel());
  EXPECT_FALSE(base.ArrowLeft());
  EXPECT_FALSE(base.ArrowRight());
  EXPECT_FALSE(base.ArrowUp());
  EXPECT_FALSE(base.ArrowDown());
}

TEST_F(ToolBase, SelectAllTakesVisibleUnlockedTopLevelObjectsOnly) {
  CDW_KoltObject* shown = AddRect(1, 1, 1, 1, "shown");
  CDW_KoltObject* hidden = AddRect(3, 1, 1, 1, "hidden");
  hidden->SetVisible(false);
  CDW_KoltObject* locked = AddRect(5, 1, 1, 1, "locked");
  locked->SetLocked(true);
  auto* group = new CDW_KoltObjectGroup();
  group->AddChild(FilledRect(1, 4, 1, 1, 0));
  group->AddChild(FilledRect(3, 4, 1, 1, 0));
  Page().AddObject(group, 0, nullptr);
  group->UpdateBoundsDeep();

  CountingTool tool(mat.get());
  const int reports = owner->selectionReports;
  tool.SelectAll();
  // The group counts as one object beside the visible rectangle, and its members stay out of the
  // selection.
  EXPECT_EQ(Selection().Count(), 2);
  EXPECT_TRUE(Selection().Contains(shown));
  EXPECT_TRUE(Selection().Contains(group));
  EXPECT_FALSE(Selection().Contains(hidden));
  EXPECT_FALSE(Selection().Contains(locked));
  for (CDW_KoltObject* member : group->GetChildren()) EXPECT_FALSE(Selection().Contains(member));
  // The owner hears once about the whole new selection, not once per object.
  EXPECT_EQ(owner->selectionReports, reports + 1);
}

TEST_F(ToolBase, SelectAllWithoutAPageDoesNothing) {
  kolt::test::ToolOwner empty;
  // Without a document there is no page, so SelectAll must return before it reports a selection.
  empty.document.reset();
  kolt::test::TestMat bare(&empty, 100, 100);
  CountingTool tool(&bare);
  tool.SelectAll();
  EXPECT_EQ(empty.selectionReports, 0);
}

TEST(ToolTable, EveryToolIsOfferedAndTheEmptyIdsNeverAre) {
  kolt::test::MatOwner owner;
  kolt::test::TestMat mat(&owner, 100, 100);
  std::unique_ptr<CDW_KoltToolUI> arrow = CreateEditingTool(kToolArrow, &mat);
  ASSERT_NE(arrow, nullptr);
  EXPECT_NE(dynamic_cast<CDW_KoltToolUI_Arrow*>(arrow.get()), nullptr);
  EXPECT_EQ(arrow->GetCanvas(), &mat);
  EXPECT_TRUE(IsEditingToolOffered(kToolArrow));
  // Ids 5, 12 and 24 name no tool; every other id has one.
  for (int id = 1; id < kToolIdCount; ++id) {
    const bool offered = id != 5 && id != 12 && id != 24;
    // The created tool is a temporary and is destroyed at the end of this line, so no two tools of
    // the loop exist together.
    EXPECT_EQ(CreateEditingTool(id, &mat) != nullptr, offered) << id;
    EXPECT_EQ(IsEditingToolOffered(id), offered) << id;
  }
  EXPECT_EQ(CreateEditingTool(-1, &mat), nullptr);
  EXPECT_EQ(CreateEditingTool(kToolIdCount, &mat), nullptr);
}

}  // namespace

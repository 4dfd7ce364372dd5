#include <gtest/gtest.h>

#include "tests/undo/UndoTestSupport.h"

namespace kolt::test {
namespace {

class SnapshotStep : public UndoEnvironmentTest {};

TEST_F(SnapshotStep, UndoAndRedoPutTheWholePageBack) {
  TDW_KoltDocument document;
  auto* page = new TDW_KoltPage(&document);
  document.AddPage(page);
  page->AddObject(MakeRectShape(0, 0, 96, 48), 1, nullptr);
  const std::string before = DumpPage(page);
  ASSERT_TRUE(RunSnapshotEdit(document, "Add", [&](CDW_UndoAction_Kolt* step) {
    page->AddObject(MakeRectShape(10, 10, 20, 30), 1, step);
  }));
  const std::string after = DumpPage(page);
  ASSERT_NE(before, after);
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  ASSERT_TRUE(manager->Undo());
  EXPECT_EQ(before, DumpPage(page));
  ASSERT_TRUE(manager->Redo());
  EXPECT_EQ(after, DumpPage(page));
}

}  // namespace
}  // namespace kolt::test

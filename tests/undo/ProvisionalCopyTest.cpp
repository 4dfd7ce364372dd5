// A step that writes a provisional copy of its items while a dialog is open and later its real
// record: the copy must leave the items able to write their objects again, and the committed step
// must put the page back.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "document/TDW_KoltDocumentUndoHooks.h"
#include "document/undo/CDW_UndoActionItem_Kolt_Items.h"
#include "tests/undo/UndoTestSupport.h"

namespace kolt::test {
namespace {

std::string ProvisionalReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

int ProvisionalItemCount(const std::string& record) {
  int count = 0;
  for (std::size_t at = record.find("<item"); at != std::string::npos; at = record.find("<item", at + 1)) ++count;
  return count;
}

class ProvisionalCopy : public UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    Reset();
  }

  // A fresh document with its own history and two rectangles, the first one filled.
  void Reset() {
    document_.reset();
    document_ = std::make_unique<TDW_KoltDocument>();
    page_ = new TDW_KoltPage(document_.get());
    document_->AddPage(page_);
    manager_ = document_->GetUndoManager();
    ASSERT_NE(nullptr, manager_);
    first_ = MakeRectShape(0, 0, 10, 10);
    second_ = MakeRectShape(20, 0, 30, 10);
    ASSERT_TRUE(page_->AddObject(first_, 1, nullptr));
    ASSERT_TRUE(page_->AddObject(second_, 1, nullptr));
    first_->SetFillColor(0xFF0000FFu);
  }

  std::unique_ptr<TDW_KoltDocument> document_;
  TDW_KoltPage* page_ = nullptr;
  CDW_UndoManager_Kolt* manager_ = nullptr;
  CDW_KoltObjectShape* first_ = nullptr;
  CDW_KoltObjectShape* second_ = nullptr;
};

// The page and its two rectangles of one case.
struct ProvisionalScene {
  TDW_KoltPage* page;
  CDW_KoltObjectShape* first;
  CDW_KoltObjectShape* second;
};

struct ProvisionalCase {
  const char* name;
  // Records items into the step and makes the change, before the provisional copy.
  std::function<void(const ProvisionalScene&, CDW_UndoAction_Kolt*)> edit;
  // More of the change after the copy (a dialog's later preview); may be empty.
  std::function<void(const ProvisionalScene&)> more;
};

TEST_F(ProvisionalCopy, RealRecordAfterAProvisionalCopyStillHoldsEveryItem) {
  const ProvisionalCase cases[] = {
      {"appearance",
       [](const ProvisionalScene& a, CDW_UndoAction_Kolt* step) {
         a.page->SelectAll(true);
         a.page->GetSelection().RecordAppearanceUndo(step);
         a.first->SetFillColor(0xFF123456u);
       },
       [](const ProvisionalScene& a) {
         a.first->SetFillColor(0xFF654321u);
         a.second->SetStrokeWidth(5);
       }},
      {"added object",
       [](const ProvisionalScene& a, CDW_UndoAction_Kolt* step) {
         CDW_KoltObjectShape* added = MakeRectShape(40, 0, 50, 10);
         ASSERT_TRUE(a.page->AddObject(added, 1, nullptr));
         ASSERT_TRUE(kolt_undo::Append(step, GetUndoItemFactory().newAddLayer(a.page, added)));
       },
       nullptr},
      {"deleted object",
       [](const ProvisionalScene& a, CDW_UndoAction_Kolt* step) {
         ASSERT_TRUE(a.page->DeleteObject(a.second, step));
       },
       nullptr},
      {"edited then deleted",
       [](const ProvisionalScene& a, CDW_UndoAction_Kolt* step) {
         a.page->SelectAll(true);
         a.page->GetSelection().RecordAppearanceUndo(step);
         a.second->SetFillColor(0xFF00FF00u);
         ASSERT_TRUE(a.page->DeleteObject(a.second, step));
       },
       nullptr},
      {"moved",
       [](const ProvisionalScene& a, CDW_UndoAction_Kolt* step) {
         a.page->SelectAll(true);
         TDW_ObjectSelection& selection = a.page->GetSelection();
         selection.SaveTransformState();
         selection.NudgeRight(12);
         selection.EndTransform();
         selection.RecordTransformUndo(step);
       },
       nullptr},
  };
  for (const bool withCopy : {false, true}) {
    for (const ProvisionalCase& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (withCopy ? " with a provisional copy" : " without a copy"));
      Reset();
      if (HasFatalFailure()) return;
      const ProvisionalScene scene{page_, first_, second_};
      const std::string before = DumpPage(page_);
      CDW_UndoAction_Kolt* step = manager_->NewStep(document_.get(), "Edit", 0);
      step->BeginPageSnapshot(0);
      c.edit(scene, step);
      if (HasFatalFailure()) {
        delete step;
        return;
      }
      const int items = step->GetItemCount();
      ASSERT_GT(items, 0);
      if (withCopy) {
        ASSERT_TRUE(step->StoreItemsAsCopy());
        EXPECT_EQ(items, step->GetItemCount());
      }
      if (c.more) c.more(scene);
      const std::string after = DumpPage(page_);
      ASSERT_TRUE(step->StoreItems());
      EXPECT_EQ(items, ProvisionalItemCount(ProvisionalReadFile(step->GetItemFile().GetPosixText())));
      step->EndPageSnapshot(0);
      manager_->AddStep(step);
      ASSERT_TRUE(manager_->Undo());
      EXPECT_EQ(before, DumpPage(page_));
      ASSERT_TRUE(manager_->Redo());
      EXPECT_EQ(after, DumpPage(page_));
    }
  }
}

// A dialog closed with Cancel: the provisional copy alone puts the page back.
TEST_F(ProvisionalCopy, UndoingAnUncommittedStepReplaysItsProvisionalCopy) {
  const std::string before = DumpPage(page_);
  CDW_UndoAction_Kolt* step = manager_->NewStep(document_.get(), "Edit", 0);
  step->BeginPageSnapshot(0);
  page_->SelectAll(true);
  page_->GetSelection().RecordAppearanceUndo(step);
  ASSERT_TRUE(step->StoreItemsAsCopy());
  first_->SetFillColor(0xFF123456u);
  second_->SetStrokeWidth(9);
  EXPECT_TRUE(step->Undo());
  delete step;
  EXPECT_EQ(before, DumpPage(page_));
}

}  // namespace
}  // namespace kolt::test

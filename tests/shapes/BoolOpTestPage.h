// A document page on which the boolean and merge utilities run in the main window's calling
// order: an undo step with a page snapshot, the page renumbered, the selection as sources, the
// selection cleared, one operation, and the step committed only when a result came back.
#pragma once

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "document/CDW_KoltObject.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "shapes/CDW_KoltObjectUtilsBase.h"
#include "tests/undo/UndoTestSupport.h"

namespace cliptest {

class UtilityPageTest : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    document_ = std::make_unique<TDW_KoltDocument>();
    page_ = new TDW_KoltPage(document_.get());
    document_->AddPage(page_);
  }

  void TearDown() override {
    document_.reset();
    UndoEnvironmentTest::TearDown();
  }

  template <typename T>
  T* Add(T* object) {
    page_->AddObject(object, 0, nullptr);
    return object;
  }

  void Select(std::initializer_list<CDW_KoltObject*> objects) {
    for (CDW_KoltObject* object : objects) page_->GetSelection().Add(object, false, true);
  }

  // Runs one command on the selection; the result (selected), or null with the step discarded.
  template <typename Utility>
  CDW_KoltObject* Run(const std::function<CDW_KoltObject*(Utility&)>& operation, std::int32_t* reason = nullptr) {
    CDW_UndoManager_Kolt* manager = document_->GetUndoManager();
    ResetChangeCounter();
    CDW_UndoAction_Kolt* step = manager->NewStep(document_.get(), "Operation", 0);
    step->BeginPageSnapshot(1);
    page_->RenumberObjects();
    Utility utility;
    const std::vector<CDW_KoltObject*> selected = page_->GetSelection().objects;
    utility.AddObjects(selected, 0);
    page_->ClearSelection();
    CDW_KoltObject* result = operation(utility);
    if (reason != nullptr) *reason = utility.GetFailureReason();
    if (result == nullptr) {
      delete step;
      return nullptr;
    }
    page_->GetSelection().Add(result, false, true);
    step->EndPageSnapshot(1);
    manager->AddStep(step);
    return result;
  }

  virtual std::string Dump() { return kolt::test::DumpPage(page_); }

  // Undo gives back the page before the command exactly, redo the page after it.
  void ExpectUndoneExactly(const std::string& before) {
    const std::string after = Dump();
    CDW_UndoManager_Kolt* manager = document_->GetUndoManager();
    ASSERT_EQ(1, manager->GetStepCount());
    ASSERT_TRUE(manager->Undo());
    EXPECT_EQ(before, Dump());
    ASSERT_TRUE(manager->Redo());
    EXPECT_EQ(after, Dump());
  }

  CDW_KoltObject* Top(int index) const { return page_->GetRoot()->ChildAt(index); }
  int TopCount() const { return page_->GetRoot()->GetChildCount(); }

  std::unique_ptr<TDW_KoltDocument> document_;
  TDW_KoltPage* page_ = nullptr;
};

}  // namespace cliptest

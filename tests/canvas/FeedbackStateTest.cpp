// The drag-feedback record on its own: what it keeps, when its pending undo step is deleted, and
// where a committed step goes.
#include <gtest/gtest.h>

#include "canvas/TDW_FeedbackState.h"
#include "document/ChangeCounter.h"
#include "tests/canvas/ToolTestSupport.h"

namespace kolt::test {
namespace {

class FeedbackState : public ToolTest {
 protected:
  CDW_UndoAction_Kolt* NewStep(const char* label) {
    return owner->History()->NewStep(owner->document.get(), label, 0);
  }
  // Moves an object, which counts as a change of the page.
  void ChangeSomething() {
    CDW_KoltObject* object = AddRect(1, 1, 1, 1, "moved");
    object->Translate(0.5, 0, kTransformStore);
  }
};

TEST_F(FeedbackState, InitZeroesEverythingAndRemembersTheWindow) {
  TDW_FeedbackState record;
  record.Begin(3, 4, 5, NewStep("left over"));
  record.toolWord1 = 9;
  record.startAngle = 30;
  record.Init(owner.get());  // the pending step is deleted, not leaked
  EXPECT_EQ(record.undoAction, nullptr);
  EXPECT_EQ(record.mainWindow, owner.get());
  EXPECT_FALSE(record.active);
  EXPECT_EQ(record.kind, 0);
  EXPECT_EQ(record.toolWord1, 0);
  EXPECT_EQ(record.startX, 0);
  EXPECT_EQ(record.startAngle, 0);
}

TEST_F(FeedbackState, OnlyTheGripKindsAreTransforms) {
  TDW_FeedbackState record;
  for (int kind = -1; kind <= 12; ++kind) {
    record.Begin(0, 0, kind, nullptr);
    EXPECT_EQ(record.IsTransform(), kind >= 2 && kind <= 8) << kind;
  }
}

TEST_F(FeedbackState, BeginStartsTheDragAndReplacesAPendingStepWithoutAddingIt) {
  TDW_FeedbackState record;
  record.Init(owner.get());
  record.Begin(1, 2, 3, NewStep("first"));
  record.moved = true;
  ChangeSomething();
  record.Begin(4, 5, 6, NewStep("second"));
  EXPECT_TRUE(record.active);
  EXPECT_FALSE(record.moved);
  EXPECT_EQ(record.kind, 6);
  EXPECT_DOUBLE_EQ(record.startX, 4);
  EXPECT_DOUBLE_EQ(record.currentY, 5);
  // The new step starts from a reset change counter: the earlier change is not its own.
  EXPECT_EQ(GetChangeCounter(false), 0);
  EXPECT_FALSE(record.CommitUndo());
  EXPECT_EQ(owner->commits, 0);
  EXPECT_EQ(StepCount(), 0);
}

TEST_F(FeedbackState, CommitHandsAChangedDragToTheWindowOnce) {
  struct Row {
    const char* name;
    bool withStep, change;
    bool committed;
  };
  const Row rows[] = {
      {"a drag that changed the page", true, true, true},
      {"a drag that changed nothing", true, false, false},
      {"no step at all", false, true, false},
  };
  for (const Row& row : rows) {
    TDW_FeedbackState record;
    record.Init(owner.get());
    const int before = owner->commits;
    record.Begin(0, 0, 2, row.withStep ? NewStep(row.name) : nullptr);
    if (row.change) ChangeSomething();
    EXPECT_EQ(record.CommitUndo(), row.committed) << row.name;
    EXPECT_EQ(owner->commits - before, row.committed ? 1 : 0) << row.name;
    EXPECT_EQ(record.undoAction, nullptr) << row.name;
    // Nothing is left to commit a second time.
    EXPECT_FALSE(record.CommitUndo()) << row.name;
    record.End();
  }
  EXPECT_EQ(StepCount(), 1);
  EXPECT_EQ(LastLabel(), "a drag that changed the page");
}

TEST_F(FeedbackState, WithoutAWindowTheStepGoesOnItsDocumentsHistory) {
  TDW_FeedbackState record;
  record.Init(nullptr);
  record.Begin(0, 0, 2, NewStep("alone"));
  ChangeSomething();
  EXPECT_TRUE(record.CommitUndo());
  EXPECT_EQ(owner->commits, 0);
  EXPECT_EQ(StepCount(), 1);
}

TEST_F(FeedbackState, CancelAndEndDeleteThePendingStep) {
  TDW_FeedbackState record;
  record.Init(owner.get());
  record.Begin(0, 0, 4, NewStep("cancelled"));
  ChangeSomething();
  record.CancelUndo();
  EXPECT_EQ(record.undoAction, nullptr);
  EXPECT_TRUE(record.active);  // the drag itself goes on
  EXPECT_FALSE(record.CommitUndo());

  record.Begin(0, 0, 4, NewStep("ended"));
  record.toolWord1 = 1;
  record.toolWord2 = 2;
  record.End();
  EXPECT_EQ(record.undoAction, nullptr);
  EXPECT_FALSE(record.active);
  EXPECT_EQ(record.kind, 0);
  EXPECT_EQ(record.toolWord1, 0);
  EXPECT_EQ(record.toolWord2, 0);
  EXPECT_EQ(StepCount(), 0);
}

}  // namespace
}  // namespace kolt::test

// The bounded history: limits, position, the saved mark and steps that fail.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "document/undo/CDW_UndoManager.h"

namespace {

// A step that counts its calls in a shared log and can be told to fail.
struct Log {
  std::vector<std::string> events;
  // The constructor raises this and the destructor lowers it, so it is the number of FakeSteps
  // that exist now. The tests use it to tell a deleted step from one merely dropped from the list.
  int alive = 0;
};

// Each step keeps a reference to its Log and writes to it even while being destroyed, so the Log
// must outlive the manager that deletes the steps. The tests therefore declare the Log first:
// locals are destroyed in reverse order.
class FakeStep : public CDW_UndoAction {
 public:
  FakeStep(Log& log, int number, bool succeeds = true) : log_(log), number_(number), succeeds_(succeeds) {
    ++log_.alive;
  }
  ~FakeStep() override {
    --log_.alive;
    log_.events.push_back("delete " + std::to_string(number_));
  }
  bool Undo() override {
    // Logged before the result is returned, so a failing call leaves an entry too.
    log_.events.push_back("undo " + std::to_string(number_));
    return succeeds_;
  }
  bool Redo() override {
    log_.events.push_back("redo " + std::to_string(number_));
    return succeeds_;
  }
  void Compact() override { log_.events.push_back("compact " + std::to_string(number_)); }
  void SetSucceeds(bool value) { succeeds_ = value; }

 private:
  Log& log_;
  int number_;
  bool succeeds_;
};

// Numbers run from first to first + count - 1, and the manager takes over deleting the steps.
void AddSteps(CDW_UndoManager& manager, Log& log, int first, int count) {
  for (int i = first; i < first + count; ++i) manager.AddStep(new FakeStep(log, i));
}

TEST(UndoManager, LimitTrimsTheOldestSteps) {
  struct Case {
    const char* name;
    int limit;
    int added;
    int expectedSteps;
  };
  const Case cases[] = {{"start-up limit of 50, 51 steps", 50, 51, 50},
                        {"later documents keep 5", 5, 9, 5},
                        {"limit not reached", 5, 3, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log log;
    {
      CDW_UndoManager manager;
      // The limit of a new manager, read before SetLimit changes it.
      EXPECT_EQ(5, manager.GetLimit());
      manager.SetLimit(c.limit);
      AddSteps(manager, log, 1, c.added);
      EXPECT_EQ(c.expectedSteps, manager.GetStepCount());
      EXPECT_EQ(c.expectedSteps, manager.GetPosition());
      EXPECT_EQ(c.expectedSteps, log.alive);
      // The newest survives; the oldest went first.
      EXPECT_NE(nullptr, manager.GetUndoStep());
      // With limit 5 and 9 steps, four have to go. This is checked while the manager still lives,
      // so the delete entries come from trimming and not from its destructor.
      if (c.added > c.limit) {
        // Searching backwards from position 0 can match only at the start, which makes this a
        // prefix test.
        auto first = std::find_if(log.events.begin(), log.events.end(),
                                  [](const std::string& e) { return e.rfind("delete", 0) == 0; });
        ASSERT_NE(log.events.end(), first);
        EXPECT_EQ("delete 1", *first);
      }
    }
    // The inner scope has ended, so the manager's destructor must have deleted the steps it still
    // held.
    EXPECT_EQ(0, log.alive);
  }
}

TEST(UndoManager, LowerLimitTakesEffectAtTheNextStepInOneGo) {
  Log log;
  CDW_UndoManager manager;
  manager.SetLimit(10);
  AddSteps(manager, log, 1, 8);
  manager.SetLimit(3);
  // Setting a lower limit trims nothing by itself; step 9 then makes nine, and six go at once to
  // leave three.
  EXPECT_EQ(8, manager.GetStepCount());
  manager.AddStep(new FakeStep(log, 9));
  EXPECT_EQ(3, manager.GetStepCount());
  EXPECT_EQ(3, manager.GetPosition());
  EXPECT_EQ(3, log.alive);
}

TEST(UndoManager, UndoRedoAndNewStepsMoveThePosition) {
  Log log;
  CDW_UndoManager manager;
  AddSteps(manager, log, 1, 3);
  // Nothing to redo right after a step.
  EXPECT_FALSE(manager.CanRedo());
  EXPECT_FALSE(manager.Redo());
  EXPECT_EQ(3, manager.GetPosition());

  // The position goes from 3 to 1 with two undos and to 2 with the redo, which leaves only step 3
  // undone.
  ASSERT_TRUE(manager.Undo());
  ASSERT_TRUE(manager.Undo());
  EXPECT_EQ(1, manager.GetPosition());
  EXPECT_TRUE(manager.CanRedo());
  ASSERT_TRUE(manager.Redo());
  EXPECT_EQ(2, manager.GetPosition());

  // A new step drops the undone one.
  manager.AddStep(new FakeStep(log, 4));
  EXPECT_FALSE(manager.CanRedo());
  EXPECT_EQ(3, manager.GetStepCount());
  EXPECT_EQ(3, log.alive);
  // Each step is compacted once, when it is added, and the undone step 3 is deleted before step 4
  // is compacted.
  const std::vector<std::string> expected = {"compact 1", "compact 2", "compact 3", "undo 3",
                                             "undo 2",    "redo 2",    "delete 3",  "compact 4"};
  EXPECT_EQ(expected, log.events);
  EXPECT_EQ(CDW_UndoManager::kIdle, manager.GetState());
}

TEST(UndoManager, RedoAtTheEndDoesNothing) {
  Log log;
  CDW_UndoManager manager;
  AddSteps(manager, log, 1, 1);
  ASSERT_TRUE(manager.Undo());
  EXPECT_FALSE(manager.Undo());  // nothing left
  ASSERT_TRUE(manager.Redo());
  EXPECT_FALSE(manager.Redo());
  EXPECT_EQ(1, manager.GetPosition());
  EXPECT_EQ(CDW_UndoManager::kIdle, manager.GetState());
}

TEST(UndoManager, FailedStepsLeaveThePositionWhereItWas) {
  Log log;
  CDW_UndoManager manager;
  manager.AddStep(new FakeStep(log, 1));
  // Kept only to compare addresses; the manager owns the step once it is added.
  CDW_UndoAction* failing = new FakeStep(log, 2, false);
  manager.AddStep(failing);
  EXPECT_FALSE(manager.Undo());
  EXPECT_EQ(2, manager.GetPosition());
  EXPECT_EQ(failing, manager.GetUndoStep());
  EXPECT_FALSE(manager.CanRedo());
  EXPECT_EQ(CDW_UndoManager::kIdle, manager.GetState());
  // Still the next to undo: a second try reaches the same step again.
  EXPECT_FALSE(manager.Undo());
  // Both tries name step 2 and none names step 1: a failing step is not skipped.
  EXPECT_EQ(std::vector<std::string>({"compact 1", "compact 2", "undo 2", "undo 2"}), log.events);
}

TEST(UndoManager, FailedRedoStaysTheNextToRedo) {
  Log log;
  CDW_UndoManager manager;
  auto* step = new FakeStep(log, 1);
  manager.AddStep(step);
  ASSERT_TRUE(manager.Undo());
  // Changed only after the undo, which had to succeed to make this the step to redo. The pointer
  // is still good because the manager keeps undone steps.
  step->SetSucceeds(false);
  EXPECT_FALSE(manager.Redo());
  EXPECT_EQ(0, manager.GetPosition());
  EXPECT_EQ(step, manager.GetRedoStep());
  step->SetSucceeds(true);
  EXPECT_TRUE(manager.Redo());
  EXPECT_EQ(1, manager.GetPosition());
}

TEST(UndoManager, SavedMarkAndModifiedState) {
  Log log;
  CDW_UndoManager manager;
  EXPECT_FALSE(manager.IsModified());
  AddSteps(manager, log, 1, 2);
  EXPECT_TRUE(manager.IsModified());
  manager.MarkSaved();
  EXPECT_FALSE(manager.IsModified());
  // Undo keeps the mark: the document does not count as modified until the next step.
  ASSERT_TRUE(manager.Undo());
  EXPECT_TRUE(manager.IsSaved());
  EXPECT_FALSE(manager.IsModified());
  manager.AddStep(new FakeStep(log, 3));
  EXPECT_FALSE(manager.IsSaved());
  EXPECT_TRUE(manager.IsModified());
  manager.Clear();
  // Not saved and yet not modified: after Clear the two are not opposites.
  EXPECT_FALSE(manager.IsSaved());
  EXPECT_FALSE(manager.IsModified());
}

TEST(UndoManager, ClearEmptiesAndNullStepsAreIgnored) {
  Log log;
  CDW_UndoManager manager;
  manager.Clear();
  EXPECT_EQ(0, manager.GetStepCount());
  EXPECT_EQ(0, manager.GetPosition());
  manager.AddStep(nullptr);
  EXPECT_EQ(0, manager.GetStepCount());
  AddSteps(manager, log, 1, 3);
  // Leaves the idle state on purpose, so that the check below shows Clear resetting it.
  manager.SetState(CDW_UndoManager::kUndoCommand);
  manager.Clear();
  EXPECT_EQ(0, manager.GetStepCount());
  EXPECT_EQ(0, manager.GetPosition());
  EXPECT_EQ(0, log.alive);
  EXPECT_EQ(CDW_UndoManager::kIdle, manager.GetState());
  EXPECT_EQ(nullptr, manager.GetUndoStep());
  EXPECT_EQ(nullptr, manager.GetRedoStep());
}

}  // namespace

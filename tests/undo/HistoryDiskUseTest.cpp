// The disk use of the undo history on a big page: one compressed page file per step, shared
// between the step's redo and the next step's undo; the bound on the history's bytes; and a disk
// that fills up (KOLT_HISTORY_ROOM): the oldest steps make room, the newest stay undoable, and
// the window is told once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "project/CDW_KoltVrun.h"
#include "project/CDW_KoltVrunV4.h"
#include "tests/undo/UndoTestSupport.h"

namespace kolt::test {
namespace {

constexpr int kShapes = 1500;

// Circles, five-pointed stars and rounded squares, filled and stroked, in rows.
void FillPage(TDW_KoltPage* page) {
  for (int i = 0; i < kShapes; ++i) {
    auto* shape = new CDW_KoltObjectShape;
    const double x = (i % 50) * 30.0, y = (i / 50) * 30.0;
    const double box[4] = {x, y, x + 24, y + 24};
    CDW_KoltPathList* paths = shape->GetPathList();
    if (i % 3 == 0) {
      paths->AddCircle(box);
    } else if (i % 3 == 1) {
      for (int n = 0; n < 10; ++n) {
        const double r = n % 2 == 0 ? 12.0 : 6.0, a = n * M_PI / 5;
        if (n == 0)
          paths->MoveTo(x + 12 + r * std::cos(a), y + 12 + r * std::sin(a), CDW_KoltPathList::kEndCloseIfEndsMeet);
        else
          paths->LineTo(x + 12 + r * std::cos(a), y + 12 + r * std::sin(a));
      }
      paths->EndPath(CDW_KoltPathList::kEndClose);
    } else {
      paths->AddRoundedRect(box, 4);
    }
    shape->UpdateBounds();
    shape->SetFillType(kFillColor);
    shape->SetFillColor(static_cast<std::uint32_t>(i) * 2654435761u & 0xffffff);
    shape->SetStrokeType(kStrokeColor);
    shape->SetStrokeColor(0x202020);
    shape->SetStrokeWidth(1.5);
    page->AddObject(shape, 0, nullptr);
  }
  page->SelectAll(true);
}

// One arrow-key nudge of the selection, recorded as the arrow tool (mode 1) or the mat's nudge
// (mode 0) records it.
bool Nudge(TDW_KoltDocument& document, TDW_KoltPage* page, int mode) {
  CDW_UndoManager_Kolt* manager = document.GetUndoManager();
  TDW_ObjectSelection& selection = page->GetSelection();
  selection.PushTopLevelMatrices();
  ResetChangeCounter();
  CDW_UndoAction_Kolt* step = manager->NewStep(&document, "Move", 0);
  step->BeginPageSnapshot(mode);
  selection.SaveTransformState();
  selection.NudgeRight(1.0);
  const bool changed = GetChangeCounter(true) != 0;
  if (changed) {
    selection.RecordTransformUndo(step);
    step->StoreItems();
    step->EndPageSnapshot(mode);
    manager->AddStep(step);
  } else {
    delete step;
  }
  selection.EndTransform();
  return changed;
}

struct FolderUse {
  std::map<std::string, int> files;  // by prefix: "_undo", "_redo", "cp_", "autosave"
  std::uintmax_t stepBytes = 0;      // every file but the autosave's
  std::uintmax_t allBytes = 0;
};

FolderUse Use(const CDW_UndoManager_Kolt* manager) {
  FolderUse use;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(manager->GetProcessFolder().GetPosixText(), error)) {
    const std::string name = entry.path().filename().string();
    const std::uintmax_t size = entry.file_size(error);
    use.allBytes += size;
    if (name.rfind("_koltauto", 0) == 0 || name.rfind("_sa_", 0) == 0) {
      ++use.files["autosave"];
      continue;
    }
    use.stepBytes += size;
    for (const char* prefix : {"_undo", "_redo", "cp_"})
      if (name.rfind(prefix, 0) == 0) ++use.files[prefix];
  }
  return use;
}

std::uintmax_t ProjectBytes(TDW_KoltDocument& document, const std::string& path) {
  CDW_KoltVrunV4 writer;
  if (!writer.Write(CDW_FilePath(path.c_str()), &document, kVrunSaveNoPreview)) return 0;
  std::error_code error;
  return std::filesystem::file_size(path, error);
}

// What gzip itself makes of a file.
std::string Gunzipped(const std::string& path) {
  std::string out;
  if (FILE* pipe = popen(("gzip -dc '" + path + "' 2>/dev/null").c_str(), "r")) {
    char buffer[65536];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, got);
    if (pclose(pipe) != 0) out.clear();
  }
  return out;
}

class HistoryDiskUse : public UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    NewDocument();
  }
  void TearDown() override {
    unsetenv("KOLT_HISTORY_ROOM");
    documentHolder_.reset();
    UndoEnvironmentTest::TearDown();
  }

  void NewDocument() {
    unsetenv("KOLT_HISTORY_ROOM");
    documentHolder_.reset();
    documentHolder_ = std::make_unique<TDW_KoltDocument>();
    page_ = new TDW_KoltPage(documentHolder_.get());
    documentHolder_->AddPage(page_);
    FillPage(page_);
    Manager()->SetLimit(50);
    states_.assign(1, DumpPage(page_));
  }

  void Steps(int count, int mode = 1) {
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(Nudge(*documentHolder_, page_, mode));
      states_.push_back(DumpPage(page_));
    }
  }

  CDW_UndoManager_Kolt* Manager() { return documentHolder_->GetUndoManager(); }

  std::unique_ptr<TDW_KoltDocument> documentHolder_;
  TDW_KoltPage* page_ = nullptr;
  std::vector<std::string> states_;  // the page before the first step and after every step
};

TEST_F(HistoryDiskUse, OneCompressedFilePerStepServesUndoAndRedo) {
  constexpr int kSteps = 5;
  Steps(kSteps);
  FolderUse use = Use(Manager());
  EXPECT_EQ(kSteps, use.files["_undo"]);
  EXPECT_EQ(0, use.files["_redo"]);
  EXPECT_EQ(0, use.files["cp_"]);
  EXPECT_EQ(use.stepBytes, Manager()->GetHistoryBytes());
  const std::uintmax_t project = ProjectBytes(*documentHolder_, temp_.path() + "/page.vrun4");
  ASSERT_GT(project, 0u);
  EXPECT_LE(use.stepBytes / kSteps, project) << "bytes per step against the project file";

  // The file is gzip's: the page's markup comes out of it whole.
  auto* newest = static_cast<CDW_UndoAction_Kolt*>(Manager()->GetUndoStep());
  const std::string text = Gunzipped(newest->GetUndoFile().GetPosixText());
  EXPECT_EQ(0u, text.rfind("<xml", 0));
  EXPECT_NE(std::string::npos, text.find("</kolt_undo_page>"));

  for (int i = kSteps; i > 0; --i) {
    ASSERT_TRUE(Manager()->Undo()) << i;
    EXPECT_EQ(states_[static_cast<std::size_t>(i - 1)], DumpPage(page_)) << "undo of step " << i;
  }
  // The newest step had no next step to take its page after the change from: its undo kept the
  // tree it took out of the page.
  EXPECT_EQ(0, Use(Manager()).files["_redo"]);
  for (int i = 1; i <= kSteps; ++i) {
    ASSERT_TRUE(Manager()->Redo()) << i;
    EXPECT_EQ(states_[static_cast<std::size_t>(i)], DumpPage(page_)) << "redo of step " << i;
  }
  use = Use(Manager());
  EXPECT_EQ(kSteps, use.files["_undo"]);
  EXPECT_EQ(0, use.files["_redo"]);
  // Undo, redo and undo again give the same pages.
  ASSERT_TRUE(Manager()->Undo());
  ASSERT_TRUE(Manager()->Undo());
  EXPECT_EQ(states_[kSteps - 2], DumpPage(page_));
  ASSERT_TRUE(Manager()->Redo());
  EXPECT_EQ(states_[kSteps - 1], DumpPage(page_));
  // A next step takes the place of the newest step's redo file.
  ASSERT_TRUE(Manager()->Redo());
  Steps(1);
  use = Use(Manager());
  EXPECT_EQ(kSteps + 1, use.files["_undo"]);
  EXPECT_EQ(0, use.files["_redo"]);
  ASSERT_TRUE(Manager()->Undo());
  ASSERT_TRUE(Manager()->Undo());
  EXPECT_EQ(states_[kSteps - 1], DumpPage(page_));
  ASSERT_TRUE(Manager()->Redo());
  EXPECT_EQ(states_[kSteps], DumpPage(page_));
}

// Between snapshot steps an item step: the snapshot before it has no next page file to redo from,
// and with the newest step's tree kept already, its undo writes the page into a redo file.
TEST_F(HistoryDiskUse, ASnapshotBeforeAnItemStepRedoesFromAFileOfItsOwn) {
  Steps(1, 1);
  Steps(1, 0);
  Steps(1, 1);
  for (int i = 3; i > 0; --i) {
    ASSERT_TRUE(Manager()->Undo()) << i;
    EXPECT_EQ(states_[static_cast<std::size_t>(i - 1)], DumpPage(page_)) << "undo of step " << i;
  }
  EXPECT_EQ(1, Use(Manager()).files["_redo"]);
  for (int i = 1; i <= 3; ++i) {
    ASSERT_TRUE(Manager()->Redo()) << i;
    EXPECT_EQ(states_[static_cast<std::size_t>(i)], DumpPage(page_)) << "redo of step " << i;
  }
}

TEST_F(HistoryDiskUse, TheBoundDropsTheOldestSteps) {
  Steps(1);
  const std::uint64_t one = Manager()->GetHistoryBytes();
  ASSERT_GT(one, 0u);
  Manager()->SetHistoryBudget(3 * one + one / 2);
  Steps(7);
  EXPECT_LE(Manager()->GetHistoryBytes(), Manager()->GetHistoryBudget());
  EXPECT_LE(Use(Manager()).stepBytes, Manager()->GetHistoryBudget());
  ASSERT_EQ(3, Manager()->GetStepCount());
  for (int i = 8; i > 5; --i) {
    ASSERT_TRUE(Manager()->Undo());
    EXPECT_EQ(states_[static_cast<std::size_t>(i - 1)], DumpPage(page_)) << "undo of step " << i;
  }
  EXPECT_FALSE(Manager()->CanUndo());
  // The bound is not a full disk: nothing to tell.
  EXPECT_FALSE(Manager()->TakeDiskFullNotice());
}

TEST_F(HistoryDiskUse, AFullDiskKeepsTheNewestStepsAndIsToldOnce) {
  for (const int mode : {1, 0}) {
    SCOPED_TRACE(mode == 1 ? "snapshot steps" : "item steps");
    NewDocument();
    Steps(1, mode);
    const FolderUse first = Use(Manager());
    const std::uint64_t one = Manager()->GetHistoryBytes();
    // Room for the autosave and about three and a half step files.
    const std::uintmax_t room = first.allBytes - one + 3 * one + one / 2;
    setenv("KOLT_HISTORY_ROOM", std::to_string(room).c_str(), 1);
    int notices = 0;
    for (int i = 0; i < 6; ++i) {
      ASSERT_NO_FATAL_FAILURE(Steps(1, mode));
      EXPECT_TRUE(Manager()->CanUndo());
      notices += Manager()->TakeDiskFullNotice() ? 1 : 0;
      EXPECT_LE(Use(Manager()).allBytes, room);
    }
    EXPECT_EQ(1, notices);
    // The edits all stand, and the last steps undo one by one.
    EXPECT_EQ(states_.back(), DumpPage(page_));
    int undone = 0;
    while (Manager()->CanUndo()) {
      const std::size_t expected = states_.size() - 2 - static_cast<std::size_t>(undone);
      ASSERT_TRUE(Manager()->Undo()) << "undo " << undone + 1;
      EXPECT_EQ(states_[expected], DumpPage(page_)) << "undo " << undone + 1;
      ++undone;
    }
    EXPECT_GE(undone, 2);
    EXPECT_FALSE(Manager()->TakeDiskFullNotice());
  }
}

TEST_F(HistoryDiskUse, AStepThatFindsNoRoomAtAllLeavesTheEditAndAnEmptyHistory) {
  Steps(2);
  setenv("KOLT_HISTORY_ROOM", "0", 1);
  Steps(1);
  EXPECT_EQ(states_.back(), DumpPage(page_));
  EXPECT_EQ(0, Manager()->GetStepCount());
  EXPECT_FALSE(Manager()->CanUndo());
  EXPECT_TRUE(Manager()->TakeDiskFullNotice());
  EXPECT_EQ(0, Use(Manager()).files["_undo"]);
  // With room again, steps are recorded as before; the notice was given for this document.
  unsetenv("KOLT_HISTORY_ROOM");
  Steps(1);
  ASSERT_TRUE(Manager()->Undo());
  EXPECT_EQ(states_[states_.size() - 2], DumpPage(page_));
  EXPECT_FALSE(Manager()->TakeDiskFullNotice());
}

}  // namespace
}  // namespace kolt::test

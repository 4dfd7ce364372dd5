// One undo step on a page of 10,000 shapes: recording a whole-page snapshot step (the page written
// before and after the edit) and undoing it (the page read back from its file), beside the same
// move recorded as an item step (the moved object's matrices only) and undone from its record.
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "document/CDW_KoltObjectRoot.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "document/ChangeCounter.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "document/TDW_ObjectSelection.h"
#include "document/undo/UndoRegistration.h"

namespace {

constexpr int kShapes = 10000;
constexpr int kColumns = 100;

// The undo folders go into a private runtime folder of this run, removed at the end.
class PrivateRuntimeFolder {
 public:
  PrivateRuntimeFolder() {
    char pattern[] = "/tmp/kolt_bench_undo_XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made != nullptr) path_ = made;
    if (!path_.empty()) setenv("XDG_RUNTIME_DIR", path_.c_str(), 1);
  }
  ~PrivateRuntimeFolder() {
    std::error_code error;
    if (!path_.empty()) std::filesystem::remove_all(path_, error);
  }

 private:
  std::string path_;
};

CDW_KoltObjectShape* GridSquare(int i) {
  auto* shape = new CDW_KoltObjectShape();
  const double x = (i % kColumns) * 30.0;
  const double y = (i / kColumns) * 30.0;
  const double rect[4] = {x, y, x + 20, y + 20};
  shape->GetPathList()->AddRect(rect);
  return shape;
}

struct BigDocument {
  BigDocument() {
    RegisterUndoHistory();
    document = std::make_unique<TDW_KoltDocument>();
    page = new TDW_KoltPage(document.get());
    document->AddPage(page);
    for (int i = 0; i < kShapes; ++i) page->AddObject(GridSquare(i), 0, nullptr);
    document->GetUndoManager()->SetLimit(50);
  }

  // The main window's protocol around one edit: a shape moves.
  void CommitMove(int i) {
    CDW_UndoManager_Kolt* manager = document->GetUndoManager();
    ResetChangeCounter();
    CDW_UndoAction_Kolt* step = manager->NewStep(document.get(), "Move", 0);
    step->BeginPageSnapshot(1);
    page->GetRoot()->GetChildren()[static_cast<std::size_t>(i % kShapes)]->Translate(0.1, 0, kTransformStore);
    if (GetChangeCounter(true) == 0) {
      delete step;
      return;
    }
    step->EndPageSnapshot(1);
    manager->AddStep(step);
  }

  // The same move as the move tools record it: an item step holding one transform item.
  void CommitItemMove(int i) {
    CDW_UndoManager_Kolt* manager = document->GetUndoManager();
    TDW_ObjectSelection& selection = page->GetSelection();
    selection.Clear();
    selection.Add(page->GetRoot()->GetChildren()[static_cast<std::size_t>(i % kShapes)], false, false);
    ResetChangeCounter();
    CDW_UndoAction_Kolt* step = manager->NewStep(document.get(), "Move", 0);
    step->BeginPageSnapshot(0);
    selection.SaveTransformState();
    selection.NudgeRight(0.1);
    selection.EndTransform();
    if (GetChangeCounter(true) == 0) {
      delete step;
      return;
    }
    selection.RecordTransformUndo(step);
    step->StoreItems();
    step->EndPageSnapshot(0);
    manager->AddStep(step);
  }

  PrivateRuntimeFolder folder;
  std::unique_ptr<TDW_KoltDocument> document;
  TDW_KoltPage* page = nullptr;
};

void BM_CommitSnapshotStep(benchmark::State& state) {
  BigDocument big;
  int i = 0;
  for (auto _ : state) big.CommitMove(i++);
}
BENCHMARK(BM_CommitSnapshotStep)->Unit(benchmark::kMillisecond);

void BM_UndoSnapshotStep(benchmark::State& state) {
  BigDocument big;
  big.CommitMove(0);
  CDW_UndoManager_Kolt* manager = big.document->GetUndoManager();
  for (auto _ : state) {
    if (!manager->Undo()) state.SkipWithError("undo failed");
    state.PauseTiming();
    manager->Redo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UndoSnapshotStep)->Unit(benchmark::kMillisecond);

void BM_CommitItemStep(benchmark::State& state) {
  BigDocument big;
  int i = 0;
  for (auto _ : state) big.CommitItemMove(i++);
}
BENCHMARK(BM_CommitItemStep)->Unit(benchmark::kMillisecond);

void BM_UndoItemStep(benchmark::State& state) {
  BigDocument big;
  big.CommitItemMove(5000);
  CDW_UndoManager_Kolt* manager = big.document->GetUndoManager();
  for (auto _ : state) {
    if (!manager->Undo()) state.SkipWithError("undo failed");
    state.PauseTiming();
    manager->Redo();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_UndoItemStep)->Unit(benchmark::kMillisecond);

}  // namespace

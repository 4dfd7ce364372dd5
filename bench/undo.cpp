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
    CDW_KoltObject* shape = page->GetRoot()->GetChildren()[static_cast<std::size_t>(i % kShapes)];
    const auto move = [&] { shape->Translate(0.1, 0, kTransformStore); };
    Commit(1, move, [](CDW_UndoAction_Kolt*) {});
  }

  // The same move as the move tools record it: an item step holding one transform item.
  void CommitItemMove(int i) {
    TDW_ObjectSelection& selection = page->GetSelection();
    selection.Clear();
    selection.Add(page->GetRoot()->GetChildren()[static_cast<std::size_t>(i % kShapes)], false, false);
    Commit(
        0,
        [&] {
          selection.SaveTransformState();
          selection.NudgeRight(0.1);
          selection.EndTransform();
        },
        [&](CDW_UndoAction_Kolt* step) {
          selection.RecordTransformUndo(step);
          step->StoreItems();
        });
  }

  // One step of the mode around edit; record runs once the edit changed something.
  template <class Edit, class Record>
  void Commit(int mode, Edit edit, Record record) {
    CDW_UndoManager_Kolt* manager = document->GetUndoManager();
    ResetChangeCounter();
    CDW_UndoAction_Kolt* step = manager->NewStep(document.get(), "Move", 0);
    step->BeginPageSnapshot(mode);
    edit();
    if (GetChangeCounter(true) == 0) {
      delete step;
      return;
    }
    record(step);
    step->EndPageSnapshot(mode);
    manager->AddStep(step);
  }

  PrivateRuntimeFolder folder;
  std::unique_ptr<TDW_KoltDocument> document;
  TDW_KoltPage* page = nullptr;
};

using CommitOne = void (BigDocument::*)(int);

void CommitSteps(benchmark::State& state, CommitOne commit) {
  BigDocument big;
  int i = 0;
  for (auto _ : state) (big.*commit)(i++);
}

// Only the undo is timed; the redo puts the step back for the next round.
void UndoStep(benchmark::State& state, CommitOne commit, int shape) {
  BigDocument big;
  (big.*commit)(shape);
  CDW_UndoManager_Kolt* manager = big.document->GetUndoManager();
  for (auto _ : state) {
    if (!manager->Undo()) state.SkipWithError("undo failed");
    state.PauseTiming();
    manager->Redo();
    state.ResumeTiming();
  }
}

void BM_CommitSnapshotStep(benchmark::State& state) { CommitSteps(state, &BigDocument::CommitMove); }
BENCHMARK(BM_CommitSnapshotStep)->Unit(benchmark::kMillisecond);

void BM_UndoSnapshotStep(benchmark::State& state) { UndoStep(state, &BigDocument::CommitMove, 0); }
BENCHMARK(BM_UndoSnapshotStep)->Unit(benchmark::kMillisecond);

void BM_CommitItemStep(benchmark::State& state) { CommitSteps(state, &BigDocument::CommitItemMove); }
BENCHMARK(BM_CommitItemStep)->Unit(benchmark::kMillisecond);

void BM_UndoItemStep(benchmark::State& state) { UndoStep(state, &BigDocument::CommitItemMove, 5000); }
BENCHMARK(BM_UndoItemStep)->Unit(benchmark::kMillisecond);

}  // namespace

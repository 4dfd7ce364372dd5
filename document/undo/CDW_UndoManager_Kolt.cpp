#include "document/undo/CDW_UndoManager_Kolt.h"

#include <cstdio>
#include <cstring>

#include "base/CDW_String.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/undo/UndoFolders.h"

namespace {

// Prefixes of the files DeleteStepFiles removes, compared case-sensitively over their length.
constexpr const char* kStepFilePrefixes[] = {"_undo", "_redo", "_koltauto", "_sa_", "cp_"};

bool IsStepFileName(const std::string& name) {
  for (const char* prefix : kStepFilePrefixes)
    if (name.compare(0, std::strlen(prefix), prefix) == 0) return true;
  return false;
}

}  // namespace

CDW_UndoManager_Kolt::CDW_UndoManager_Kolt(TDW_KoltDocument* owner) : document(owner) {
  foldersReady = MakeFolders();
  autosave.Bind(this);
}

CDW_UndoManager_Kolt::~CDW_UndoManager_Kolt() {
  // Steps delete their own files; then the folder goes, since a closed document has nothing left
  // to recover; the autosave's writer lets go of the folder first.
  autosave.AbandonSlicedWrite();
  autosave.WaitForPendingWrites();
  DeleteAllSteps();
  if (foldersReady) {
    processFolder.DeleteContents(true);
    processFolder.DeleteFolder(false);
  }
}

bool CDW_UndoManager_Kolt::MakeFolders() {
  if (!kolt_undo_folders::MakeRootFolder(rootFolder)) return false;
  CDW_FilePath instance;
  instance.SetToFolderItem(kolt_undo_folders::InstanceFolderName().c_str(), rootFolder);
  if (!kolt_undo_folders::MakePrivateFolder(instance.GetPosixText())) return false;
  instance.EnsureTrailingSeparator();
  instanceFolder = instance;
  // A folder left by an earlier manager of the same number cannot exist in a live instance's
  // folder, but a fresh number is cheap: take the next one that is not there yet.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    char name[32];
    std::snprintf(name, sizeof name, "doc%d", kolt_undo_folders::NextDocumentFolderNumber());
    CDW_FilePath folder;
    folder.SetToFolderItem(name, instanceFolder);
    if (folder.Exists()) continue;
    if (!kolt_undo_folders::MakePrivateFolder(folder.GetPosixText())) return false;
    folder.EnsureTrailingSeparator();
    processFolder = folder;
    return true;
  }
  return false;
}

CDW_UndoAction_Kolt* CDW_UndoManager_Kolt::NewStep(TDW_KoltDocument* owner, const char* label,
                                                   std::int32_t flags) {
  const std::int32_t number = nextItemFile++;
  auto* step = new CDW_UndoAction_Kolt(owner, label, foldersReady ? processFolder : CDW_FilePath(), flags, number);
  step->SetManager(this);
  return step;
}

void CDW_UndoManager_Kolt::Clear() {
  CDW_UndoManager::Clear();
  DeleteStepFiles();
  nextItemFile = 1;
  autosave.ResetPageCount();
  droppedForFullDisk = false;
  fullDiskNoticeGiven = false;
}

void CDW_UndoManager_Kolt::AddStep(CDW_UndoAction* step) {
  if (step == nullptr) return;
  // Read before the base takes the step: with a limit of 0 it deletes the step at once.
  const auto* documentStep = dynamic_cast<const CDW_UndoAction_Kolt*>(step);
  const bool typing = documentStep != nullptr && documentStep->IsTypingStep();
  const bool lost = documentStep != nullptr && documentStep->IsLostToFullDisk();
  CDW_UndoManager::AddStep(step);
  // The page before this step is the page after the one before it: that step's own redo file, if
  // an undo wrote one, is not needed any more.
  auto* before = documentStep != nullptr && GetStepCount() >= 2
                     ? dynamic_cast<CDW_UndoAction_Kolt*>(steps[steps.size() - 2])
                     : nullptr;
  if (before != nullptr && before->IsSnapshot()) {
    before->ShareRedoWith(documentStep);
    TDW_KoltDocument* owner = before->GetDocument();
    if (owner != nullptr) before->ForgetEndSelectionIfShared(owner->FindPageById(before->GetSnapshotPageId()));
  }
  if (lost) {
    // Undoing an older step would now skip this edit (or put back a page without it).
    DeleteAllSteps();
    position = 0;
    redoAllowed = false;
    droppedForFullDisk = true;
  } else {
    TrimToBudget();
  }
  const std::int32_t previous = stepsSinceAutosave++;
  const int count = GetStepCount();
  if (count == 1 || (count >= 2 && previous >= kAutosaveInterval - 1 && !typing)) {
    if (document != nullptr) autosave.Write(document, TDW_KoltAutosave::kWriteCurrentPage);
    stepsSinceAutosave = 0;
  }
}

bool CDW_UndoManager_Kolt::Undo() {
  if (position > 0 && position <= GetStepCount()) {
    auto* step = dynamic_cast<CDW_UndoAction_Kolt*>(steps[static_cast<std::size_t>(position - 1)]);
    if (step != nullptr && step->IsSnapshot()) {
      const CDW_UndoAction_Kolt* next =
          position < GetStepCount() ? dynamic_cast<CDW_UndoAction_Kolt*>(steps[static_cast<std::size_t>(position)])
                                    : nullptr;
      step->ShareRedoWith(next);
    }
  }
  return CDW_UndoManager::Undo();
}

std::uint64_t CDW_UndoManager_Kolt::GetHistoryBytes() const {
  std::uint64_t total = 0;
  for (const CDW_UndoAction* step : steps)
    if (const auto* documentStep = dynamic_cast<const CDW_UndoAction_Kolt*>(step))
      total += documentStep->GetDiskBytes() + documentStep->GetMemoryBytes();
  return total;
}

bool CDW_UndoManager_Kolt::DropOldestStep(const CDW_UndoAction* except) {
  if (steps.empty()) return false;
  if (position > 0 && steps.front() != except) {
    CDW_UndoAction* oldest = steps.front();
    steps.erase(steps.begin());
    --position;
    delete oldest;
    return true;
  }
  // Nothing left that can be undone: the newest undone step goes (the others stay redoable).
  if (position < GetStepCount() && steps.back() != except) {
    CDW_UndoAction* newest = steps.back();
    steps.pop_back();
    delete newest;
    return true;
  }
  return false;
}

bool CDW_UndoManager_Kolt::MakeRoom(const CDW_UndoAction* except) {
  if (!DropOldestStep(except)) return false;
  droppedForFullDisk = true;
  return true;
}

void CDW_UndoManager_Kolt::TrimToBudget() {
  if (steps.empty()) return;
  const CDW_UndoAction* newest = steps.back();
  while (GetStepCount() > 1 && GetHistoryBytes() > historyBudget && position > 0 && steps.front() != newest)
    if (!DropOldestStep(newest)) break;
}

bool CDW_UndoManager_Kolt::MayParkPage(const CDW_UndoAction_Kolt* step) const {
  for (const CDW_UndoAction* other : steps)
    if (other != step)
      if (const auto* documentStep = dynamic_cast<const CDW_UndoAction_Kolt*>(other);
          documentStep != nullptr && documentStep->HasParkedPage())
        return false;
  return true;
}

bool CDW_UndoManager_Kolt::TakeDiskFullNotice() {
  const bool tell = droppedForFullDisk && !fullDiskNoticeGiven;
  droppedForFullDisk = false;
  if (tell) fullDiskNoticeGiven = true;
  return tell;
}

void CDW_UndoManager_Kolt::DeleteStepFiles() {
  if (!foldersReady) return;
  // Nothing the autosave's writer still renames comes back after the files went.
  autosave.AbandonSlicedWrite();
  autosave.WaitForPendingWrites();
  FilePathList items;
  if (!processFolder.ListFolder(items)) return;
  for (CDW_FilePath* item : items.items)
    if (IsStepFileName(item->GetFileNameText(false))) item->DeleteFile(false);
}

CDW_UndoAction_Kolt* NewPageUndoStep(TDW_KoltPage* page, int labelId, std::int32_t flags) {
  TDW_KoltDocument* document = page ? page->GetDocument() : nullptr;
  CDW_UndoManager_Kolt* manager = document ? document->GetUndoManager() : nullptr;
  return manager ? manager->NewStep(document, CDW_String(labelId).GetText(), flags) : nullptr;
}

void PushUndoStep(CDW_UndoAction_Kolt* step) {
  TDW_KoltDocument* document = step ? step->GetDocument() : nullptr;
  CDW_UndoManager_Kolt* manager = document ? document->GetUndoManager() : nullptr;
  if (manager)
    manager->AddStep(step);
  else
    delete step;
}

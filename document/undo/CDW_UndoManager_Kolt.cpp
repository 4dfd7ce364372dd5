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
  // to recover.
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
  return new CDW_UndoAction_Kolt(owner, label, foldersReady ? processFolder : CDW_FilePath(), flags, number);
}

void CDW_UndoManager_Kolt::Clear() {
  CDW_UndoManager::Clear();
  DeleteStepFiles();
  nextItemFile = 1;
  autosave.ResetPageCount();
}

void CDW_UndoManager_Kolt::AddStep(CDW_UndoAction* step) {
  if (step == nullptr) return;
  // Read before the base takes the step: with a limit of 0 it deletes the step at once.
  const auto* documentStep = dynamic_cast<const CDW_UndoAction_Kolt*>(step);
  const bool typing = documentStep != nullptr && documentStep->IsTypingStep();
  CDW_UndoManager::AddStep(step);
  const std::int32_t previous = stepsSinceAutosave++;
  const int count = GetStepCount();
  if (count == 1 || (count >= 2 && previous >= kAutosaveInterval - 1 && !typing)) {
    if (document != nullptr) autosave.Write(document, TDW_KoltAutosave::kWriteCurrentPage);
    stepsSinceAutosave = 0;
  }
}

void CDW_UndoManager_Kolt::DeleteStepFiles() {
  if (!foldersReady) return;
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

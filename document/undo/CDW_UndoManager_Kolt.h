// The undo history of one document: the bounded history of CDW_UndoManager whose steps keep their
// content in files, plus the autosave that follows the steps.
//
// Folders (see UndoFolders.h): every manager works in a folder of its own inside this instance's
// folder inside the user's private "ru" root, so two documents, or two running instances, never
// share a step file or an autosave index. When the folders cannot be made safely the manager
// still orders steps, but their files cannot be written and their undo fails.
//
// Disk use: the step files of the history are kept under a budget (the oldest steps go first).
// When a step file finds the disk full, the oldest steps are dropped until it fits; the window is
// told once per document (TakeDiskFullNotice). A step that cannot be written even then leaves an
// empty history: its edit stands, and no older step can be undone past it.
//
// Ownership: the document is not owned (it owns the manager); steps in the history are owned.
// The manager's folder and its files are removed when the manager is destroyed (the document was
// closed); a crash leaves them for the next start's recovery. Main thread only; nothing throws.
#pragma once

#include <cstdint>

#include "base/CDW_FilePath.h"
#include "document/undo/CDW_UndoAction_Kolt.h"
#include "document/undo/CDW_UndoManager.h"
#include "document/undo/TDW_KoltAutosave.h"

class TDW_KoltDocument;

class CDW_UndoManager_Kolt : public CDW_UndoManager {
 public:
  // The 16th step after the last autosave writes the next one.
  static constexpr std::int32_t kAutosaveInterval = 16;
  // The default bound on the bytes of the history's step files.
  static constexpr std::uint64_t kDefaultHistoryBudget = std::uint64_t{256} << 20;

  explicit CDW_UndoManager_Kolt(TDW_KoltDocument* document);
  ~CDW_UndoManager_Kolt() override;

  // A new step writing into this manager's folder; owned by the caller until AddStep.
  CDW_UndoAction_Kolt* NewStep(TDW_KoltDocument* document, const char* label, std::int32_t flags);
  // The base Clear, then DeleteStepFiles; item files count from 1 again and the next autosave
  // rewrites its index.
  void Clear() override;
  // The base AddStep, then the autosave: after the first step of an empty history, and after the
  // 16th step since the last autosave unless that is a typing step (typing steps keep counting).
  void AddStep(CDW_UndoAction* step) override;
  // The base Undo; a snapshot step learns first whether its redo can read the next step's file.
  bool Undo() override;
  // Deletes the files of the manager's folder whose names begin with "_undo", "_redo",
  // "_koltauto", "_sa_" or "cp_" (case-sensitive); "tmp_cp" and others stay.
  void DeleteStepFiles();

  // The most bytes the step files of the history may take; the oldest steps beyond it are dropped
  // at the next step (the newest step always stays).
  void SetHistoryBudget(std::uint64_t bytes) { historyBudget = bytes; }
  std::uint64_t GetHistoryBudget() const { return historyBudget; }
  // The bytes the files of the steps in the history take, with what move steps keep in memory.
  std::uint64_t GetHistoryBytes() const;
  // A step file found the disk full: drops the oldest step that is undone or can be undone, never
  // except. False when there is none left to drop.
  bool MakeRoom(const CDW_UndoAction* except);
  // True when no other step of the history keeps an undone page's tree in memory.
  bool MayParkPage(const CDW_UndoAction_Kolt* step) const;
  // True once per document (until Clear), the first time after steps were dropped for a full disk.
  bool TakeDiskFullNotice();

  // The folder of this manager's files (also where the document's autosave index belongs).
  const CDW_FilePath& GetProcessFolder() const { return processFolder; }
  const CDW_FilePath& GetInstanceFolder() const { return instanceFolder; }
  const CDW_FilePath& GetRootFolder() const { return rootFolder; }
  bool HasFolders() const { return foldersReady; }
  TDW_KoltAutosave& GetAutosave() { return autosave; }
  TDW_KoltDocument* GetDocument() const { return document; }
  std::int32_t GetStepsSinceAutosave() const { return stepsSinceAutosave; }
  std::int32_t GetNextItemFileNumber() const { return nextItemFile; }

  CDW_FilePath processFolder;   // this manager's own folder
  CDW_FilePath instanceFolder;  // this running instance's folder
  CDW_FilePath rootFolder;      // "ru": the folders of all running and gone instances
  TDW_KoltAutosave autosave;
  TDW_KoltDocument* document = nullptr;

 private:
  bool MakeFolders();
  // Drops the oldest step that can be undone, else the newest undone one; never except.
  bool DropOldestStep(const CDW_UndoAction* except);
  void TrimToBudget();

  bool foldersReady = false;
  // Both counters are the manager's own: another document's Clear or steps never reuse this
  // manager's item file names or delay its autosave.
  std::int32_t nextItemFile = 1;
  std::int32_t stepsSinceAutosave = 0;
  std::uint64_t historyBudget = kDefaultHistoryBudget;
  bool droppedForFullDisk = false;  // since the last notice
  bool fullDiskNoticeGiven = false;
};

class TDW_KoltPage;

// A new step on the undo history of the page's document, labelled with the string resource; null
// without a page, document or history. Owned by the caller until PushUndoStep.
CDW_UndoAction_Kolt* NewPageUndoStep(TDW_KoltPage* page, int labelId, std::int32_t flags);
// Puts the finished step on its document's history, which takes it; without one it is deleted.
void PushUndoStep(CDW_UndoAction_Kolt* step);

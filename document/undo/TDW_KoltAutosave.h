// The autosave of one document: an index file that lists one page file per page, each page file
// holding one page in the current project format, all in the document's undo folder. Written
// after undo steps and by the main window; read back at start-up from the folders that gone
// instances left behind.
//
// Files (in the manager's folder; the number is the parent process id):
//   "_koltauto_<n>"     index: <kolt_auto p="count"><page f="name" [current="true"]/>...</kolt_auto>
//   "_sa_<page id>_<n>" page:  <kolt_auto_page p="position"><page .../></kolt_auto_page>
//
// Each file is written to a temporary on the calling thread; the flush to disk and the renames go
// to one background writer, in the order they were handed over.
//
// Once the interface has set its idle hooks, Write only starts the write: the temporaries are
// written in short slices on idle turns of the event loop (RunIdleTurn), so a large page never
// holds the window for the whole write, and handed to the writer when all are complete. A change
// of the document between slices (any step added, undone or redone, Clear, a change marked
// without a step, any key or button of the user) throws away what was written and starts again
// from the document as it is then. What a crash leaves is the autosave before or the one after;
// the temporaries are never renamed before they are whole.
//
// Ownership: the manager is not owned; the page file list is. Main thread only (but for the
// background writer, which touches only the temporaries it was handed); nothing throws.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"

class CDW_UndoManager_Kolt;
class TDW_KoltDocument;
class TDW_KoltPage;
class TDW_PendingReplace;

// What a recovery read found: how many pages the index names, how many came back, and the page
// files (as the index names them) that could not be read.
struct TDW_AutosaveReadReport {
  bool indexRead = false;
  std::int32_t pagesListed = 0;
  std::int32_t pagesRead = 0;
  std::vector<std::string> unreadFiles;
  bool Complete() const { return indexRead && pagesRead >= pagesListed; }
};

// How the interface lets autosaves be written in slices. schedule asks for one call of
// TDW_KoltAutosave::RunIdleTurn once the event loop has handled what came before and the delay has
// passed; inputCount
// counts the user's keys, presses, releases and drags, any of which may have changed a document.
struct TDW_AutosaveIdleHooks {
  void (*schedule)(int delayMilliseconds) = nullptr;
  std::uint64_t (*inputCount)() = nullptr;
  // How long one slice writes on (at least one object).
  std::int64_t sliceMicroseconds = 3000;
  // How long the user's input must have rested before a write starts again after it.
  int inputRestMilliseconds = 50;
};

class TDW_KoltAutosave {
 public:
  enum WriteFlags : int { kWriteAllPages = 1, kWriteCurrentPage = 2 };

  // Without a schedule function (the default, and headless) every Write writes its files at once.
  static void SetIdleHooks(const TDW_AutosaveIdleHooks& hooks);
  // One slice of every write in progress; schedules the next turn while any is left.
  static void RunIdleTurn();

  TDW_KoltAutosave() = default;
  TDW_KoltAutosave(const TDW_KoltAutosave&) = delete;
  TDW_KoltAutosave& operator=(const TDW_KoltAutosave&) = delete;
  // Waits for the files it handed to the background writer.
  ~TDW_KoltAutosave();

  // Names the index file in the manager's folder.
  void Bind(CDW_UndoManager_Kolt* owner);
  // The next Write rewrites the index.
  void ResetPageCount() { pagesWritten = 0; }

  // Writes the current page's file (kWriteCurrentPage) or every page's file (kWriteAllPages), then
  // the index when the number of pages changed. Each file goes through a temporary that replaces
  // it whole; the replacing is left to the background writer, after what this autosave handed it
  // before. False when a file could not be written completely (the one before it stays). With idle
  // hooks it starts a sliced write and answers true; a write already in progress is taken into
  // it (every page when either asked for every page).
  bool Write(TDW_KoltDocument* document, int flags);
  // Finishes a sliced write in progress at once, then waits until the background writer has
  // replaced (or failed to replace) the files this autosave handed it. False when any of them
  // could not replace its file; an index that did not is written again by the next Write.
  bool WaitForPendingWrites();
  // The same for every autosave: their sliced writes finished, everything the writer was handed done.
  static void WaitForAllPendingWrites();
  // Drops a sliced write in progress (its temporaries go; the files before it stay).
  void AbandonSlicedWrite();
  bool HasSlicedWrite() const { return slicing != nullptr; }
  // Writes the page's file and replaces it before answering.
  bool WritePageFile(TDW_KoltPage* page, TDW_KoltDocument* document, const CDW_FilePath& path);

  // Appends to list the index files of instances of this program that are gone (their folders in
  // the root). A gone instance's folder without any index is removed. True when any was found.
  bool FindOrphanedAutosaves(FilePathList& list);
  // Replaces the document's pages by the pages of an autosave index found by
  // FindOrphanedAutosaves. Page files are looked up only beside the index and only under the
  // names this program gives them. The document is left untouched unless at least one page was
  // read; then its old pages are deleted and the recovered pages appended in index order (the
  // last one current) and the document's manager counts it as modified. False when nothing was
  // recovered. report, when given, says what was found and what could not be read.
  bool Read(TDW_KoltDocument* document, const CDW_FilePath& indexPath, TDW_AutosaveReadReport* report = nullptr);
  // Removes, with its contents, the gone instance's folder that holds the index (after recovery
  // or when recovery is refused). Never the root, nor the folder of a running instance.
  bool RemoveOrphanedFolder(const CDW_FilePath& indexPath);

  // The folder of the root that holds path (its first component below the root), by name;
  // false when path does not lie inside a folder of the root.
  bool InstanceFolderOf(const CDW_FilePath& path, std::string& name) const;
  // True when path lies in the folder of a gone instance: what FindOrphanedAutosaves offers.
  bool IsInOrphanedFolder(const CDW_FilePath& path) const;

  const CDW_FilePath& GetIndexFile() const { return indexFile; }
  std::int32_t GetPagesWritten() const { return pagesWritten; }
  const FilePathList& GetPageFiles() const { return pageFiles; }

  CDW_FilePath indexFile;
  std::int32_t pagesWritten = 0;
  CDW_UndoManager_Kolt* manager = nullptr;
  FilePathList pageFiles;
  CDW_FilePath recoveredFolder;

  // What the background writer was last handed and how it went; shared with the writer.
  struct Pending;

 private:
  // Write the file's temporary and add its replace to files.
  bool WriteIndex(TDW_KoltDocument* document, std::vector<TDW_PendingReplace>& files);
  bool WritePageTemporary(TDW_KoltPage* page, TDW_KoltDocument* document, const CDW_FilePath& path,
                          std::vector<TDW_PendingReplace>& files);
  // pageFiles := the page files of the document's pages, in page order.
  void ListPageFiles(TDW_KoltDocument* document);
  void SearchIndexFiles(const CDW_FilePath& folder, FilePathList& list, int depth, bool& found);

  // One slice of the sliced write until deadline; true while some of it is left.
  bool WriteSlice(std::int64_t microseconds);
  // Begins the sliced write from nothing (the turns are the caller's to schedule).
  void StartSlicedWrite(TDW_KoltDocument* document, bool allPages);
  void FinishSlicedWrite();
  bool WaitForWriter();

  std::shared_ptr<Pending> pending;
  struct Slicing;
  std::unique_ptr<Slicing> slicing;
};

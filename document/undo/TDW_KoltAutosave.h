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

class TDW_KoltAutosave {
 public:
  enum WriteFlags : int { kWriteAllPages = 1, kWriteCurrentPage = 2 };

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
  // before. False when a file could not be written completely (the one before it stays).
  bool Write(TDW_KoltDocument* document, int flags);
  // Waits until the background writer has replaced (or failed to replace) the files this autosave
  // handed it. False when any of them could not replace its file; an index that did not is written
  // again by the next Write.
  bool WaitForPendingWrites();
  // Waits for the background writer to finish everything it was handed, of every autosave.
  static void WaitForAllPendingWrites();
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

  std::shared_ptr<Pending> pending;
};

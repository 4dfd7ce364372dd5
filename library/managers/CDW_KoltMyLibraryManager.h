// A library manager owns the entry tree of one library (designs, fonts, projects, patterns, mat
// templates) and keeps the library's catalogues in step with it. The main window makes one manager
// per library and hands it to the library's view. The window asks for each library to open when
// it is first used: every reader of the contents (the tree, its folders, the catalogues, searches,
// files added or removed) makes the open first, so the order of events is the one an open at
// start would give. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/CDW_FilePath.h"
#include "library/entries/CDW_KoltFileEntry.h"

class CDW_KoltFileEntryFolder;
class CDW_KoltFileEntryRoot;
class CDW_KoltLibraryWindowOwner;
class TDW_KoltCatalogue;
class TDW_KoltCatalogueSet;
class TDW_KoltFilesCatalogue;
struct TDW_DigiKeyStore;

// The managers' numbering of the libraries.
enum : int {
  kKoltLibraryDesigns = 0,
  kKoltLibraryFonts = 1,
  kKoltLibraryProjects = 2,
  kKoltLibraryPatterns = 3,
  kKoltLibraryMats = 4,
};

class CDW_KoltMyLibraryManager {
 public:
  // The owner gives the reading context of digital files (may be null: no context); the
  // catalogue set belongs to the main window and outlives the manager.
  CDW_KoltMyLibraryManager(CDW_KoltLibraryWindowOwner* owner, TDW_KoltCatalogueSet* catalogues);
  // Deletes the tree; the search results folder only borrows its entries, so it goes first.
  virtual ~CDW_KoltMyLibraryManager();
  CDW_KoltMyLibraryManager(const CDW_KoltMyLibraryManager&) = delete;
  CDW_KoltMyLibraryManager& operator=(const CDW_KoltMyLibraryManager&) = delete;

  virtual int GetLibraryKind() const = 0;
  // Opens the catalogues and builds the tree (see OpenLibrary); an open asked for is then no
  // longer due.
  bool Open();
  // Asks for Open to be made at the first use of the library's contents instead of now.
  void OpenWhenUsed() { openAsked_ = true; }
  // Whether an open was asked for and has not been made yet.
  bool IsOpenAsked() const { return openAsked_; }
  // Whether Open has run (directly or as asked).
  bool WasOpened() const { return opened_; }
  // Records the files of the shared library folders in the catalogue; true here.
  virtual bool ScanUserFolders();
  virtual bool ScanFolder(const CDW_FilePath& path, bool recursive);
  // A new entry for a library file (the caller adds it to the tree), or null for a file this
  // library does not take. When the file replaces one already in the library it is moved to that
  // file's path, and `movedTo` (when given) receives the new path. Null here.
  virtual CDW_KoltFileEntry* CreateFileEntry(const CDW_FilePath& path, std::int32_t flags,
                                             CDW_FilePath* movedTo = nullptr);
  // Drops the entry's rows from the catalogues; the file catalogue's answer.
  virtual bool RemoveFile(CDW_KoltFileEntry* entry);

  // Appends the store ids of the library's digital items in the file catalogue (designs; fonts,
  // patterns or mats in those libraries).
  bool CollectStoreIds(std::vector<std::uint32_t>& ids);
  // Writes the entry's title, category and keywords into its catalogue row.
  bool UpdateCatalogEntry(CDW_KoltFileEntry* entry);
  // The entries whose title or keywords contain the text (title hits first) in a new results
  // folder (type 5, borrowed entries). The results belong to the manager, which frees them at
  // the next search or at its own end: a view showing them must move to the new folder and
  // never deletes them.
  CDW_KoltFileEntryFolder* Search(const char* text);
  // Deletes every folder below the root and forgets the manager's pointers to them; the search
  // results are emptied. Views drop their items for these folders first. Nothing to do while an
  // asked-for open is not made: no tree was built.
  bool ClearTree();

  CDW_KoltFileEntryRoot* GetRoot() const {
    OpenIfAsked();
    return root_.get();
  }
  CDW_KoltFileEntry* GetShownRoot() const {
    OpenIfAsked();
    return shownRoot_;
  }
  void SetShownRoot(CDW_KoltFileEntry* entry) { shownRoot_ = entry; }
  TDW_KoltFilesCatalogue* GetFileCatalogue() const {
    OpenIfAsked();
    return fileCatalogue_;
  }
  CDW_KoltFileEntryFolder* GetSearchResults() const {
    OpenIfAsked();
    return searchResults_;
  }
  TDW_KoltCatalogueSet* GetCatalogueSet() const { return catalogues_; }
  const TDW_DigiKeyStore* GetReadingContext() const;
  CDW_KoltLibraryWindowOwner* GetOwner() const { return owner_; }

 protected:
  // What Open does for this library: opens its catalogues and builds its tree; true here.
  virtual bool OpenLibrary();
  // Makes an open asked for and not made yet; true when it ran now.
  bool OpenIfAsked() const;
  // Binds the file catalogue of a library kind from the set, asked to open at its first use (an
  // open one stays open); false when the set has none.
  bool BindFileCatalogue(int libraryKind);
  // BindFileCatalogue, then asks the library's favourites and recent-downloads catalogues to open
  // at their first use.
  void OpenCatalogues(int libraryKind, TDW_KoltCatalogue& favorites, TDW_KoltCatalogue& recent);
  // Drops the entry's rows from the favourites, the recent downloads and the file catalogue; the
  // file catalogue's answer.
  bool RemoveFileRows(CDW_KoltFileEntry* entry, TDW_KoltCatalogue& favorites, TDW_KoltCatalogue& recent);
  // Adds an entry for every library file of a disk folder below `folder`, and a folder entry,
  // filled the same way, for every sub-folder; links are not followed.
  bool LoadFolderTree(const CDW_FilePath& path, CDW_KoltFileEntry* folder);
  // Records the library files of a disk folder (and, recursive, of its sub-folders) in the file
  // catalogue without keeping entries; links are not followed.
  bool ScanFolderRows(const CDW_FilePath& path, bool recursive);
  // Empties a favourites or recent-downloads folder and lists the catalogue's entries in it
  // (borrowed), each once.
  bool RefillBorrowedFolder(CDW_KoltFileEntry* folder, const TDW_KoltCatalogue& catalogue);
  // Deletes every child of the root.
  void DeleteRootChildren();
  // The root's children are gone: a library forgets its pointers to its folders.
  virtual void ForgetFolders() {}

  CDW_KoltLibraryWindowOwner* owner_;
  std::unique_ptr<CDW_KoltFileEntryRoot> root_;
  TDW_KoltFilesCatalogue* fileCatalogue_ = nullptr;
  CDW_KoltFileEntryFolder* searchResults_ = nullptr;  // owned, replaced at each search
  CDW_KoltFileEntry* shownRoot_ = nullptr;
  TDW_KoltCatalogueSet* catalogues_;

 private:
  bool openAsked_ = false;
  bool opened_ = false;
};

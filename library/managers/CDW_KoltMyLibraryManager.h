// A library manager owns the entry tree of one library (designs, fonts, projects, patterns, mat
// templates) and keeps the library's catalogues in step with it. The main window makes one manager
// per library and hands it to the library's view. Main thread only.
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
  // Deletes the tree; the search results folder is emptied, never its entries, then deleted.
  virtual ~CDW_KoltMyLibraryManager();
  CDW_KoltMyLibraryManager(const CDW_KoltMyLibraryManager&) = delete;
  CDW_KoltMyLibraryManager& operator=(const CDW_KoltMyLibraryManager&) = delete;

  virtual int GetLibraryKind() const = 0;
  // Opens the catalogues and builds the tree; true here.
  virtual bool Open();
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
  // folder (type 5, borrowed entries). The manager owns it and frees it at the next search or
  // at its own end, so a view showing it must move to the new folder; never delete it.
  CDW_KoltFileEntryFolder* Search(const char* text);

  CDW_KoltFileEntryRoot* GetRoot() const { return root_.get(); }
  CDW_KoltFileEntry* GetShownRoot() const { return shownRoot_; }
  void SetShownRoot(CDW_KoltFileEntry* entry) { shownRoot_ = entry; }
  TDW_KoltFilesCatalogue* GetFileCatalogue() const { return fileCatalogue_; }
  CDW_KoltFileEntryFolder* GetSearchResults() const { return searchResults_; }
  TDW_KoltCatalogueSet* GetCatalogueSet() const { return catalogues_; }
  const TDW_DigiKeyStore* GetReadingContext() const;
  CDW_KoltLibraryWindowOwner* GetOwner() const { return owner_; }

 protected:
  // Binds the file catalogue of a library kind from the set (opening it when needed).
  bool BindFileCatalogue(int libraryKind);
  // Empties a favourites or recent-downloads folder and lists the catalogue's entries in it
  // (borrowed), each once.
  bool RefillBorrowedFolder(CDW_KoltFileEntry* folder, const TDW_KoltCatalogue& catalogue);
  // Deletes every child of the root.
  void DeleteRootChildren();

  CDW_KoltLibraryWindowOwner* owner_;
  std::unique_ptr<CDW_KoltFileEntryRoot> root_;
  TDW_KoltFilesCatalogue* fileCatalogue_ = nullptr;
  CDW_KoltFileEntryFolder* searchResults_ = nullptr;  // owned
  CDW_KoltFileEntry* shownRoot_ = nullptr;
  TDW_KoltCatalogueSet* catalogues_;
};

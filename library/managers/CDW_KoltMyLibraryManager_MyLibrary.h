// The design library: Favorites, the product library, My Library, the two outside design-site
// folders, My Downloads and Recent Downloads, in this order below the root. Digital designs,
// digital bundles and SVG files become entries; the design catalogue ("Library.dat"), the
// favourites ("Library.fav") and the recent downloads ("Library.down") follow the tree.
#pragma once

#include "library/catalogues/TDW_KoltFavoritesCatalogue.h"
#include "library/catalogues/TDW_KoltRecentDownloadsCatalogue.h"
#include "library/managers/CDW_KoltMyLibraryManager.h"

class CDW_KoltMyLibraryManager_MyLibrary : public CDW_KoltMyLibraryManager {
 public:
  // BuildTree flags.
  enum : std::uint32_t {
    kBuildProductLibrary = 1,
    kBuildMyLibraryFiles = 2,
    kBuildDownloadFiles = 4,
    kBuildFavorites = 8,
    kBuildSiteFiles = 0x20,
    kBuildRecentDownloads = 0x40,
  };

  CDW_KoltMyLibraryManager_MyLibrary(CDW_KoltLibraryWindowOwner* owner,
                                     TDW_KoltCatalogueSet* catalogues);
  ~CDW_KoltMyLibraryManager_MyLibrary() override;

  int GetLibraryKind() const override { return kKoltLibraryDesigns; }
  // Records the shared "Library" and "Patterns" folders' files in the catalogue.
  bool ScanUserFolders() override;
  // Records a folder's files (and, recursive, its sub-folders') in the catalogue; the entries
  // are not kept. False for a missing folder.
  bool ScanFolder(const CDW_FilePath& path, bool recursive) override;
  // "kolt" digital designs (a design claiming a store id already in the library replaces that
  // entry's file), "kolt" digital bundles and "svg"/"svgz" files; null for anything else.
  CDW_KoltFileEntry* CreateFileEntry(const CDW_FilePath& path, std::int32_t flags,
                                     CDW_FilePath* movedTo = nullptr) override;
  // Drops the entry from the favourites, the recent downloads and the design catalogue.
  bool RemoveFile(CDW_KoltFileEntry* entry) override;

  bool BuildTree(std::uint32_t flags);
  // Deletes the tree and builds it again with flag 1.
  bool Reload();
  // Removes My Downloads and Recent Downloads from the root and deletes them.
  bool DropDownloadFolders();
  // A test folder ("dtest" of the working folder) with its files; not added to the root.
  bool BuildTestFolder();
  bool LoadProductLibrary();
  bool LoadFavorites();
  bool LoadRecentDownloads();
  // Adds the sub-folders (and links) of a disk folder as folder entries; files are skipped.
  bool AddFolderTree(const CDW_FilePath& path, CDW_KoltFileEntry* folder, bool recursive);
  // Adds entries for the files of one disk folder (not its sub-folders). When `name` is given, a
  // bundle folder titled exactly so is stored in `found`.
  bool LoadFolderFiles(const CDW_FilePath& path, CDW_KoltFileEntry* folder, const char* name,
                       CDW_KoltFileEntry** found);

  // A favourite: the entry's row in the favourites catalogue and the entry in Favorites.
  bool AddFavorite(CDW_KoltFileEntry* entry);
  bool RemoveFavorite(CDW_KoltFileEntry* entry);
  // A finished download: the entry's row in the recent downloads and the entry in Recent Downloads.
  bool AddRecentDownload(CDW_KoltFileEntry* entry);

  // The long listing of a folder ("ls -al" style), made without a shell; the diagnostic log line.
  static std::string ListFolderLong(const CDW_FilePath& folder);

  CDW_KoltFileEntry* GetBasicShapes() const {
    OpenIfAsked();
    return basicShapes_;
  }
  CDW_KoltFileEntry* GetFavoritesFolder() const {
    OpenIfAsked();
    return favorites_;
  }
  CDW_KoltFileEntry* GetProductLibraryFolder() const {
    OpenIfAsked();
    return productLibrary_;
  }
  CDW_KoltFileEntry* GetMyLibraryFolder() const {
    OpenIfAsked();
    return myLibrary_;
  }
  CDW_KoltFileEntry* GetSiteFolder(int index) const {
    OpenIfAsked();
    return index == 0 ? siteA_ : index == 1 ? siteB_ : nullptr;
  }
  CDW_KoltFileEntry* GetDownloadsFolder() const {
    OpenIfAsked();
    return downloads_;
  }
  CDW_KoltFileEntry* GetRecentDownloadsFolder() const {
    OpenIfAsked();
    return recentDownloads_;
  }
  CDW_KoltFileEntry* GetTestFolder() const {
    OpenIfAsked();
    return test_;
  }
  TDW_KoltFavoritesCatalogue& GetFavoritesCatalogue() {
    OpenIfAsked();
    return favoritesCatalogue_;
  }
  TDW_KoltRecentDownloadsCatalogue& GetRecentDownloadsCatalogue() {
    OpenIfAsked();
    return recentCatalogue_;
  }

 protected:
  // Binds the design catalogue, the favourites and the recent downloads (each opened at its first
  // use), then BuildTree(1).
  bool OpenLibrary() override;

 private:
  // A "kolt" file: a digital design (replacing an entry of the same store id) or a bundle.
  CDW_KoltFileEntry* CreateDigitalEntry(const CDW_FilePath& path, CDW_FilePath* movedTo);
  // Replaces `old` by `fresh` (same store id): see CreateFileEntry. False, nothing changed, when
  // the replacement is not allowed or the old file cannot be moved to the Trash.
  bool ReplaceStoreEntry(CDW_KoltFileEntry* old, CDW_KoltFileEntry* fresh, CDW_FilePath* movedTo);
  // Whether a file lies inside one of the library's own disk folders.
  bool IsInLibraryFolders(const CDW_FilePath& path) const;
  void ForgetFolders() override;

  CDW_KoltFileEntry* basicShapes_ = nullptr;
  CDW_KoltFileEntry* favorites_ = nullptr;
  CDW_KoltFileEntry* productLibrary_ = nullptr;
  CDW_KoltFileEntry* myLibrary_ = nullptr;
  CDW_KoltFileEntry* siteA_ = nullptr;
  CDW_KoltFileEntry* siteB_ = nullptr;
  CDW_KoltFileEntry* downloads_ = nullptr;
  CDW_KoltFileEntry* recentDownloads_ = nullptr;
  CDW_KoltFileEntry* test_ = nullptr;  // owned: not in the tree
  TDW_KoltFavoritesCatalogue favoritesCatalogue_;
  TDW_KoltRecentDownloadsCatalogue recentCatalogue_;
};

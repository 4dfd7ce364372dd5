// The pattern library: Favorites, the product library (the shared "Patterns" folder), My Patterns,
// "My Downloads" ("Pattern Downloads") and Recent Downloads, in this order below the root. Only
// ".koltpat" digital pattern files become entries; they are recorded in the design library's
// shared files catalogue. Favourites and recent downloads are "Patterns.fav"/".down".
#pragma once

#include "library/catalogues/TDW_KoltFavoritesCatalogue.h"
#include "library/catalogues/TDW_KoltRecentDownloadsCatalogue.h"
#include "library/managers/CDW_KoltMyLibraryManager.h"

class CDW_KoltMyLibraryManager_Patterns : public CDW_KoltMyLibraryManager {
 public:
  CDW_KoltMyLibraryManager_Patterns(CDW_KoltLibraryWindowOwner* owner, TDW_KoltCatalogueSet* catalogues);
  ~CDW_KoltMyLibraryManager_Patterns() override;

  int GetLibraryKind() const override { return kKoltLibraryPatterns; }
  CDW_KoltFileEntry* CreateFileEntry(const CDW_FilePath& path, std::int32_t flags,
                                     CDW_FilePath* movedTo = nullptr) override;
  bool RemoveFile(CDW_KoltFileEntry* entry) override;

  // Drops the roots and builds them again.
  bool Reload();
  bool LoadFavorites();
  bool LoadRecentDownloads();
  // Adds the file entries and sub-folder entries found in a disk folder below `folder`.
  bool ScanFolder(const CDW_FilePath& path, CDW_KoltFileEntry* folder);
  using CDW_KoltMyLibraryManager::ScanFolder;
  // A test folder ("dtest") with its files; not added to the root.
  bool LoadTestFolder();

  CDW_KoltFileEntry* GetFavoritesFolder() const {
    OpenIfAsked();
    return favorites_;
  }
  CDW_KoltFileEntry* GetProductLibraryFolder() const {
    OpenIfAsked();
    return productLibrary_;
  }
  CDW_KoltFileEntry* GetMyPatternsFolder() const {
    OpenIfAsked();
    return myPatterns_;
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
  // Binds the shared files catalogue, the favourites and the recent downloads (each opened at its
  // first use) and builds the roots.
  bool OpenLibrary() override;

 private:
  void ForgetFolders() override;

  CDW_KoltFileEntry* favorites_ = nullptr;
  CDW_KoltFileEntry* productLibrary_ = nullptr;
  CDW_KoltFileEntry* myPatterns_ = nullptr;
  CDW_KoltFileEntry* downloads_ = nullptr;
  CDW_KoltFileEntry* recentDownloads_ = nullptr;
  CDW_KoltFileEntry* test_ = nullptr;  // owned: not in the tree
  TDW_KoltFavoritesCatalogue favoritesCatalogue_;
  TDW_KoltRecentDownloadsCatalogue recentCatalogue_;
};

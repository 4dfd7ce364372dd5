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
  // Opens the shared files catalogue, the favourites and the recent downloads and builds the roots.
  bool Open() override;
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

  CDW_KoltFileEntry* GetFavoritesFolder() const { return favorites_; }
  CDW_KoltFileEntry* GetProductLibraryFolder() const { return productLibrary_; }
  CDW_KoltFileEntry* GetMyPatternsFolder() const { return myPatterns_; }
  CDW_KoltFileEntry* GetDownloadsFolder() const { return downloads_; }
  CDW_KoltFileEntry* GetRecentDownloadsFolder() const { return recentDownloads_; }
  CDW_KoltFileEntry* GetTestFolder() const { return test_; }
  TDW_KoltFavoritesCatalogue& GetFavoritesCatalogue() { return favoritesCatalogue_; }
  TDW_KoltRecentDownloadsCatalogue& GetRecentDownloadsCatalogue() { return recentCatalogue_; }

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

// The project library: Favorites, the user's project folder ("My Projects"), My Downloads
// ("Project Downloads") and Recent Downloads, in this order below the root. Project files
// ("vrun3", "vrun4") become entries recorded in the project catalogue ("Projects.dat").
#pragma once

#include "library/catalogues/TDW_KoltFavoritesCatalogue.h"
#include "library/catalogues/TDW_KoltRecentDownloadsCatalogue.h"
#include "library/managers/CDW_KoltMyLibraryManager.h"

class CDW_KoltMyLibraryManager_Projects : public CDW_KoltMyLibraryManager {
 public:
  CDW_KoltMyLibraryManager_Projects(CDW_KoltLibraryWindowOwner* owner, TDW_KoltCatalogueSet* catalogues);
  ~CDW_KoltMyLibraryManager_Projects() override;

  int GetLibraryKind() const override { return kKoltLibraryProjects; }
  bool ScanFolder(const CDW_FilePath& path, bool recursive) override;
  CDW_KoltFileEntry* CreateFileEntry(const CDW_FilePath& path, std::int32_t flags,
                                     CDW_FilePath* movedTo = nullptr) override;
  bool RemoveFile(CDW_KoltFileEntry* entry) override;

  // Deletes the tree and builds the four folders again with their files.
  bool Reload();
  bool LoadFavorites();
  bool LoadRecentDownloads();
  // Adds the project files and sub-folders of a disk folder below `folder`.
  bool LoadFolder(const CDW_FilePath& path, CDW_KoltFileEntry* folder);

  CDW_KoltFileEntry* GetFavoritesFolder() const {
    OpenIfAsked();
    return favorites_;
  }
  CDW_KoltFileEntry* GetMyProjectsFolder() const {
    OpenIfAsked();
    return myProjects_;
  }
  CDW_KoltFileEntry* GetDownloadsFolder() const {
    OpenIfAsked();
    return downloads_;
  }
  CDW_KoltFileEntry* GetRecentDownloadsFolder() const {
    OpenIfAsked();
    return recentDownloads_;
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
  // Binds the project catalogue, the favourites and the recent downloads (each opened at its
  // first use), then Reload.
  bool OpenLibrary() override;

 private:
  void ForgetFolders() override;

  CDW_KoltFileEntry* favorites_ = nullptr;
  CDW_KoltFileEntry* myProjects_ = nullptr;
  CDW_KoltFileEntry* downloads_ = nullptr;
  CDW_KoltFileEntry* recentDownloads_ = nullptr;
  TDW_KoltFavoritesCatalogue favoritesCatalogue_;
  TDW_KoltRecentDownloadsCatalogue recentCatalogue_;
};

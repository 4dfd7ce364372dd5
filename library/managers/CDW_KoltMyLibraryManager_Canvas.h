// The mat template library: canvas bundle files ("mat") become bundle folders whose parts are
// recorded in the mat catalogue; favourites and recent downloads are "MatTemplate.fav"/".down".
#pragma once

#include "library/catalogues/TDW_KoltFavoritesCatalogue.h"
#include "library/catalogues/TDW_KoltRecentDownloadsCatalogue.h"
#include "library/managers/CDW_KoltMyLibraryManager.h"

class CDW_KoltMyLibraryManager_Canvas : public CDW_KoltMyLibraryManager {
 public:
  CDW_KoltMyLibraryManager_Canvas(CDW_KoltLibraryWindowOwner* owner, TDW_KoltCatalogueSet* catalogues);
  ~CDW_KoltMyLibraryManager_Canvas() override;

  int GetLibraryKind() const override { return kKoltLibraryMats; }
  // "mat" canvas bundles; null for anything else or a file that does not read.
  CDW_KoltFileEntry* CreateFileEntry(const CDW_FilePath& path, std::int32_t flags,
                                     CDW_FilePath* movedTo = nullptr) override;

  TDW_KoltFavoritesCatalogue& GetFavoritesCatalogue() {
    OpenIfAsked();
    return favoritesCatalogue_;
  }
  TDW_KoltRecentDownloadsCatalogue& GetRecentDownloadsCatalogue() {
    OpenIfAsked();
    return recentCatalogue_;
  }

 protected:
  // Nothing to build up front; true.
  bool OpenLibrary() override;

 private:
  // The folders and the value are kept in the field order; nothing reads them.
  [[maybe_unused]] CDW_KoltFileEntry* folders_[6] = {};
  TDW_KoltFavoritesCatalogue favoritesCatalogue_;
  TDW_KoltRecentDownloadsCatalogue recentCatalogue_;
  [[maybe_unused]] std::int32_t value_ = 0;
};

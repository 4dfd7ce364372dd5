// A library's downloads of today: "<name>.down" in the favourites folder with the table
// `recent_downloads` (the catalogue's row form and the download's local date, "YYYY-MM-DD").
// Opening deletes the rows dated before today.
#pragma once

#include <vector>

#include "library/catalogues/TDW_KoltCatalogue.h"

class TDW_KoltRecentDownloadsCatalogue : public TDW_KoltCatalogue {
 public:
  explicit TDW_KoltRecentDownloadsCatalogue(const char* name);

  bool ListEntries(CDW_KoltFileEntry* root, CDW_KoltMyLibraryManager* manager,
                   std::vector<CDW_KoltFileEntry*>& entries) const;
  // Adds the entry's row dated today.
  bool AddEntry(CDW_KoltFileEntry* entry);

  // Today's local date as stored.
  static std::string Today();

 protected:
  const char* ExtraColumns() const override { return ", date TEXT NOT NULL DEFAULT ''"; }
  bool DefaultFolder(CDW_FilePath& folder) const override;
  bool AfterOpen() override;
};

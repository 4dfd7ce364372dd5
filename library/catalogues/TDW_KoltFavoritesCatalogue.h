// A library's favourites: "<name>.fav" in the favourites folder with the table `favorites`, one row
// per favourite entry in the catalogue's row form, keyed by fname, path and title.
#pragma once

#include <vector>

#include "library/catalogues/TDW_KoltCatalogue.h"

class TDW_KoltFavoritesCatalogue : public TDW_KoltCatalogue {
 public:
  // "Library", "Patterns" or "MatTemplate".
  explicit TDW_KoltFavoritesCatalogue(const char* name);

  // The entries of the rows, found in the tree below `root` or made by the manager; rows whose
  // files are gone are left out. The entries belong to the tree.
  bool ListEntries(CDW_KoltFileEntry* root, CDW_KoltMyLibraryManager* manager,
                   std::vector<CDW_KoltFileEntry*>& entries) const;
  bool AddEntry(CDW_KoltFileEntry* entry);

 protected:
  bool DefaultFolder(CDW_FilePath& folder) const override;
};

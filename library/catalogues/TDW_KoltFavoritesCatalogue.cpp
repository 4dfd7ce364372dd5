/*
 * Ties the base catalogue's row handling to a favourites table: entries are written as rows, and
 * rows are turned back into tree entries by the base class.
 */
#include "library/catalogues/TDW_KoltFavoritesCatalogue.h"

#include "framework/TDW_AppData.h"
#include "library/entries/CDW_KoltFileEntry.h"

TDW_KoltFavoritesCatalogue::TDW_KoltFavoritesCatalogue(const char* name)
    : TDW_KoltCatalogue(name, ".fav", "favorites") {}

bool TDW_KoltFavoritesCatalogue::DefaultFolder(CDW_FilePath& folder) const {
  return AppDataFolder(kAppFolderFavorites, folder);
}

bool TDW_KoltFavoritesCatalogue::ListEntries(CDW_KoltFileEntry* root, CDW_KoltMyLibraryManager* manager,
                                std::vector<CDW_KoltFileEntry*>& entries) const {
  return ListRowEntries(root, manager, entries);
}

bool TDW_KoltFavoritesCatalogue::AddEntry(CDW_KoltFileEntry* entry) {
  if (!entry) return false;
  // The row flags are worked out from the entry by ListFlagsOf, where the files catalogue takes
  // them from its caller.
  return WriteRow(RowOf(entry, ListFlagsOf(entry)));
}

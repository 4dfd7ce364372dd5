/*
 * Keeps a list of downloads that lasts for the day: added rows are stamped with the local date,
 * and opening removes those with an earlier one.
 */
#include "library/catalogues/TDW_KoltRecentDownloadsCatalogue.h"

#include <ctime>

#include "framework/TDW_AppData.h"
#include "library/catalogues/SqliteCalls.h"
#include "library/entries/CDW_KoltFileEntry.h"

TDW_KoltRecentDownloadsCatalogue::TDW_KoltRecentDownloadsCatalogue(const char* name)
    : TDW_KoltCatalogue(name, ".down", "recent_downloads") {}

bool TDW_KoltRecentDownloadsCatalogue::DefaultFolder(CDW_FilePath& folder) const {
  return AppDataFolder(kAppFolderFavorites, folder);
}

std::string TDW_KoltRecentDownloadsCatalogue::Today() {
  CDW_String text;
  FormatKoltEntryDate(static_cast<std::int64_t>(std::time(nullptr)), text);
  return text.c_str();
}

bool TDW_KoltRecentDownloadsCatalogue::AfterOpen() {
  // Dates compare correctly as text because year, month and day have fixed widths with leading
  // zeros: month "09" sorts before "10". A row left with the column's empty default sorts before
  // every date and goes too.
  sqlite3_stmt* statement = Prepare("DELETE FROM recent_downloads WHERE date < ?1");
  if (!statement) return false;
  const std::string today = Today();
  BindText(statement, 1, today);
  return StepToEnd(statement);
}

bool TDW_KoltRecentDownloadsCatalogue::ListEntries(CDW_KoltFileEntry* root, CDW_KoltMyLibraryManager* manager,
                                std::vector<CDW_KoltFileEntry*>& entries) const {
  return ListRowEntries(root, manager, entries);
}

bool TDW_KoltRecentDownloadsCatalogue::AddEntry(CDW_KoltFileEntry* entry) {
  if (!entry) return false;
  TDW_KoltCatalogueRow row = RowOf(entry, ListFlagsOf(entry));
  // The date is this table's own extra column, so it is set here, after RowOf and before writing.
  row.date = Today();
  return WriteRow(row);
}

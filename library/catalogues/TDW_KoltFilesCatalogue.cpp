/*
 * Keeps the `files` table of one library and turns its rows back into tree entries. Writers build
 * a row from an entry or split a path into the key columns; readers collect rows, and the lookups
 * that answer with entries pass those rows through RowToEntry. Search texts, paths and store ids
 * are bound as parameters. Bit 0 of the flags column marks the rows of bundle parts, which
 * updating and deleting by file leave alone.
 */
#include "library/catalogues/TDW_KoltFilesCatalogue.h"

#include "framework/TDW_AppData.h"
#include "library/catalogues/SqliteCalls.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"

namespace {

// The type words of the store-id listings' masks.
struct FilesCatalogueTypeWord {
  std::uint32_t mask;
  const char* word;
};
// GetCatalogueTypeWord of the entries gives these same words. Its other words, "svg", "vrun" and
// "bin", have no mask here, so rows of those types never come up in a store-id listing.
constexpr FilesCatalogueTypeWord kFilesCatalogueTypeWords[] = {
    {kKoltCatalogueTypeDesign, "kolt"},
    {kKoltCatalogueTypeFont, "koltfont"},
    {kKoltCatalogueTypePattern, "koltpat"},
    {kKoltCatalogueTypeMat, "koltmat"},
};

}  // namespace

TDW_KoltFilesCatalogue::TDW_KoltFilesCatalogue(const char* name) : TDW_KoltCatalogue(name, ".dat", "files") {}

bool TDW_KoltFilesCatalogue::DefaultFolder(CDW_FilePath& folder) const {
  return AppDataFolder(kAppFolderProgramData, folder);
}

bool TDW_KoltFilesCatalogue::AddEntry(CDW_KoltFileEntry* entry, std::uint32_t flags) {
  if (!entry) return false;
  return WriteRow(RowOf(entry, flags));
}

bool TDW_KoltFilesCatalogue::UpdateEntry(CDW_KoltFileEntry* entry) {
  // The file's own row: the rows of a bundle's parts differ only by title, so giving them all the
  // new title would merge them (their tags are not edited).
  if (!entry) return false;
  // The flags of 0 are not stored: only the texts and the key columns of this row are used below.
  const TDW_KoltCatalogueRow row = RowOf(entry, 0);
  // The title is part of the key, so a new title can collide with another row of the same file. OR
  // REPLACE then drops that other row, where a plain UPDATE would fail.
  sqlite3_stmt* statement =
      Prepare("UPDATE OR REPLACE files SET title = ?1, category = ?2, keywords = ?3"
              " WHERE fname = ?4 AND path = ?5 AND (flags & 1) = 0");
  if (!statement) return false;
  BindText(statement, 1, row.title);
  BindText(statement, 2, row.category);
  BindText(statement, 3, row.keywords);
  BindText(statement, 4, row.fname);
  BindText(statement, 5, row.path);
  return StepToEnd(statement);
}

bool TDW_KoltFilesCatalogue::SearchRows(const char* text, std::vector<TDW_KoltCatalogueRow>& rows) const {
  // A title hit sorts as 0 and a hit in the keywords alone as 1, with rowid deciding among equals:
  // a title hit in row 9 comes before a keyword hit in row 3.
  sqlite3_stmt* statement = Prepare(
      "SELECT " + ColumnList() +
      " FROM files WHERE title LIKE ?1 ESCAPE '\\' OR keywords LIKE ?1 ESCAPE '\\'"
      " ORDER BY CASE WHEN title LIKE ?1 ESCAPE '\\' THEN 0 ELSE 1 END, rowid");
  if (!statement) return false;
  const std::string pattern = MakeKoltCatalogueLikePattern(text ? text : "");
  BindText(statement, 1, pattern);
  return ReadRows(statement, rows);
}

CDW_KoltFileEntryFolder* TDW_KoltFilesCatalogue::Search(const char* text, CDW_KoltFileEntry* root,
                                                        CDW_KoltMyLibraryManager* manager) const {
  std::vector<TDW_KoltCatalogueRow> rows;
  // Null means that the query failed; a search without hits gives an empty folder.
  if (!SearchRows(text, rows)) return nullptr;
  auto* results = new CDW_KoltFileEntryFolderSearchResults();
  for (const TDW_KoltCatalogueRow& row : rows) {
    // The final true lets missing entries be made; FindEntryByStoreId passes false and takes only
    // what the tree already holds.
    CDW_KoltFileEntry* entry = RowToEntry(row, root, manager, true);
    // Two rows can name one entry (a part found by a title that was not there); list it once.
    if (entry) results->AddChild(entry, kKoltChildBorrowed);
  }
  return results;
}

bool TDW_KoltFilesCatalogue::CollectStoreIds(std::vector<std::uint32_t>& ids, std::uint32_t typeMask) const {
  std::string words;
  // A mask with the design and font bits builds 'kolt', 'koltfont'; the first word goes in without
  // a comma.
  for (const FilesCatalogueTypeWord& type : kFilesCatalogueTypeWords)
    if (typeMask & type.mask) words += std::string(words.empty() ? "'" : ", '") + type.word + "'";
  // No known type was asked for, so there is nothing to add, and that counts as success.
  if (words.empty()) return true;
  // The words come from the fixed table above, never from outside.
  sqlite3_stmt* statement =
      Prepare("SELECT file_id FROM files WHERE file_id <> 0 AND type IN (" + words + ") ORDER BY rowid");
  if (!statement) return false;
  int rc;
  // Ids are appended behind what the vector already holds, and one that stands in several rows
  // comes more than once. After a failed step the ids read so far stay in the vector and the
  // result is false.
  while ((rc = Sqlite().step(statement)) == SQLITE_ROW)
    ids.push_back(static_cast<std::uint32_t>(Sqlite().columnInt64(statement, 0)));
  Sqlite().reset(statement);
  return rc == SQLITE_DONE;
}

bool TDW_KoltFilesCatalogue::FindRowsByStoreId(std::uint32_t id, std::vector<TDW_KoltCatalogueRow>& rows) const {
  sqlite3_stmt* statement = Prepare("SELECT " + ColumnList() + " FROM files WHERE file_id = ?1 ORDER BY rowid");
  if (!statement) return false;
  // The id is widened to 64 bits so that large ones stay positive: 3000000000 would turn negative
  // as a signed 32-bit number and match no row.
  Sqlite().bindInt64(statement, 1, id);
  return ReadRows(statement, rows);
}

CDW_KoltFileEntry* TDW_KoltFilesCatalogue::FindEntryByStoreId(std::uint32_t id, CDW_KoltFileEntry* root,
                                                              CDW_KoltMyLibraryManager* manager) const {
  // Rows without a store id hold 0, so looking for 0 would match unrelated files.
  if (id == 0) return nullptr;
  std::vector<TDW_KoltCatalogueRow> rows;
  if (!FindRowsByStoreId(id, rows)) return nullptr;
  for (const TDW_KoltCatalogueRow& row : rows)
    if (CDW_KoltFileEntry* entry = RowToEntry(row, root, manager, false)) return entry;
  return nullptr;
}

namespace {

// The fname and path columns of a file's rows.
bool FilesCatalogueSplit(const CDW_FilePath& file, std::string& fname, std::string& folder) {
  // "/a/b.kolt/" gives "b.kolt" and "/a". A text without a slash, or "/" alone, names no file in a
  // folder and is refused.
  std::string text = file.GetPosixText();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  const std::size_t slash = text.rfind('/');
  if (slash == std::string::npos || slash + 1 == text.size()) return false;
  fname = text.substr(slash + 1);
  // A file directly below the root keeps "/" as its folder, the same form GetCatalogueFolder
  // gives.
  folder = slash == 0 ? "/" : text.substr(0, slash);
  return true;
}

}  // namespace

bool TDW_KoltFilesCatalogue::DeleteFileRows(const CDW_FilePath& file) {
  std::string fname, folder;
  if (!FilesCatalogueSplit(file, fname, folder)) return false;
  sqlite3_stmt* statement = Prepare("DELETE FROM files WHERE fname = ?1 AND path = ?2 AND (flags & 1) = 0");
  if (!statement) return false;
  BindText(statement, 1, fname);
  BindText(statement, 2, folder);
  return StepToEnd(statement);
}

bool TDW_KoltFilesCatalogue::FindRowsByPath(const CDW_FilePath& file, std::vector<TDW_KoltCatalogueRow>& rows) const {
  std::string fname, folder;
  if (!FilesCatalogueSplit(file, fname, folder)) return false;
  // There is no condition on the flags here, unlike in DeleteFileRows, so the rows of a bundle's
  // parts are returned too.
  sqlite3_stmt* statement =
      Prepare("SELECT " + ColumnList() + " FROM files WHERE fname = ?1 AND path = ?2 ORDER BY rowid");
  if (!statement) return false;
  BindText(statement, 1, fname);
  BindText(statement, 2, folder);
  return ReadRows(statement, rows);
}

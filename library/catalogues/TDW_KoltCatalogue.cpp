/*
 * Stores library entries as rows of one SQLite table per file and turns such rows back into
 * entries of the library tree. An open goes through stages: the folder is made, the file opened,
 * CheckCatalogue decides whether it is usable, to be replaced or to be left alone, and AfterOpen
 * has the last word. Row reads and writes go through Prepare, which caches statements by their SQL
 * text; Prepare and Execute first make an open that was put off. RowOf and RowToEntry convert
 * between an entry and its row.
 */
#include "library/catalogues/TDW_KoltCatalogue.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "framework/TDW_AppData.h"
#include "library/catalogues/SqliteCalls.h"
#include "library/entries/CDW_KoltFileEntry.h"

namespace {

// The order is a contract: ReadRow reads these columns by position 0 to 7 and WriteRow binds them
// as ?1 to ?8.
constexpr const char* kCatalogueColumns = "fname, path, flags, file_id, title, category, keywords, type";

bool CatalogueFileExists(const std::string& path) {
  struct stat info;
  // lstat does not follow links, so a dangling link also counts as a name already taken.
  return lstat(path.c_str(), &info) == 0;
}

std::string CatalogueText(sqlite3_stmt* statement, int column) {
  // A NULL column becomes an empty string. The text is fetched before its byte count, so the count
  // belongs to the UTF-8 form, and embedded NULs survive.
  const unsigned char* text = Sqlite().columnText(statement, column);
  return text ? std::string(reinterpret_cast<const char*>(text),
                            static_cast<std::size_t>(Sqlite().columnBytes(statement, column)))
              : std::string();
}

// A row's file name must stay inside its folder: one path component.
bool IsCatalogueFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

}  // namespace

// The text 50%_a becomes %50\%\_a%, which finds those characters literally anywhere in a column.
// An empty text gives %%, which matches any text.
std::string MakeKoltCatalogueLikePattern(const std::string& text) {
  std::string pattern = "%";
  pattern.reserve(text.size() + 2);
  for (char c : text) {
    if (c == '%' || c == '_' || c == '\\') pattern += '\\';
    pattern += c;
  }
  pattern += '%';
  return pattern;
}

TDW_KoltCatalogue::TDW_KoltCatalogue(const char* name, const char* extension, const char* table)
    : table_(table), name_(name ? name : ""), extension_(extension) {}

TDW_KoltCatalogue::~TDW_KoltCatalogue() { Close(); }

void TDW_KoltCatalogue::OpenWhenUsed() {
  if (db_) return;
  asked_ = kAskedUsualFolder;
  askedFolder_ = CDW_FilePath();
}

void TDW_KoltCatalogue::OpenInFolderWhenUsed(const CDW_FilePath& folder) {
  if (db_) return;
  asked_ = kAskedFolder;
  askedFolder_ = folder;
}

// Both fields are copied first because the open resets asked_ on its way. That reset also means a
// failed open is not repeated by every later reader; it takes a new request.
bool TDW_KoltCatalogue::OpenAsked() const {
  if (asked_ == kAskedNone) return false;
  const Asked asked = asked_;
  const CDW_FilePath folder = askedFolder_;
  // Readers are const, but the open they make here is the one asked for earlier.
  auto* self = const_cast<TDW_KoltCatalogue*>(this);
  return asked == kAskedFolder ? self->OpenInFolder(folder) : self->Open();
}

bool TDW_KoltCatalogue::IsOpen() const { return db_ != nullptr || OpenAsked(); }

const CDW_FilePath& TDW_KoltCatalogue::GetFilePath() const {
  OpenAsked();
  return file_;
}

const std::string& TDW_KoltCatalogue::GetSetAsidePath() const {
  OpenAsked();
  return setAside_;
}

bool TDW_KoltCatalogue::Open() {
  asked_ = kAskedNone;
  CDW_FilePath folder;
  if (!DefaultFolder(folder)) return false;
  return OpenInFolder(folder);
}

bool TDW_KoltCatalogue::OpenInFolder(const CDW_FilePath& folder) {
  // Ends the previous database first, which commits a batch still running on it.
  Close();
  asked_ = kAskedNone;
  setAside_.clear();
  if (name_.IsEmpty() || folder.GetPosixText().empty()) return false;
  CDW_FilePath made(folder);
  // The second IsFolder accepts a folder that someone else made between the first test and the
  // failed creation.
  if (!made.IsFolder() && !made.CreateFolder() && !made.IsFolder()) return false;
  const std::string fileName = std::string(name_.c_str()) + extension_;
  if (!file_.SetToFolderItem(fileName.c_str(), folder)) file_.SetPath((folder.GetPathText() + "/" + fileName).c_str());
  const std::string path = file_.GetPosixText();
  if (!OpenFile(path)) return false;
  int state = CheckCatalogue();
  // The connection is closed before the rename, as it would otherwise go on working in the renamed
  // file. The second check creates the table in the fresh file; if that fails too, the open gives
  // up, so one call sets aside one file at most.
  if (state == 1) {
    // Something is there that is not a catalogue: keep it aside and start a fresh one.
    Close();
    if (!SetAside(path) || !OpenFile(path)) return false;
    state = CheckCatalogue();
  }
  if (state != 0 || !AfterOpen()) {
    Close();
    return false;
  }
  return true;
}

bool TDW_KoltCatalogue::OpenFile(const std::string& file) {
  // Without SQLite no catalogue can be read: the same answer as an unreadable file.
  if (LoadSqliteCalls() == nullptr) return false;
  // SQLite would give every connection a block of 20 cache pages up front and write into each
  // (about 87 KB resident per catalogue, eleven of them at start); pages come one at a time as a
  // catalogue reads them instead. Only possible before SQLite starts; otherwise it stays as it is.
  static const bool kPagesOnDemand = Sqlite().config(SQLITE_CONFIG_PAGECACHE, nullptr, 0, 0) == SQLITE_OK;
  (void)kPagesOnDemand;
  // SQLite can hand out a connection even when opening fails, and it still has to be closed. db_
  // goes back to null because the other methods take a non-null value as open.
  if (Sqlite().openV2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    if (db_) Sqlite().close(db_);
    db_ = nullptr;
    // A folder or an unreadable item by that name: nothing to set aside.
    return false;
  }
  // With extended codes on, an error carries detail above its low byte, so comparisons elsewhere
  // mask with 0xff: 267 & 0xff is 11, SQLITE_CORRUPT.
  Sqlite().extendedResultCodes(db_, 1);
  // Waits up to 2 seconds for another connection's lock before a call reports busy.
  Sqlite().busyTimeout(db_, 2000);
  return true;
}

// The file is a catalogue when SQLite reads it as a database and its table, made here when
// missing, has the catalogue's columns. A busy or unreadable file is not judged.
int TDW_KoltCatalogue::CheckCatalogue() const {
  if (!db_) return 2;
  // Reads the connection's most recent error, so it has to run right after the call that failed.
  const auto judge = [this]() {
    const int code = Sqlite().errcode(db_) & 0xff;
    return code == SQLITE_NOTADB || code == SQLITE_CORRUPT ? 1 : 2;
  };
  // Opening alone does not read the file's content. This query does, so a file that is no database
  // fails here, while an empty file passes as an empty database and gets its table below.
  if (!Execute("SELECT count(*) FROM sqlite_master")) return judge();
  sqlite3_stmt* probe = nullptr;
  const std::string lookup = "SELECT count(*) FROM sqlite_master WHERE name = ?1";
  if (Sqlite().prepareV2(db_, lookup.c_str(), -1, &probe, nullptr) != SQLITE_OK) {
    Sqlite().finalize(probe);
    return judge();
  }
  Sqlite().bindText(probe, 1, table_.c_str(), -1, SQLITE_TRANSIENT);
  const bool exists = Sqlite().step(probe) == SQLITE_ROW && Sqlite().columnInt(probe, 0) > 0;
  Sqlite().finalize(probe);
  if (exists) {
    // A table of that name made by something else (or a view, an index) lacks our columns.
    sqlite3_stmt* columns = nullptr;
    // Preparing is enough to have the column names resolved, so the statement is never stepped. A
    // missing column gives SQLITE_ERROR, which counts as not a catalogue; other codes go to judge,
    // so that a lock does not get a good file renamed.
    const std::string sql = "SELECT " + ColumnList() + " FROM " + table_ + " LIMIT 0";
    const int rc = Sqlite().prepareV2(db_, sql.c_str(), -1, &columns, nullptr);
    Sqlite().finalize(columns);
    if (rc != SQLITE_OK) return (rc & 0xff) == SQLITE_ERROR ? 1 : judge();
  }
  // The primary key is what makes WriteRow replace a row instead of adding a second one, and
  // DeleteRow matches on the same three columns.
  const std::string create = "CREATE TABLE IF NOT EXISTS " + table_ +
                             " (fname TEXT NOT NULL, path TEXT NOT NULL, flags INTEGER NOT NULL DEFAULT 0,"
                             " file_id INTEGER NOT NULL DEFAULT 0, title TEXT NOT NULL DEFAULT '',"
                             " category TEXT NOT NULL DEFAULT '', keywords TEXT NOT NULL DEFAULT '',"
                             " type TEXT NOT NULL DEFAULT ''" +
                             ExtraColumns() + ", PRIMARY KEY (fname, path, title))";
  if (!Execute(create.c_str())) return judge();
  const std::string index = "CREATE INDEX IF NOT EXISTS " + table_ + "_file_id ON " + table_ + " (file_id)";
  if (!Execute(index.c_str())) return judge();
  return 0;
}

bool TDW_KoltCatalogue::SetAside(const std::string& file) {
  // Looks for a free name: with lib.dat.damaged already there, lib.dat becomes lib.dat.damaged-2.
  // If the rename fails, setAside_ stays empty and the caller makes no fresh file.
  std::string aside = file + ".damaged";
  for (int n = 2; CatalogueFileExists(aside) && n < 1000; ++n) aside = file + ".damaged-" + std::to_string(n);
  if (std::rename(file.c_str(), aside.c_str()) != 0) return false;
  // A journal left beside the old file belongs to it, never to the fresh one.
  const std::string journal = file + "-journal";
  if (CatalogueFileExists(journal)) std::rename(journal.c_str(), (aside + "-journal").c_str());
  setAside_ = aside;
  std::fprintf(stderr, "koltbeam: %s is not a library catalogue; it was kept as %s and a new one was made\n",
               file.c_str(), aside.c_str());
  return true;
}

void TDW_KoltCatalogue::FinalizeStatements() {
  for (auto& [sql, statement] : statements_) Sqlite().finalize(statement);
  statements_.clear();
}

// The order matters: the commit needs the connection, and sqlite3_close refuses while prepared
// statements remain. Resetting the depth makes an EndBatch that arrives later return false. A
// put-off open is forgotten even when nothing is open.
void TDW_KoltCatalogue::Close() {
  asked_ = kAskedNone;
  if (!db_) return;
  if (batchDepth_ > 0) Execute("COMMIT");
  batchDepth_ = 0;
  FinalizeStatements();
  Sqlite().close(db_);
  db_ = nullptr;
}

// The date comes last, so the first eight positions are the same in every catalogue.
std::string TDW_KoltCatalogue::ColumnList() const {
  return std::string(kCatalogueColumns) + (HasDate() ? ", date" : "");
}

sqlite3_stmt* TDW_KoltCatalogue::Prepare(const std::string& sql) const {
  if (!db_ && !OpenAsked()) return nullptr;
  // Equal SQL text shares one statement, so preparing it again restarts a use still in progress.
  // Callers should finish reading before asking for the same text.
  auto found = statements_.find(sql);
  if (found != statements_.end()) {
    // The reset comes first because SQLite rejects bindings on a statement in mid-run. Clearing
    // them keeps values of the previous use out of this one.
    Sqlite().reset(found->second);
    Sqlite().clearBindings(found->second);
    return found->second;
  }
  sqlite3_stmt* statement = nullptr;
  if (Sqlite().prepareV2(db_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    Sqlite().finalize(statement);
    return nullptr;
  }
  statements_.emplace(sql, statement);
  return statement;
}

bool TDW_KoltCatalogue::Execute(const char* sql) const {
  // While CheckCatalogue runs, db_ is already set, so its statements do not start another open.
  if (!db_ && !OpenAsked()) return false;
  return Sqlite().exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
}

bool TDW_KoltCatalogue::BeginBatch() {
  if (!db_ && !OpenAsked()) return false;
  // Only the outermost batch sends BEGIN. The depth grows on success alone, so a failed BeginBatch
  // must not be paired with an EndBatch.
  if (batchDepth_ == 0 && !Execute("BEGIN")) return false;
  ++batchDepth_;
  return true;
}

bool TDW_KoltCatalogue::EndBatch() {
  if (!db_ || batchDepth_ == 0) return false;
  // With two nested batches the inner call takes the depth from 2 to 1 and returns true with
  // nothing committed yet; the outer one takes it to 0 and commits.
  if (--batchDepth_ > 0) return true;
  if (Execute("COMMIT")) return true;
  // A failed COMMIT can leave the transaction open, and the next BEGIN would then fail.
  Execute("ROLLBACK");
  return false;
}

// Rows read before an error stay in the vector, so a caller that gets false may hold a partial
// list. The reset ends the read and frees the cached statement for its next use.
bool TDW_KoltCatalogue::ReadRows(sqlite3_stmt* statement, std::vector<TDW_KoltCatalogueRow>& rows) {
  int rc;
  while ((rc = Sqlite().step(statement)) == SQLITE_ROW) {
    rows.emplace_back();
    ReadRow(statement, rows.back());
  }
  Sqlite().reset(statement);
  return rc == SQLITE_DONE;
}

void TDW_KoltCatalogue::BindText(sqlite3_stmt* statement, int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's string may go before the
  // statement runs.
  Sqlite().bindText(statement, index, text.c_str(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

bool TDW_KoltCatalogue::StepToEnd(sqlite3_stmt* statement) {
  const bool done = Sqlite().step(statement) == SQLITE_DONE;
  Sqlite().reset(statement);
  return done;
}

void TDW_KoltCatalogue::ReadRow(sqlite3_stmt* statement, TDW_KoltCatalogueRow& row) {
  row.fname = CatalogueText(statement, 0);
  row.path = CatalogueText(statement, 1);
  // Numbers travel as 64-bit integers both ways, so a value with the top bit set, such as
  // 0x80000000, is stored as 2147483648 and comes back unchanged.
  row.flags = static_cast<std::uint32_t>(Sqlite().columnInt64(statement, 2));
  row.fileId = static_cast<std::uint32_t>(Sqlite().columnInt64(statement, 3));
  row.title = CatalogueText(statement, 4);
  row.category = CatalogueText(statement, 5);
  row.keywords = CatalogueText(statement, 6);
  row.type = CatalogueText(statement, 7);
  // The statement's own column count tells whether a date was selected, which lets this stay
  // static and serve both table shapes.
  row.date = Sqlite().columnCount(statement) > 8 ? CatalogueText(statement, 8) : std::string();
}

// Replacing deletes the old row and inserts a new one with a new rowid, so a rewritten entry moves
// to the end of the order ListRows gives.
bool TDW_KoltCatalogue::WriteRow(const TDW_KoltCatalogueRow& row) {
  const bool dated = HasDate();
  sqlite3_stmt* statement = Prepare("INSERT OR REPLACE INTO " + table_ + " (" + ColumnList() +
                                    ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8" + (dated ? ", ?9)" : ")"));
  if (!statement) return false;
  BindText(statement, 1, row.fname);
  BindText(statement, 2, row.path);
  Sqlite().bindInt64(statement, 3, row.flags);
  Sqlite().bindInt64(statement, 4, row.fileId);
  BindText(statement, 5, row.title);
  BindText(statement, 6, row.category);
  BindText(statement, 7, row.keywords);
  BindText(statement, 8, row.type);
  if (dated) BindText(statement, 9, row.date);
  return StepToEnd(statement);
}

bool TDW_KoltCatalogue::ListRows(std::vector<TDW_KoltCatalogueRow>& rows) const {
  sqlite3_stmt* statement = Prepare("SELECT " + ColumnList() + " FROM " + table_ + " ORDER BY rowid");
  if (!statement) return false;
  return ReadRows(statement, rows);
}

bool TDW_KoltCatalogue::DeleteRow(const char* fname, const char* folder, const char* title) {
  sqlite3_stmt* statement = Prepare("DELETE FROM " + table_ + " WHERE fname = ?1 AND path = ?2 AND title = ?3");
  if (!statement) return false;
  // Null arguments are matched as empty text. Deleting a row that does not exist also returns
  // true, since the statement still runs to its end.
  Sqlite().bindText(statement, 1, fname ? fname : "", -1, SQLITE_TRANSIENT);
  Sqlite().bindText(statement, 2, folder ? folder : "", -1, SQLITE_TRANSIENT);
  Sqlite().bindText(statement, 3, title ? title : "", -1, SQLITE_TRANSIENT);
  return StepToEnd(statement);
}

bool TDW_KoltCatalogue::DeleteEntry(CDW_KoltFileEntry* entry) {
  if (!entry) return false;
  // The flags are no part of the key, so 0 serves here.
  const TDW_KoltCatalogueRow row = RowOf(entry, 0);
  return DeleteRow(row.fname.c_str(), row.path.c_str(), row.title.c_str());
}

const char* TDW_KoltCatalogue::TypeWordOf(const CDW_KoltFileEntry* entry) {
  return entry ? entry->GetCatalogueTypeWord() : "bin";
}

TDW_KoltCatalogueRow TDW_KoltCatalogue::RowOf(CDW_KoltFileEntry* entry, std::uint32_t flags) {
  TDW_KoltCatalogueRow row;
  if (!entry) return row;
  // The file's own name: for a bundle part the bundle file, whose part the title picks.
  std::string text = entry->GetPath().GetPosixText();
  while (text.size() > 1 && text.back() == '/') text.pop_back();
  // With trailing slashes removed, /a/b/ gives the name b; a path without a slash is taken whole.
  const std::size_t slash = text.rfind('/');
  row.fname = slash == std::string::npos ? text : text.substr(slash + 1);
  CDW_String folder;
  entry->GetCatalogueFolder(folder);
  row.path = folder.c_str();
  row.flags = flags;
  row.fileId = entry->GetDesignId();
  row.title = entry->GetTitle().c_str();
  row.category = entry->GetCategory().c_str();
  CDW_String keywords;
  entry->GetKeywordsText(keywords);
  row.keywords = keywords.c_str();
  row.type = TypeWordOf(entry);
  return row;
}

std::uint32_t TDW_KoltCatalogue::ListFlagsOf(const CDW_KoltFileEntry* entry) {
  if (!entry) return 0;
  // The 2 lies within kKoltCatalogueBuiltInMask, so RowToEntry recognises it. A built-in entry
  // inside a bundle gets 2 | 1 = 3.
  std::uint32_t flags = entry->IsBuiltIn() ? 2u : 0u;
  const CDW_KoltFileEntry* parent = entry->GetParent();
  if (parent && parent->IsBundleFolder()) flags |= kKoltCatalogueBundlePart;
  return flags;
}

bool TDW_KoltCatalogue::ListRowEntries(CDW_KoltFileEntry* root, CDW_KoltMyLibraryManager* manager,
                                       std::vector<CDW_KoltFileEntry*>& entries) const {
  std::vector<TDW_KoltCatalogueRow> rows;
  if (!ListRows(rows)) return false;
  for (const TDW_KoltCatalogueRow& row : rows) {
    CDW_KoltFileEntry* entry = RowToEntry(row, root, manager, true);
    // Different rows can lead to the same entry, which is listed once; entries the caller already
    // had in the vector count too.
    if (entry && std::find(entries.begin(), entries.end(), entry) == entries.end()) entries.push_back(entry);
  }
  return true;
}

bool TDW_KoltCatalogue::AppDataFolder(int index, CDW_FilePath& folder) {
  if (index < 0 || index >= kAppFolderCount) return false;
  // The current record wins when it has a path at this index; otherwise the paths are worked out
  // afresh into a temporary record.
  const TDW_AppData* record = GetCurrentAppData();
  if (record && !record->paths[index].GetPosixText().empty()) {
    folder = record->paths[index];
    return true;
  }
  TDW_AppData filled;
  FillAppDataPaths(filled);
  folder = filled.paths[index];
  return !folder.GetPosixText().empty();
}

bool TDW_KoltCatalogue::ResolveRowFolder(const std::string& pathColumn, CDW_FilePath& folder) {
  const char* shared = nullptr;
  if (pathColumn == "<lib>") shared = "Library";
  else if (pathColumn == "<pat>") shared = "Patterns";
  else if (pathColumn == "<mat>") shared = "Mats";
  if (!shared) {
    // Anything that is neither a known tag nor an absolute path is refused, unknown tags included.
    if (pathColumn.empty() || pathColumn[0] != '/') return false;
    folder.SetPath(pathColumn.c_str());
    return true;
  }
  CDW_FilePath base;
  const TDW_AppData* record = GetCurrentAppData();
  if (record && !record->paths[kAppFolderShared].GetPosixText().empty())
    base = record->paths[kAppFolderShared];
  else if (!GetSharedFolder(base))
    return false;
  // With the shared folder /data/shared, <pat> becomes /data/shared/Patterns; the separator is
  // added only when the base does not end in one.
  folder.SetPath((base.GetPathText() + (base.GetPosixText().back() == '/' ? "" : "/") + shared).c_str());
  return true;
}

CDW_KoltFileEntry* TDW_KoltCatalogue::RowToEntry(const TDW_KoltCatalogueRow& row, CDW_KoltFileEntry* root,
                                                 CDW_KoltMyLibraryManager* manager, bool create) {
  // The name is checked before it is joined to the folder, so a stored name like ../x cannot lead
  // elsewhere.
  if (!root || !IsCatalogueFileName(row.fname)) return nullptr;
  CDW_FilePath folder;
  if (!ResolveRowFolder(row.path, folder)) return nullptr;
  std::string text = folder.GetPosixText();
  if (text.empty() || text.back() != '/') text += '/';
  const CDW_FilePath file((text + row.fname).c_str());
  const bool part = (row.flags & kKoltCatalogueBundlePart) != 0;
  // The title is passed for bundle parts alone, where it picks the part inside the file; for other
  // rows it is mere description.
  CDW_KoltFileEntry* entry = root->FindOrCreateEntry(file, part ? row.title.c_str() : nullptr, manager,
                                                     create ? kKoltFindCreate : 0);
  // Only a row kept under a shared-folder tag makes its entry built in: the flag turns the entry's
  // catalogue folder into that tag, which must name the folder the file really lies in.
  if (entry && (row.flags & kKoltCatalogueBuiltInMask) && !row.path.empty() && row.path[0] == '<')
    entry->SetBuiltIn(true);
  return entry;
}

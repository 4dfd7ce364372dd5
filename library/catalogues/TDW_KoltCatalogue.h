// What the three library catalogues share: one SQLite file holding one table of entry rows. Opening
// creates the file and its table; a file that is not a catalogue (not a database, a damaged one, or
// a table without the catalogue's columns) is renamed aside and a fresh one is made in its place.
// A catalogue can also be asked to open when first used: the file is opened (and judged, and set
// aside) at the first statement or the first question about its database, so a run that never
// reads it never loads SQLite.
// Every value reaches SQLite as a bound parameter, and search texts are LIKE-escaped, so no text can
// change a statement. Main thread only.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/CDW_String.h"

struct sqlite3;
struct sqlite3_stmt;
class CDW_KoltFileEntry;
class CDW_KoltMyLibraryManager;

// Row flags of the catalogues.
enum : std::uint32_t {
  kKoltCatalogueBundlePart = 1,  // the row names a part of a bundle file by its title
  kKoltCatalogueBuiltInMask = 2 | 4 | 8,  // any of these marks the entry as built in
};

// Type words of the rows, as masks for the store-id listings.
enum : std::uint32_t {
  kKoltCatalogueTypeDesign = 1,   // "kolt"
  kKoltCatalogueTypeFont = 2,     // "koltfont"
  kKoltCatalogueTypePattern = 4,  // "koltpat"
  kKoltCatalogueTypeMat = 8,      // "koltmat"
};

// One row as stored. `path` is the catalogue folder: a folder path without a trailing '/', or one
// of the tags "<lib>", "<pat>", "<mat>" for the shared data folder's "Library", "Patterns", "Mats".
struct TDW_KoltCatalogueRow {
  std::string fname;
  std::string path;
  std::uint32_t flags = 0;
  std::uint32_t fileId = 0;
  std::string title;
  std::string category;
  std::string keywords;
  std::string type;
  std::string date;  // recent downloads only: "YYYY-MM-DD"
};

class TDW_KoltCatalogue {
 public:
  TDW_KoltCatalogue(const char* name, const char* extension, const char* table);
  virtual ~TDW_KoltCatalogue();
  TDW_KoltCatalogue(const TDW_KoltCatalogue&) = delete;
  TDW_KoltCatalogue& operator=(const TDW_KoltCatalogue&) = delete;

  // Opens name + extension in the catalogue's usual folder of the current application data record
  // (the program data folder for ".dat", the favourites folder for ".fav" and ".down").
  bool Open();
  // Opens name + extension inside `folder` (made when missing).
  bool OpenInFolder(const CDW_FilePath& folder);
  // The same opens, made once at the first use instead of now; an open catalogue stays as it is.
  void OpenWhenUsed();
  void OpenInFolderWhenUsed(const CDW_FilePath& folder);
  // Closes the database, or forgets an open asked for and not made yet.
  void Close();
  // Whether the database is open, making an asked-for open first.
  bool IsOpen() const;
  // Whether the database is open now; an asked-for open is not made.
  bool HasDatabase() const { return db_ != nullptr; }
  // Whether an open was asked for and has not been made yet.
  bool IsOpenAsked() const { return asked_ != kAskedNone; }

  const CDW_String& GetName() const { return name_; }
  // The database file of the last open (an asked-for open made first).
  const CDW_FilePath& GetFilePath() const;
  // Where the last open set a file that was not a catalogue aside; empty when it did not.
  const std::string& GetSetAsidePath() const;

  // Bulk writes: every write between BeginBatch and the matching EndBatch shares one transaction.
  // Batches nest; the outermost EndBatch commits.
  bool BeginBatch();
  bool EndBatch();

  // Every row, in insertion order.
  bool ListRows(std::vector<TDW_KoltCatalogueRow>& rows) const;
  // Turns every row into an entry (made when missing); rows whose files are gone are left out.
  bool ListRowEntries(CDW_KoltFileEntry* root, CDW_KoltMyLibraryManager* manager,
                      std::vector<CDW_KoltFileEntry*>& entries) const;
  // Deletes the row of a file name, catalogue folder and title; true when the statement ran.
  bool DeleteRow(const char* fname, const char* folder, const char* title);
  // The same for an entry's own row (its name, GetCatalogueFolder and title).
  bool DeleteEntry(CDW_KoltFileEntry* entry);

  // Turns a row into a tree entry below `root`, found in the tree or (with `create`) made by the
  // manager; null when the file is gone or cannot be made. Rows with a built-in flag mark the entry.
  static CDW_KoltFileEntry* RowToEntry(const TDW_KoltCatalogueRow& row, CDW_KoltFileEntry* root,
                                       CDW_KoltMyLibraryManager* manager, bool create);
  // The folder a row's path column names (tags read as the shared data folder's folders).
  static bool ResolveRowFolder(const std::string& pathColumn, CDW_FilePath& folder);
  // A folder of the current application data record (TDW_AppFolder index), or of the usual
  // places when there is no record yet.
  static bool AppDataFolder(int index, CDW_FilePath& folder);
  // The type word of an entry's row, from its kind and folder type.
  static const char* TypeWordOf(const CDW_KoltFileEntry* entry);
  // The row an entry is stored as (name, catalogue folder, store id, title, category, keywords,
  // type word) with the given flags.
  static TDW_KoltCatalogueRow RowOf(CDW_KoltFileEntry* entry, std::uint32_t flags);

 protected:
  // The columns after the common ones of this catalogue's table ("" or ", date TEXT").
  virtual const char* ExtraColumns() const { return ""; }
  virtual bool DefaultFolder(CDW_FilePath& folder) const = 0;
  // The flags of a favourite's or a download's row: a bundle part, a built-in entry.
  static std::uint32_t ListFlagsOf(const CDW_KoltFileEntry* entry);
  // Runs once the table exists (the recent downloads purge their old rows here).
  virtual bool AfterOpen() { return true; }

  sqlite3* db_ = nullptr;
  std::string table_;

  // The prepared statement of `sql`, reset and unbound; the catalogue keeps it until Close (the
  // caller never finalizes it). Null on failure.
  sqlite3_stmt* Prepare(const std::string& sql) const;
  bool Execute(const char* sql) const;
  // The common columns, then the date of the recent downloads.
  std::string ColumnList() const;
  bool HasDate() const { return ExtraColumns()[0] != '\0'; }
  // Reads a statement's columns fname, path, flags, file_id, title, category, keywords, type[, date].
  static void ReadRow(sqlite3_stmt* statement, TDW_KoltCatalogueRow& row);
  // Appends every row the statement gives (ReadRow) and resets it; false unless it ran to its end.
  static bool ReadRows(sqlite3_stmt* statement, std::vector<TDW_KoltCatalogueRow>& rows);
  // Binds the text (copied, embedded NULs kept) to the parameter.
  static void BindText(sqlite3_stmt* statement, int index, const std::string& text);
  // Runs a statement that gives no rows and resets it; whether it ran to its end.
  static bool StepToEnd(sqlite3_stmt* statement);
  // Adds or replaces a row (INSERT OR REPLACE on fname, path, title).
  bool WriteRow(const TDW_KoltCatalogueRow& row);

 private:
  enum Asked { kAskedNone, kAskedUsualFolder, kAskedFolder };
  // Makes the open asked for, once; false when none was asked or it failed.
  bool OpenAsked() const;
  bool OpenFile(const std::string& file);
  // 0: a catalogue (its table made when missing); 1: not a catalogue; 2: could not be read now.
  int CheckCatalogue() const;
  bool SetAside(const std::string& file);

  void FinalizeStatements();

  mutable std::map<std::string, sqlite3_stmt*> statements_;
  CDW_String name_;
  std::string extension_;
  CDW_FilePath file_;
  std::string setAside_;
  int batchDepth_ = 0;
  Asked asked_ = kAskedNone;
  CDW_FilePath askedFolder_;
};

// Keeps a catalogue's writes in one transaction for the life of the object.
class TDW_KoltCatalogueBatch {
 public:
  explicit TDW_KoltCatalogueBatch(TDW_KoltCatalogue* catalogue)
      : catalogue_(catalogue && catalogue->BeginBatch() ? catalogue : nullptr) {}
  ~TDW_KoltCatalogueBatch() {
    if (catalogue_) catalogue_->EndBatch();
  }
  TDW_KoltCatalogueBatch(const TDW_KoltCatalogueBatch&) = delete;
  TDW_KoltCatalogueBatch& operator=(const TDW_KoltCatalogueBatch&) = delete;

 private:
  TDW_KoltCatalogue* catalogue_;
};

// Escapes '%', '_' and '\' for a LIKE pattern with ESCAPE '\' and wraps the text in '%'.
std::string MakeKoltCatalogueLikePattern(const std::string& text);

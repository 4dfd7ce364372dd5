// The library catalogues as SQLite files: what they write is what the sqlite3 tool reads back, rows
// are keyed by file name, folder and title, searches take every text literally, bulk writes share a
// transaction, old downloads are purged on opening, and a file that is not a catalogue is kept
// aside while a fresh one takes its place; without SQLite none opens. A catalogue asked to open when
// used makes the same open at its first use.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "library/catalogues/TDW_KoltCatalogueSet.h"
#include "library/catalogues/TDW_KoltFavoritesCatalogue.h"
#include "library/catalogues/TDW_KoltFilesCatalogue.h"
#include "library/catalogues/TDW_KoltRecentDownloadsCatalogue.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "tests/library/ManagerTestFolders.h"
#include "tests/support/WithoutLibraries.h"

namespace {

using kolt::test::LibraryFolderSet;
using kolt::test::ReadFileBytes;
using kolt::test::Sqlite;
using kolt::test::SqliteColumn;
using kolt::test::WriteFileBytes;

// A file entry whose kind and store id the test chooses.
class CatalogueTestEntry : public CDW_KoltFileEntry {
 public:
  CatalogueTestEntry(std::int32_t kind, const std::string& path, std::uint32_t id = 0) : id_(id) {
    kind_ = kind;
    CDW_KoltFileEntry::SetFromPath(CDW_FilePath(path.c_str()), 0);
  }
  std::uint32_t GetDesignId() override { return id_; }

 private:
  std::uint32_t id_;
};

// A tree of one folder with files, on disk and in memory.
struct CatalogueTestTree {
  explicit CatalogueTestTree(const std::string& folderPath) : folderPath(folderPath) {
    mkdir(folderPath.c_str(), 0700);
    folder = new CDW_KoltFileEntryFolder();
    folder->SetFromPath(CDW_FilePath(folderPath.c_str()), 0);
    root.AddChild(folder, 0);
  }
  CDW_KoltFileEntry* Add(const std::string& name, const char* title, const char* keywords = nullptr,
                         std::uint32_t id = 0, std::int32_t kind = kKoltEntrySvg) {
    const std::string path = folderPath + "/" + name;
    EXPECT_TRUE(WriteFileBytes(path, "<svg xmlns=\"http://www.w3.org/2000/svg\"/>"));
    auto* entry = new CatalogueTestEntry(kind, path, id);
    if (title) entry->SetTitle(title);
    if (keywords) {
      std::string words = keywords;
      for (std::size_t at = 0; at != std::string::npos;) {
        const std::size_t space = words.find(' ', at);
        entry->AddKeyword(new CDW_String(words.substr(at, space - at).c_str()));
        at = space == std::string::npos ? space : space + 1;
      }
    }
    folder->AddChild(entry, 0);
    return entry;
  }

  std::string folderPath;
  CDW_KoltFileEntryRoot root{""};
  CDW_KoltFileEntryFolder* folder = nullptr;
};

class CatalogueTest : public ::testing::Test {
 protected:
  LibraryFolderSet folders_;
};

TEST_F(CatalogueTest, OpeningMakesEachFileWithItsTableInItsFolder) {
  TDW_KoltFilesCatalogue files("Library");
  TDW_KoltFavoritesCatalogue favorites("Library");
  TDW_KoltRecentDownloadsCatalogue recent("Library");
  ASSERT_TRUE(files.Open());
  ASSERT_TRUE(favorites.Open());
  ASSERT_TRUE(recent.Open());
  const struct {
    std::string file;
    const char* table;
    const char* columns;
  } expected[] = {
      {folders_.ProgramData("Library.dat"), "files", "fname,path,flags,file_id,title,category,keywords,type"},
      {folders_.Favorites("Library.fav"), "favorites", "fname,path,flags,file_id,title,category,keywords,type"},
      {folders_.Favorites("Library.down"), "recent_downloads",
       "fname,path,flags,file_id,title,category,keywords,type,date"},
  };
  for (const auto& e : expected) {
    SCOPED_TRACE(e.file);
    const auto columns = SqliteColumn(e.file, std::string("SELECT group_concat(name, ',') FROM pragma_table_info('") +
                                                  e.table + "')");
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns[0], e.columns);
  }
  EXPECT_EQ(files.GetFilePath().GetPosixText(), folders_.ProgramData("Library.dat"));
  EXPECT_TRUE(files.GetSetAsidePath().empty());

  TDW_KoltCatalogueSet set;
  ASSERT_TRUE(set.OpenAll());
  EXPECT_EQ(set.GetOpenCount(), TDW_KoltCatalogueSet::kCount);
  for (const char* name : {"Library", "Fonts", "Projects", "Patterns", "MatTemplate"})
    EXPECT_EQ(access(folders_.ProgramData(std::string(name) + ".dat").c_str(), F_OK), 0) << name;
}

TEST_F(CatalogueTest, RowsAreKeyedByFileFolderAndTitleAndReadBackByTheTool) {
  CatalogueTestTree tree(folders_.Folder(kAppFolderMyDesigns));
  CDW_KoltFileEntry* rose = tree.Add("rose.svg", "Rose", "red flower", 0);
  CDW_KoltFileEntry* digital = tree.Add("tulip.kolt", "Tulip", nullptr, 4711, kKoltEntryKolt);
  TDW_KoltFilesCatalogue files("Library");
  ASSERT_TRUE(files.Open());
  ASSERT_TRUE(files.AddEntry(rose, 0));
  ASSERT_TRUE(files.AddEntry(digital, 0));
  // The same file, folder and title replaces its row; another title is another row.
  rose->SetCategory("Flowers");
  ASSERT_TRUE(files.AddEntry(rose, 0));
  rose->SetTitle("Rose 2");
  ASSERT_TRUE(files.AddEntry(rose, 1));

  const std::string db = folders_.ProgramData("Library.dat");
  const auto rows = Sqlite(db, "SELECT fname, path, flags, file_id, title, category, keywords, type FROM files "
                               "ORDER BY title");
  const std::string folder = folders_.Folder(kAppFolderMyDesigns);
  const std::vector<std::vector<std::string>> expected = {
      {"rose.svg", folder, "0", "0", "Rose", "Flowers", "red flower", "svg"},
      {"rose.svg", folder, "1", "0", "Rose 2", "Flowers", "red flower", "svg"},
      {"tulip.kolt", folder, "0", "4711", "Tulip", "", "", "kolt"},
  };
  EXPECT_EQ(rows, expected);

  // Updating writes title, category and keywords into the file's own row; the row naming a part
  // by its title keeps it.
  rose->SetTitle("Wild rose");
  rose->ClearKeywords();
  rose->AddKeyword(new CDW_String("hedge"));
  ASSERT_TRUE(files.UpdateEntry(rose));
  EXPECT_EQ(SqliteColumn(db, "SELECT title || '|' || keywords FROM files WHERE fname = 'rose.svg' ORDER BY title"),
            (std::vector<std::string>{"Rose 2|red flower", "Wild rose|hedge"}));

  ASSERT_TRUE(files.DeleteRow("rose.svg", folder.c_str(), "Wild rose"));
  EXPECT_EQ(SqliteColumn(db, "SELECT count(*) FROM files WHERE fname = 'rose.svg'"), std::vector<std::string>{"1"});
  ASSERT_TRUE(files.AddEntry(rose, 0));
  // The file's own rows go; the row naming a part stays.
  ASSERT_TRUE(files.DeleteFileRows(CDW_FilePath((folder + "/rose.svg").c_str())));
  EXPECT_EQ(SqliteColumn(db, "SELECT fname || ':' || title FROM files ORDER BY fname"),
            (std::vector<std::string>{"rose.svg:Rose 2", "tulip.kolt:Tulip"}));
}

TEST_F(CatalogueTest, SearchTakesQuotesPercentUnderscoreAndBackslashLiterally) {
  CatalogueTestTree tree(folders_.Folder(kAppFolderMyDesigns));
  const struct {
    const char* file;
    const char* title;
    const char* keywords;
  } designs[] = {
      {"a.svg", "O'Brien's rose", nullptr},    {"b.svg", "100% cotton", nullptr},
      {"c.svg", "snake_case", nullptr},        {"d.svg", "back\\slash", nullptr},
      {"e.svg", "Plain", "50% off"},           {"f.svg", "say \"hi\"", nullptr},
      {"g.svg", "Rose garden", "O'Brien"},     {"h.svg", "snakeXcase", nullptr},
      {"i.svg", "1000 cotton", nullptr},
  };
  TDW_KoltFilesCatalogue files("Library");
  ASSERT_TRUE(files.Open());
  for (const auto& design : designs) ASSERT_TRUE(files.AddEntry(tree.Add(design.file, design.title, design.keywords), 0));

  const struct {
    const char* text;
    std::vector<std::string> titles;  // title hits first, then keyword hits, each in insertion order
  } cases[] = {
      {"'", {"O'Brien's rose", "Rose garden"}},
      {"O'Brien", {"O'Brien's rose", "Rose garden"}},
      {"%", {"100% cotton", "Plain"}},
      {"0%", {"100% cotton", "Plain"}},
      {"_", {"snake_case"}},
      {"e_c", {"snake_case"}},
      {"\\", {"back\\slash"}},
      {"\"hi\"", {"say \"hi\""}},
      {"rose", {"O'Brien's rose", "Rose garden"}},
      {"x'; DROP TABLE files; --", {}},
      {"') OR 1=1 --", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<TDW_KoltCatalogueRow> rows;
    ASSERT_TRUE(files.SearchRows(c.text, rows));
    std::vector<std::string> titles;
    for (const auto& row : rows) titles.push_back(row.title);
    EXPECT_EQ(titles, c.titles);

    // The tree search answers the same entries, borrowed from the tree.
    std::unique_ptr<CDW_KoltFileEntryFolder> results(files.Search(c.text, &tree.root, nullptr));
    ASSERT_TRUE(results);
    EXPECT_EQ(results->GetFolderType(), kKoltFolderSearchResults);
    ASSERT_EQ(results->GetFiles().size(), c.titles.size());
    for (std::size_t i = 0; i < c.titles.size(); ++i) {
      EXPECT_EQ(results->GetFiles()[i]->GetTitle().c_str(), c.titles[i]);
      EXPECT_EQ(results->GetFiles()[i]->GetParent(), tree.folder);
    }
  }
  EXPECT_EQ(SqliteColumn(folders_.ProgramData("Library.dat"), "SELECT count(*) FROM files"),
            std::vector<std::string>{"9"});
  EXPECT_EQ(MakeKoltCatalogueLikePattern("a%b_c\\d"), "%a\\%b\\_c\\\\d%");
}

TEST_F(CatalogueTest, BulkWritesBecomeVisibleTogetherWhenTheOutermostBatchEnds) {
  CatalogueTestTree tree(folders_.Folder(kAppFolderMyDesigns));
  TDW_KoltFilesCatalogue files("Library");
  ASSERT_TRUE(files.Open());
  const std::string db = folders_.ProgramData("Library.dat");
  {
    TDW_KoltCatalogueBatch outer(&files);
    {
      TDW_KoltCatalogueBatch inner(&files);
      for (int i = 0; i < 20; ++i) {
        const std::string name = std::string("d").append(std::to_string(i)) + ".svg";
        ASSERT_TRUE(files.AddEntry(tree.Add(name, name.c_str()), 0));
      }
    }
    // The inner batch ended inside the outer one: another reader still sees nothing.
    EXPECT_EQ(SqliteColumn(db, "SELECT count(*) FROM files"), std::vector<std::string>{"0"});
  }
  EXPECT_EQ(SqliteColumn(db, "SELECT count(*) FROM files"), std::vector<std::string>{"20"});
  EXPECT_FALSE(files.EndBatch());
}

TEST_F(CatalogueTest, StoreIdsAreListedByTypeAndFoundInTheTree) {
  CatalogueTestTree tree(folders_.Folder(kAppFolderMyDesigns));
  TDW_KoltFilesCatalogue files("Library");
  ASSERT_TRUE(files.Open());
  const struct {
    const char* name;
    std::uint32_t id;
    std::int32_t kind;
  } items[] = {
      {"a.kolt", 11, kKoltEntryKolt}, {"b.koltpat", 12, kKoltEntryKoltPattern},
      {"c.svg", 0, kKoltEntrySvg},    {"d.kolt", 13, kKoltEntryKolt},
      {"e.mat", 14, kKoltEntryKoltCanvas},
  };
  for (const auto& item : items) ASSERT_TRUE(files.AddEntry(tree.Add(item.name, item.name, nullptr, item.id, item.kind), 0));

  const struct {
    std::uint32_t mask;
    std::vector<std::uint32_t> ids;
  } cases[] = {
      {kKoltCatalogueTypeDesign, {11, 13}},
      {kKoltCatalogueTypePattern, {12}},
      {kKoltCatalogueTypeMat, {14}},
      {kKoltCatalogueTypeDesign | kKoltCatalogueTypePattern, {11, 12, 13}},
      {0, {}},
  };
  for (const auto& c : cases) {
    std::vector<std::uint32_t> ids;
    ASSERT_TRUE(files.CollectStoreIds(ids, c.mask));
    EXPECT_EQ(ids, c.ids) << c.mask;
  }
  CDW_KoltFileEntry* found = files.FindEntryByStoreId(13, &tree.root, nullptr);
  ASSERT_TRUE(found);
  EXPECT_STREQ(found->GetName().c_str(), "d.kolt");
  EXPECT_EQ(files.FindEntryByStoreId(99, &tree.root, nullptr), nullptr);
  EXPECT_EQ(files.FindEntryByStoreId(0, &tree.root, nullptr), nullptr);
}

// A row with a file name, a folder and flags, as the tool writes the least of one.
TDW_KoltCatalogueRow CatalogueRow(const std::string& fname, const std::string& path, std::uint32_t flags) {
  TDW_KoltCatalogueRow row;
  row.fname = fname;
  row.path = path;
  row.flags = flags;
  return row;
}

TEST_F(CatalogueTest, RowsNameFilesInsideTheirFolderOnly) {
  // Rows a catalogue file could carry, written by the tool: only a plain file name inside an
  // absolute folder (or a shared-folder tag) becomes an entry.
  mkdir(folders_.Shared("Library").c_str(), 0700);
  CatalogueTestTree tree(folders_.Folder(kAppFolderMyDesigns));
  CatalogueTestTree shared(folders_.Shared("Library"));
  tree.Add("in.svg", "In");
  CDW_KoltFileEntry* builtIn = shared.Add("shape.kolt", "Shape", nullptr, 5, kKoltEntryKolt);
  const std::string folder = folders_.Folder(kAppFolderMyDesigns);
  const struct {
    const char* what;
    TDW_KoltCatalogueRow row;
    bool found;
  } cases[] = {
      {"plain", CatalogueRow("in.svg", folder, 0), true},
      {"parent step", CatalogueRow("../My Designs/in.svg", folder, 0), false},
      {"dot dot", CatalogueRow("..", folder, 0), false},
      {"relative folder", CatalogueRow("in.svg", "My Designs", 0), false},
      {"missing file", CatalogueRow("gone.svg", folder, 0), false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(TDW_KoltCatalogue::RowToEntry(c.row, &tree.root, nullptr, false) != nullptr, c.found) << c.what;

  // A row kept under the "<lib>" tag names the shared Library folder and marks the entry built in.
  const TDW_KoltCatalogueRow tagged = CatalogueRow("shape.kolt", "<lib>", 2);
  EXPECT_EQ(TDW_KoltCatalogue::RowToEntry(tagged, &shared.root, nullptr, false), builtIn);
  EXPECT_TRUE(builtIn->IsBuiltIn());
  CDW_String catalogueFolder;
  builtIn->GetCatalogueFolder(catalogueFolder);
  EXPECT_STREQ(catalogueFolder.c_str(), "<lib>");
}

TEST_F(CatalogueTest, OpeningPurgesDownloadsOfEarlierDays) {
  CatalogueTestTree tree(folders_.Folder(kAppFolderDesignDownloads));
  CDW_KoltFileEntry* today = tree.Add("today.svg", "Today");
  tree.Add("old.svg", "Old");
  const std::string db = folders_.Favorites("Library.down");
  {
    TDW_KoltRecentDownloadsCatalogue recent("Library");
    ASSERT_TRUE(recent.Open());
    ASSERT_TRUE(recent.AddEntry(today));
  }
  const std::string folder = folders_.Folder(kAppFolderDesignDownloads);
  Sqlite(db, "INSERT INTO recent_downloads (fname, path, title, date) VALUES ('old.svg', '" + folder +
                 "', 'Old', '2001-02-03'), ('older.svg', '" + folder + "', 'Older', '')");
  EXPECT_EQ(SqliteColumn(db, "SELECT count(*) FROM recent_downloads"), std::vector<std::string>{"3"});
  EXPECT_EQ(SqliteColumn(db, "SELECT date FROM recent_downloads WHERE fname = 'today.svg'"),
            std::vector<std::string>{TDW_KoltRecentDownloadsCatalogue::Today()});

  TDW_KoltRecentDownloadsCatalogue recent("Library");
  ASSERT_TRUE(recent.Open());
  EXPECT_EQ(SqliteColumn(db, "SELECT fname FROM recent_downloads"), std::vector<std::string>{"today.svg"});
  std::vector<CDW_KoltFileEntry*> entries;
  ASSERT_TRUE(recent.ListEntries(&tree.root, nullptr, entries));
  EXPECT_EQ(entries, std::vector<CDW_KoltFileEntry*>{today});
}

TEST_F(CatalogueTest, FavoritesListTheEntriesWhoseFilesRemain) {
  CatalogueTestTree tree(folders_.Folder(kAppFolderMyDesigns));
  CDW_KoltFileEntry* a = tree.Add("a.svg", "A");
  CDW_KoltFileEntry* b = tree.Add("b.svg", "B");
  CDW_KoltFileEntry* c = tree.Add("c.svg", "C");
  TDW_KoltFavoritesCatalogue favorites("Library");
  ASSERT_TRUE(favorites.Open());
  for (CDW_KoltFileEntry* entry : {a, b, c, a}) ASSERT_TRUE(favorites.AddEntry(entry));
  ASSERT_EQ(unlink((tree.folderPath + "/b.svg").c_str()), 0);
  std::vector<CDW_KoltFileEntry*> entries;
  ASSERT_TRUE(favorites.ListEntries(&tree.root, nullptr, entries));
  // Adding a favourite again replaces its row at the end.
  EXPECT_EQ(entries, (std::vector<CDW_KoltFileEntry*>{c, a}));
  ASSERT_TRUE(favorites.DeleteEntry(a));
  EXPECT_EQ(SqliteColumn(folders_.Favorites("Library.fav"), "SELECT fname FROM favorites ORDER BY fname"),
            (std::vector<std::string>{"b.svg", "c.svg"}));
}

// Each first use of a catalogue asked to open when used makes the open then and answers as a
// catalogue opened at once; until then no file is made.
TEST_F(CatalogueTest, AnOpenAskedForIsMadeAtTheFirstUseAndAnswersAsAnOpenMadeAtOnce) {
  CatalogueTestTree tree(folders_.Folder(kAppFolderMyDesigns));
  CDW_KoltFileEntry* rose = tree.Add("rose.svg", "Rose", "red flower");
  const std::string db = folders_.ProgramData("Library.dat");
  const struct {
    const char* use;
    std::function<bool(TDW_KoltFilesCatalogue&)> run;
  } uses[] = {
      {"IsOpen", [](TDW_KoltFilesCatalogue& files) { return files.IsOpen(); }},
      {"AddEntry", [&](TDW_KoltFilesCatalogue& files) { return files.AddEntry(rose, 0); }},
      {"ListRows",
       [](TDW_KoltFilesCatalogue& files) {
         std::vector<TDW_KoltCatalogueRow> rows;
         return files.ListRows(rows) && rows.size() == 1 && rows[0].title == "Rose";
       }},
      {"SearchRows",
       [](TDW_KoltFilesCatalogue& files) {
         std::vector<TDW_KoltCatalogueRow> rows;
         return files.SearchRows("flower", rows) && rows.size() == 1;
       }},
      {"BeginBatch", [](TDW_KoltFilesCatalogue& files) { return files.BeginBatch() && files.EndBatch(); }},
      {"GetFilePath",
       [&](TDW_KoltFilesCatalogue& files) { return files.GetFilePath().GetPosixText() == db && files.HasDatabase(); }},
  };
  for (const auto& u : uses) {
    SCOPED_TRACE(u.use);
    // The row the searches find, written by an open made at once.
    unlink(db.c_str());
    {
      TDW_KoltFilesCatalogue files("Library");
      ASSERT_TRUE(files.Open());
      ASSERT_TRUE(files.AddEntry(rose, 0));
    }
    const std::string before = ReadFileBytes(db);
    unlink(db.c_str());
    ASSERT_TRUE(WriteFileBytes(db, before));
    TDW_KoltFilesCatalogue files("Library");
    files.OpenWhenUsed();
    EXPECT_TRUE(files.IsOpenAsked());
    EXPECT_FALSE(files.HasDatabase());
    EXPECT_TRUE(u.run(files));
    EXPECT_TRUE(files.HasDatabase());
    EXPECT_FALSE(files.IsOpenAsked());
    EXPECT_EQ(SqliteColumn(db, "SELECT title FROM files"), std::vector<std::string>{"Rose"});
  }

  // Nothing is made before the first use, and a close forgets the request.
  unlink(db.c_str());
  {
    TDW_KoltFilesCatalogue files("Library");
    files.OpenWhenUsed();
    files.Close();
    EXPECT_FALSE(files.IsOpenAsked());
    EXPECT_FALSE(files.IsOpen());
  }
  EXPECT_NE(access(db.c_str(), F_OK), 0);

  // The set asks all five; one first use opens that one only.
  TDW_KoltCatalogueSet set;
  set.OpenAllWhenUsed();
  EXPECT_EQ(set.GetOpenCount(), 0);
  for (const char* name : {"Library", "Fonts", "Projects", "Patterns", "MatTemplate"})
    EXPECT_NE(access(folders_.ProgramData(std::string(name) + ".dat").c_str(), F_OK), 0) << name;
  std::vector<std::uint32_t> ids;
  EXPECT_TRUE(set.Get(2 /* projects */)->CollectStoreIds(ids, kKoltCatalogueTypeDesign));
  EXPECT_EQ(set.GetOpenCount(), 1);
  EXPECT_EQ(access(folders_.ProgramData("Projects.dat").c_str(), F_OK), 0);
  EXPECT_NE(access(db.c_str(), F_OK), 0);
  // Opening all at once still opens the other four now.
  EXPECT_TRUE(set.OpenAll());
  EXPECT_EQ(set.GetOpenCount(), TDW_KoltCatalogueSet::kCount);
}

// An asked-for open that fails, or that finds something that is not a catalogue, reports it at the
// first use exactly as an open made at once does; a failed one is not tried again at every use.
TEST_F(CatalogueTest, AnAskedForOpenReportsAFileThatIsNotACatalogueAtTheFirstUse) {
  const std::string db = folders_.ProgramData("Library.dat");
  ASSERT_TRUE(WriteFileBytes(db, "not a database at all, just some text\n"));
  TDW_KoltFilesCatalogue files("Library");
  files.OpenWhenUsed();
  EXPECT_EQ(ReadFileBytes(db), "not a database at all, just some text\n");
  EXPECT_NE(access((db + ".damaged").c_str(), F_OK), 0);
  std::vector<TDW_KoltCatalogueRow> rows;
  EXPECT_TRUE(files.ListRows(rows));
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(files.GetSetAsidePath(), db + ".damaged");
  EXPECT_EQ(ReadFileBytes(db + ".damaged"), "not a database at all, just some text\n");

  const std::string folderInPlace = folders_.ProgramData("Fonts.dat");
  ASSERT_EQ(mkdir(folderInPlace.c_str(), 0700), 0);
  TDW_KoltFilesCatalogue fonts("Fonts");
  fonts.OpenWhenUsed();
  EXPECT_FALSE(fonts.ListRows(rows));
  EXPECT_FALSE(fonts.IsOpenAsked());
  EXPECT_FALSE(fonts.IsOpen());
  EXPECT_FALSE(fonts.BeginBatch());
  EXPECT_TRUE(fonts.GetSetAsidePath().empty());
  // Asked again (as a library does when it opens), the next use tries once more.
  ASSERT_EQ(rmdir(folderInPlace.c_str()), 0);
  fonts.OpenWhenUsed();
  EXPECT_TRUE(fonts.ListRows(rows));
}

// The recent downloads purge the rows of earlier days when the asked-for open is made.
TEST_F(CatalogueTest, AnAskedForOpenOfTheRecentDownloadsPurgesAtTheFirstUse) {
  const std::string db = folders_.Favorites("Library.down");
  {
    TDW_KoltRecentDownloadsCatalogue recent("Library");
    ASSERT_TRUE(recent.Open());
  }
  const std::string folder = folders_.Folder(kAppFolderDesignDownloads);
  Sqlite(db, "INSERT INTO recent_downloads (fname, path, title, date) VALUES ('old.svg', '" + folder +
                 "', 'Old', '2001-02-03')");
  TDW_KoltRecentDownloadsCatalogue recent("Library");
  recent.OpenWhenUsed();
  EXPECT_EQ(SqliteColumn(db, "SELECT count(*) FROM recent_downloads"), std::vector<std::string>{"1"});
  std::vector<TDW_KoltCatalogueRow> rows;
  EXPECT_TRUE(recent.ListRows(rows));
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(SqliteColumn(db, "SELECT count(*) FROM recent_downloads"), std::vector<std::string>{"0"});
}

// What lies where a catalogue should be, and whether opening sets it aside.
TEST_F(CatalogueTest, AFileThatIsNotACatalogueIsSetAsideAndRebuilt) {
  const std::string db = folders_.ProgramData("Library.dat");
  const std::string sqliteHeader = std::string("SQLite format 3") + '\0';
  const struct {
    const char* what;
    std::function<void()> make;
    bool setAside;
  } cases[] = {
      {"text file", [&] { WriteFileBytes(db, "not a database at all, just some text\n"); }, true},
      {"damaged database", [&] { WriteFileBytes(db, sqliteHeader + std::string(4000, '\x7f')); }, true},
      {"foreign table of that name",
       [&] { Sqlite(db, "CREATE TABLE files (name TEXT, size INTEGER); INSERT INTO files VALUES ('x', 1)"); }, true},
      {"database without the table", [&] { Sqlite(db, "CREATE TABLE other (x); INSERT INTO other VALUES (7)"); }, false},
      {"empty file", [&] { WriteFileBytes(db, ""); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& old : {db, db + ".damaged", db + ".damaged-2"}) unlink(old.c_str());
    c.make();
    const std::string before = ReadFileBytes(db);
    TDW_KoltFilesCatalogue files("Library");
    ASSERT_TRUE(files.Open());
    CatalogueTestTree tree(folders_.Folder(kAppFolderMyDesigns));
    ASSERT_TRUE(files.AddEntry(tree.Add("new.svg", "New"), 0));
    EXPECT_EQ(SqliteColumn(db, "SELECT fname FROM files"), std::vector<std::string>{"new.svg"});
    if (c.setAside) {
      EXPECT_EQ(files.GetSetAsidePath(), db + ".damaged");
      EXPECT_EQ(ReadFileBytes(db + ".damaged"), before);
    } else {
      EXPECT_TRUE(files.GetSetAsidePath().empty());
      EXPECT_NE(access((db + ".damaged").c_str(), F_OK), 0);
    }
  }
  // A second damaged file does not overwrite the first one kept aside.
  WriteFileBytes(db + ".damaged", "kept before");
  WriteFileBytes(db, "again not a database");
  TDW_KoltFilesCatalogue files("Library");
  ASSERT_TRUE(files.Open());
  EXPECT_EQ(files.GetSetAsidePath(), db + ".damaged-2");
  EXPECT_EQ(ReadFileBytes(db + ".damaged-2"), "again not a database");
  EXPECT_EQ(ReadFileBytes(db + ".damaged"), "kept before");
}

TEST_F(CatalogueTest, AFolderInTheCataloguePlaceIsLeftAloneAndTheOpenFails) {
  const std::string db = folders_.ProgramData("Library.dat");
  ASSERT_EQ(mkdir(db.c_str(), 0700), 0);
  TDW_KoltFilesCatalogue files("Library");
  EXPECT_FALSE(files.Open());
  EXPECT_FALSE(files.IsOpen());
  struct stat info;
  ASSERT_EQ(stat(db.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_NE(access((db + ".damaged").c_str(), F_OK), 0);
  // Nothing open: every operation answers false instead of failing hard.
  std::vector<TDW_KoltCatalogueRow> rows;
  EXPECT_FALSE(files.SearchRows("x", rows));
  EXPECT_FALSE(files.AddEntry(nullptr, 0));
  EXPECT_FALSE(files.BeginBatch());
}

// On a system without SQLite (run again in a child where it cannot be loaded) every catalogue fails
// to open as an unreadable file does, and nothing fails hard.
TEST_F(CatalogueTest, WithoutSqliteNoCatalogueOpensAndEveryOperationAnswersFalse) {
  if (!kolt::test::IsRunWithoutLibraries()) {
    const std::string libraries = folders_.ProgramData("libraries");
    ASSERT_EQ(mkdir(libraries.c_str(), 0700), 0);
    EXPECT_EQ(kolt::test::RunWithoutLibraries(libraries, {"libsqlite3.so.0"}), 0);
    return;
  }
  ASSERT_EQ(dlopen("libsqlite3.so.0", RTLD_NOW | RTLD_LOCAL), nullptr);
  TDW_KoltFilesCatalogue files("Library");
  TDW_KoltFavoritesCatalogue favorites("Library");
  TDW_KoltRecentDownloadsCatalogue downloads("Library");
  EXPECT_FALSE(files.Open());
  EXPECT_FALSE(favorites.Open());
  EXPECT_FALSE(downloads.Open());
  EXPECT_FALSE(files.IsOpen());
  EXPECT_NE(access(folders_.ProgramData("Library.dat").c_str(), F_OK), 0);
  EXPECT_NE(access(folders_.Favorites("Library.fav").c_str(), F_OK), 0);
  std::vector<TDW_KoltCatalogueRow> rows;
  EXPECT_FALSE(files.SearchRows("x", rows));
  EXPECT_FALSE(files.ListRows(rows));
  EXPECT_FALSE(files.BeginBatch());
}

}  // namespace

// The library managers over a tree of generated files in a private folder set: the root folders
// and their order, what each kind of file becomes and which rows the catalogues get (read back by
// the sqlite3 tool), a download replacing a design of the same store id, favourites, searches, and
// every borrowing list losing an entry that leaves the tree; a library asked to open when used
// builds the same tree at its first reader.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/FilePathList.h"
#include "base/image/CDW_Image.h"
#include "base/image/CDW_ImagePng.h"
#include "document/CDW_KoltObjectGroup.h"
#include "document/CDW_KoltObjectShape.h"
#include "geometry/CDW_KoltPathList.h"
#include "library/catalogues/TDW_KoltCatalogueSet.h"
#include "library/entries/CDW_KoltFileEntryDigi.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/entries/CDW_KoltFileEntryFolderFont.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"
#include "library/managers/CDW_KoltMyLibraryManager_Canvas.h"
#include "library/managers/CDW_KoltMyLibraryManager_Fonts.h"
#include "library/managers/CDW_KoltMyLibraryManager_MyLibrary.h"
#include "library/managers/CDW_KoltMyLibraryManager_Patterns.h"
#include "library/managers/CDW_KoltMyLibraryManager_Projects.h"
#include "online/CDW_KoltDigiFile.h"
#include "tests/online/DigiTestDesigns.h"
#include "tests/library/ManagerTestFolders.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltFontManager.h"

namespace {

using kolt::test::LibraryFolderSet;
using kolt::test::ReadFileBytes;
using kolt::test::Sqlite;
using kolt::test::SqliteColumn;
using kolt::test::WriteFileBytes;
using Bytes = std::vector<std::uint8_t>;

// The count of squares decides the bytes, so two versions of a design with the same id can be told
// apart by what their files hold.
Bytes ManagerDesignBytes(int squares) {
  return kolt::test::SquaresDesignBytes(squares);
}

// Gives the writer back unbuilt, so a test can change a field, such as canvas, the pattern or the
// design bytes, before Build makes the file's content.
CDW_KoltDigiFileWriter ManagerDesignWriter(std::uint32_t id, const char* title, int squares = 1) {
  CDW_KoltDigiFileWriter writer;
  writer.header.designId = id;
  writer.header.title = title;
  writer.design = ManagerDesignBytes(squares);
  return writer;
}

Bytes ManagerPngBytes() {
  CDW_Image image;
  // EXPECT and not ASSERT: gtest's ASSERT macros return without a value and cannot be used in a
  // function that returns Bytes.
  EXPECT_TRUE(image.Create(4, 4, 32, nullptr, false));
  // 64 bytes: 4 rows of 4 pixels with 4 bytes each, so the rows must follow each other without
  // padding.
  std::memset(image.GetPixels(), 0x80, 4 * 4 * 4);
  std::size_t length = 0;
  // The encoded array is owned here and freed with delete[]; a null result becomes an empty Bytes.
  std::unique_ptr<unsigned char[]> png(EncodePng(image, length));
  return png ? Bytes(png.get(), png.get() + length) : Bytes();
}

// A failed ASSERT here leaves only this helper; the test that called it goes on with its failure
// recorded. The string is built from the range of bytes, so zero bytes in a design are kept.
void Save(const std::string& path, const Bytes& bytes) {
  ASSERT_TRUE(WriteFileBytes(path, std::string(bytes.begin(), bytes.end()))) << path;
}

void SaveText(const std::string& path, const std::string& text) { ASSERT_TRUE(WriteFileBytes(path, text)) << path; }

// Has no title, so entries made from it are called after their file: rose.svg becomes rose.
const char* kManagerSvg = R"(<svg xmlns="http://www.w3.org/2000/svg"><rect width="4" height="4"/></svg>)";

std::vector<std::string> Titles(const std::vector<CDW_KoltFileEntry*>& entries) {
  std::vector<std::string> titles;
  for (const CDW_KoltFileEntry* entry : entries) titles.push_back(entry->GetTitle().c_str());
  return titles;
}

std::vector<std::int32_t> FolderTypes(const CDW_KoltFileEntry* root) {
  std::vector<std::int32_t> types;
  for (const CDW_KoltFileEntry* folder : root->GetFolders()) types.push_back(folder->GetFolderType());
  return types;
}

// Compares the file name, not the title, and looks at one level only. Folder entries count too,
// because a bundle such as pack.kolt is an entry with parts and sits among the folders. Null means
// that the name is not there.
CDW_KoltFileEntry* FileNamed(const CDW_KoltFileEntry* folder, const char* name) {
  for (CDW_KoltFileEntry* entry : folder->GetFiles())
    if (std::strcmp(entry->GetName().c_str(), name) == 0) return entry;
  for (CDW_KoltFileEntry* entry : folder->GetFolders())
    if (std::strcmp(entry->GetName().c_str(), name) == 0) return entry;
  return nullptr;
}

// rose and star give "rose, star"; an empty list gives an empty text.
std::string JoinedTitles(const std::vector<CDW_KoltFileEntry*>& entries) {
  std::string text;
  for (const std::string& title : Titles(entries)) text += (text.empty() ? "" : ", ") + title;
  return text;
}

// Every folder below the entry with its type and its files' titles, one line each, in tree order.
std::string TreeText(const CDW_KoltFileEntry* folder, const std::string& indent = "") {
  // Two trees agree when their texts are equal, whatever objects they are made of. Subfolders
  // follow their folder two spaces further in; files lying directly in the entry passed first are
  // not in the text.
  std::string text;
  for (const CDW_KoltFileEntry* child : folder->GetFolders()) {
    text += indent + child->GetTitle().c_str() + " [" + std::to_string(child->GetFolderType()) + "]:";
    for (const CDW_KoltFileEntry* file : child->GetFiles()) text += std::string(" ") + file->GetTitle().c_str();
    text += "\n" + TreeText(child, indent + "  ");
  }
  return text;
}

// folders_ is declared before catalogues_, so the private folders exist before the catalogues and
// go after them. A test makes its own managers, which borrow the catalogue set.
class ManagerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(catalogues_.OpenAll()); }
  std::string Designs(const std::string& name = "") const {
    return folders_.Folder(kAppFolderMyDesigns) + (name.empty() ? "" : "/" + name);
  }
  std::string Downloads(const std::string& name = "") const {
    return folders_.Folder(kAppFolderDesignDownloads) + (name.empty() ? "" : "/" + name);
  }
  // Designs and patterns share this catalogue: the pattern test below reads its row from here too.
  // Projects and mats have files of their own.
  std::string LibraryDb() const { return folders_.ProgramData("Library.dat"); }
  // The design library with My Library, the downloads, the favourites and the recent downloads
  // listed.
  std::unique_ptr<CDW_KoltMyLibraryManager_MyLibrary> OpenDesigns() {
    auto manager = std::make_unique<CDW_KoltMyLibraryManager_MyLibrary>(nullptr, &catalogues_);
    EXPECT_TRUE(manager->Open());
    // Open has already built a tree, in which My Library's files are not listed; it is cleared so
    // that BuildTree starts from an empty root.
    manager->ClearTree();
    using M = CDW_KoltMyLibraryManager_MyLibrary;
    manager->BuildTree(M::kBuildProductLibrary | M::kBuildMyLibraryFiles | M::kBuildDownloadFiles |
                       M::kBuildFavorites | M::kBuildRecentDownloads);
    return manager;
  }

  LibraryFolderSet folders_;
  TDW_KoltCatalogueSet catalogues_;
};

// Studio Downloads and Market Downloads have the same folder type, so the types alone cannot tell
// their order; the titles are compared as well.
TEST_F(ManagerTest, AnEmptyDesignLibraryHasItsSevenRootFoldersInOrder) {
  CDW_KoltMyLibraryManager_MyLibrary manager(nullptr, &catalogues_);
  ASSERT_TRUE(manager.Open());
  const CDW_KoltFileEntry* root = manager.GetRoot();
  EXPECT_EQ(FolderTypes(root), (std::vector<std::int32_t>{kKoltFolderFavorites, kKoltFolderKoltLibrary,
                                                          kKoltFolderMyLibrary, kKoltFolderSvgCuts, kKoltFolderSvgCuts,
                                                          kKoltFolderDownloads, kKoltFolderRecentDownloads}));
  EXPECT_EQ(Titles(root->GetFolders()),
            (std::vector<std::string>{"Favorites", "Library", "My Designs", "Studio Downloads", "Market Downloads",
                                      "Design Downloads", "Recent Downloads"}));
  EXPECT_TRUE(manager.GetMyLibraryFolder()->GetFiles().empty());
  // Null because the shared Library folder holds no Basic Shapes.kolt in this test.
  EXPECT_EQ(manager.GetBasicShapes(), nullptr);
  EXPECT_EQ(manager.GetLibraryKind(), kKoltLibraryDesigns);
  // The favourites and the recent downloads are made when first listed.
  EXPECT_NE(access(folders_.Favorites("Library.fav").c_str(), F_OK), 0);
  EXPECT_TRUE(manager.LoadFavorites());
  EXPECT_TRUE(manager.LoadRecentDownloads());
  for (const std::string& file : {folders_.Favorites("Library.fav"), folders_.Favorites("Library.down"), LibraryDb()})
    EXPECT_EQ(access(file.c_str(), F_OK), 0) << file;
  // Reloading builds the same folders again, not a second set.
  ASSERT_TRUE(manager.Reload());
  EXPECT_EQ(manager.GetRoot()->GetFolders().size(), 7u);
}

TEST_F(ManagerTest, GeneratedFilesBecomeEntriesAndCatalogueRows) {
  Save(Designs("star.kolt"), ManagerDesignWriter(101, "Star", 2).Build());
  Save(Designs("pack.kolt"), CDW_KoltDigiFileWriter::BuildBundle({ManagerDesignWriter(201, "Part A").Build(),
                                                                  ManagerDesignWriter(202, "Part B").Build()},
                                                                 CDW_KoltDigiBundle::kDesigns));
  SaveText(Designs("rose.svg"), kManagerSvg);
  // The extension is matched whatever its case, and the file gets an entry and a row although its
  // content is no compressed SVG.
  SaveText(Designs("LEAF.SVGZ"), "not really compressed");
  SaveText(Designs("notes.txt"), "text");
  // Has the .kolt extension but no readable design, so it must give neither an entry nor a row,
  // like notes.txt.
  SaveText(Designs("broken.kolt"), "DKOLT but nothing after");
  mkdir(Designs("Sub").c_str(), 0700);
  SaveText(Designs("Sub/inner.svg"), kManagerSvg);
  Save(folders_.Shared("Library") + "/Basic Shapes.kolt",
       CDW_KoltDigiFileWriter::BuildBundle({ManagerDesignWriter(301, "Circle").Build()}, CDW_KoltDigiBundle::kDesigns));
  // A second file with a similar name: GetBasicShapes must pick Basic Shapes.kolt, while the ids
  // of both are collected.
  Save(folders_.Shared("Library") + "/basic shapes 2.kolt",
       CDW_KoltDigiFileWriter::BuildBundle({ManagerDesignWriter(302, "Square").Build()}, CDW_KoltDigiBundle::kDesigns));

  auto manager = OpenDesigns();
  const CDW_KoltFileEntry* myLibrary = manager->GetMyLibraryFolder();
  // Files and folders are gathered into one list because the bundle is a folder entry, and sorted
  // because their order is not what is tested. Sub is expected to be missing: it appears with the
  // folder tree after the reload.
  std::vector<std::string> names;
  for (const CDW_KoltFileEntry* entry : myLibrary->GetFiles()) names.push_back(entry->GetName().c_str());
  for (const CDW_KoltFileEntry* entry : myLibrary->GetFolders()) names.push_back(entry->GetName().c_str());
  std::sort(names.begin(), names.end());
  // Listing My Library's files takes the files of the folder only.
  EXPECT_EQ(names, (std::vector<std::string>{"LEAF.SVGZ", "pack.kolt", "rose.svg", "star.kolt"}));
  const CDW_KoltFileEntry* pack = FileNamed(myLibrary, "pack.kolt");
  ASSERT_TRUE(pack);
  EXPECT_EQ(pack->GetFolderType(), kKoltFolderKoltBundle);
  EXPECT_EQ(Titles(pack->GetFiles()), (std::vector<std::string>{"Part A", "Part B"}));
  // Without listing its files, My Library gets its folder tree, whose files are listed when shown.
  manager->Reload();
  // The reload has replaced the tree, so myLibrary and pack may no longer be used and the folder
  // is fetched from the manager again.
  const CDW_KoltFileEntry* sub = FileNamed(manager->GetMyLibraryFolder(), "Sub");
  ASSERT_TRUE(sub);
  EXPECT_TRUE(sub->GetFiles().empty());
  EXPECT_TRUE(manager->GetMyLibraryFolder()->GetFiles().empty());
  ASSERT_TRUE(manager->GetBasicShapes());
  EXPECT_EQ(manager->GetBasicShapes(), FileNamed(manager->GetProductLibraryFolder(), "Basic Shapes.kolt"));

  const std::string folder = Designs();
  // The rows are still there although the reload left the files unlisted: the catalogue outlives
  // the entries. Limiting the path to My Designs keeps the Basic Shapes rows out.
  const auto rows = Sqlite(LibraryDb(), "SELECT fname, flags, file_id, title, type FROM files WHERE path = '" + folder +
                                            "' ORDER BY fname, title");
  // Columns are file name, flags, store id, title and type. A bundle has one row per part and none
  // for itself, and a drawing without a store id gets 0.
  const std::vector<std::vector<std::string>> expected = {
      {"LEAF.SVGZ", "0", "0", "LEAF", "svg"},
      {"pack.kolt", "3", "201", "Part A", "kolt"},
      {"pack.kolt", "3", "202", "Part B", "kolt"},
      {"rose.svg", "0", "0", "rose", "svg"},
      {"star.kolt", "0", "101", "Star", "kolt"},
  };
  EXPECT_EQ(rows, expected);
  std::vector<std::uint32_t> ids;
  // The ids of the shared shapes are included; the zeros of the two SVG rows must not appear.
  ASSERT_TRUE(manager->CollectStoreIds(ids));
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::uint32_t>{101, 201, 202, 301, 302}));

  // Scanning records the shared folders' rows without keeping entries.
  SaveText(folders_.Shared("Patterns") + "/p.svg", kManagerSvg);
  ASSERT_TRUE(manager->ScanUserFolders());
  EXPECT_EQ(SqliteColumn(LibraryDb(), "SELECT count(*) FROM files WHERE fname = 'p.svg'"),
            std::vector<std::string>{"1"});
}

TEST_F(ManagerTest, TheDiagnosticListingIsMadeWithoutAShell) {
  const std::string folder = Designs();
  // A space, a command substitution, both quotes and a semicolon: a shell would split these or run
  // them, and the second would leave a file called made.
  const char* names[] = {"a b.svg", "$(touch made).svg", "quote'\".svg", "semi;colon.svg"};
  for (const char* name : names) SaveText(folder + "/" + name, "x");
  mkdir((folder + "/Inner").c_str(), 0700);
  // The link's target is relative, and the listing must print it as written: link -> Inner.
  symlink("Inner", (folder + "/link").c_str());
  const std::string listing = CDW_KoltMyLibraryManager_MyLibrary::ListFolderLong(CDW_FilePath(folder.c_str()));
  for (const char* name : names) EXPECT_NE(listing.find(std::string(" ") + name + "\n"), std::string::npos) << name;
  EXPECT_NE(listing.find(" .\n"), std::string::npos);
  EXPECT_NE(listing.find(" Inner\n"), std::string::npos);
  EXPECT_NE(listing.find(" link -> Inner\n"), std::string::npos);
  // Finds the start of the line for the folder itself. If that is the first line, rfind gives npos
  // and adding 1 wraps to 0, so its first character is still read; d marks a directory.
  const std::size_t dot = listing.find(" .\n");
  EXPECT_EQ(listing[listing.rfind('\n', dot) + 1], 'd');
  // made must be absent both in the listed folder and in the test's working directory.
  EXPECT_NE(access((folder + "/made").c_str(), F_OK), 0);
  EXPECT_NE(access("made", F_OK), 0);
  EXPECT_EQ(CDW_KoltMyLibraryManager_MyLibrary::ListFolderLong(CDW_FilePath((folder + "/missing").c_str())), "");
}

// A download whose store id names a design already in the library, and where both lie.
TEST_F(ManagerTest, ADownloadReplacesTheDesignOfItsStoreIdOnlyInsideTheLibrary) {
  // kSamePath writes the new bytes over old.kolt itself, which the manager then sees again under
  // its known path.
  enum Where { kDownloads, kOutside, kSamePath };
  const struct {
    const char* what;
    Where where;
    bool validDesign;
    bool oldIsBundlePart;
    bool replaced;
  } cases[] = {
      {"download in the library", kDownloads, true, false, true},
      {"download outside the library folders", kOutside, true, false, false},
      {"download that is not a valid design", kDownloads, false, false, false},
      {"old design is part of a bundle", kDownloads, true, true, false},
      {"the same file listed again", kSamePath, true, false, true},
  };
  kolt::test::TempDir outside;
  // Makes Library.fav before the loop, whose first pass already deletes rows from its favorites
  // table.
  TDW_KoltFavoritesCatalogue made("Library");
  ASSERT_TRUE(made.Open());
  // Counts over all cases, because the Trash is not emptied between them: it is 1 after the first
  // case and stays 1.
  int trashed = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts without the files and rows of the one before. unlink fails for a file that
    // is not there, which does not matter.
    for (const std::string& old : {Designs("old.kolt"), Downloads("new.kolt"), outside.File("new.kolt")})
      unlink(old.c_str());
    Sqlite(LibraryDb(), "DELETE FROM files");
    Sqlite(folders_.Favorites("Library.fav"), "DELETE FROM favorites");
    const Bytes oldBytes = c.oldIsBundlePart
                               ? CDW_KoltDigiFileWriter::BuildBundle({ManagerDesignWriter(500, "Old").Build()},
                                                                     CDW_KoltDigiBundle::kDesigns)
                               : ManagerDesignWriter(500, "Old").Build();
    Save(Designs("old.kolt"), oldBytes);
    auto manager = OpenDesigns();
    CDW_KoltFileEntry* old = FileNamed(manager->GetMyLibraryFolder(), "old.kolt");
    ASSERT_TRUE(old);
    // For a bundle the old entry is its part with id 500, not the bundle; the part has no file of
    // its own that could be replaced.
    if (c.oldIsBundlePart) old = old->GetFiles().at(0);
    // The favourite and the selection both borrow the old entry, so the checks can see whether
    // they follow, are emptied or stay.
    ASSERT_TRUE(manager->AddFavorite(old));
    CDW_KoltFileEntrySelection selection;
    selection.Add(0, old);

    // Three squares against one in the old design, so the bytes on disk show which version a file
    // holds.
    CDW_KoltDigiFileWriter fresh = ManagerDesignWriter(500, "New", 3);
    // The header is left whole, so the id 500 is still read; only the design inside cannot be
    // used.
    if (!c.validDesign) fresh.design = Bytes(64, 0xEE);
    const Bytes newBytes = fresh.Build();
    std::string path = c.where == kOutside ? outside.File("new.kolt") : Downloads("new.kolt");
    if (c.where == kSamePath) path = Designs("old.kolt");
    Save(path, newBytes);

    CDW_FilePath movedTo;
    // The caller owns the entry. It is declared after manager and so is destroyed first, while the
    // manager's lists it has to leave still exist. movedTo is filled in when a download takes the
    // old file's place.
    std::unique_ptr<CDW_KoltFileEntry> entry(manager->CreateFileEntry(CDW_FilePath(path.c_str()), 0, &movedTo));
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->GetDesignId(), 500u);
    const auto favorites = manager->GetFavoritesFolder()->GetFiles();
    ASSERT_EQ(favorites.size(), 1u);
    const auto idRows = SqliteColumn(LibraryDb(), "SELECT title FROM files WHERE file_id = 500 ORDER BY title");
    // The new design takes over the old file's name and place, with its row and its favourite; the
    // old entry is gone, so old may not be used here and the selection that held it is empty.
    if (c.replaced) {
      EXPECT_EQ(ReadFileBytes(Designs("old.kolt")), std::string(newBytes.begin(), newBytes.end()));
      EXPECT_EQ(entry->GetPath().GetPosixText(), Designs("old.kolt"));
      EXPECT_EQ(FileNamed(manager->GetMyLibraryFolder(), "old.kolt"), nullptr);  // the old entry is gone
      EXPECT_EQ(favorites[0], entry.get());
      EXPECT_EQ(selection.GetCount(), 0);
      EXPECT_EQ(idRows, std::vector<std::string>{"New"});
      EXPECT_EQ(SqliteColumn(folders_.Favorites("Library.fav"), "SELECT title FROM favorites"),
                std::vector<std::string>{"New"});
      // With the same path there is no second file: nothing moves and nothing goes to the Trash.
      if (c.where == kDownloads) {
        EXPECT_EQ(movedTo.GetPosixText(), Designs("old.kolt"));
        EXPECT_NE(access(path.c_str(), F_OK), 0);
        EXPECT_EQ(ReadFileBytes(folders_.TrashFiles() + "/old.kolt"), std::string(oldBytes.begin(), oldBytes.end()));
        ++trashed;
      }
    } else {
      EXPECT_EQ(ReadFileBytes(Designs("old.kolt")), std::string(oldBytes.begin(), oldBytes.end()));
      EXPECT_EQ(ReadFileBytes(path), std::string(newBytes.begin(), newBytes.end()));
      EXPECT_EQ(entry->GetPath().GetPosixText(), path);
      EXPECT_EQ(favorites[0], old);
      EXPECT_EQ(selection.Find(0), old);
      EXPECT_TRUE(movedTo.GetPosixText().empty());
      EXPECT_EQ(idRows, (std::vector<std::string>{"New", "Old"}));
    }
    // Only a replacement by another file sends a file to the Trash.
    FilePathList trash;
    CDW_FilePath(folders_.TrashFiles().c_str()).ListFolder(trash);
    EXPECT_EQ(trash.GetCount(), trashed);
    // The caller owns the new entry; it leaves the manager's lists when it goes.
    entry.reset();
    for (const CDW_KoltFileEntry* left : manager->GetFavoritesFolder()->GetFiles()) EXPECT_NE(left, nullptr);
  }
}

TEST_F(ManagerTest, FavoritesSearchesAndRemovalKeepEveryBorrowingListSound) {
  SaveText(Designs("rose.svg"), kManagerSvg);
  SaveText(Designs("tulip.svg"), kManagerSvg);
  SaveText(Designs("rosemary.svg"), kManagerSvg);
  {
    // The first manager writes the lists to Library.fav and Library.down and goes at the end of
    // the block; the second must read them back from there.
    auto manager = OpenDesigns();
    CDW_KoltFileEntry* rose = FileNamed(manager->GetMyLibraryFolder(), "rose.svg");
    CDW_KoltFileEntry* tulip = FileNamed(manager->GetMyLibraryFolder(), "tulip.svg");
    ASSERT_TRUE(rose && tulip);
    ASSERT_TRUE(manager->AddFavorite(rose));
    ASSERT_TRUE(manager->AddFavorite(tulip));
    ASSERT_TRUE(manager->AddRecentDownload(tulip));
  }
  auto manager = OpenDesigns();
  CDW_KoltFileEntry* favorites = manager->GetFavoritesFolder();
  EXPECT_EQ(Titles(favorites->GetFiles()), (std::vector<std::string>{"rose", "tulip"}));
  EXPECT_EQ(Titles(manager->GetRecentDownloadsFolder()->GetFiles()), std::vector<std::string>{"tulip"});
  // Loading the favourites again lists each once; the entries stay My Library's.
  ASSERT_TRUE(manager->LoadFavorites());
  ASSERT_TRUE(manager->LoadFavorites());
  ASSERT_EQ(favorites->GetFiles().size(), 2u);
  // Favorites borrows: the parent stays the folder that owns the entry.
  EXPECT_EQ(favorites->GetFiles()[0]->GetParent(), manager->GetMyLibraryFolder());

  CDW_KoltFileEntryFolder* first = manager->Search("rose");
  ASSERT_TRUE(first);
  EXPECT_EQ(Titles(first->GetFiles()), (std::vector<std::string>{"rose", "rosemary"}));
  // The entry, not the result folder, is kept over the next search: a new search replaces the
  // results, while My Library still owns rose.
  CDW_KoltFileEntry* rose = first->GetFiles()[0];
  CDW_KoltFileEntryFolder* second = manager->Search("e");
  ASSERT_TRUE(second);
  EXPECT_EQ(manager->GetSearchResults(), second);
  EXPECT_EQ(second->GetFiles().size(), 2u);  // rose.svg, rosemary.svg
  EXPECT_EQ(rose->GetParent(), manager->GetMyLibraryFolder());

  // An entry leaving the tree leaves the favourites, the recent downloads, the search results and
  // every selection first.
  CDW_KoltFileEntrySelection selection;
  selection.Add(4, rose);
  // RemoveFile takes the entry out of the tree, the lists and the catalogues but does not delete
  // it; that is left to the caller, once nothing points at it any more.
  ASSERT_TRUE(manager->RemoveFile(rose));
  delete rose;
  EXPECT_EQ(Titles(favorites->GetFiles()), std::vector<std::string>{"tulip"});
  EXPECT_EQ(Titles(second->GetFiles()), std::vector<std::string>{"rosemary"});
  EXPECT_EQ(selection.GetCount(), 0);
  EXPECT_EQ(SqliteColumn(folders_.Favorites("Library.fav"), "SELECT fname FROM favorites"),
            std::vector<std::string>{"tulip.svg"});
  EXPECT_EQ(SqliteColumn(LibraryDb(), "SELECT fname FROM files ORDER BY fname"),
            (std::vector<std::string>{"rosemary.svg", "tulip.svg"}));

  // Removing a favourite drops its row and its place in Favorites, not the entry.
  CDW_KoltFileEntry* tulip = FileNamed(manager->GetMyLibraryFolder(), "tulip.svg");
  ASSERT_TRUE(manager->RemoveFavorite(tulip));
  EXPECT_TRUE(favorites->GetFiles().empty());
  EXPECT_EQ(tulip->GetParent(), manager->GetMyLibraryFolder());
  // Dropping the download folders leaves the entries they showed in My Library.
  ASSERT_TRUE(manager->DropDownloadFolders());
  EXPECT_EQ(manager->GetRecentDownloadsFolder(), nullptr);
  // Two of the seven root folders have gone. tulip was listed in Recent Downloads too, and must
  // still be the same entry.
  EXPECT_EQ(manager->GetRoot()->GetFolders().size(), 5u);
  EXPECT_EQ(FileNamed(manager->GetMyLibraryFolder(), "tulip.svg"), tulip);
}

TEST_F(ManagerTest, TheOtherLibrariesBuildTheirRootFoldersInOrder) {
  // The title comes from the title attribute of project_notes; tag.vrun3 below has none and is
  // called after its file, extension included.
  SaveText(folders_.Folder(kAppFolderMyProjects) + "/card.vrun4",
           R"(<?xml version="1.0"?><koltwerk version="4"><project_notes title="Garden Sign"/></koltwerk>)");
  mkdir((folders_.Folder(kAppFolderMyProjects) + "/Old").c_str(), 0700);
  SaveText(folders_.Folder(kAppFolderMyProjects) + "/Old/tag.vrun3", "<koltwerk/>");
  SaveText(folders_.Folder(kAppFolderMyProjects) + "/readme.txt", "x");
  // Turns a design into a pattern file: the design bytes are emptied and a PNG takes their place.
  CDW_KoltDigiFileWriter pattern = ManagerDesignWriter(700, "Dots");
  pattern.design.clear();
  pattern.patternKind = 3;
  pattern.pattern = ManagerPngBytes();
  Save(folders_.Folder(kAppFolderMyPatterns) + "/dots.koltpat", pattern.Build());
  SaveText(folders_.Folder(kAppFolderMyPatterns) + "/plain.png", "x");

  CDW_KoltMyLibraryManager_Projects projects(nullptr, &catalogues_);
  ASSERT_TRUE(projects.Open());
  EXPECT_EQ(FolderTypes(projects.GetRoot()), (std::vector<std::int32_t>{kKoltFolderFavorites, kKoltFolderMyLibrary,
                                                                        kKoltFolderDownloads,
                                                                        kKoltFolderRecentDownloads}));
  EXPECT_EQ(Titles(projects.GetMyProjectsFolder()->GetFiles()), std::vector<std::string>{"Garden Sign"});
  const CDW_KoltFileEntry* old = FileNamed(projects.GetMyProjectsFolder(), "Old");
  ASSERT_TRUE(old);
  // Here the files of a subfolder are listed as soon as the library opens, unlike Sub in the
  // design library, which stays empty until shown.
  EXPECT_EQ(Titles(old->GetFiles()), std::vector<std::string>{"tag.vrun3"});
  EXPECT_EQ(SqliteColumn(folders_.ProgramData("Projects.dat"), "SELECT title || ':' || type FROM files ORDER BY title"),
            (std::vector<std::string>{"Garden Sign:vrun", "tag.vrun3:vrun"}));

  CDW_KoltMyLibraryManager_Patterns patterns(nullptr, &catalogues_);
  ASSERT_TRUE(patterns.Open());
  EXPECT_EQ(FolderTypes(patterns.GetRoot()),
            (std::vector<std::int32_t>{kKoltFolderFavorites, kKoltFolderKoltLibrary, kKoltFolderMyPatterns,
                                       kKoltFolderDownloads, kKoltFolderRecentDownloads}));
  EXPECT_EQ(Titles(patterns.GetMyPatternsFolder()->GetFiles()), std::vector<std::string>{"Dots"});
  // The query needs no path, since the pattern's row is the only one in this test; plain.png has
  // left none.
  EXPECT_EQ(SqliteColumn(LibraryDb(), "SELECT file_id || ':' || type FROM files"), std::vector<std::string>{"700:koltpat"});
  std::vector<std::uint32_t> ids;
  ASSERT_TRUE(patterns.CollectStoreIds(ids));
  EXPECT_EQ(ids, std::vector<std::uint32_t>{700});

  // With a null font manager the library still opens and has its one root folder.
  CDW_KoltMyLibraryManager_Fonts noFonts(nullptr, &catalogues_, nullptr);
  ASSERT_TRUE(noFonts.Open());
  EXPECT_EQ(Titles(noFonts.GetRoot()->GetFolders()), std::vector<std::string>{"System Fonts"});
  EXPECT_EQ(noFonts.GetLibraryKind(), kKoltLibraryFonts);
}

// Each road into a library asked to open when used (a view's tree, a folder, a search, the store
// ids, a file added, the favourites) makes the open first and then sees what an open at once gave;
// until then no catalogue is open.
TEST_F(ManagerTest, EveryFirstReaderOfALibraryAskedToOpenWhenUsedSeesWhatAnOpenAtOnceGave) {
  Save(folders_.Shared("Library") + "/Basic Shapes.kolt",
       CDW_KoltDigiFileWriter::BuildBundle({ManagerDesignWriter(301, "Circle").Build()}, CDW_KoltDigiBundle::kDesigns));
  Save(Designs("star.kolt"), ManagerDesignWriter(101, "Star").Build());
  SaveText(Designs("rose.svg"), kManagerSvg);
  SaveText(folders_.Folder(kAppFolderMyProjects) + "/card.vrun4",
           R"(<?xml version="1.0"?><koltwerk version="4"><project_notes title="Garden Sign"/></koltwerk>)");
  CDW_KoltDigiFileWriter pattern = ManagerDesignWriter(700, "Dots");
  pattern.design.clear();
  pattern.patternKind = 3;
  pattern.pattern = ManagerPngBytes();
  Save(folders_.Folder(kAppFolderMyPatterns) + "/dots.koltpat", pattern.Build());
  {
    // Leaves a favourite in Library.fav, so the favourites road has something to load; the block
    // ends this manager before the roads begin.
    auto designs = OpenDesigns();
    ASSERT_TRUE(designs->AddFavorite(FileNamed(designs->GetMyLibraryFolder(), "rose.svg")));
  }

  using Designs = CDW_KoltMyLibraryManager_MyLibrary;
  // make builds the manager over the set it is given without opening it; use is the first reader
  // and turns what it sees into a text.
  struct Road {
    const char* what;
    std::function<std::unique_ptr<CDW_KoltMyLibraryManager>(TDW_KoltCatalogueSet*)> make;
    // The first use; its answer is compared between the two opens.
    std::function<std::string(CDW_KoltMyLibraryManager*)> use;
  };
  // From the alias above on, Designs means the manager class and hides the fixture's folder method
  // of that name, so the files are saved before it.
  const auto designs = [](TDW_KoltCatalogueSet* set) { return std::make_unique<Designs>(nullptr, set); };
  const auto projects = [](TDW_KoltCatalogueSet* set) {
    return std::make_unique<CDW_KoltMyLibraryManager_Projects>(nullptr, set);
  };
  const auto patterns = [](TDW_KoltCatalogueSet* set) {
    return std::make_unique<CDW_KoltMyLibraryManager_Patterns>(nullptr, set);
  };
  // Sorted, so the order in which the ids are found does not matter: 301 and 101 give "ids 101
  // 301".
  const auto ids = [](CDW_KoltMyLibraryManager* m) {
    std::vector<std::uint32_t> found;
    std::string text = m->CollectStoreIds(found) ? "ids" : "failed";
    std::sort(found.begin(), found.end());
    for (std::uint32_t id : found) text += " " + std::to_string(id);
    return text;
  };
  const Road roads[] = {
      {"the design tree", designs, [](CDW_KoltMyLibraryManager* m) { return TreeText(m->GetRoot()); }},
      {"the shown root", designs,
       [](CDW_KoltMyLibraryManager* m) { return std::string(m->GetShownRoot() == m->GetRoot() ? "root" : "other"); }},
      {"the basic shapes", designs,
       [](CDW_KoltMyLibraryManager* m) {
         const CDW_KoltFileEntry* shapes = static_cast<Designs*>(m)->GetBasicShapes();
         return shapes ? JoinedTitles(shapes->GetFiles()) : std::string("none");
       }},
      {"a search", designs,
       [](CDW_KoltMyLibraryManager* m) {
         const CDW_KoltFileEntryFolder* found = m->Search("r");
         return found ? JoinedTitles(found->GetFiles()) : std::string("failed");
       }},
      {"the store ids", designs, ids},
      {"the favourites", designs,
       [](CDW_KoltMyLibraryManager* m) {
         auto* d = static_cast<Designs*>(m);
         return std::string(d->LoadFavorites() ? "" : "failed ") + JoinedTitles(d->GetFavoritesFolder()->GetFiles());
       }},
      {"the recent downloads", designs,
       [](CDW_KoltMyLibraryManager* m) {
         auto* d = static_cast<Designs*>(m);
         // A digit for success followed by the number of entries: a load that works and finds
         // nothing gives 10.
         return std::to_string(d->LoadRecentDownloads()) + std::to_string(d->GetRecentDownloadsFolder()->GetFiles().size());
       }},
      {"a design added", designs,
       [this](CDW_KoltMyLibraryManager* m) {
         // Moon has the id 101 of star.kolt, so adding it meets a design already in the library,
         // and the number of rows with that id is part of the answer.
         Save(Downloads("moon.kolt"), ManagerDesignWriter(101, "Moon").Build());
         std::unique_ptr<CDW_KoltFileEntry> entry(m->CreateFileEntry(CDW_FilePath(Downloads("moon.kolt").c_str()), 0));
         const std::string text = std::string(entry ? entry->GetTitle().c_str() : "none") + " " +
                                  std::to_string(SqliteColumn(LibraryDb(), "SELECT fname FROM files WHERE file_id = 101").size());
         // Takes away the download if it is still there, so the second open starts from the same
         // folder.
         unlink(Downloads("moon.kolt").c_str());
         return text;
       }},
      {"the project tree", projects, [](CDW_KoltMyLibraryManager* m) { return TreeText(m->GetRoot()); }},
      {"My Projects", projects,
       [](CDW_KoltMyLibraryManager* m) {
         return JoinedTitles(static_cast<CDW_KoltMyLibraryManager_Projects*>(m)->GetMyProjectsFolder()->GetFiles());
       }},
      {"the pattern tree", patterns, [](CDW_KoltMyLibraryManager* m) { return TreeText(m->GetRoot()); }},
      {"the pattern ids", patterns, ids},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    // Each road uses catalogue sets of its own, since the fixture's set was opened in SetUp. The
    // first set and manager go at the end of the block, before the second pair is made.
    std::string atOnce;
    {
      TDW_KoltCatalogueSet set;
      auto manager = road.make(&set);
      ASSERT_TRUE(manager->Open());
      atOnce = road.use(manager.get());
    }
    TDW_KoltCatalogueSet set;
    set.OpenAllWhenUsed();
    auto manager = road.make(&set);
    manager->OpenWhenUsed();
    EXPECT_TRUE(manager->IsOpenAsked());
    // Nothing may read the library before use does: a reader makes the open, and the count would
    // no longer be 0.
    EXPECT_EQ(set.GetOpenCount(), 0);
    EXPECT_EQ(road.use(manager.get()), atOnce);
    EXPECT_FALSE(manager->IsOpenAsked());
    EXPECT_TRUE(manager->WasOpened());
    // How many catalogues open depends on the road, so at least one is all that is asked.
    EXPECT_GE(set.GetOpenCount(), 1);
  }
}

// The font library asked to open when used builds nothing while the font lists are filled: a reload
// then waits for the first reader, which builds from the lists as they are; the mat library reads
// its catalogue at the first statement.
TEST_F(ManagerTest, AFontLibraryAskedToOpenWhenUsedReloadsOnlyOnceRead) {
  TDW_KoltCatalogueSet set;
  set.OpenAllWhenUsed();
  CDW_KoltMyLibraryManager_Fonts fonts(nullptr, &set, nullptr);
  fonts.OpenWhenUsed();
  // Both give true without building anything, and the ask stays; the font lists can be filled
  // meanwhile without a tree being made each time.
  EXPECT_TRUE(fonts.ClearTree());
  EXPECT_TRUE(fonts.Reload());
  EXPECT_TRUE(fonts.IsOpenAsked());
  EXPECT_EQ(set.GetOpenCount(), 0);
  // GetRoot is the first reader: it builds the tree and ends the ask.
  EXPECT_EQ(Titles(fonts.GetRoot()->GetFolders()), std::vector<std::string>{"System Fonts"});
  EXPECT_FALSE(fonts.IsOpenAsked());
  // Without digital fonts nothing was written: the catalogue opens with the first statement.
  EXPECT_FALSE(set.Get(kKoltLibraryFonts)->HasDatabase());
  std::vector<std::uint32_t> fontIds;
  // CollectStoreIds is the first statement on the font catalogue, so it opens the database even
  // though it finds no ids.
  EXPECT_TRUE(fonts.CollectStoreIds(fontIds));
  EXPECT_TRUE(fontIds.empty());
  EXPECT_EQ(set.GetOpenCount(), 1);

  CDW_KoltMyLibraryManager_Canvas mats(nullptr, &set);
  mats.OpenWhenUsed();
  EXPECT_FALSE(set.Get(kKoltLibraryMats)->HasDatabase());
  std::vector<std::uint32_t> ids;
  EXPECT_TRUE(mats.CollectStoreIds(ids));
  EXPECT_TRUE(set.Get(kKoltLibraryMats)->HasDatabase());
}

// A library asked to open when used reads its folders as they are at its first reader: a project
// saved after the ask is listed once, with one catalogue row.
TEST_F(ManagerTest, ALibraryAskedToOpenWhenUsedListsWhatItsFoldersHoldAtItsFirstReader) {
  TDW_KoltCatalogueSet set;
  set.OpenAllWhenUsed();
  CDW_KoltMyLibraryManager_Projects projects(nullptr, &set);
  // The ask comes before the file is saved; a library that read its folder at this point would
  // miss sign.vrun4.
  projects.OpenWhenUsed();
  SaveText(folders_.Folder(kAppFolderMyProjects) + "/sign.vrun4",
           R"(<?xml version="1.0"?><koltwerk version="4"><project_notes title="Shop Sign"/></koltwerk>)");
  EXPECT_EQ(JoinedTitles(projects.GetMyProjectsFolder()->GetFiles()), "Shop Sign");
  // One element in the answer means one row; a folder recorded twice would give two.
  EXPECT_EQ(SqliteColumn(folders_.ProgramData("Projects.dat"), "SELECT title FROM files WHERE fname = 'sign.vrun4'"),
            std::vector<std::string>{"Shop Sign"});
  // Read again, nothing is listed twice.
  EXPECT_EQ(JoinedTitles(projects.GetMyProjectsFolder()->GetFiles()), "Shop Sign");
}

TEST_F(ManagerTest, ClearingTheTreeForgetsEveryFolderAndAReloadBuildsThemAgain) {
  SaveText(folders_.Folder(kAppFolderMyProjects) + "/card.vrun4", "<koltwerk/>");
  CDW_KoltMyLibraryManager_Projects projects(nullptr, &catalogues_);
  ASSERT_TRUE(projects.Open());
  CDW_KoltMyLibraryManager_Fonts fonts(nullptr, &catalogues_, nullptr);
  ASSERT_TRUE(fonts.Open());
  CDW_KoltMyLibraryManager_Patterns patterns(nullptr, &catalogues_);
  ASSERT_TRUE(patterns.Open());
  // The lambdas capture nothing and so fit plain function pointers. folders must name every root
  // folder the library has (4, 1 and 5), because the rebuilt root is compared with their number.
  struct ClearCase {
    const char* what;
    CDW_KoltMyLibraryManager* manager;
    std::vector<CDW_KoltFileEntry*> (*folders)(CDW_KoltMyLibraryManager*);
    bool (*reload)(CDW_KoltMyLibraryManager*);
  };
  const ClearCase cases[] = {
      {"projects", &projects,
       [](CDW_KoltMyLibraryManager* m) {
         auto* p = static_cast<CDW_KoltMyLibraryManager_Projects*>(m);
         return std::vector<CDW_KoltFileEntry*>{p->GetFavoritesFolder(), p->GetMyProjectsFolder(),
                                                p->GetDownloadsFolder(), p->GetRecentDownloadsFolder()};
       },
       [](CDW_KoltMyLibraryManager* m) { return static_cast<CDW_KoltMyLibraryManager_Projects*>(m)->Reload(); }},
      {"fonts", &fonts,
       [](CDW_KoltMyLibraryManager* m) {
         return std::vector<CDW_KoltFileEntry*>{static_cast<CDW_KoltMyLibraryManager_Fonts*>(m)->GetSystemFontsFolder()};
       },
       [](CDW_KoltMyLibraryManager* m) { return static_cast<CDW_KoltMyLibraryManager_Fonts*>(m)->Reload(); }},
      {"patterns", &patterns,
       [](CDW_KoltMyLibraryManager* m) {
         auto* p = static_cast<CDW_KoltMyLibraryManager_Patterns*>(m);
         return std::vector<CDW_KoltFileEntry*>{p->GetFavoritesFolder(), p->GetProductLibraryFolder(),
                                                p->GetMyPatternsFolder(), p->GetDownloadsFolder(),
                                                p->GetRecentDownloadsFolder()};
       },
       [](CDW_KoltMyLibraryManager* m) { return static_cast<CDW_KoltMyLibraryManager_Patterns*>(m)->Reload(); }},
  };
  for (const ClearCase& c : cases) {
    SCOPED_TRACE(c.what);
    for (CDW_KoltFileEntry* folder : c.folders(c.manager)) EXPECT_NE(folder, nullptr);
    // Results made before the clear keep no entry of the deleted tree.
    CDW_KoltFileEntryFolder* results = c.manager->Search("card");
    ASSERT_TRUE(c.manager->ClearTree());
    EXPECT_TRUE(c.manager->GetRoot()->GetFolders().empty());
    EXPECT_TRUE(c.manager->GetRoot()->GetFiles().empty());
    // The getters must turn null with the tree; a kept pointer would lead to a deleted folder.
    for (CDW_KoltFileEntry* folder : c.folders(c.manager)) EXPECT_EQ(folder, nullptr);
    // Search may give null; otherwise the result folder survives the clear and is merely emptied.
    if (results) {
      EXPECT_TRUE(results->GetFiles().empty());
    }
    // Clearing twice is harmless.
    EXPECT_TRUE(c.manager->ClearTree());
    ASSERT_TRUE(c.reload(c.manager));
    const std::vector<CDW_KoltFileEntry*> rebuilt = c.folders(c.manager);
    for (CDW_KoltFileEntry* folder : rebuilt) EXPECT_NE(folder, nullptr);
    EXPECT_EQ(c.manager->GetRoot()->GetFolders().size(), rebuilt.size());
  }
  EXPECT_EQ(Titles(projects.GetMyProjectsFolder()->GetFiles()), std::vector<std::string>{"card.vrun4"});
}

TEST_F(ManagerTest, TheFontLibraryShowsEveryInstalledFontInSystemFonts) {
  // Declared before the manager, which borrows it, so it is destroyed later.
  CDW_KoltFontManager fonts;
  FilePathList files;
  for (const std::string& file : {kolt::test::DejaVuSansFile(), kolt::test::LiberationSerifFile()}) {
    ASSERT_FALSE(file.empty());
    AddToFilePathList(files, CDW_FilePath(file.c_str()));
  }
  ASSERT_TRUE(fonts.LoadFontFiles(files, 0));
  FreeFilePathList(files);
  CDW_KoltMyLibraryManager_Fonts manager(nullptr, &catalogues_, &fonts);
  ASSERT_TRUE(manager.Open());
  ASSERT_EQ(manager.GetRoot()->GetFolders().size(), 1u);
  const CDW_KoltFileEntry* system = manager.GetSystemFontsFolder();
  ASSERT_EQ(system->GetFolders().size(), 2u);
  for (int i = 0; i < 2; ++i) {
    // A font is a folder entry, so it stands in GetFolders; a wrong type gives null here. The
    // entries follow the order of the font manager's full list.
    const auto* entry = dynamic_cast<const CDW_KoltFileEntryFolderFont*>(system->GetFolders()[i]);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->GetFont(), fonts.GetFontAt(i, CDW_KoltFontManager::kListAll));
    EXPECT_EQ(entry->GetFolderType(), kKoltFolderFont);
  }
  // Reloading makes the entries again, never a second set.
  ASSERT_TRUE(manager.Reload());
  EXPECT_EQ(manager.GetSystemFontsFolder()->GetFolders().size(), 2u);
}

TEST_F(ManagerTest, ACanvasBundleGivesPartsRecordedAsMats) {
  CDW_KoltDigiFileWriter first = ManagerDesignWriter(801, "Mat A");
  // Marks the design as a mat; the bundle is built as kCanvas to match.
  first.canvas = true;
  CDW_KoltDigiFileWriter second = ManagerDesignWriter(802, "Mat B");
  second.canvas = true;
  const std::string path = folders_.Folder(kAppFolderMyMats) + "/mats.mat";
  Save(path, CDW_KoltDigiFileWriter::BuildBundle({first.Build(), second.Build()}, CDW_KoltDigiBundle::kCanvas));
  SaveText(folders_.Folder(kAppFolderMyMats) + "/broken.mat", "BKOLT");

  CDW_KoltMyLibraryManager_Canvas mats(nullptr, &catalogues_);
  ASSERT_TRUE(mats.Open());
  EXPECT_EQ(mats.GetLibraryKind(), kKoltLibraryMats);
  std::unique_ptr<CDW_KoltFileEntry> bundle(mats.CreateFileEntry(CDW_FilePath(path.c_str()), 0));
  ASSERT_TRUE(bundle);
  EXPECT_EQ(bundle->GetFolderType(), kKoltFolderKoltBundleCanvas);
  EXPECT_EQ(Titles(bundle->GetFiles()), (std::vector<std::string>{"Mat A", "Mat B"}));
  // One row per part as with design bundles, but with the type koltmat and the flags 9 where
  // design parts have 3.
  EXPECT_EQ(SqliteColumn(folders_.ProgramData("MatTemplate.dat"),
                         "SELECT title || ':' || flags || ':' || type FROM files ORDER BY title"),
            (std::vector<std::string>{"Mat A:9:koltmat", "Mat B:9:koltmat"}));
  const std::string broken = folders_.Folder(kAppFolderMyMats) + "/broken.mat";
  // A mat file without readable content gives no entry, and neither does a path ending in .svg in
  // this library.
  EXPECT_EQ(mats.CreateFileEntry(CDW_FilePath(broken.c_str()), 0), nullptr);
  EXPECT_EQ(mats.CreateFileEntry(CDW_FilePath((folders_.Folder(kAppFolderMyMats) + "/x.svg").c_str()), 0), nullptr);
}

}  // namespace

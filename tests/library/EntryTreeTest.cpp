// Library file entries as tree nodes: metadata limits, keywords, child lists with owned and
// borrowed entries, the tree searches, catalogue texts, icons, and what happens to every list that
// borrows an entry when the entry goes away.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "draw/IconServices.h"
#include "draw/TDW_Icon.h"
#include "library/entries/CDW_KoltFileEntry.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/entries/CDW_KoltFileEntrySvg.h"
#include "library/entries/CDW_KoltFileEntryVrun.h"
#include "library/managers/CDW_KoltMyLibraryManager.h"
#include "tests/support/TempDir.h"

namespace {

using kolt::test::TempDir;
using kolt::test::WriteFileBytes;

// A plain file entry of a kind.
std::unique_ptr<CDW_KoltFileEntry> EntryOfKind(std::int32_t kind) {
  // The kind is a member that only derived classes can set, so a local subclass fills it in. This
  // gives an entry of any kind without the behaviour of that kind's own class.
  class KindEntry : public CDW_KoltFileEntry {
   public:
    explicit KindEntry(std::int32_t k) { kind_ = k; }
  };
  return std::make_unique<KindEntry>(kind);
}

// The folder need not exist on disk. The caller gets a raw pointer and owns it until AddChild with
// flags 0 hands it to a parent.
CDW_KoltFileEntryFolder* FolderAt(const std::string& path) {
  auto* folder = new CDW_KoltFileEntryFolder();
  folder->SetFromPath(CDW_FilePath(path.c_str()), 0);
  return folder;
}

CDW_KoltFileEntry* FileAt(const std::string& path) {
  auto* file = new CDW_KoltFileEntrySvg();
  // The qualified name calls the base class version and passes over the one for SVG files. The
  // base version takes the names from the path even when no file is there, so tests can use
  // invented paths.
  file->CDW_KoltFileEntry::SetFromPath(CDW_FilePath(path.c_str()), 0);
  return file;
}

// Registers itself for exactly as long as it lives. The recorded pointers may belong to entries
// already deleted, so they may be compared but never followed.
class RecordingListener : public TDW_KoltFileEntryListener {
 public:
  RecordingListener() { CDW_KoltFileEntry::AddRemovalListener(this); }
  ~RecordingListener() override { CDW_KoltFileEntry::RemoveRemovalListener(this); }
  void OnFileEntryRemoved(CDW_KoltFileEntry* entry) override { removed.push_back(entry); }
  std::vector<CDW_KoltFileEntry*> removed;
};

// Runs the same checks on four setters through member pointers. Each limit is the longest text
// accepted: 64 characters pass and 65 are refused, or 255 and 256 for the description.
TEST(EntryMetadata, SettersRefuseEmptyAndOverlongTextsAndKeepTheOldValue) {
  using Setter = bool (CDW_KoltFileEntry::*)(const char*);
  struct Case {
    const char* what;
    Setter set;
    const CDW_String& (CDW_KoltFileEntry::*get)() const;
    std::size_t limit;
  };
  const Case cases[] = {
      {"title", &CDW_KoltFileEntry::SetTitle, &CDW_KoltFileEntry::GetTitle, 64},
      {"artist", &CDW_KoltFileEntry::SetArtist, &CDW_KoltFileEntry::GetArtist, 64},
      {"category", &CDW_KoltFileEntry::SetCategory, &CDW_KoltFileEntry::GetCategory, 64},
      {"description", &CDW_KoltFileEntry::SetDescription, &CDW_KoltFileEntry::GetDescription, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CDW_KoltFileEntryFolder entry;
    // A known value goes in first, so that a refused call can be seen to leave it alone instead of
    // clearing it.
    ASSERT_TRUE((entry.*c.set)("old"));
    EXPECT_FALSE((entry.*c.set)(""));
    EXPECT_FALSE((entry.*c.set)(nullptr));
    EXPECT_FALSE((entry.*c.set)(std::string(c.limit + 1, 'x').c_str()));
    EXPECT_STREQ((entry.*c.get)().GetText(), "old");
    const std::string longest(c.limit, 'y');
    EXPECT_TRUE((entry.*c.set)(longest.c_str()));
    EXPECT_EQ(std::string((entry.*c.get)().GetText()), longest);
  }
}

TEST(EntryMetadata, KeywordsKeepOrderRefuseEmptiesAndJoinWithSpaces) {
  CDW_KoltFileEntryFolder entry;
  CDW_String text;
  entry.GetKeywordsText(text);
  EXPECT_STREQ(text.GetText(), "");
  // Strings are handed over with new and not freed by the test, whether or not the entry accepts
  // them.
  EXPECT_FALSE(entry.AddKeyword(new CDW_String("")));
  EXPECT_FALSE(entry.AddKeyword(nullptr));
  for (const char* word : {"a", "b", "c"}) EXPECT_TRUE(entry.AddKeyword(new CDW_String(word)));
  EXPECT_EQ(entry.GetKeywordCount(), 3);
  entry.GetKeywordsText(text);
  EXPECT_STREQ(text.GetText(), "a b c");
  EXPECT_STREQ(entry.GetKeyword(1)->GetText(), "b");
  // An index below 0 or equal to the count gives null, so a caller can probe without checking the
  // range first.
  EXPECT_EQ(entry.GetKeyword(-1), nullptr);
  EXPECT_EQ(entry.GetKeyword(3), nullptr);
  entry.ClearKeywords();
  EXPECT_EQ(entry.GetKeywordCount(), 0);
}

TEST(EntryMetadata, SetFromPathFillsNamesAndTheModificationDate) {
  TempDir temp;
  const std::string file = temp.File("Flower.Design.SVG");
  ASSERT_TRUE(WriteFileBytes(file, "<svg/>"));
  // 2021-03-04 12:00 local time.
  std::tm when{};
  // Years in std::tm count from 1900 and months from 0, so 121 and 2 mean March 2021. The -1 below
  // lets mktime work out whether daylight saving applies on that day.
  when.tm_year = 121;
  when.tm_mon = 2;
  when.tm_mday = 4;
  when.tm_hour = 12;
  when.tm_isdst = -1;
  utimbuf times{std::mktime(&when), std::mktime(&when)};
  ASSERT_EQ(utime(file.c_str(), &times), 0);

  CDW_KoltFileEntryFolder entry;
  EXPECT_TRUE(entry.CDW_KoltFileEntry::SetFromPath(CDW_FilePath(file.c_str()), 255));
  EXPECT_STREQ(entry.GetName().GetText(), "Flower.Design.SVG");
  EXPECT_STREQ(entry.GetTitle().GetText(), "Flower.Design.SVG");
  // The extension is what follows the last dot, in lower case, so "Flower.Design.SVG" gives "svg"
  // while the name and title keep their spelling.
  EXPECT_STREQ(entry.GetExtension().GetText(), "svg");
  EXPECT_STREQ(entry.GetDate().GetText(), "2021-03-04");

  // A missing file still gives names, and today's date.
  CDW_String today;
  FormatKoltEntryDate(std::time(nullptr), today);
  EXPECT_TRUE(entry.CDW_KoltFileEntry::SetFromPath(CDW_FilePath(temp.File("gone.vrun").c_str()), 0));
  EXPECT_STREQ(entry.GetName().GetText(), "gone.vrun");
  EXPECT_STREQ(entry.GetExtension().GetText(), "vrun");
  EXPECT_STREQ(entry.GetDate().GetText(), today.GetText());
}

// AddChild sorts entries by type: files go to one list and folders to another, each in the order
// added. Detach must close the gap without reordering the rest.
TEST(EntryChildren, FilesAndFoldersGoToTheirListsOnceAndDetachLeavesTheOthersInOrder) {
  CDW_KoltFileEntryFolder root("root");
  CDW_KoltFileEntry* a = FileAt("/x/a.svg");
  CDW_KoltFileEntry* b = FileAt("/x/b.svg");
  CDW_KoltFileEntry* c = FileAt("/x/c.svg");
  CDW_KoltFileEntryFolder* sub = FolderAt("/x/sub/");
  // The cast gives all the elements one pointer type, which the braced list needs in order to be
  // deduced.
  for (CDW_KoltFileEntry* e : {a, b, c, static_cast<CDW_KoltFileEntry*>(sub)})
    EXPECT_TRUE(root.AddChild(e, 0));
  // A second add of the same child is refused, so the list cannot hold it twice.
  EXPECT_FALSE(root.AddChild(b, 0));
  EXPECT_FALSE(root.AddChild(nullptr, 0));
  EXPECT_EQ(root.GetFiles(), (std::vector<CDW_KoltFileEntry*>{a, b, c}));
  EXPECT_EQ(root.GetFolders(), (std::vector<CDW_KoltFileEntry*>{sub}));
  EXPECT_EQ(b->GetParent(), &root);
  EXPECT_EQ(sub->GetRoot(), &root);

  EXPECT_TRUE(b->Detach());
  EXPECT_EQ(b->GetParent(), nullptr);
  EXPECT_EQ(root.GetFiles(), (std::vector<CDW_KoltFileEntry*>{a, c}));
  EXPECT_FALSE(root.RemoveChild(b, 0));  // in neither list
  EXPECT_EQ(root.GetFiles().size(), 2u);
  // A detached entry belongs to nobody, so the test must delete it.
  delete b;
}

TEST(EntryChildren, AnOwnerThatLetsGoNeverLeavesADanglingParent) {
  // Removal is tried with and without the borrowed flag, because the real owner must clear the
  // parent pointer whatever flag it is given.
  for (const std::int32_t flags : {std::int32_t{0}, std::int32_t{kKoltChildBorrowed}}) {
    SCOPED_TRACE(flags);
    auto owner = std::make_unique<CDW_KoltFileEntryFolder>("owner");
    CDW_KoltFileEntryFolderFavorites favorites;
    std::unique_ptr<CDW_KoltFileEntry> file(FileAt("/o/f.svg"));
    owner->AddChild(file.get(), 0);
    favorites.AddChild(file.get(), kKoltChildBorrowed);
    // The flag is 0 here although the entry was borrowed, and the parent must still not change:
    // being in a borrowing list does not make that folder the owner.
    ASSERT_TRUE(favorites.RemoveChild(file.get(), 0));
    EXPECT_EQ(file->GetParent(), owner.get());  // a borrower never clears it
    ASSERT_TRUE(owner->RemoveChild(file.get(), flags));
    EXPECT_EQ(file->GetParent(), nullptr);
    // The owner goes first on purpose. If the file still pointed to it, the file's destructor
    // would touch freed memory.
    owner.reset();
    file.reset();  // must not reach the freed owner
  }
}

// The type comes from the parent at the moment of adding. The first folder becomes a downloads
// child on joining the root, and the second takes the type from the first, so it spreads downwards
// without either folder being marked by hand.
TEST(EntryChildren, FoldersUnderDownloadsBecomeDownloadChildrenAtEveryDepth) {
  CDW_KoltFileEntryFolderDownloads downloads("My Downloads");
  CDW_KoltFileEntryFolder* first = FolderAt("/d/one/");
  CDW_KoltFileEntryFolder* second = FolderAt("/d/one/two/");
  ASSERT_TRUE(downloads.AddChild(first, 0));
  ASSERT_TRUE(first->AddChild(second, 0));
  EXPECT_EQ(first->GetFolderType(), kKoltFolderDownloadsChild);
  EXPECT_EQ(second->GetFolderType(), kKoltFolderDownloadsChild);
  // The counterpart: under an ordinary folder the child stays plain.
  CDW_KoltFileEntryFolder plain;
  CDW_KoltFileEntryFolder* third = FolderAt("/p/three/");
  plain.AddChild(third, 0);
  EXPECT_EQ(third->GetFolderType(), kKoltFolderPlain);
}

TEST(EntryChildren, AnEntryAddedToASecondOwnerLeavesTheFirst) {
  // Two owners of one entry would delete it twice.
  auto first = std::make_unique<CDW_KoltFileEntryFolder>("first");
  CDW_KoltFileEntryFolder second("second");
  CDW_KoltFileEntry* file = FileAt("/m/moved.svg");
  first->AddChild(file, 0);
  // Adding to a new owner moves the entry, so the first owner's list is already empty when that
  // owner is freed and the file survives.
  ASSERT_TRUE(second.AddChild(file, 0));
  EXPECT_TRUE(first->GetFiles().empty());
  EXPECT_EQ(file->GetParent(), &second);
  first.reset();
  EXPECT_EQ(second.GetFiles().size(), 1u);
}

// One file is owned by the library folder and borrowed by three lists. Deleting it must take it
// out of all three, leave the other borrowed file in place, and tell the listener once.
TEST(EntryBorrowing, DeletingAnEntryTakesItOutOfEveryBorrowingListAndTellsTheListeners) {
  // Declared before the folders, so it is destroyed after them and is still registered while they
  // are torn down.
  RecordingListener listener;
  CDW_KoltFileEntryRoot root("Designs");
  auto* favorites = new CDW_KoltFileEntryFolderFavorites();
  auto* recent = new CDW_KoltFileEntryFolderRecentDownloads();
  CDW_KoltFileEntryFolder* library = FolderAt("/lib/");
  root.AddChild(favorites, 0);
  root.AddChild(recent, 0);
  root.AddChild(library, 0);
  CDW_KoltFileEntry* kept = FileAt("/lib/kept.svg");
  CDW_KoltFileEntry* doomed = FileAt("/lib/doomed.svg");
  library->AddChild(kept, 0);
  library->AddChild(doomed, 0);
  auto results = std::make_unique<CDW_KoltFileEntryFolderSearchResults>();
  for (CDW_KoltFileEntry* borrower :
       {static_cast<CDW_KoltFileEntry*>(favorites), static_cast<CDW_KoltFileEntry*>(recent),
        static_cast<CDW_KoltFileEntry*>(results.get())}) {
    ASSERT_TRUE(borrower->AddChild(doomed, kKoltChildBorrowed));
    ASSERT_TRUE(borrower->AddChild(kept, kKoltChildBorrowed));
  }
  // Borrowing leaves the parent as it was, since only the owner is the parent.
  EXPECT_EQ(doomed->GetParent(), library);
  EXPECT_TRUE(doomed->IsBorrowedBy(favorites));

  // This takes the entry out of its owner's list only. The borrowers are dealt with by the
  // destructor on the next line.
  library->RemoveChild(doomed, 0);
  delete doomed;
  for (CDW_KoltFileEntry* borrower :
       {static_cast<CDW_KoltFileEntry*>(favorites), static_cast<CDW_KoltFileEntry*>(recent),
        static_cast<CDW_KoltFileEntry*>(results.get())})
    EXPECT_EQ(borrower->GetFiles(), (std::vector<CDW_KoltFileEntry*>{kept}));
  EXPECT_EQ(listener.removed, (std::vector<CDW_KoltFileEntry*>{doomed}));

  // Freeing the results, or a whole subtree, leaves the others consistent too.
  const CDW_KoltFileEntry* freed = results.get();
  results.reset();
  EXPECT_FALSE(kept->IsBorrowedBy(freed));
  // The list still holds the file deleted earlier, so it is emptied before the next deletions are
  // counted.
  listener.removed.clear();
  root.RemoveChild(library, 0);
  // Deleting the folder deletes the file it owns as well, and that file then has to leave the two
  // remaining borrowers.
  delete library;
  EXPECT_TRUE(favorites->GetFiles().empty());
  EXPECT_TRUE(recent->GetFiles().empty());
  EXPECT_EQ(listener.removed.size(), 2u);  // the folder and its file
}

// A folder that holds an entry as borrowed must never delete it, neither when cleared nor when
// destroyed. The last case shows that this depends on how the child was added and not on the type
// of the folder.
TEST(EntryBorrowing, EmptyingOrFreeingABorrowingFolderNeverDeletesTheEntries) {
  RecordingListener listener;
  CDW_KoltFileEntryFolderMyLibrary library;
  CDW_KoltFileEntry* file = FileAt("/lib/a.svg");
  library.AddChild(file, 0);
  struct Case {
    const char* what;
    // A factory instead of a ready object, so that each case makes its own folder and can destroy
    // it.
    std::function<CDW_KoltFileEntry*()> make;
    bool destroy;
  };
  const Case cases[] = {
      {"favorites cleared", [] { return new CDW_KoltFileEntryFolderFavorites(); }, false},
      {"favorites destroyed", [] { return new CDW_KoltFileEntryFolderFavorites(); }, true},
      {"recent downloads destroyed", [] { return new CDW_KoltFileEntryFolderRecentDownloads(); }, true},
      {"search results destroyed", [] { return new CDW_KoltFileEntryFolderSearchResults("hits"); }, true},
      // Even a plain folder handed a borrowed entry must not delete it.
      {"plain folder destroyed", [] { return new CDW_KoltFileEntryFolder("plain"); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::unique_ptr<CDW_KoltFileEntry> borrower(c.make());
    ASSERT_TRUE(borrower->AddChild(file, kKoltChildBorrowed));
    if (c.destroy) {
      borrower.reset();
    } else {
      borrower->ClearChildren(kKoltClearFiles);
      EXPECT_TRUE(borrower->GetFiles().empty());
    }
    // The owner and its list must look the same after every case, since the next one borrows the
    // same file again.
    EXPECT_EQ(file->GetParent(), &library);
    EXPECT_EQ(library.GetFiles(), (std::vector<CDW_KoltFileEntry*>{file}));
    EXPECT_FALSE(file->IsBorrowedBy(borrower.get()));
  }
  // Only the borrowing folders went away, never the entry.
  for (CDW_KoltFileEntry* gone : listener.removed) EXPECT_NE(gone, file);
}

// Covers an entry that leaves the tree but stays in memory, so no destructor does the work. Two
// steps are needed: Detach takes it from its owner, and LeaveBorrowingLists clears the borrowers
// and tells the listeners.
TEST(EntryBorrowing, LeavingTheTreeWithoutBeingDeletedAlsoLeavesTheBorrowers) {
  RecordingListener listener;
  CDW_KoltFileEntryFolderFavorites favorites;
  CDW_KoltFileEntryFolder library("lib");
  CDW_KoltFileEntry* file = FileAt("/lib/trashed.svg");
  library.AddChild(file, 0);
  favorites.AddChild(file, kKoltChildBorrowed);
  file->Detach();
  file->LeaveBorrowingLists();
  EXPECT_TRUE(favorites.GetFiles().empty());
  // Checked while the entry still exists, so the notice comes from leaving the lists and not from
  // deletion.
  EXPECT_EQ(listener.removed, (std::vector<CDW_KoltFileEntry*>{file}));
  delete file;
}

// Each listener removes itself during the call, which changes the set of listeners while it is
// being worked through. The second must still hear of the first deletion, and neither may hear of
// the second one, so both end at exactly 1.
TEST(EntryBorrowing, AListenerMayUnregisterWhileBeingTold) {
  class OneShot : public TDW_KoltFileEntryListener {
   public:
    void OnFileEntryRemoved(CDW_KoltFileEntry*) override {
      ++calls;
      CDW_KoltFileEntry::RemoveRemovalListener(this);
    }
    int calls = 0;
  };
  OneShot first, second;
  CDW_KoltFileEntry::AddRemovalListener(&first);
  CDW_KoltFileEntry::AddRemovalListener(&second);
  delete FileAt("/x/one.svg");
  delete FileAt("/x/two.svg");
  EXPECT_EQ(first.calls, 1);
  EXPECT_EQ(second.calls, 1);
}

TEST(EntrySearch, FolderSearchSkipsBorrowingFoldersButLooksBelowThem) {
  CDW_KoltFileEntryRoot root("r");
  auto* favorites = new CDW_KoltFileEntryFolderFavorites();
  // The borrowing folder gets a path that a search could match, so a null result shows that it was
  // skipped and not merely missed.
  favorites->SetPath(CDW_FilePath("/lib/favs/"));
  root.AddChild(favorites, 0);
  CDW_KoltFileEntryFolder* below = FolderAt("/lib/favs/below/");
  // Flags 0 make this folder a true child of the favorites, and the search has to reach it through
  // a parent that it will not return.
  favorites->AddChild(below, 0);
  CDW_KoltFileEntryFolder* lib = FolderAt("/lib/");
  root.AddChild(lib, 0);
  CDW_KoltFileEntryFolder* deep = FolderAt("/lib/deep/");
  lib->AddChild(deep, 0);
  CDW_KoltFileEntry* file = FileAt("/lib/deep/f.svg");
  deep->AddChild(file, 0);

  EXPECT_EQ(root.FindFolderByPath(CDW_FilePath("/lib/favs/")), nullptr);
  EXPECT_EQ(root.FindFolderByPath(CDW_FilePath("/lib/favs/below/")), below);
  EXPECT_EQ(root.FindFolderByPath(CDW_FilePath("/lib/deep/")), deep);
  EXPECT_EQ(root.FindFolderByPath(CDW_FilePath("/nowhere/")), nullptr);
  EXPECT_EQ(root.FindEntryByPath(CDW_FilePath("/lib/deep/f.svg")), file);
  EXPECT_EQ(root.FindEntryByPath(CDW_FilePath("/lib/deep/g.svg")), nullptr);
  // FindChildFolder looks at direct children only: the parent finds the folder, while the root two
  // levels up does not.
  EXPECT_EQ(lib->FindChildFolder(CDW_FilePath("/lib/deep/")), deep);
  EXPECT_EQ(root.FindChildFolder(CDW_FilePath("/lib/deep/")), nullptr);
}

// Stands in for the real manager and counts how often the tree asks it for a new entry, so the
// test can tell a found entry from a created one.
class MakingManager : public CDW_KoltMyLibraryManager {
 public:
  MakingManager() : CDW_KoltMyLibraryManager(nullptr, nullptr) {}
  int GetLibraryKind() const override { return kKoltLibraryDesigns; }
  CDW_KoltFileEntry* CreateFileEntry(const CDW_FilePath& path, std::int32_t flags, CDW_FilePath*) override {
    ++made;
    lastFlags = flags;
    auto* entry = new CDW_KoltFileEntrySvg();
    // The entry is returned without a parent; placing it in the tree is left to the caller.
    entry->SetFromPath(path, 0);
    return entry;
  }
  int made = 0;
  // Starts at -1 so that a later 0 must have come from a call.
  std::int32_t lastFlags = -1;
};

// The lookup has three outcomes in turn: an entry already in the tree is returned, a file not in
// the tree gives null unless creation is asked for, and with kKoltFindCreate the manager makes the
// entry once.
TEST(EntrySearch, CatalogueRowsTurnIntoTreeEntries) {
  TempDir temp;
  const std::string folderPath = temp.File("lib");
  ASSERT_EQ(mkdir(folderPath.c_str(), 0700), 0);
  const std::string known = folderPath + "/known.svg", unknown = folderPath + "/new.svg";
  const std::string bundle = folderPath + "/pack.kolt";
  for (const std::string& f : {known, unknown, bundle}) ASSERT_TRUE(WriteFileBytes(f, "<svg/>"));

  CDW_KoltFileEntryRoot root("r");
  CDW_KoltFileEntryFolder* lib = FolderAt(folderPath);
  root.AddChild(lib, 0);
  CDW_KoltFileEntry* knownEntry = FileAt(known);
  lib->AddChild(knownEntry, 0);
  // A bundle is a folder in the tree although its path names a file. The part inside has that same
  // path, so only the title can single it out.
  CDW_KoltFileEntryFolder* pack = FolderAt(bundle);
  lib->AddChild(pack, 0);
  CDW_KoltFileEntry* part = FileAt(bundle);
  part->SetTitle("Second Part");
  pack->AddChild(part, 0);

  MakingManager manager;
  EXPECT_EQ(root.FindOrCreateEntry(CDW_FilePath(known.c_str()), nullptr, &manager, 0), knownEntry);
  EXPECT_EQ(root.FindOrCreateEntry(CDW_FilePath(unknown.c_str()), "", &manager, 0), nullptr);
  // Asking for creation is not enough: the file must also exist on disk. The count of 0 checked
  // below shows that the manager is not even called.
  EXPECT_EQ(root.FindOrCreateEntry(CDW_FilePath(temp.File("lib/missing.svg").c_str()), nullptr, &manager,
                                   kKoltFindCreate),
            nullptr);
  EXPECT_EQ(root.FindOrCreateEntry(CDW_FilePath(bundle.c_str()), "Second Part", &manager, 0), part);
  EXPECT_EQ(manager.made, 0);

  CDW_KoltFileEntry* made =
      root.FindOrCreateEntry(CDW_FilePath(unknown.c_str()), nullptr, &manager, kKoltFindCreate);
  ASSERT_NE(made, nullptr);
  // The search flag is not passed on; the manager receives 0.
  EXPECT_EQ(manager.lastFlags, 0);
  // The new entry is placed in the folder whose path contains it, not directly under the root.
  EXPECT_EQ(made->GetParent(), lib);
  // The same request again finds the entry made before, so the count stays at 1 and no duplicate
  // appears.
  EXPECT_EQ(root.FindOrCreateEntry(CDW_FilePath(unknown.c_str()), nullptr, &manager, kKoltFindCreate), made);
  EXPECT_EQ(manager.made, 1);
}

// For built-in entries of the Kolt, canvas and pattern kinds the catalogue stores a short tag in
// place of the folder, while a built-in SVG keeps its real one. Whether an entry can move follows
// its kind here: both Kolt rows can, built in or not.
TEST(EntryCatalogue, FolderTextsTypeWordsAndMoves) {
  struct Case {
    std::int32_t kind;
    bool builtIn;
    const char* folder;
    const char* typeWord;
    bool canMove;
  };
  const Case cases[] = {
      {kKoltEntryKolt, true, "<lib>", "kolt", true},
      {kKoltEntryKolt, false, "/home/u/Designs", "kolt", true},
      {kKoltEntryKoltCanvas, true, "<mat>", "koltmat", false},
      {kKoltEntryPattern, true, "<pat>", "koltpat", false},
      {kKoltEntryKoltPattern, true, "<pat>", "koltpat", false},
      {kKoltEntrySvg, true, "/home/u/Designs", "svg", true},
      {kKoltEntryVrun, false, "/home/u/Designs", "vrun", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << c.kind << (c.builtIn ? " built in" : ""));
    auto entry = EntryOfKind(c.kind);
    entry->SetPath(CDW_FilePath("/home/u/Designs/thing.x"));
    entry->SetBuiltIn(c.builtIn);
    CDW_String folder;
    entry->GetCatalogueFolder(folder);
    EXPECT_STREQ(folder.GetText(), c.folder);
    EXPECT_STREQ(entry->GetCatalogueTypeWord(), c.typeWord);
    EXPECT_EQ(entry->CanMove(), c.canMove);
  }
  // Folder type words, and a part of a digital bundle stays in its bundle.
  const std::pair<std::int32_t, const char*> folders[] = {
      {kKoltFolderKoltBundle, "kolt"}, {kKoltFolderFont, "koltfont"}, {kKoltFolderMyLibrary, "bin"}};
  for (const auto& [type, word] : folders) {
    CDW_KoltFileEntryFolder folder;
    folder.SetFolderType(type);
    EXPECT_STREQ(folder.GetCatalogueTypeWord(), word);
    EXPECT_EQ(folder.IsBundleFolder(), type == kKoltFolderKoltBundle);
  }
  CDW_KoltFileEntryRoot root("r");
  EXPECT_STREQ(root.GetCatalogueTypeWord(), "bin");
  CDW_KoltFileEntryFolder bundle;
  bundle.SetFolderType(kKoltFolderKoltBundle);
  // The pointer is released because AddChild makes the bundle its owner.
  CDW_KoltFileEntry* part = EntryOfKind(kKoltEntryKolt).release();
  bundle.AddChild(part, 0);
  // A Kolt entry could move in the table above, so it is the bundle parent that forbids it here.
  EXPECT_FALSE(part->CanMove());
}

TEST(EntryIcons, SizeClassesFollowTheAskedSize) {
  CDW_KoltFileEntrySvg entry;  // a missing file: the icon stays white
  entry.SetFromPath(CDW_FilePath("/nowhere/none.svg"), 0);
  // Each pair is the size asked for and the class expected. Sizes 64 and 128 share class 6, so the
  // class width need not equal the size asked for, whereas the picture itself is always drawn at
  // the exact size.
  const std::pair<int, int> sizes[] = {{16, 1}, {32, 3}, {64, 6}, {128, 6}};
  for (const auto& [size, sizeClass] : sizes) {
    SCOPED_TRACE(size);
    std::unique_ptr<TDW_Icon> icon(entry.CreateIcon(size));
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->width, TDW_Icon::SizeOfClass(sizeClass));
    cairo_surface_t* image = icon->GetDrawImage();
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(cairo_image_surface_get_width(image), size);
    // Cairo requires a flush before the pixels are read directly, so that pending drawing has
    // reached memory.
    cairo_surface_flush(image);
    const auto* pixel = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(image));
    // For an even size, size * size / 2 is the first pixel of the middle row: with 16 it is 128,
    // which is row 8, column 0. The mask leaves out the top byte, so only the colour is compared.
    EXPECT_EQ(pixel[size * size / 2] & 0xFFFFFFu, 0xFFFFFFu);
  }
  // Entries without pictures have no icon.
  CDW_KoltFileEntryFolder folder;
  // A folder draws no picture, so callers must be ready for a null icon.
  EXPECT_EQ(folder.CreateIcon(32), nullptr);
}

}  // namespace

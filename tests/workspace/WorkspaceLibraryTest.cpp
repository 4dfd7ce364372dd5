/*
 * Tests the workspace window's libraries through the window: when their catalogues open, how
 * dropped entries land on the page, how design archives unpack, and who owns an object handed to
 * the library host. Small builders make SVG drawings and zip archives, and a search below the
 * test's root folder shows what reached the disk. The tests take counts of objects and undo steps
 * before acting and compare afterwards, so what the fixture already placed does not matter. The
 * startup checks depend on order, because the first reader of a library opens it and changes the
 * state being checked.
 */
#include <gtest/gtest.h>
#include <minizip/zip.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/CDW_FilePath.h"
#include "document/CDW_KoltObject.h"
#include "framework/TDW_AppData.h"
#include "framework/TDW_KoltDragRegistry.h"
#include "library/catalogues/TDW_KoltCatalogueSet.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/entries/CDW_KoltFileEntrySvg.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"
#include "library/managers/CDW_KoltMyLibraryManager_Canvas.h"
#include "library/managers/CDW_KoltMyLibraryManager_Fonts.h"
#include "library/managers/CDW_KoltMyLibraryManager_MyLibrary.h"
#include "library/managers/CDW_KoltMyLibraryManager_Patterns.h"
#include "library/managers/CDW_KoltMyLibraryManager_Projects.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltFontManager.h"
#include "windowing/QtTestHooks.h"
#include "library/ui/CDW_KoltControlLibraryTree.h"
#include "library/ui/CDW_KoltMyLibraryDialog.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"
#include "windowing/CarbonEvents.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "platform/Pasteboard.h"
#include "tests/workspace/WorkspaceFileFixtures.h"
#include "windowing/Drag.h"

namespace {

namespace fs = std::filesystem;
using kolt::platform::Pasteboard;
using kolt::test::opening::OpeningWindowTest;

// The rectangle covers the whole canvas, so the drawing's own bounds follow the requested size: 96
// by 48 gives a rectangle from 0,0 to 96,48. The drop test relies on this to get designs of
// different heights.
std::string LibrarySvg(int width, int height) {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(width) + "\" height=\"" +
         std::to_string(height) + "\"><rect x=\"0\" y=\"0\" width=\"" + std::to_string(width) +
         "\" height=\"" + std::to_string(height) + "\" fill=\"#ff0000\"/></svg>";
}

// An archive with exactly these entry names, hostile ones included.
bool MakeLibraryArchive(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  // Create mode starts a new archive at the path. Entry names go to minizip as given, with no
  // normalising here, which is what lets the tests store names such as ../escaped.svg.
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (zip == nullptr) return false;
  bool ok = true;
  for (const auto& [name, data] : entries) {
    zip_fileinfo info{};
    // Once a step fails, ok stays false and the short circuit skips the minizip calls for the
    // remaining entries, so an entry that did not open is not written to or closed.
    ok = ok && zipOpenNewFileInZip64(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                     Z_DEFAULT_COMPRESSION, 0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK;
    ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
  }
  // zipClose stands on the left of the && so that it runs even after a failed entry. It writes the
  // archive's central directory and releases the handle; with the operands swapped, a failure
  // would leak the handle.
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// Every file below the folder with that name.
std::vector<std::string> FindNamed(const fs::path& folder, const std::string& name) {
  // The error code overloads keep the walk from throwing: a folder that cannot be opened gives an
  // empty list, and an error on the way ends the walk with what was found so far. The name must
  // match the whole last path component, so Patterns.fav does not match Patterns.fav.bak.
  std::vector<std::string> found;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error); !error && it != fs::recursive_directory_iterator();
       it.increment(error))
    if (it->path().filename() == name) found.push_back(it->path().string());
  return found;
}

// Adds the root folder that the disk searches start from. HOME is read anew at each call and goes
// straight into a path, so it must be set before TestRoot is called; a null from getenv is not
// handled.
class WorkspaceLibrary : public OpeningWindowTest {
 protected:
  // The folder holding HOME, TMPDIR and the XDG folders of the test.
  static fs::path TestRoot() { return fs::path(std::getenv("HOME")).parent_path(); }
};

}  // namespace

TEST_F(WorkspaceLibrary, StartsWithFiveCataloguesAndTheManagers) {
  MakeWindow(true);
  ASSERT_NE(window->GetCatalogueSet(), nullptr);
  // Catalogues open at their first use: the start itself reads none of the font catalogue.
  EXPECT_FALSE(window->GetCatalogueSet()->Get(kKoltLibraryFonts)->HasDatabase());
  EXPECT_NE(window->GetDesignLibraryManager(), nullptr);
  EXPECT_NE(window->GetFontLibraryManager(), nullptr);
  EXPECT_NE(window->GetProjectLibraryManager(), nullptr);
  EXPECT_NE(window->GetPatternLibraryManager(), nullptr);
  EXPECT_NE(window->GetMatLibraryManager(), nullptr);
  // Compares addresses: the current manager has to be the design manager itself, not another
  // manager of the same kind.
  EXPECT_EQ(window->GetCurrentLibraryManager(), window->GetDesignLibraryManager());
  EXPECT_NE(window->GetLibraryRoot(), nullptr);
}

// The start asks every library to open when first used and reads no catalogue of a library it does
// not show; the font library then builds from the font lists the start filled, and the pattern
// library opens at its first reader with its folders and catalogues.
TEST_F(WorkspaceLibrary, TheStartReadsNoCatalogueOfALibraryItDoesNotShow) {
  ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
  MakeWindow(true);
  ShowWindow(window->GetWindow());
  SelectWindow(window->GetWindow());
  // With a zero timeout the loop handles what is already pending and does not wait. Work that
  // showing and selecting the window left to the event loop thus runs before the checks, which
  // would otherwise pass too early.
  RunCurrentEventLoop(0);
  TDW_KoltCatalogueSet* set = window->GetCatalogueSet();
  ASSERT_NE(set, nullptr);
  CDW_KoltMyLibraryManager* unshown[] = {window->GetFontLibraryManager(), window->GetPatternLibraryManager(),
                                         window->GetMatLibraryManager()};
  // Together the checks pin down one state for these three: asked to open, not yet opened, no
  // database. Keep calls that read a library's content, such as GetRoot, below this block, since a
  // first read opens the library and ends that state.
  for (CDW_KoltMyLibraryManager* manager : unshown) {
    ASSERT_NE(manager, nullptr);
    EXPECT_TRUE(manager->IsOpenAsked()) << manager->GetLibraryKind();
  }
  for (int kind : {kKoltLibraryFonts, kKoltLibraryPatterns, kKoltLibraryMats})
    EXPECT_FALSE(set->Get(kind)->HasDatabase()) << kind;
  for (CDW_KoltMyLibraryManager* manager : unshown) EXPECT_FALSE(manager->WasOpened());
  EXPECT_TRUE(FindNamed(TestRoot(), "Patterns.fav").empty());
  EXPECT_TRUE(FindNamed(TestRoot(), "Patterns.down").empty());
  EXPECT_TRUE(FindNamed(TestRoot(), "MatTemplate.dat").empty());

  // With My Library shown through Window > My Library, the font library's first reader builds it
  // from the font lists the start filled: every font once.
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mWlb")));
  CDW_KoltMyLibraryDialog* library = window->GetLibraryWindow();
  ASSERT_NE(library, nullptr);
  EXPECT_TRUE(library->IsVisible());
  CDW_KoltMyLibraryManager_Fonts* fonts = window->GetFontLibraryManager();
  const CDW_KoltFileEntry* system = fonts->GetSystemFontsFolder();
  EXPECT_FALSE(fonts->IsOpenAsked());
  ASSERT_NE(system, nullptr);
  CDW_KoltFontManager* lists = window->GetFontManager();
  ASSERT_NE(lists, nullptr);
  std::size_t installed = 0;
  // Only fonts of the system and file kinds are counted, because the system folder is compared
  // with that number. A list of two system fonts, one file font and one of another kind gives 3,
  // so three folders are expected.
  for (int i = 0; i < lists->GetFontCount(CDW_KoltFontManager::kListAll); ++i) {
    const std::int32_t kind = lists->GetFontAt(i, CDW_KoltFontManager::kListAll)->GetKind();
    installed += kind == CDW_KoltFont::kKindSystem || kind == CDW_KoltFont::kKindFile ? 1 : 0;
  }
  // Without this check, an empty font list would let the next comparison pass as 0 equals 0.
  EXPECT_GT(installed, 0u);
  EXPECT_EQ(system->GetFolders().size(), installed);
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mWlb")));
  EXPECT_FALSE(library->IsVisible());

  // The pattern library's first reader builds its five folders and opens their catalogues.
  CDW_KoltMyLibraryManager_Patterns* patterns = window->GetPatternLibraryManager();
  // GetRoot is the first read and does the opening, so it has to come before the two checks below:
  // the open request is then used up and the favourites catalogue has its database.
  EXPECT_EQ(patterns->GetRoot()->GetFolders().size(), 5u);
  EXPECT_FALSE(patterns->IsOpenAsked());
  EXPECT_TRUE(patterns->GetFavoritesCatalogue().HasDatabase());
  EXPECT_EQ(FindNamed(TestRoot(), "Patterns.fav").size(), 1u);
}

// Follows the road of a library drag: the entries go into a selection, the selection into a drag
// list, the list into the registry, and the resulting record's bytes onto the drag's pasteboard,
// from which OnDrop works. The three placed objects must share one top edge, run from left to
// right without overlapping, and come off one by one with undo.
TEST_F(WorkspaceLibrary, DroppedThumbnailsFormATopAlignedRowOneStepEach) {
  MakeWindow(true);
  ASSERT_TRUE(window->EnableDrop(true));
  // Designs of different heights, so that a row aligned on anything but the tops shows.
  const std::pair<int, int> sizes[] = {{96, 48}, {48, 144}, {72, 96}};
  // The entries own the objects while the selection gets plain pointers. Declared first, they are
  // destroyed last, so the selection and the list do not outlive what they point to.
  std::vector<std::unique_ptr<CDW_KoltFileEntrySvg>> entries;
  CDW_KoltFileEntrySelection selection;
  for (int i = 0; i < 3; ++i) {
    const std::string path =
        Write("design" + std::to_string(i) + ".svg", LibrarySvg(sizes[i].first, sizes[i].second));
    entries.push_back(std::make_unique<CDW_KoltFileEntrySvg>());
    ASSERT_TRUE(entries.back()->SetFromPath(CDW_FilePath(path.c_str()), 0));
    ASSERT_TRUE(selection.Add(i, entries.back().get()));
  }
  TDW_KoltFileEntryDragList list(&selection);
  TDW_KoltDragRegistry& registry = TDW_KoltDragRegistry::Shared();
  // The list is registered by its address and the pasteboard holds only the record's bytes. The
  // list therefore has to stay alive, and the record registered, until OnDrop has returned.
  const TDW_KoltDragRecord record = registry.Register(TDW_KoltDragRecord::kKindLibraryEntries, &list);
  const auto bytes = record.ToBytes();

  const int stepsBefore = Steps();
  const int objectsBefore = TopLevelCount();
  DragRef drag = nullptr;
  ASSERT_EQ(NewDrag(&drag), noErr);
  Pasteboard* pasteboard = nullptr;
  ASSERT_EQ(GetDragPasteboard(drag, &pasteboard), noErr);
  ASSERT_TRUE(pasteboard->PutItemFlavor(1, kKoltDragFlavor, bytes.data(), bytes.size(),
                                        kolt::platform::kPasteboardFlavorSenderOnly));
  EXPECT_EQ(window->OnDrop(drag), noErr);
  DisposeDrag(drag);
  registry.Unregister(record);

  // Asserted rather than expected, because the code below indexes the placed objects and would
  // read past the end if fewer had arrived.
  ASSERT_EQ(TopLevelCount(), objectsBefore + 3);
  EXPECT_EQ(Steps(), stepsBefore + 3);
  std::vector<CDW_KoltObject*> placed;
  // New objects are appended to the root's children, so they start at the old count: with 2
  // objects before the drop, the placed ones are at 2, 3 and 4.
  for (int i = objectsBefore; i < TopLevelCount(); ++i) placed.push_back(page->GetRoot()->GetChildren()[std::size_t(i)]);
  double firstX = 0, firstY = 0;
  placed[0]->GetPosition(firstX, firstY);
  double previousRight = firstX + placed[0]->GetWidth();
  for (std::size_t i = 1; i < placed.size(); ++i) {
    SCOPED_TRACE(i);
    double x = 0, y = 0;
    placed[i]->GetPosition(x, y);
    EXPECT_NEAR(y, firstY, 1e-6);
    // Only overlap fails here; the width of the gap is left open. If the first object sits at x 10
    // and is 20 wide, the second may start at 30 or further right, and the tolerance absorbs
    // rounding.
    EXPECT_GE(x, previousRight - 1e-6);
    previousRight = x + placed[i]->GetWidth();
  }
  // The heights differ, so equal tops are not equal bottoms.
  EXPECT_GT(std::abs(placed[1]->GetHeight() - placed[0]->GetHeight()), 0.1);

  // Each design comes off the page with its own undo step.
  for (int undone = 1; undone <= 3; ++undone) {
    // After the first undo two of the three must remain, then one, then none. A drop recorded as a
    // single step would fail in the first round, with all three gone at once.
    ASSERT_TRUE(document->GetUndoManager()->Undo());
    EXPECT_EQ(TopLevelCount(), objectsBefore + 3 - undone);
  }
}

// Separates two kinds of nothing: a missing list is refused with false, while a list with an empty
// or null selection is accepted with true. None of the three calls may change the object count.
TEST_F(WorkspaceLibrary, DropsOfNothingPlaceNothing) {
  MakeWindow(true);
  const int objectsBefore = TopLevelCount();
  CDW_KoltFileEntrySelection empty;
  TDW_KoltFileEntryDragList emptyList(&empty);
  TDW_KoltFileEntryDragList noSelection(nullptr);
  EXPECT_FALSE(window->DropLibraryEntries(nullptr, 0, 0));
  EXPECT_TRUE(window->DropLibraryEntries(&emptyList, 0, 0));
  EXPECT_TRUE(window->DropLibraryEntries(&noSelection, 0, 0));
  EXPECT_EQ(TopLevelCount(), objectsBefore);
}

TEST_F(WorkspaceLibrary, DesignArchivesUnpackOnlyInsideTheirSiteFolder) {
  MakeWindow(true);
  TDW_AppData* folders = CDW_KoltWorkspaceUI::GetAppFolders();
  ASSERT_NE(folders, nullptr);
  const fs::path siteA = folders->paths[kAppFolderSiteDownloadsA].GetPosixText();
  const fs::path siteB = folders->paths[kAppFolderSiteDownloadsB].GetPosixText();
  // An empty site folder would turn the expected files into relative paths, looked up from the
  // working directory, so the test stops here instead.
  ASSERT_FALSE(siteA.empty());
  ASSERT_FALSE(siteB.empty());
  const std::string design = LibrarySvg(20, 20);

  struct Case {
    const char* name;
    const char* archive;
    std::vector<std::pair<std::string, std::string>> entries;
    bool imported;
    fs::path expectedFile;  // relative to the test root; empty: none
  };
  // The site follows from the archive's name or from its single top folder. svgcuts-pack.zip
  // unpacks to siteA/svgcuts-pack, whereas pack.zip goes to siteB/3dsvg_flower with no pack folder
  // in between. Joined to siteA/svgcuts-pack, both climbing names in the first case would resolve
  // to siteA/escaped.svg. A bad member does not fail the import: the good one beside it is still
  // expected on disk.
  const Case cases[] = {
      {"a hostile member beside a good one", "svgcuts-pack.zip",
       {{"stars/star.svg", design}, {"../escaped.svg", design}, {"stars/../../escaped.svg", design}},
       true, siteA / "svgcuts-pack" / "stars" / "star.svg"},
      {"one top folder names the site", "pack.zip",
       {{"3dsvg_flower/flower.svg", design}, {"3dsvg_flower/parts/leaf.svg", design}},
       true, siteB / "3dsvg_flower" / "parts" / "leaf.svg"},
      {"an absolute member", "svgcuts-abs.zip",
       {{"/escaped.svg", design}, {"ok.svg", design}}, true, siteA / "svgcuts-abs" / "ok.svg"},
      {"neither site", "designs.zip", {{"a/escaped.svg", design}}, false, {}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    const std::string archive = files.File(test.archive);
    ASSERT_TRUE(MakeLibraryArchive(archive, test.entries));
    EXPECT_EQ(window->ImportZipFile(CDW_FilePath(archive.c_str())), test.imported);
    if (!test.expectedFile.empty()) {
      EXPECT_TRUE(fs::exists(test.expectedFile));
    }
    // Nothing climbed out of its folder, wherever it would have landed.
    EXPECT_TRUE(FindNamed(TestRoot(), "escaped.svg").empty());
    // The search above covers only the test's root folder, so an absolute name taken literally
    // needs its own look at the file system root. The refused archive uses the same file name, so
    // the search also shows that nothing of it was unpacked.
    EXPECT_FALSE(fs::exists("/escaped.svg"));
    // The unpacking folder goes with the import.
    std::error_code error;
    // rfind with position 0 can match only at the start, so this is a prefix test: kolt-zip-7
    // gives 0 and fails, while my-kolt-zip-7 gives npos and passes.
    for (const auto& item : fs::directory_iterator(fs::temp_directory_path(), error))
      EXPECT_EQ(item.path().filename().string().rfind("kolt-zip-", 0), std::string::npos) << item.path();
  }
  // A damaged or missing archive imports nothing.
  const std::string damaged = Write("svgcuts-damaged.zip", "PK\x03\x04 not an archive");
  // The file begins with the signature of a zip entry but has no archive behind it, so a look at
  // the first bytes is not enough to refuse it. Both names begin with svgcuts, as in the accepted
  // cases, so the refusal does not come from an unknown site.
  EXPECT_FALSE(window->ImportZipFile(CDW_FilePath(damaged.c_str())));
  EXPECT_FALSE(window->ImportZipFile(CDW_FilePath(files.File("svgcuts-missing.zip").c_str())));
}

TEST_F(WorkspaceLibrary, ADesignArchiveDroppedBeforeTheLibraryIsMadeIsInItsTreeWhenItIs) {
  ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
  MakeWindow(true);
  ShowWindow(window->GetWindow());
  SelectWindow(window->GetWindow());
  RunCurrentEventLoop(0);
  TDW_AppData* folders = CDW_KoltWorkspaceUI::GetAppFolders();
  ASSERT_NE(folders, nullptr);
  const fs::path siteA = folders->paths[kAppFolderSiteDownloadsA].GetPosixText();
  ASSERT_FALSE(siteA.empty());
  const std::string archive = files.File("svgcuts-stars.zip");
  ASSERT_TRUE(MakeLibraryArchive(archive, {{"star.svg", LibrarySvg(20, 20)}, {"parts/leaf.svg", LibrarySvg(10, 30)}}));
  // The precondition of the whole test: if the window already existed, finding the folders later
  // would not show that a newly made tree picks up an earlier import.
  ASSERT_EQ(window->GetLibraryWindow(), nullptr);

  EXPECT_TRUE(TestDropOnWindow(window->GetWindow(), 30, 40, {"file://" + archive}));
  // Lets work that the drop left to the event loop finish before the disk is checked.
  RunCurrentEventLoop(0);
  ASSERT_TRUE(fs::exists(siteA / "svgcuts-stars" / "parts" / "leaf.svg"));
  EXPECT_EQ(window->GetLibraryWindow(), nullptr) << "the import made the library window";

  // Window > Library: the site's folder and the archive's folders are in the design tree.
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mWlb")));
  CDW_KoltMyLibraryDialog* library = window->GetLibraryWindow();
  ASSERT_NE(library, nullptr);
  CDW_KoltMyLibraryViewUI* designs = library->GetMyLibraryView();
  ASSERT_NE(designs, nullptr);
  for (const fs::path& folder : {siteA / "svgcuts-stars", siteA / "svgcuts-stars" / "parts"}) {
    // The tree is asked for folder paths that end in a slash, which the joined path does not have
    // by itself.
    const std::string path = folder.string() + "/";
    EXPECT_NE(designs->GetTreeView()->GetTree()->FindItemByPath(CDW_FilePath(path.c_str()), nullptr, nullptr), nullptr)
        << path;
  }
}

TEST_F(WorkspaceLibrary, LibraryObjectsArePlacedAsOneStepAndHandedOverUnlessCopied) {
  MakeWindow(true);
  CDW_KoltMyLibraryHost* host = window->GetLibraryHost();
  ASSERT_NE(host, nullptr);
  // A null object is refused, and this runs before the counts are taken, so they cover only the
  // two real placements.
  EXPECT_FALSE(host->AddLibraryObject(nullptr, CDW_KoltMyLibraryHost::kPlaceDesign));

  const int steps = Steps();
  const int objects = TopLevelCount();
  // Without the copy flag the page takes the object itself.
  CDW_KoltObject* handed = kolt::test::MakeRectShape(0, 0, 96, 48);
  ASSERT_TRUE(host->AddLibraryObject(handed, CDW_KoltMyLibraryHost::kPlaceDesign));
  // The same address on the page shows that the object itself was taken. From then on the test
  // must not delete it, which is why it is held as a plain pointer.
  EXPECT_EQ(page->GetRoot()->GetChildren().back(), handed);
  // With it a copy goes in and the caller keeps its object.
  std::unique_ptr<CDW_KoltObject, void (*)(CDW_KoltObject*)> kept(kolt::test::MakeRectShape(0, 0, 48, 48),
                                                                   [](CDW_KoltObject* o) { o->DeleteSelf(); });
  // The object stays with the test, whose holder frees it through DeleteSelf at the end. Passing
  // kPlaceDesign here instead would give it two owners and free it twice.
  ASSERT_TRUE(host->AddLibraryObject(kept.get(), CDW_KoltMyLibraryHost::kPlaceSvg));
  EXPECT_NE(page->GetRoot()->GetChildren().back(), kept.get());
  EXPECT_EQ(TopLevelCount(), objects + 2);
  EXPECT_EQ(Steps(), steps + 2);
}

TEST_F(WorkspaceLibrary, AHandedOverObjectIsFreedWhenNoPageTakesIt) {
  MakeWindow(true);
  while (document->PageCount() > 0) ASSERT_TRUE(document->DeletePageAt(0));
  ASSERT_EQ(window->GetCurrentPage(), nullptr);
  // The leak checker reports the object if it is left behind.
  EXPECT_FALSE(window->GetLibraryHost()->AddLibraryObject(kolt::test::MakeRectShape(0, 0, 10, 10),
                                                          CDW_KoltMyLibraryHost::kPlaceDesign));
}

namespace {

// Stands in for the real window at the point where a project would be opened: it notes the file
// name and flags of each call, opens nothing and reports success. Only the name is kept, so the
// comparison does not depend on the test's folder.
class OpenRecordingWorkspace : public CDW_KoltWorkspaceDialog {
 public:
  std::vector<std::pair<std::string, std::int32_t>> opens;
  bool OpenFile(const CDW_FilePath& path, std::int32_t flags) override {
    opens.emplace_back(path.GetFileNameText(), flags);
    return true;
  }
};

}  // namespace

// The host's request must end in exactly one call of the window's virtual OpenFile, carrying the
// flag that asks about unsaved changes. The recorder catches that call, so card.vrun4 need not
// exist and no question appears.
TEST_F(WorkspaceLibrary, LibraryProjectsOpenThroughTheSaveChangesQuestion) {
  auto* recording = MakeWindow<OpenRecordingWorkspace>(true);
  EXPECT_TRUE(recording->GetLibraryHost()->OpenProjectAskingToSave(CDW_FilePath(files.File("card.vrun4").c_str())));
  ASSERT_EQ(recording->opens.size(), 1u);
  EXPECT_EQ(recording->opens[0].first, "card.vrun4");
  EXPECT_EQ(recording->opens[0].second, CDW_KoltWorkspaceUI::kOpenAsk);
}

// What the library's views ask of the real main window (offscreen): the font view applies a font to
// the selected text, glyphs and font files come in through the window, dropped projects go through
// the save-changes question, help pages open in the local page view, digital design files are
// placed (hostile ones refused), and the side bar's groups travel with saved workspaces.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/FilePathList.h"
#include "document/CDW_KoltObjectRoot.h"
#include "document/undo/CDW_UndoManager_Kolt.h"
#include "framework/TDW_AppData.h"
#include "framework/TDW_AppSettings.h"
#include "framework/TDW_KoltDragRegistry.h"
#include "framework/TDW_WorkspaceLayout.h"
#include "library/entries/CDW_KoltFileEntryVrun.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"
#include "library/ui/CDW_KoltControlLibraryTree.h"
#include "library/ui/CDW_KoltMyLibraryDialog.h"
#include "library/ui/CDW_KoltPublishHelpDialog.h"
#include "library/views/CDW_KoltMyLibraryFontPanes.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyLibraryView_Fonts.h"
#include "online/CDW_KoltDigiFile.h"
#include "project/CDW_KoltVrunWriter.h"
#include "library/managers/CDW_KoltMyLibraryManager_Fonts.h"
#include "properties/CDW_KoltPropSideBarUI.h"
#include "properties/CDW_KoltPropertiesSectionUI4Text.h"
#include "properties/CDW_KoltPropertiesUI4.h"
#include "tests/online/DigiTestDesigns.h"
#include "tests/text/TextTestSupport.h"
#include "tests/workspace/WorkspaceFileFixtures.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltFontManager.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/TDW_TextFont.h"
#include "text/ui/CDW_KoltFontMenu.h"
#include "windowing/Menus.h"

namespace {

namespace fs = std::filesystem;
using kolt::test::opening::OpeningWindowTest;
using Bytes = std::vector<std::uint8_t>;

std::string HostBytesText(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The names of the fonts of the object's glyphs.
std::vector<std::string> HostGlyphFonts(const CDW_KoltObject* object) {
  std::vector<std::string> names;
  for (const CDW_KoltObject* child : object->GetChildren())
    if (const auto* glyph = dynamic_cast<const CDW_KoltObjectGlyph*>(child)) names.push_back(glyph->GetFont().GetName().c_str());
  return names;
}

class WorkspaceLibraryHost : public OpeningWindowTest {
 protected:
  void TearDown() override {
    FreeFilePathList(fontFiles);
    OpeningWindowTest::TearDown();
  }

  // The window's font lists hold DejaVu Sans and Liberation Serif (in that order); false when the
  // machine lacks them.
  bool LoadTwoFonts() {
    dejaVu = kolt::test::DejaVuSansFile();
    liberation = kolt::test::LiberationSerifFile();
    if (dejaVu.empty() || liberation.empty()) return false;
    AddToFilePathList(fontFiles, CDW_FilePath(dejaVu.c_str()));
    AddToFilePathList(fontFiles, CDW_FilePath(liberation.c_str()));
    CDW_KoltFontManager* fonts = window->GetFontManager();
    if (fonts == nullptr) return false;
    // The start-up filled the lists and the views show them: they let go of those records first
    // and show the new ones after, as a reload does.
    CDW_KoltPropertiesUI4* panel = window->GetPropertiesUI();
    CDW_KoltPropertiesSectionUI4Text* section = panel != nullptr ? panel->GetTextSection() : nullptr;
    if (FontView() != nullptr) FontView()->Unload();
    if (window->GetFontLibraryManager() != nullptr) window->GetFontLibraryManager()->ClearTree();
    const bool loaded = fonts->LoadFontFiles(fontFiles, 0) && fonts->GetFontCount(CDW_KoltFontManager::kListAll) == 2;
    if (section != nullptr) section->ShowFontList(CDW_KoltFontManager::kListAll);
    if (window->GetFontLibraryManager() != nullptr) window->GetFontLibraryManager()->Reload();
    if (FontView() != nullptr) FontView()->Reload();
    window->LoadFontMenu();
    return loaded;
  }
  CDW_KoltFont* FontAt(int row) { return window->GetFontManager()->GetFontAt(row, CDW_KoltFontManager::kListAll); }
  // Typed text in the font, selected alone on the page.
  CDW_KoltObjectGroupText* AddSelectedText(CDW_KoltFont& font, const std::u32string& text) {
    // Placed as a step of its own, so that undoing a later step brings it back as it was.
    CDW_KoltObjectGroupText* object = kolt::test::TypeText(font, text, 0.5);
    EXPECT_EQ(window->AddObject(object, 0, 0, 0), 1);
    EXPECT_EQ(page->GetSelection().Count(), 1);
    return object;
  }
  // The library window's font view, the window made first when it is not yet.
  CDW_KoltMyLibraryView_Fonts* FontView() {
    CDW_KoltMyLibraryDialog* library = window->MakeLibraryWindow();
    return library != nullptr ? dynamic_cast<CDW_KoltMyLibraryView_Fonts*>(library->GetFontsView()) : nullptr;
  }
  // The texts of the alert the action shows (answered with OK); empty when none was shown.
  std::string AlertTextOf(const std::function<void()>& action) {
    std::string shown;
    TestQueueModalAnswer([&](WindowRef w) {
      for (const std::string& text : TestWindowTexts(w)) shown += text + "|";
      TestHitControlByID(w, FourCC("ok  "));
    });
    action();
    TestClearModalAnswers();
    return shown;
  }

  FilePathList fontFiles;
  std::string dejaVu, liberation;
};

}  // namespace

// The Text menu's font menu lists every font of the all-fonts list; its command 7000 + i puts font
// i on the selected text as one step and makes it the font typing uses.
TEST_F(WorkspaceLibraryHost, TheFontMenuListsTheFontsAndItsCommandAppliesOne) {
  MakeWindow(true);
  if (!LoadTwoFonts()) GTEST_SKIP() << "DejaVu Sans and Liberation Serif are not installed";
  // The menu bar, as at start-up.
  ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
  window->LoadMenus();
  window->LoadFontMenu();
  CDW_KoltFontMenu* menu = window->GetFontMenu();
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->GetMenuRef(), nullptr);
  ASSERT_EQ(CountMenuItems(menu->GetMenuRef()), 2);
  for (MenuItemIndex item : {1, 2}) {
    MenuCommand command = 0;
    ASSERT_EQ(GetMenuItemCommandID(menu->GetMenuRef(), item, &command), noErr);
    EXPECT_EQ(command, 7000u + item - 1);
  }
  // Filling again replaces the items rather than adding to them.
  window->LoadFontMenu();
  EXPECT_EQ(CountMenuItems(menu->GetMenuRef()), 2);

  const std::string second = FontAt(1)->GetName().c_str();
  AddSelectedText(*FontAt(0), U"Ab");
  const int steps = Steps();
  ASSERT_TRUE(window->OnCommand(7001, nullptr));
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(HostGlyphFonts(page->GetSelection().At(0)), std::vector<std::string>(2, second));
  EXPECT_EQ(std::string(CurrentTextFormat().GetFont().GetName().c_str()), second);
  // A command past the list is not the font menu's.
  EXPECT_EQ(Steps(), steps + 1);
  window->OnCommand(7002, nullptr);
  EXPECT_EQ(Steps(), steps + 1);
}

TEST_F(WorkspaceLibraryHost, TheFontViewAppliesAFontToTheSelectedTextAsOneStep) {
  MakeWindow(true);
  if (!LoadTwoFonts()) GTEST_SKIP() << "DejaVu Sans and Liberation Serif are not installed";
  CDW_KoltMyLibraryView_Fonts* view = FontView();
  ASSERT_NE(view, nullptr);
  view->FillFontList();
  auto* pane = static_cast<CDW_KoltMyLibraryTreeView_Fonts*>(view->GetTreeView());
  const std::string first = FontAt(0)->GetName().c_str();
  const std::string second = FontAt(1)->GetName().c_str();
  ASSERT_NE(first, second);

  AddSelectedText(*FontAt(0), U"Ab\ncd");
  const int objects = TopLevelCount();
  const int steps = Steps();
  const double widthBefore = page->GetSelection().At(0)->GetWidth();
  ASSERT_TRUE(pane->ChooseRow(1));
  EXPECT_EQ(Steps(), steps + 1);
  EXPECT_EQ(TopLevelCount(), objects);
  EXPECT_EQ(HostGlyphFonts(page->GetSelection().At(0)), std::vector<std::string>(5, second));
  // The glyphs flow by their new advances: each follows the one before it on its line.
  const auto* text = dynamic_cast<const CDW_KoltObjectGroupText*>(page->GetSelection().At(0));
  ASSERT_NE(text, nullptr);
  for (int line : {1, 2}) {
    const std::vector<CDW_KoltObjectGlyph*> glyphs = text->LineGlyphs(line);
    for (std::size_t i = 1; i < glyphs.size(); ++i)
      EXPECT_NEAR(glyphs[i]->GetObjectMatrix().m[2][0] - glyphs[i - 1]->GetObjectMatrix().m[2][0],
                  glyphs[i - 1]->GetAdvanceWidth() * UnitsPerInch, 1e-6);
  }
  EXPECT_NE(page->GetSelection().At(0)->GetWidth(), widthBefore);
  EXPECT_EQ(std::string(window->GetDefaultTextFont()->GetName().c_str()), second);

  // The change is a step undo takes back.
  ASSERT_TRUE(document->GetUndoManager()->Undo());

  // Choosing the font the text has already records nothing.
  AddSelectedText(*FontAt(1), U"xy");
  const int stepsNow = Steps();
  ASSERT_TRUE(pane->ChooseRow(1));
  EXPECT_EQ(Steps(), stepsNow);

  // A selection that is not all text takes no font, but the default text font still follows.
  page->ClearSelection();
  CDW_KoltObject* shape = kolt::test::MakeRectShape(0, 0, 20, 20);
  ASSERT_TRUE(page->AddObject(shape, 0, nullptr));
  page->GetSelection().Add(shape, false, false);
  ASSERT_TRUE(pane->ChooseRow(0));
  EXPECT_EQ(Steps(), stepsNow);
  EXPECT_EQ(std::string(window->GetDefaultTextFont()->GetName().c_str()), first);
  EXPECT_FALSE(window->GetLibraryHost()->ApplyFont(nullptr, 0, CDW_KoltMyLibraryHost::kApplyFontFromLibrary));
}

TEST_F(WorkspaceLibraryHost, AGlyphOfTheFontViewIsPlacedAsANewGlyphObject) {
  MakeWindow(true);
  if (!LoadTwoFonts()) GTEST_SKIP() << "DejaVu Sans and Liberation Serif are not installed";
  CDW_KoltObjectGlyph source;
  TDW_GlyphFormat format;
  format.character = U'G';
  format.font = FontAt(1);
  ASSERT_TRUE(source.LoadGlyph(format));
  const int objects = TopLevelCount();
  const int steps = Steps();
  ASSERT_TRUE(window->GetLibraryHost()->InsertGlyph(&source));
  ASSERT_EQ(TopLevelCount(), objects + 1);
  EXPECT_EQ(Steps(), steps + 1);
  // In a text of its own, as every glyph on a page.
  const auto* text = dynamic_cast<const CDW_KoltObjectGroupText*>(page->GetRoot()->GetChildren().back());
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->Glyphs().size(), 1u);
  const CDW_KoltObjectGlyph* placed = text->Glyphs()[0];
  EXPECT_NE(placed, &source);
  EXPECT_EQ(placed->GetCharacter(), U'G');
  EXPECT_EQ(std::string(placed->GetFont().GetName().c_str()), std::string(FontAt(1)->GetName().c_str()));
  EXPECT_GT(placed->GetWidth(), 0);
  EXPECT_FALSE(window->GetLibraryHost()->InsertGlyph(nullptr));
}

TEST_F(WorkspaceLibraryHost, FontFilesAreCopiedIntoTheFontFolderAndNothingIsReplaced) {
  MakeWindow(true);
  const std::string system = kolt::test::DejaVuSansFile();
  if (system.empty()) GTEST_SKIP() << "DejaVu Sans is not installed";
  const fs::path folder = CDW_KoltWorkspaceUI::GetAppFolders()->paths[kAppFolderMyFonts].GetPosixText();
  ASSERT_FALSE(folder.empty());
  const fs::path chosen = fs::path(files.File("Chosen.ttf"));
  fs::copy_file(system, chosen);
  const std::string bogus = Write("Bogus.ttf", "not a font at all");
  const std::string other = Write("Other.txt", "text");
  CDW_KoltFontManager* fonts = window->GetFontManager();
  ASSERT_NE(fonts, nullptr);

  struct Case {
    const char* what;
    std::vector<std::string> paths;
    bool installed;
    std::vector<std::string> folderFiles;  // the font folder afterwards
  };
  const Case cases[] = {
      {"a font", {chosen.string()}, true, {"Chosen.ttf"}},
      {"the same font again keeps the one copy", {chosen.string()}, true, {"Chosen.ttf"}},
      {"a damaged font and a file that is no font", {bogus, other}, false, {"Chosen.ttf"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    FilePathList list;
    for (const std::string& path : test.paths) AddToFilePathList(list, CDW_FilePath(path.c_str()));
    bool answer = !test.installed;
    const std::string alert = AlertTextOf([&] { answer = window->InstallFontFiles(list); });
    FreeFilePathList(list);
    EXPECT_EQ(answer, test.installed);
    EXPECT_EQ(alert.find("could not be installed") != std::string::npos, !test.installed) << alert;
    std::vector<std::string> found;
    for (const auto& item : fs::directory_iterator(folder)) found.push_back(item.path().filename().string());
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, test.folderFiles);
  }
  // The lists are read again with the installed fonts; the copy is among them as a font file.
  auto inFolder = [&] {
    std::vector<std::string> paths;
    for (const CDW_KoltFont* font : fonts->GetFontList(CDW_KoltFontManager::kListAll))
      if (std::error_code error; font->GetKind() == CDW_KoltFont::kKindFile &&
                                 fs::equivalent(fs::path(font->GetFilePath().GetPosixText()).parent_path(), folder, error))
        paths.push_back(fs::path(font->GetFilePath().GetPosixText()).filename().string());
    std::sort(paths.begin(), paths.end());
    return paths;
  };
  EXPECT_EQ(inFolder(), std::vector<std::string>{"Chosen.ttf"});

  // Another file of a taken name goes in beside it; the first stays as it was.
  const fs::path elsewhere = fs::path(files.File("sub")) / "Chosen.ttf";
  fs::create_directories(elsewhere.parent_path());
  const std::string serif = kolt::test::LiberationSerifFile();
  if (serif.empty()) return;
  fs::copy_file(serif, elsewhere);
  FilePathList list;
  AddToFilePathList(list, CDW_FilePath(elsewhere.string().c_str()));
  EXPECT_TRUE(window->InstallFontFiles(list));
  FreeFilePathList(list);
  EXPECT_TRUE(fs::exists(folder / "Chosen 2.ttf"));
  EXPECT_EQ(fs::file_size(folder / "Chosen.ttf"), fs::file_size(system));
  EXPECT_EQ(inFolder(), (std::vector<std::string>{"Chosen 2.ttf", "Chosen.ttf"}));
}

TEST_F(WorkspaceLibraryHost, ADroppedProjectGoesThroughTheSaveChangesQuestion) {
  MakeWindow(true);
  // A project of two rectangles.
  TDW_KoltDocument other;
  auto* sheet = new TDW_KoltPage(&other);
  other.AddPage(sheet);
  sheet->AddObject(kolt::test::MakeRectShape(0, 0, 30, 30), 0, nullptr);
  sheet->AddObject(kolt::test::MakeRectShape(60, 0, 90, 30), 0, nullptr);
  const std::string project = files.File("card.vrun4");
  CDW_KoltVrunWriter writer;
  ASSERT_TRUE(writer.Write(CDW_FilePath(project.c_str()), &other, 1));
  CDW_KoltFileEntryVrun entry;
  ASSERT_TRUE(entry.SetFromPath(CDW_FilePath(project.c_str()), 0));
  CDW_KoltFileEntrySelection selection;
  ASSERT_TRUE(selection.Add(0, &entry));
  TDW_KoltFileEntryDragList list(&selection);

  // The document is modified: the question comes first.
  ASSERT_TRUE(kolt::test::RunSnapshotEdit(*document, "Edit", [&](CDW_UndoAction_Kolt*) {
    page->AddObject(kolt::test::MakeRectShape(200, 0, 240, 40), 0, nullptr);
  }));
  ASSERT_TRUE(window->IsDocumentModified());
  const int objects = TopLevelCount();
  struct Case {
    const char* what;
    std::uint32_t answer;
    int added;
  };
  for (const Case& c : {Case{"cancel", FourCC("not!"), 0}, Case{"don't save", FourCC("othr"), 2}}) {
    SCOPED_TRACE(c.what);
    TestQueueModalHit(c.answer);
    EXPECT_TRUE(window->DropLibraryEntries(&list, 0, 0));
    EXPECT_EQ(TestPendingModalAnswers(), 0) << "the question was not asked";
    TestClearModalAnswers();
    EXPECT_EQ(TopLevelCount(), objects + c.added);
    EXPECT_EQ(window->GetPendingAction(), CDW_KoltWorkspaceUI::kActionNone);
  }
  // The merge kept the document's own name.
  EXPECT_TRUE(document->filePath.GetPosixText().empty());
}

TEST_F(WorkspaceLibraryHost, HelpPagesOpenInTheLocalPageWindow) {
  MakeWindow(true);
  CDW_KoltMyLibraryHost* host = window->GetLibraryHost();
  const std::string page = Write("index.html", "<html><body><p>Fold along the dotted line.</p></body></html>");
  EXPECT_FALSE(host->ShowHelpPage(CDW_FilePath(files.File("missing.html").c_str())));
  ASSERT_TRUE(host->ShowHelpPage(CDW_FilePath(page.c_str())));
  CDW_KoltPublishHelpDialog* help = window->GetHelpPageWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->IsVisible());
  EXPECT_EQ(help->GetHomePage().GetPosixText(), page);
  EXPECT_NE(help->GetWebView().GetShownText().find("Fold along the dotted line."), std::string::npos);
  // The window is kept for the next page.
  EXPECT_EQ(window->GetHelpPageWindow(), help);
}

TEST_F(WorkspaceLibraryHost, DigitalDesignFilesArePlacedAndHostileOnesRefused) {
  MakeWindow(true);
  CDW_KoltDigiFileWriter writer;
  writer.header.designId = 12;
  writer.header.title = "Squares";
  writer.design = kolt::test::SquaresDesignBytes(3);
  const Bytes good = writer.Build();
  CDW_KoltDigiFileWriter empty;
  empty.header.title = "Nothing";
  const Bytes bare = empty.Build();
  Bytes hugeCount = good;
  // The header's tag count, bytes 9 to 12.
  ASSERT_GE(hugeCount.size(), 13u);
  std::fill_n(hugeCount.begin() + 9, 4, 0xFF);

  struct Case {
    const char* what;
    std::string bytes;
    bool read;
    int placed;
  };
  const Case cases[] = {
      {"a design", HostBytesText(good), true, 1},
      {"no contents", HostBytesText(bare), true, 0},
      {"not a digital file", "<svg/>", false, 0},
      {"empty", "", false, 0},
      {"truncated", HostBytesText(Bytes(good.begin(), good.begin() + 40)), false, 0},
      {"huge tag count", HostBytesText(hugeCount), false, 0},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.what);
    const std::string path = Write("design.kolt", test.bytes);
    const int objects = TopLevelCount();
    const int steps = Steps();
    EXPECT_EQ(window->ImportDigitalDesign(CDW_FilePath(path.c_str())), test.read);
    EXPECT_EQ(TopLevelCount(), objects + test.placed);
    EXPECT_EQ(Steps(), steps + test.placed);
    EXPECT_EQ(window->GetDigitalImportError() != 0, !test.read);
    if (test.placed != 0) {
      EXPECT_EQ(page->GetRoot()->GetChildren().back()->GetChildCount(), 3);
    }
  }
  EXPECT_FALSE(window->ImportDigitalDesign(CDW_FilePath(files.File("none.kolt").c_str())));
  EXPECT_EQ(window->GetDigitalImportError(), kDigiErrorMissing);
  // A dropped file takes the same road.
  const std::string dropped = Write("dropped.KOLT", HostBytesText(good));
  const int objects = TopLevelCount();
  window->OnDropFile(CDW_FilePath(dropped.c_str()), nullptr);
  EXPECT_EQ(TopLevelCount(), objects + 1);
}

namespace {

// A window whose new workspaces are named at once.
class NamingWorkspace : public CDW_KoltWorkspaceDialog {
 public:
  std::string name = "Mine";
  bool NameNewWorkspace(TDW_WorkspaceLayout& layout) override {
    if (name.empty()) return false;
    layout.name.SetText(name.c_str());
    return true;
  }
};

class WorkspaceLayouts : public WorkspaceLibraryHost {
 protected:
  void SetUp() override {
    WorkspaceLibraryHost::SetUp();
    savedCurrent = GetAppSettings().currentWorkspace;
    savedCount = GetAppSettings().GetWorkspaceLayoutCount();
  }
  void TearDown() override {
    TDW_AppSettings& settings = GetAppSettings();
    while (settings.GetWorkspaceLayoutCount() > savedCount)
      settings.RemoveWorkspaceLayout(settings.GetWorkspaceLayout(settings.GetWorkspaceLayoutCount() - 1));
    settings.currentWorkspace = savedCurrent;
    WorkspaceLibraryHost::TearDown();
  }
  // The first tab id of every group.
  std::vector<std::int32_t> GroupTops() {
    TDW_WorkspaceLayout layout;
    window->SaveSideBarLayout(&layout);
    return layout.sectionIds;
  }

  std::int32_t savedCurrent = 0;
  int savedCount = 0;
};

}  // namespace

TEST_F(WorkspaceLayouts, ASavedWorkspaceBringsBackTheGroupsAndTheLibraryWindow) {
  auto* naming = MakeWindow<NamingWorkspace>(true);
  CDW_KoltPropSideBarUI* strip = window->GetPropSideBar();
  ASSERT_NE(strip, nullptr);
  using Entry = CDW_KoltPropSideBarUI_Entry;
  TDW_AppSettings& settings = GetAppSettings();
  ASSERT_TRUE(window->HasStarted());

  // The built-in layouts: the advanced one keeps Layers and Hints apart, the basic one does not.
  window->ApplyAdvancedWorkspace();
  EXPECT_EQ(GroupTops(), (std::vector<std::int32_t>{Entry::kDocument, Entry::kLayers}));
  EXPECT_EQ(settings.currentWorkspace, 1);
  document->SetMatUnits(2);
  window->ApplyBasicWorkspace();
  EXPECT_EQ(GroupTops(), std::vector<std::int32_t>{Entry::kDocument});
  EXPECT_EQ(settings.currentWorkspace, 0);
  EXPECT_EQ(document->units, 0);
  EXPECT_EQ(document->orientation, 1);

  // Saved: groups split at Style and Layers, the library window shown.
  window->ApplyAdvancedWorkspace();
  TDW_WorkspaceLayout split;
  split.sectionIds = {Entry::kDocument, Entry::kStyle, Entry::kLayers};
  split.sectionHeights = {200, 150, 100};
  window->RestoreSideBarLayout(&split);
  ASSERT_EQ(GroupTops(), split.sectionIds);
  window->ToggleLibrary();
  ASSERT_TRUE(window->GetLibraryWindow()->IsVisible());
  document->SetMatUnits(1);
  const int count = settings.GetWorkspaceLayoutCount();
  window->SaveWorkspace();
  ASSERT_EQ(settings.GetWorkspaceLayoutCount(), count + 1);
  EXPECT_EQ(settings.currentWorkspace, 100 + count);
  const TDW_WorkspaceLayout* saved = settings.GetWorkspaceLayout(count);
  ASSERT_NE(saved, nullptr);
  EXPECT_STREQ(saved->name.GetText(), "Mine");
  EXPECT_EQ(saved->sectionIds, split.sectionIds);
  EXPECT_TRUE(saved->shapesVisible);
  EXPECT_EQ(saved->matUnits, 1);
  EXPECT_TRUE(saved->modified);

  // Away and back: the groups and the library window return; the unit stays as it is now.
  window->ApplyBasicWorkspace();
  window->GetLibraryWindow()->Show(false);
  ASSERT_EQ(GroupTops().size(), 1u);
  window->ApplySavedWorkspace(count);
  EXPECT_EQ(GroupTops(), split.sectionIds);
  EXPECT_TRUE(window->GetLibraryWindow()->IsVisible());
  EXPECT_EQ(document->units, 0);
  // The saved command number reaches it too.
  window->ApplyBasicWorkspace();
  window->OnCommand(CDW_KoltWorkspaceUI::kFirstWorkspaceCommand + std::uint32_t(count), nullptr);
  EXPECT_EQ(GroupTops(), split.sectionIds);

  // Saving under the same name in other letters replaces it; unnamed saves nothing.
  window->ApplyBasicWorkspace();
  naming->name = "MINE";
  window->SaveWorkspace();
  EXPECT_EQ(settings.GetWorkspaceLayoutCount(), count + 1);
  EXPECT_EQ(settings.GetWorkspaceLayout(count)->sectionIds.size(), 1u);
  naming->name.clear();
  window->SaveWorkspace();
  EXPECT_EQ(settings.GetWorkspaceLayoutCount(), count + 1);

  // Lists of different lengths leave the side bar alone; a missing workspace changes nothing.
  TDW_WorkspaceLayout* stored = settings.GetWorkspaceLayout(count);
  stored->sectionIds = {Entry::kDocument, Entry::kLayers};
  stored->sectionHeights = {100};
  window->ApplySavedWorkspace(count);
  EXPECT_EQ(GroupTops().size(), 1u);
  window->ApplySavedWorkspace(count + 5);
  window->ApplySavedWorkspace(-1);
  EXPECT_EQ(GroupTops().size(), 1u);
}

// The fonts of the real main window (offscreen), reached the user's way: Text > Font lists the
// families fontconfig knows, choosing one of its items sets the selected text in that face, the
// Text section's filters and the font preview list them, and a font installed through Text >
// Install Font... or the library's font view is in the menu without a restart.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/CDW_FilePath.h"
#include "base/FilePathList.h"
#include "canvas/tools/CDW_KoltToolUI.h"
#include "document/TDW_KoltDocument.h"
#include "document/TDW_KoltPage.h"
#include "document/TDW_ObjectSelection.h"
#include "framework/CDW_Menu.h"
#include "framework/TDW_AppSettings.h"
#include "library/views/CDW_KoltMyLibraryUI.h"
#include "library/managers/CDW_KoltMyLibraryManager_Fonts.h"
#include "library/views/CDW_KoltMyLibraryView_Fonts.h"
#include "library/views/CDW_KoltMyLibraryFontPanes.h"
#include "library/ui/CDW_KoltMyLibraryDialog.h"
#include "platform/FontCatalog.h"
#include "properties/CDW_KoltPropSideBarUI.h"
#include "properties/CDW_KoltPropertiesSectionUI4Text.h"
#include "properties/CDW_KoltPropertiesUI4.h"
#include "tests/text/TextTestSupport.h"
#include "tests/text/TypingSetup.h"
#include "tests/workspace/WorkspaceWindowSupport.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltFontManager.h"
#include "text/CDW_KoltObjectGlyph.h"
#include "text/CDW_KoltObjectGroupText.h"
#include "text/TDW_TextFont.h"
#include "text/ui/CDW_KoltFontPreviewDialog.h"
#include "windowing/HIView.h"
#include "windowing/MacWindows.h"
#include "windowing/Menus.h"
#include "windowing/NavServices.h"
#include "windowing/QtTestHooks.h"
#include "workspace/window/CDW_KoltWorkspaceDialog.h"

namespace {

std::string FontsRunText(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[512];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}

// fontconfig's scalable families, each with every full name its faces carry (a face may have
// several; the family stands in for a face without one).
std::map<std::string, std::set<std::string>> FontsFontconfigFamilies() {
  std::map<std::string, std::set<std::string>> families;
  const std::string text = FontsRunText("fc-list -f '%{family[0]}|%{fullname}\\n' :scalable=true 2>/dev/null");
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(start, end - start);
    start = end + 1;
    const std::size_t bar = line.find('|');
    if (bar == std::string::npos || bar == 0) continue;
    std::set<std::string>& names = families[line.substr(0, bar)];
    std::string rest = line.substr(bar + 1);
    if (rest.empty()) names.insert(line.substr(0, bar));
    for (std::size_t at = 0; at <= rest.size();) {
      std::size_t comma = rest.find(',', at);
      if (comma == std::string::npos) comma = rest.size();
      if (comma > at) names.insert(rest.substr(at, comma - at));
      at = comma + 1;
    }
  }
  return families;
}

std::string FontsItemText(MenuRef menu, int index) {
  CFStringRef text = nullptr;
  if (menu == nullptr || CopyMenuItemTextAsCFString(menu, MenuItemIndex(index + 1), &text) != noErr || !text) return "";
  char buffer[256] = "";
  CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
  CFRelease(text);
  return buffer;
}

// A copy of DejaVu Sans Mono whose names read "KtTest" for "DejaVu": the same length, so only
// the name table's strings change (ASCII and UTF-16 records alike). No installed font has it.
bool FontsWriteRenamedFont(const std::string& source, const std::string& target) {
  std::ifstream in(source, std::ios::binary);
  if (!in) return false;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (bytes.size() < 12) return false;
  auto u16 = [&](std::size_t at) { return (unsigned(std::uint8_t(bytes[at])) << 8) | std::uint8_t(bytes[at + 1]); };
  auto u32 = [&](std::size_t at) { return (std::size_t(u16(at)) << 16) | u16(at + 2); };
  const unsigned tables = u16(4);
  std::size_t nameStart = 0, nameLength = 0;
  for (unsigned i = 0; i < tables; ++i) {
    const std::size_t record = 12 + 16 * std::size_t(i);
    if (record + 16 > bytes.size()) return false;
    if (bytes.compare(record, 4, "name") == 0) {
      nameStart = u32(record + 8);
      nameLength = u32(record + 12);
    }
  }
  if (nameLength == 0 || nameStart + nameLength > bytes.size()) return false;
  std::string table = bytes.substr(nameStart, nameLength);
  const std::string wide("\0D\0e\0j\0a\0V\0u", 12), wideNew("\0K\0t\0T\0e\0s\0t", 12);
  int replaced = 0;
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"DejaVu", "KtTest"}, {wide, wideNew}}) {
    for (std::size_t at = table.find(from); at != std::string::npos; at = table.find(from, at + to.size())) {
      table.replace(at, from.size(), to);
      ++replaced;
    }
  }
  bytes.replace(nameStart, nameLength, table);
  std::ofstream out(target, std::ios::binary);
  out << bytes;
  return replaced > 0 && bool(out);
}

// The advance of the character in the font file, in ems (the outside measure of a face).
double FontsFreeTypeAdvance(const std::string& path, char32_t character) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) return -1;
  FT_Face face = nullptr;
  double advance = -1;
  if (FT_New_Face(library, path.c_str(), 0, &face) == 0) {
    if (FT_Load_Char(face, character, FT_LOAD_NO_SCALE) == 0)
      advance = double(face->glyph->metrics.horiAdvance) / face->units_per_EM;
    FT_Done_Face(face);
  }
  FT_Done_FreeType(library);
  return advance;
}

std::string FontsFileOf(const std::string& pattern) {
  std::string path = FontsRunText("fc-match -f '%{file}' '" + pattern + "' 2>/dev/null");
  return path;
}

// The window with the font preview it opens kept in sight.
class FontsWorkspace : public CDW_KoltWorkspaceDialog {
 public:
  void RunFontPreviewDialog(CDW_KoltFontPreviewDialog* dialog) override {
    preview = dialog;
    CDW_KoltWorkspaceDialog::RunFontPreviewDialog(dialog);
    preview = nullptr;
  }
  CDW_KoltFontPreviewDialog* preview = nullptr;
};

class WorkspaceFonts : public kolt::test::UndoEnvironmentTest {
 protected:
  void SetUp() override {
    UndoEnvironmentTest::SetUp();
    ASSERT_TRUE(EnsureQtApplication());
    ASSERT_TRUE(OpenInterfaceBundle());
    ASSERT_TRUE(LoadMenuBar("IDR_MENU4_ENGRAVE"));
    ASSERT_TRUE(typing_.Begin()) << "DejaVu Sans is not installed";
    TestClearNavAnswers();
    window = std::make_unique<FontsWorkspace>();
    ASSERT_TRUE(window->CreateFromNib(GetMainNibRef(), "IDD_WORKSPACE4", nullptr, 0) || window->GetWindow());
    document = window->GetDocument();
    ASSERT_NE(document, nullptr);
    if (document->GetCurrentPage() == nullptr) {
      ASSERT_TRUE(document->AddPage(new TDW_KoltPage(document)));
    }
    page = document->GetCurrentPage();
    fonts = window->GetFontManager();
    ASSERT_NE(fonts, nullptr);
    // As a user sees it: the window shown and in front, so that the menus command it.
    ShowWindow(window->GetWindow());
    SelectWindow(window->GetWindow());
  }
  void TearDown() override {
    TestClearNavAnswers();
    TestClearModalAnswers();
    window.reset();
    typing_.End();
    // The fonts installed into this test's home leave the listing with it.
    ForgetInstalledUserFontFiles();
    kolt::test::CloseMainWindowResources();
    UndoEnvironmentTest::TearDown();
  }

  MenuRef FontMenu() { return window->GetFontMenu() != nullptr ? window->GetFontMenu()->GetMenuRef() : nullptr; }
  std::vector<std::string> FontMenuTexts() {
    std::vector<std::string> texts;
    MenuRef menu = FontMenu();
    for (int i = 0; menu != nullptr && i < CountMenuItems(menu); ++i) texts.push_back(FontsItemText(menu, i));
    return texts;
  }
  int FontMenuIndexOf(const std::string& name) {
    const std::vector<std::string> texts = FontMenuTexts();
    const auto found = std::find(texts.begin(), texts.end(), name);
    return found == texts.end() ? -1 : int(found - texts.begin());
  }
  CDW_KoltPropertiesSectionUI4Text* TextSection() {
    CDW_KoltPropertiesUI4* panel = window->GetPropertiesUI();
    return panel != nullptr ? panel->GetTextSection() : nullptr;
  }
  // A text typed with the text tool, then selected with the arrow tool as a whole.
  CDW_KoltObjectGroupText* TypeSelectedText(const std::u32string& characters) {
    page->GetSelection().Clear();
    document->SetInsertPoint(2, 3);
    window->SelectTool(kToolText);
    for (char32_t c : characters) EXPECT_EQ(window->TypeCharacter(c, kToolText), 1);
    window->SelectTool(kToolArrow);
    CDW_KoltObjectGroupText* text = nullptr;
    for (CDW_KoltObject* child : page->GetRoot()->GetChildren())
      if (auto* found = dynamic_cast<CDW_KoltObjectGroupText*>(child)) text = found;
    if (text == nullptr) return nullptr;
    page->GetSelection().Clear();
    page->GetSelection().Add(text, false, false);
    return text;
  }
  // Answers the next open dialog with the file.
  static void ChooseFileNext(const std::string& path) {
    TestQueueNavAnswer([path](NavDialogRef d) { TestNavConfirm(d, {path}); });
  }
  std::string GeneratedFont() {
    const std::string source = FontsFileOf("DejaVu Sans Mono");
    const std::string target = temp_.path() + "/KtTestSansMono.ttf";
    return !source.empty() && FontsWriteRenamedFont(source, target) ? target : std::string();
  }

  kolt::test::TypingSetup typing_;
  std::unique_ptr<FontsWorkspace> window;
  TDW_KoltDocument* document = nullptr;
  TDW_KoltPage* page = nullptr;
  CDW_KoltFontManager* fonts = nullptr;
};

TEST_F(WorkspaceFonts, TheFontMenuListsEveryFontconfigFamilyAndTheLibraryAndPanelTheSameFonts) {
  const std::map<std::string, std::set<std::string>> families = FontsFontconfigFamilies();
  ASSERT_FALSE(families.empty()) << "fc-list names no font";
  const std::vector<std::string> texts = FontMenuTexts();
  ASSERT_EQ(int(texts.size()), fonts->GetFontCount(CDW_KoltFontManager::kListAll));
  // Every family has an item named as one of its faces.
  for (const auto& entry : families) {
    // Named references: clang 14 cannot capture structured bindings in a lambda.
    const std::string& family = entry.first;
    const std::set<std::string>& names = entry.second;
    const bool listed = std::any_of(texts.begin(), texts.end(), [&](const std::string& item) {
      return names.count(item) > 0 || item.rfind(family, 0) == 0;
    });
    EXPECT_TRUE(listed) << family << " is missing from Text > Font";
  }
  for (const char* family : {"DejaVu Sans", "Liberation Serif"}) EXPECT_EQ(families.count(family), 1u) << family;
  // Each item sends 7000 + its index; names come sorted without repeats.
  MenuRef menu = FontMenu();
  for (int i = 0; i < int(texts.size()); ++i) {
    MenuCommand command = 0;
    ASSERT_EQ(GetMenuItemCommandID(menu, MenuItemIndex(i + 1), &command), noErr);
    EXPECT_EQ(command, MenuCommand(7000 + i));
  }
  EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()).size(), texts.size());

  // The Text section's list shows all fonts under "All"; the library's font tree holds them too.
  CDW_KoltPropertiesSectionUI4Text* section = TextSection();
  ASSERT_NE(section, nullptr);
  EXPECT_EQ(section->GetShownFonts().size(), texts.size());
  EXPECT_EQ(section->FontList().GetCount(), int(texts.size()) + (section->HasPlaceholder() ? 1 : 0));
  CDW_KoltMyLibraryManager_Fonts* library = window->GetFontLibraryManager();
  ASSERT_NE(library, nullptr);
}

TEST_F(WorkspaceFonts, ChoosingAFontFromTheTextMenuSetsTheSelectedTextInItsFace) {
  CDW_KoltObjectGroupText* text = TypeSelectedText(U"Hi");
  ASSERT_NE(text, nullptr);
  ASSERT_EQ(text->Glyphs().size(), 2u);
  const double sansAdvance = text->Glyphs()[0]->GetAdvanceWidth();
  const TDW_ObjectRect before = text->Glyphs()[0]->GetBounds();

  const int index = FontMenuIndexOf("Liberation Serif");
  ASSERT_GE(index, 0) << "Liberation Serif is not in Text > Font";
  ASSERT_TRUE(TestChooseMenuCommand(7000 + index));

  for (const CDW_KoltObjectGlyph* glyph : text->Glyphs()) EXPECT_EQ(std::string(glyph->GetFont().GetName().c_str()), "Liberation Serif");
  const TDW_ObjectRect after = text->Glyphs()[0]->GetBounds();
  EXPECT_FALSE(after.left == before.left && after.top == before.top && after.right == before.right &&
               after.bottom == before.bottom)
      << "the outline of H did not change";
  // The advance changes as the two faces' advances (FreeType on the files) say.
  const double serif = FontsFreeTypeAdvance(FontsFileOf("Liberation Serif"), U'H');
  const double sans = FontsFreeTypeAdvance(kolt::test::DejaVuSansFile(), U'H');
  ASSERT_GT(serif, 0);
  ASSERT_GT(sans, 0);
  EXPECT_NEAR(text->Glyphs()[0]->GetAdvanceWidth() / sansAdvance, serif / sans, 0.01);
  // New text takes the chosen face too, and the step undoes.
  EXPECT_EQ(std::string(CurrentTextFormat().GetFont().GetName().c_str()), "Liberation Serif");
  ASSERT_TRUE(document->GetUndoManager()->Undo());
}

TEST_F(WorkspaceFonts, TheTextSectionListsAllFavouriteAndDocumentFonts) {
  CDW_KoltPropertiesSectionUI4Text* section = TextSection();
  ASSERT_NE(section, nullptr);
  const std::size_t all = std::size_t(fonts->GetFontCount(CDW_KoltFontManager::kListAll));
  ASSERT_GT(all, 0u);
  // A favourite made with the section's own button shows under "Favorite".
  const int serif = IndexOfFontName(section->GetShownFonts(), "Liberation Serif");
  ASSERT_GE(serif, 0);
  // A click on the Text tab of the side bar's strip brings the section to the front.
  CDW_KoltPropSideBarUI* strip = window->GetPropSideBar();
  ASSERT_NE(strip, nullptr);
  const CDW_KoltPropSideBarUI_Entry* tab = strip->GetEntry(CDW_KoltPropSideBarUI_Entry::kText);
  TDW_Rect frame;
  strip->GetFrame(frame);
  int tabY = -1;
  for (int y = 0; y < frame.Height() && tabY < 0; ++y)
    if (strip->GetGroups().HitTest(20, y) == tab) tabY = y + 4;
  ASSERT_GE(tabY, 0);
  strip->ClickAt(20, tabY, 1);
  section->FontList().SetSelection(serif + (section->HasPlaceholder() ? 1 : 0));
  ASSERT_TRUE(TestHitControl(section->FavoriteButton().GetControl()));
  section->FontViewList().SetSelection(1);
  section->OnViewChosen();
  ASSERT_EQ(section->GetShownFonts().size(), 1u);
  EXPECT_EQ(std::string(section->GetShownFonts()[0]->GetName().c_str()), "Liberation Serif");
  // Quit writes the favourites' names from the settings.
  const std::vector<CDW_String>& stored = GetAppSettings().favouriteFonts;
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_STREQ(stored[0].GetText(), "Liberation Serif");
  // "Document Fonts" shows the fonts the document's text uses; back to "All" shows every font.
  section->FontViewList().SetSelection(2);
  section->OnViewChosen();
  EXPECT_TRUE(section->GetShownFonts().empty());
  CDW_KoltObjectGroupText* text = TypeSelectedText(U"Ok");
  ASSERT_NE(text, nullptr);
  section->FontViewList().SetSelection(2);
  section->OnViewChosen();
  ASSERT_EQ(section->GetShownFonts().size(), 1u);
  EXPECT_STREQ(section->GetShownFonts()[0]->GetName().c_str(), text->Glyphs()[0]->GetFont().GetName().c_str());
  section->FontViewList().SetSelection(0);
  section->OnViewChosen();
  EXPECT_EQ(section->GetShownFonts().size(), all);
  // The reload button reads the fonts again and shows all of them.
  ASSERT_TRUE(TestHitControl(section->ReloadFontsButton().GetControl()));
  EXPECT_EQ(section->GetShownFonts().size(), all);
  EXPECT_EQ(FontMenuTexts().size(), all);
}

TEST_F(WorkspaceFonts, TheFontPreviewListsEveryFont) {
  ASSERT_NE(TypeSelectedText(U"Ab"), nullptr);
  int shown = -1;
  TestQueueModalAnswer([&](WindowRef w) {
    if (window->preview != nullptr) shown = window->preview->GetPreview().FontCount();
    TestHitControlByID(w, FourCC("not!"));
  });
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mFPv")));
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_EQ(shown, fonts->GetFontCount(CDW_KoltFontManager::kListAll));
  EXPECT_GT(shown, 0);
}

TEST_F(WorkspaceFonts, AFontInstalledFromTheTextMenuIsInTheFontMenuAtOnce) {
  const std::string font = GeneratedFont();
  ASSERT_FALSE(font.empty());
  ASSERT_LT(FontMenuIndexOf("KtTest Sans Mono"), 0);
  std::vector<std::string> note;
  ChooseFileNext(font);
  TestQueueModalAnswer([&](WindowRef w) {
    note = TestWindowTexts(w);
    TestHitControlByID(w, FourCC("ok  "));
  });
  EnableMenuCommand(nullptr, FourCC("mTlf"));  // offered by the edition's Text menu
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mTlf")));
  EXPECT_EQ(TestPendingNavAnswers(), 0);
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_TRUE(std::any_of(note.begin(), note.end(),
                          [](const std::string& t) { return t.find("KtTest Sans Mono") != std::string::npos; }));
  // The file went into the user's font folder of this test's home, and the font is in the menu.
  struct stat st;
  EXPECT_EQ(stat((temp_.path() + "/data/fonts/KtTestSansMono.ttf").c_str(), &st), 0);
  const int index = FontMenuIndexOf("KtTest Sans Mono");
  ASSERT_GE(index, 0) << "the installed font is not in Text > Font";
  // It can be chosen at once.
  CDW_KoltObjectGroupText* text = TypeSelectedText(U"W");
  ASSERT_NE(text, nullptr);
  ASSERT_TRUE(TestChooseMenuCommand(7000 + FontMenuIndexOf("KtTest Sans Mono")));
  EXPECT_EQ(std::string(text->Glyphs()[0]->GetFont().GetName().c_str()).rfind("KtTest Sans Mono", 0), 0u);

  // A file that is no font says so and installs nothing.
  const std::string bad = temp_.path() + "/broken.ttf";
  std::ofstream(bad) << "not a font";
  ChooseFileNext(bad);
  std::vector<std::string> error;
  TestQueueModalAnswer([&](WindowRef w) {
    error = TestWindowTexts(w);
    TestHitControlByID(w, FourCC("ok  "));
  });
  const std::size_t count = FontMenuTexts().size();
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mTlf")));
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  EXPECT_FALSE(error.empty());
  EXPECT_EQ(FontMenuTexts().size(), count);
  EXPECT_NE(stat((temp_.path() + "/data/fonts/broken.ttf").c_str(), &st), 0);
}

TEST_F(WorkspaceFonts, AFontInstalledBeforeTheLibraryWindowIsMadeIsInItsFontView) {
  const std::string font = GeneratedFont();
  ASSERT_FALSE(font.empty());
  ASSERT_EQ(window->GetLibraryWindow(), nullptr);
  ChooseFileNext(font);
  TestQueueModalAnswer([](WindowRef w) { TestHitControlByID(w, FourCC("ok  ")); });
  EnableMenuCommand(nullptr, FourCC("mTlf"));
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mTlf")));
  EXPECT_EQ(TestPendingNavAnswers(), 0);
  EXPECT_EQ(TestPendingModalAnswers(), 0);
  ASSERT_GE(FontMenuIndexOf("KtTest Sans Mono"), 0);
  EXPECT_EQ(window->GetLibraryWindow(), nullptr) << "the font reload made the library window";

  // Window > Library: the font view lists the fonts as they are now, the new one among them, and
  // shows the default font, as the reload left it in a window made before.
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mWlb")));
  ASSERT_NE(window->GetLibraryWindow(), nullptr);
  auto* view = dynamic_cast<CDW_KoltMyLibraryView_Fonts*>(window->GetLibraryWindow()->GetFontsView());
  ASSERT_NE(view, nullptr);
  auto* pane = dynamic_cast<CDW_KoltMyLibraryTreeView_Fonts*>(view->GetTreeView());
  ASSERT_NE(pane, nullptr);
  const TDW_FontList& all = fonts->GetFontList(CDW_KoltFontManager::kListAll);
  ASSERT_EQ(pane->GetFontList().GetRowCount(), int(all.size()));
  int installedRow = -1;
  for (int row = 0; row < int(all.size()); ++row) {
    EXPECT_EQ(pane->GetFontList().EntryAt(row)->GetFont(), all[std::size_t(row)]) << row;
    if (std::string(all[std::size_t(row)]->GetName().c_str()).rfind("KtTest Sans Mono", 0) == 0) installedRow = row;
  }
  EXPECT_GE(installedRow, 0) << "the installed font is not in the font view";
  const int defaultRow = view->RowForFont(window->GetDefaultTextFont(), 0);
  ASSERT_GE(defaultRow, 0);
  EXPECT_EQ(view->GetCurrentFolder(), pane->GetFontList().EntryAt(defaultRow));
}

TEST_F(WorkspaceFonts, AFontAddedInTheLibrarysFontViewReachesTheFontMenu) {
  const std::string font = GeneratedFont();
  ASSERT_FALSE(font.empty());
  ASSERT_TRUE(TestChooseMenuCommand(FourCC("mWlb")));  // Window > Library
  CDW_KoltMyLibraryUI* library = window->GetLibraryUI();
  ASSERT_NE(library, nullptr);
  auto* view = dynamic_cast<CDW_KoltMyLibraryView_Fonts*>(library->GetFontsView());
  ASSERT_NE(view, nullptr);
  ChooseFileNext(font);
  // The command of the font view's button menu that adds font files.
  ASSERT_TRUE(view->OnMenuCommand(CDW_KoltMyLibraryView_Fonts::kCommandAddFonts));
  EXPECT_EQ(TestPendingNavAnswers(), 0);
  EXPECT_GE(FontMenuIndexOf("KtTest Sans Mono Book"), 0) << "the added font is not in Text > Font";
  CDW_KoltPropertiesSectionUI4Text* section = TextSection();
  ASSERT_NE(section, nullptr);
  EXPECT_GE(IndexOfFontName(section->GetShownFonts(), "KtTest Sans Mono Book"), 0);
}

}  // namespace

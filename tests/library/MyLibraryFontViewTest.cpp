// The font view: one row per font of the program's font lists; choosing a row applies its font to
// the selection (through the main window, flags 12) and shows its glyphs; the glyph grid's cells
// follow the zoom and the scroll position, and a click on a cell places that glyph.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "base/FilePathList.h"
#include "library/entries/CDW_KoltFileEntryFolderFont.h"
#include "library/managers/CDW_KoltMyLibraryManager_Fonts.h"
#include "library/views/CDW_KoltMyLibraryFontPanes.h"
#include "library/views/CDW_KoltMyLibraryView_Fonts.h"
#include "tests/library/MyLibraryViewTestHost.h"
#include "tests/text/TextTestSupport.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltFontManager.h"
#include "windowing/QtApplication.h"

namespace {

class MyLibraryFontView : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(EnsureQtApplication());
    FilePathList files;
    for (const std::string& file : {kolt::test::DejaVuSansFile(), kolt::test::LiberationSerifFile()}) {
      ASSERT_FALSE(file.empty());
      AddToFilePathList(files, CDW_FilePath(file.c_str()));
    }
    ASSERT_TRUE(fonts.LoadFontFiles(files, 0));
    FreeFilePathList(files);
    ASSERT_EQ(fonts.GetFontCount(CDW_KoltFontManager::kListAll), 2);
    host.fonts = &fonts;
    view = std::make_unique<CDW_KoltMyLibraryView_Fonts>(nullptr, &host, "Fonts");
    view->FillFontList();
  }

  CDW_KoltMyLibraryTreeView_Fonts& Pane() { return *static_cast<CDW_KoltMyLibraryTreeView_Fonts*>(view->GetTreeView()); }
  CDW_KoltControlMyLibraryThumbnails_Fonts& Grid() {
    return static_cast<CDW_KoltMyLibraryThumbView_Fonts*>(view->GetThumbView())->GetGlyphGrid();
  }

  CDW_KoltFontManager fonts;
  kolt::test::LibraryViewTestHost host;
  std::unique_ptr<CDW_KoltMyLibraryView_Fonts> view;
};

TEST_F(MyLibraryFontView, ChoosingARowAppliesItsFontAndShowsItsGlyphs) {
  CDW_KoltControlMyLibraryListView_Fonts& list = Pane().GetFontList();
  ASSERT_EQ(list.GetRowCount(), 2);
  for (int row : {1, 0}) {
    SCOPED_TRACE(row);
    CDW_KoltFont* font = fonts.GetFontAt(row, CDW_KoltFontManager::kListAll);
    ASSERT_TRUE(Pane().ChooseRow(row));
    ASSERT_FALSE(host.applied.empty());
    EXPECT_EQ(host.applied.back().font, font);
    EXPECT_EQ(host.applied.back().row, row);
    EXPECT_EQ(host.applied.back().flags, 12u);
    EXPECT_EQ(view->GetCurrentFolder(), list.EntryAt(row));
    ASSERT_NE(Grid().GetFontEntry(), nullptr);
    EXPECT_EQ(Grid().GetFontEntry()->GetFont(), font);
    EXPECT_GT(Grid().GetDrawnCells(), 0);
  }
  // The glyphs of a font no longer shown are freed.
  EXPECT_EQ(list.EntryAt(1)->GetGlyphSet(), nullptr);
  EXPECT_NE(list.EntryAt(0)->GetGlyphSet(), nullptr);
  // A row without a font applies nothing.
  EXPECT_FALSE(Pane().ChooseRow(2));
  EXPECT_FALSE(Pane().ChooseRow(-1));
  EXPECT_EQ(host.applied.size(), 2u);
}

TEST_F(MyLibraryFontView, SelectFontFindsTheRowOfTheFont) {
  for (int row : {1, 0}) {
    CDW_KoltFont* font = fonts.GetFontAt(row, CDW_KoltFontManager::kListAll);
    EXPECT_EQ(view->RowForFont(font, 0), row);
    ASSERT_TRUE(view->SelectFont(font, 0));
    EXPECT_EQ(view->GetCurrentFolder(), Pane().GetFontList().EntryAt(row));
  }
  EXPECT_FALSE(view->SelectFont(nullptr, 0));
  // Selecting shows the font; it applies nothing.
  EXPECT_TRUE(host.applied.empty());
}

TEST_F(MyLibraryFontView, TheGlyphCellsFollowTheZoomAndTheScrollPosition) {
  CDW_KoltControlMyLibraryThumbnails_Fonts& grid = Grid();
  grid.SetViewSize(400, 400);
  grid.SetZoom(0.4);
  ASSERT_TRUE(Pane().ChooseRow(0));
  // 40-point cells: 10 columns; rows cover the height plus the partly shown ones.
  EXPECT_EQ(grid.GetColumns(), 10);
  EXPECT_EQ(grid.GetRows(), 12);
  EXPECT_EQ(grid.GetFirstGlyph(), 0);
  const int shown = grid.GetDrawnCells();
  EXPECT_GT(shown, 0);
  EXPECT_LE(shown, 120);
  EXPECT_EQ(grid.GetGlyphStrip().GetWidth(), shown * 100);
  EXPECT_EQ(grid.GetGlyphStrip().GetHeight(), 100);

  const struct {
    int offset;
    int first;
  } scrolls[] = {{39, 0}, {40, 10}, {85, 20}};
  for (const auto& s : scrolls) {
    grid.ScrollGlyphsTo(s.offset);
    EXPECT_EQ(grid.GetFirstGlyph(), s.first) << s.offset;
  }
  // Past the last glyph nothing is drawn and the strip stays one empty cell wide.
  grid.ScrollGlyphsTo(40 * 100000);
  EXPECT_EQ(grid.GetDrawnCells(), 0);
  EXPECT_EQ(grid.GetGlyphStrip().GetWidth(), 100);

  // Back at the top a click places the glyph of its cell; right of the last column hits nothing.
  grid.ScrollGlyphsTo(0);
  EXPECT_TRUE(grid.MouseDown(45, 5));
  ASSERT_EQ(host.glyphs.size(), 1u);
  EXPECT_EQ(host.glyphs[0], grid.GetGlyphAt(1));
  EXPECT_FALSE(grid.MouseDown(401, 5));
  EXPECT_EQ(host.glyphs.size(), 1u);
  EXPECT_FALSE(grid.OnHit(45, 5, 0));
}

TEST_F(MyLibraryFontView, ReloadingTheListLetsGoOfTheShownFont) {
  ASSERT_TRUE(Pane().ChooseRow(0));
  ASSERT_NE(view->GetCurrentFolder(), nullptr);
  // The rows' entries are made again: nothing may still show the old ones.
  view->FillFontList();
  EXPECT_EQ(view->GetCurrentFolder(), nullptr);
  EXPECT_EQ(Grid().GetFontEntry(), nullptr);
  EXPECT_EQ(Pane().GetFontList().GetRowCount(), 2);
  view->Unload();
  EXPECT_EQ(Pane().GetFontList().GetRowCount(), 0);
  EXPECT_TRUE(view->LoadFontFolder());
  EXPECT_EQ(Pane().GetFontList().GetRowCount(), 2);
}

TEST_F(MyLibraryFontView, UnloadingDropsTheFontLibrarysFoldersUntilTheFontsAreLoadedAgain) {
  // No catalogues: the fonts' store ids are not recorded.
  CDW_KoltMyLibraryManager_Fonts library(nullptr, nullptr, &fonts);
  ASSERT_TRUE(library.Open());
  host.fontLibrary = &library;
  ASSERT_TRUE(Pane().ChooseRow(1));
  ASSERT_NE(library.GetSystemFontsFolder(), nullptr);
  view->Unload();
  EXPECT_EQ(view->GetCurrentFolder(), nullptr);
  EXPECT_EQ(Grid().GetFontEntry(), nullptr);
  EXPECT_EQ(library.GetSystemFontsFolder(), nullptr);
  EXPECT_TRUE(library.GetRoot()->GetFolders().empty());
  EXPECT_TRUE(view->LoadFontFolder());
  ASSERT_NE(library.GetSystemFontsFolder(), nullptr);
  EXPECT_EQ(library.GetSystemFontsFolder()->GetFolders().size(), 2u);
  EXPECT_EQ(Pane().GetFontList().GetRowCount(), 2);
  host.fontLibrary = nullptr;
}

}  // namespace

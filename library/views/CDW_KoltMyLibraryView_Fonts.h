// The font view of the library window: every font of the program's font lists in a two-column
// list (name and sample) on the left, the glyphs of the chosen font on the right. Choosing a row
// applies the font to the selected text; clicking a glyph places it on the page. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

#include "library/views/CDW_KoltMyLibraryViewUI_Fonts.h"

class CDW_KoltMyLibraryThumbView_Fonts;
class CDW_KoltMyLibraryTreeView_Fonts;

class CDW_KoltMyLibraryView_Fonts : public CDW_KoltMyLibraryViewUI_Fonts {
 public:
  static constexpr const char* kButtonMenuName = "IDR_BMENU_FONT";
  static constexpr const char* kTreeWindow = "IDD_FONT_TREE_VIEW";
  static constexpr const char* kThumbWindow = "IDD_FONT_THUMB_VIEW";
  static constexpr std::int32_t kTreeViewId = 2182;
  static constexpr std::int32_t kThumbViewId = 2183;
  static constexpr int kTreeWidth = 240;
  static constexpr const char* kSplitterClassId = "com.tarnwelde.kolt.myLibSplitterViewFont";
  static constexpr std::uint32_t kCommandAddFonts = FourCC("mFld");
  static constexpr std::uint32_t kCommandMissingDesigns = FourCC("mSMy");

  CDW_KoltMyLibraryView_Fonts(CDW_KoltMyLibraryUI* libraryWindow, CDW_KoltMyLibraryHost* mainWindow,
                              const CDW_String& viewName);
  ~CDW_KoltMyLibraryView_Fonts() override;

  bool OnInitDialog() override;
  bool OnMouseDown(int x, int y, std::uint32_t modifiers) override;

  CDW_KoltMyLibraryTreeView* GetTreeView() override;
  CDW_KoltMyLibraryThumbView* GetThumbView() override;
  bool OnMenuCommand(std::uint32_t code) override;
  // Shows the font entry's glyphs.
  void ShowFolder(CDW_KoltFileEntry* folder) override;
  bool Unload() override;
  bool Reload() override;
  bool Search(const char* text) override;
  bool LoadFontFolder() override;
  bool SelectFont(CDW_KoltFont* font, int index) override;

  // Lists the font manager's fonts again.
  void FillFontList();
  // The row SelectFont picks for the font: by name when the font list is sorted by name, else the
  // index given, else (index 0) the font's position in the list of all fonts; -1 when none.
  int RowForFont(CDW_KoltFont* font, int index);

 private:
  std::unique_ptr<CDW_KoltMyLibraryTreeView_Fonts> treePane_;
  std::unique_ptr<CDW_KoltMyLibraryThumbView_Fonts> thumbPane_;
  CDW_ControlLayout viewLayout_;
};

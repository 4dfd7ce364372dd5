// The font view's shell: library kind 3, no entry selection, the font catalogue's store ids, and
// the font folder and font choice operations the font view fills in. Main thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "library/views/CDW_KoltMyLibraryViewUI.h"

class CDW_KoltFont;
class CDW_KoltMyLibraryManager_Fonts;

class CDW_KoltMyLibraryViewUI_Fonts : public CDW_KoltMyLibraryViewUI {
 public:
  static constexpr std::uint32_t kCommandDownloads = FourCC("mDWM");
  static constexpr std::uint32_t kCommandLogin = FourCC("mLgI");

  CDW_KoltMyLibraryViewUI_Fonts(CDW_KoltMyLibraryUI* libraryWindow, CDW_KoltMyLibraryHost* mainWindow,
                                const CDW_String& viewName);
  ~CDW_KoltMyLibraryViewUI_Fonts() override;

  CDW_KoltMyLibraryManager* GetManager() override;
  bool OnMenuCommand(std::uint32_t code) override;
  // Passes a glyph to the main window's glyph insertion; the glyph stays the caller's.
  void OpenObject(CDW_KoltObject* object) override;

  // Has the manager build its font folder when missing, then lists the fonts again.
  virtual bool LoadFontFolder() { return false; }
  // Appends the store ids of the digital fonts of the font catalogue.
  virtual bool CollectStoreIds(std::vector<std::uint32_t>& ids);
  // Selects the font's row (index: its row, 0 to look it up) and shows its glyphs; false without
  // a font.
  virtual bool SelectFont(CDW_KoltFont* font, int index) {
    (void)font;
    (void)index;
    return false;
  }

  CDW_KoltMyLibraryManager_Fonts* GetFontManager();
};

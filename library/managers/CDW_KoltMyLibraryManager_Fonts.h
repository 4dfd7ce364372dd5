// The font library: one folder "System Fonts" holding a font entry per installed font, then one
// font entry per digital font, from the program's font lists. The font catalogue ("Fonts.dat")
// keeps the store ids of the digital fonts.
#pragma once

#include "library/managers/CDW_KoltMyLibraryManager.h"

class CDW_KoltFontManager;

class CDW_KoltMyLibraryManager_Fonts : public CDW_KoltMyLibraryManager {
 public:
  // The font manager's records stay the font manager's; the entries only point at them.
  CDW_KoltMyLibraryManager_Fonts(CDW_KoltLibraryWindowOwner* owner, TDW_KoltCatalogueSet* catalogues,
                                 CDW_KoltFontManager* fonts);
  ~CDW_KoltMyLibraryManager_Fonts() override;

  int GetLibraryKind() const override { return kKoltLibraryFonts; }
  // Rebuilds the tree from the font lists and records the digital fonts' store ids. While an
  // asked-for open is not made there is nothing to rebuild: that open reads the lists as they are.
  bool Reload();

  CDW_KoltFileEntry* GetSystemFontsFolder() const {
    OpenIfAsked();
    return systemFonts_;
  }
  void SetFontManager(CDW_KoltFontManager* fonts) { fonts_ = fonts; }

 protected:
  // Binds the font catalogue (opened at its first use) and builds the tree.
  bool OpenLibrary() override;

 private:
  void ForgetFolders() override { systemFonts_ = nullptr; }

  CDW_KoltFontManager* fonts_;
  CDW_KoltFileEntry* systemFonts_ = nullptr;
};

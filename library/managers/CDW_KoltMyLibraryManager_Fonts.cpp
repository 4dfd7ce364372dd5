/*
 * Builds the font library's tree from the font manager's list, not from a disk scan. OpenLibrary
 * binds the file catalogue and then calls Reload, which can also be called later to rebuild the
 * tree from scratch.
 */
#include "library/managers/CDW_KoltMyLibraryManager_Fonts.h"

#include "library/catalogues/TDW_KoltCatalogueSet.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/entries/CDW_KoltFileEntryFolderFont.h"
#include "text/CDW_KoltFont.h"
#include "text/CDW_KoltFontManager.h"

CDW_KoltMyLibraryManager_Fonts::CDW_KoltMyLibraryManager_Fonts(CDW_KoltLibraryWindowOwner* owner,
                                                               TDW_KoltCatalogueSet* catalogues,
                                                               CDW_KoltFontManager* fonts)
    : CDW_KoltMyLibraryManager(owner, catalogues), fonts_(fonts) {}

CDW_KoltMyLibraryManager_Fonts::~CDW_KoltMyLibraryManager_Fonts() = default;

bool CDW_KoltMyLibraryManager_Fonts::OpenLibrary() {
  BindFileCatalogue(kKoltLibraryFonts);
  return Reload();
}

bool CDW_KoltMyLibraryManager_Fonts::Reload() {
  // With an open still pending there is nothing to rebuild, as that open will call Reload itself.
  // Open clears the flag first, so its own call gets past this test.
  if (IsOpenAsked()) return true;
  // Deletes the old tree, including the folder systemFonts_ pointed to; the pointer is replaced
  // right after.
  ClearTree();
  systemFonts_ = new CDW_KoltFileEntryFolder("System Fonts");
  GetRoot()->AddChild(systemFonts_, 0);
  // Without a font manager the tree still gets its empty "System Fonts" folder.
  if (!fonts_) return true;
  TDW_KoltCatalogueBatch batch(GetFileCatalogue());
  const int count = fonts_->GetFontCount(CDW_KoltFontManager::kListAll);
  // Installed fonts first, in the system folder; then the digital fonts, each below the root.
  for (int pass = 0; pass < 2; ++pass) {
    for (int i = 0; i < count; ++i) {
      CDW_KoltFont* font = fonts_->GetFontAt(i, CDW_KoltFontManager::kListAll);
      if (!font) continue;
      // Each pass takes one group: a digital font is skipped in pass 0 and added in pass 1, an
      // installed one the other way round. A font of kind kKindNone is skipped in both.
      const bool digital = font->GetKind() == CDW_KoltFont::kKindDigital;
      // Installed fonts are the system's and the font files of the font folders.
      if (pass == 0 ? digital || font->GetKind() == CDW_KoltFont::kKindNone : !digital) continue;
      auto* entry = new CDW_KoltFileEntryFolderFont();
      entry->SetFont(font);
      if (digital) entry->SetPath(font->GetFilePath());
      (pass == 0 ? systemFonts_ : static_cast<CDW_KoltFileEntry*>(GetRoot()))->AddChild(entry, 0);
      // Only digital fonts with a design id get a catalogue row; installed fonts appear in the
      // tree alone.
      if (digital && GetFileCatalogue() && entry->GetDesignId() != 0) GetFileCatalogue()->AddEntry(entry, 0);
    }
  }
  return true;
}

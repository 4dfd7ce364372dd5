/*
 * Ties the shared library shell to the font catalogue. The manager is asked from the main window
 * at each call and not kept here, so without a main window GetManager answers null.
 */
#include "library/views/CDW_KoltMyLibraryViewUI_Fonts.h"

#include "library/managers/CDW_KoltMyLibraryManager_Fonts.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "text/CDW_KoltObjectGlyph.h"

CDW_KoltMyLibraryViewUI_Fonts::CDW_KoltMyLibraryViewUI_Fonts(CDW_KoltMyLibraryUI* libraryWindow,
                                                             CDW_KoltMyLibraryHost* mainWindow,
                                                             const CDW_String& viewName)
    : CDW_KoltMyLibraryViewUI(libraryWindow, mainWindow, viewName) {
  // Assigned in the body because the member belongs to the base class, whose default is the
  // designs kind.
  libraryKind_ = kLibraryFonts;
}

CDW_KoltMyLibraryViewUI_Fonts::~CDW_KoltMyLibraryViewUI_Fonts() = default;

CDW_KoltMyLibraryManager_Fonts* CDW_KoltMyLibraryViewUI_Fonts::GetFontManager() {
  return mainWindow_ ? mainWindow_->GetFontLibraryManager() : nullptr;
}

CDW_KoltMyLibraryManager* CDW_KoltMyLibraryViewUI_Fonts::GetManager() { return GetFontManager(); }

bool CDW_KoltMyLibraryViewUI_Fonts::OnMenuCommand(std::uint32_t code) { return RunAccountCommand(code); }

void CDW_KoltMyLibraryViewUI_Fonts::OpenObject(CDW_KoltObject* object) {
  // The cast gives null for a null object as well as for one that is no glyph, so both are
  // ignored.
  const auto* glyph = dynamic_cast<const CDW_KoltObjectGlyph*>(object);
  if (glyph && mainWindow_) mainWindow_->InsertGlyph(glyph);
}

bool CDW_KoltMyLibraryViewUI_Fonts::CollectStoreIds(std::vector<std::uint32_t>& ids) {
  CDW_KoltMyLibraryManager* manager = GetManager();
  // Without a manager the answer is false and ids stays as it came.
  return manager && manager->CollectStoreIds(ids);
}

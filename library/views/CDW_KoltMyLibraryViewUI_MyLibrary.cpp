/*
 * Ties the shared library shell to the design catalogue and brings designs chosen outside the
 * panes to the main window. Objects arrive owned and are passed on, while entries keep their
 * design and only a copy travels. The manager is fetched through the main window at each call, so
 * it is null without one.
 */
#include "library/views/CDW_KoltMyLibraryViewUI_MyLibrary.h"

#include "document/CDW_KoltObject.h"
#include "library/entries/CDW_KoltFileEntry.h"
#include "library/managers/CDW_KoltMyLibraryManager_MyLibrary.h"
#include "library/views/CDW_KoltMyLibraryHost.h"

CDW_KoltMyLibraryViewUI_MyLibrary::CDW_KoltMyLibraryViewUI_MyLibrary(CDW_KoltMyLibraryUI* libraryWindow,
                                                                     CDW_KoltMyLibraryHost* mainWindow,
                                                                     const CDW_String& viewName)
    : CDW_KoltMyLibraryViewUI(libraryWindow, mainWindow, viewName) {
  libraryKind_ = kLibraryDesigns;
}

CDW_KoltMyLibraryViewUI_MyLibrary::~CDW_KoltMyLibraryViewUI_MyLibrary() = default;

CDW_KoltMyLibraryManager_MyLibrary* CDW_KoltMyLibraryViewUI_MyLibrary::GetDesignManager() {
  return mainWindow_ ? mainWindow_->GetDesignLibraryManager() : nullptr;
}

CDW_KoltMyLibraryManager* CDW_KoltMyLibraryViewUI_MyLibrary::GetManager() { return GetDesignManager(); }

bool CDW_KoltMyLibraryViewUI_MyLibrary::OnMenuCommand(std::uint32_t code) {
  switch (code) {
    case kCommandImportShapes:
      ImportShapes();
      return true;
    case kCommandReload:
      // The command counts as handled even when Reload answers false; the result is dropped here.
      Reload();
      return true;
    default:
      return RunAccountCommand(code);
  }
}

void CDW_KoltMyLibraryViewUI_MyLibrary::OpenObject(CDW_KoltObject* object) {
  if (!object) return;
  // The caller has given the object up, so with no main window to take it over it must be deleted
  // here or it would leak.
  if (mainWindow_)
    mainWindow_->AddLibraryObject(object, CDW_KoltMyLibraryHost::kPlaceDesign);
  else
    delete object;
}

void CDW_KoltMyLibraryViewUI_MyLibrary::OpenEntry(CDW_KoltFileEntry* entry) {
  if (!entry || !mainWindow_) return;
  switch (entry->GetKind()) {
    case kKoltEntryVrun:
      // A document with changes is never replaced without the question.
      mainWindow_->OpenProjectAskingToSave(entry->GetPath());
      return;
    case kKoltEntrySvg:
    case kKoltEntryKolt: {
      // A null design ends the call with the page unchanged.
      CDW_KoltObject* design = entry->GetObject(mainWindow_->GetDigiKeyStore());
      if (!design) return;
      // The entry keeps its design; the page gets a copy.
      CDW_KoltObject* copy = design->CloneWithAttributes(true);
      // The placement follows the entry's kind: an SVG entry is placed with kPlaceSvg, a
      // kKoltEntryKolt one with kPlaceDesign, the same as in OpenObject. A failed copy places
      // nothing.
      if (copy)
        mainWindow_->AddLibraryObject(copy, entry->GetKind() == kKoltEntrySvg ? CDW_KoltMyLibraryHost::kPlaceSvg
                                                                               : CDW_KoltMyLibraryHost::kPlaceDesign);
      return;
    }
    default:
      return;
  }
}

bool CDW_KoltMyLibraryViewUI_MyLibrary::CollectStoreIds(std::vector<std::uint32_t>& ids) {
  CDW_KoltMyLibraryManager* manager = GetManager();
  return manager && manager->CollectStoreIds(ids);
}

bool CDW_KoltMyLibraryViewUI_MyLibrary::ReloadSiteFolder(int index) {
  (void)index;
  return false;
}

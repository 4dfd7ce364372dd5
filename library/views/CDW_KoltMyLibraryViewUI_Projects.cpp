/*
 * Ties the shared library shell to the project catalogue. The manager comes from the main window
 * at each call, menu commands go to the shell's shared account commands, and a chosen project
 * entry is opened by the main window.
 */
#include "library/views/CDW_KoltMyLibraryViewUI_Projects.h"

#include "library/entries/CDW_KoltFileEntry.h"
#include "library/managers/CDW_KoltMyLibraryManager_Projects.h"
#include "library/views/CDW_KoltMyLibraryHost.h"

CDW_KoltMyLibraryViewUI_Projects::CDW_KoltMyLibraryViewUI_Projects(CDW_KoltMyLibraryUI* libraryWindow,
                                                                   CDW_KoltMyLibraryHost* mainWindow,
                                                                   const CDW_String& viewName)
    : CDW_KoltMyLibraryViewUI(libraryWindow, mainWindow, viewName) {
  libraryKind_ = kLibraryDesigns;
}

CDW_KoltMyLibraryViewUI_Projects::~CDW_KoltMyLibraryViewUI_Projects() = default;

CDW_KoltMyLibraryManager_Projects* CDW_KoltMyLibraryViewUI_Projects::GetProjectManager() {
  return mainWindow_ ? mainWindow_->GetProjectLibraryManager() : nullptr;
}

CDW_KoltMyLibraryManager* CDW_KoltMyLibraryViewUI_Projects::GetManager() { return GetProjectManager(); }

bool CDW_KoltMyLibraryViewUI_Projects::OnMenuCommand(std::uint32_t code) { return RunAccountCommand(code); }

void CDW_KoltMyLibraryViewUI_Projects::OpenEntry(CDW_KoltFileEntry* entry) {
  // The null tests must stay ahead of GetKind and the main window call. Entries of another kind,
  // such as an SVG, are silently ignored.
  if (entry && mainWindow_ && entry->GetKind() == kKoltEntryVrun) mainWindow_->OpenProjectAskingToSave(entry->GetPath());
}

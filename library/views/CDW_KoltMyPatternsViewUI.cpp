/*
 * Connects the two pattern views to the chooser, the pattern manager and the images folder. A
 * chosen entry goes to the chooser's SelectPattern, and a new loose picture first has to be
 * accepted by the images folder. The Images shell adds, finds and drops entries in that folder,
 * while the My Patterns shell looks fills up in the manager's catalogue and tree. The manager is
 * fetched through the chooser at each use, but the images folder is read once, at construction.
 */
#include "library/views/CDW_KoltMyPatternsViewUI.h"

#include "document/TDW_PatternFill.h"
#include "framework/Alerts.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/entries/CDW_KoltFileEntryPattern.h"
#include "library/managers/CDW_KoltMyLibraryManager_Patterns.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyPatternsDialog.h"

CDW_KoltMyPatternsViewUI::CDW_KoltMyPatternsViewUI(CDW_KoltMyPatternsDialog* chooser,
                                                   CDW_KoltMyLibraryHost* mainWindow, const CDW_String& viewName)
    : CDW_KoltMyLibraryViewUI(chooser, mainWindow, viewName), chooser_(chooser) {}

CDW_KoltMyPatternsViewUI::~CDW_KoltMyPatternsViewUI() = default;

void CDW_KoltMyPatternsViewUI::ChooseEntry(CDW_KoltFileEntry* entry) {
  if (entry && chooser_) chooser_->SelectPattern(entry);
}

CDW_KoltMyLibraryManager_Patterns* CDW_KoltMyPatternsViewUI::GetPatternManager() {
  return chooser_ ? chooser_->GetPatternManager() : nullptr;
}

CDW_KoltMyLibraryManager* CDW_KoltMyPatternsViewUI::GetManager() { return GetPatternManager(); }

void CDW_KoltMyPatternsViewUI::ShowButtonMenu(const Point& where) {
  if (buttonMenu_) PopUpButtonMenu(where);
}

// The login command counts as handled even without a main window, so it is not offered further.
// Only the logout branch reloads the views here.
bool CDW_KoltMyPatternsViewUI::OnMenuCommand(std::uint32_t code) {
  if (code != FourCC("mLgI")) return false;
  CDW_KoltMyLibraryHost* host = GetWorkspace();
  if (!host) return true;
  if (host->IsLoggedIn()) {
    host->Logout();
    if (chooser_) chooser_->ReloadViews();
  } else {
    host->ShowLogin(GetWindow());
  }
  return true;
}

// Images shell.

CDW_KoltMyPatternsViewUI_Image::CDW_KoltMyPatternsViewUI_Image(CDW_KoltMyPatternsDialog* chooser,
                                                               CDW_KoltMyLibraryHost* mainWindow,
                                                               const CDW_String& viewName)
    : CDW_KoltMyPatternsViewUI(chooser, mainWindow, viewName) {
  libraryKind_ = kViewImages;
  // May be null; AddEntry and DropLooseEntry then refuse and FindImageEntry finds nothing.
  images_ = chooser ? chooser->GetImagesFolder() : nullptr;
}

CDW_KoltMyPatternsViewUI_Image::~CDW_KoltMyPatternsViewUI_Image() = default;

bool CDW_KoltMyPatternsViewUI_Image::AddEntry(CDW_KoltFileEntry* entry) {
  if (!entry || !images_) return false;
  // The folder must accept the entry before the chooser sees it, because callers delete a refused
  // entry. On success the folder holds it, and callers keep only a borrowed pointer.
  if (!images_->AddChild(entry, 0)) return false;
  if (chooser_) chooser_->SelectPattern(entry);
  ShowImages();
  return true;
}

CDW_KoltFileEntry* CDW_KoltMyPatternsViewUI_Image::FindImageEntry(const CDW_FilePath& path) {
  if (!images_) return nullptr;
  for (CDW_KoltFileEntry* file : images_->GetFiles())
    if (file->GetPath().IsSame(path)) return file;
  return nullptr;
}

// The returned entry is held by the images folder, so the caller must not delete it;
// DropLooseEntry is the way to remove it.
CDW_KoltFileEntry* CDW_KoltMyPatternsViewUI_Image::CreatePatternEntry(const CDW_FilePath& path) {
  auto* entry = new CDW_KoltFileEntryPattern();
  if (!entry->SetFromPath(path, 0)) {
    delete entry;
    ErrorAlertById(GetWindow(), kAlertTitleBadPicture, kAlertBadPicture);
    return nullptr;
  }
  if (!AddEntry(entry)) {
    delete entry;
    return nullptr;
  }
  return entry;
}

bool CDW_KoltMyPatternsViewUI_Image::DropLooseEntry(CDW_KoltFileEntry* entry) {
  // Only a direct child of the images folder may pass, since the entry is deleted below; a library
  // entry has another parent and is refused.
  if (!entry || !images_ || entry->GetParent() != images_) return false;
  // Nothing may still show the entry when it goes; the picture itself stays where it is.
  ForgetShownFolder();
  // The catalogue needs the entry while it still exists, and the folder must let go of it before
  // the delete, or its list would hold a dangling pointer. The grid is filled again only after
  // that.
  catalogue_.DeleteEntry(entry);
  images_->RemoveChild(entry, 0);
  delete entry;
  ShowImages();
  return true;
}

bool CDW_KoltMyPatternsViewUI_Image::UpdateCatalogEntry(CDW_KoltFileEntry* entry) {
  return entry && catalogue_.IsOpen() && catalogue_.UpdateEntry(entry);
}

// My Patterns shell.

CDW_KoltMyPatternsViewUI_MyLibrary::CDW_KoltMyPatternsViewUI_MyLibrary(CDW_KoltMyPatternsDialog* chooser,
                                                                       CDW_KoltMyLibraryHost* mainWindow,
                                                                       const CDW_String& viewName)
    : CDW_KoltMyPatternsViewUI(chooser, mainWindow, viewName) {
  libraryKind_ = kViewMyPatterns;
}

CDW_KoltMyPatternsViewUI_MyLibrary::~CDW_KoltMyPatternsViewUI_MyLibrary() = default;

CDW_KoltFileEntry* CDW_KoltMyPatternsViewUI_MyLibrary::FindCatalogEntry(const TDW_PatternFill& fill) {
  CDW_KoltMyLibraryManager_Patterns* manager = GetPatternManager();
  TDW_KoltFilesCatalogue* catalogue = manager ? manager->GetFileCatalogue() : nullptr;
  const CDW_FilePath& path = fill.GetSourcePath();
  // An empty path is turned away before the catalogue is queried, and the root is checked here
  // because the final lookup goes through it.
  if (!catalogue || !manager->GetRoot() || path.GetPosixText().empty()) return nullptr;
  std::vector<TDW_KoltCatalogueRow> rows;
  // A catalogue row alone is not enough: the result is still null if the tree has no entry at that
  // path.
  if (!catalogue->FindRowsByPath(path, rows) || rows.empty()) return nullptr;
  // The row names a file the tree holds; nothing is made for it here.
  return manager->GetRoot()->FindEntryByPath(path);
}

// False without a manager or a catalogue, in which case ids is left as it was.
bool CDW_KoltMyPatternsViewUI_MyLibrary::CollectStoreIds(std::vector<std::uint32_t>& ids) {
  CDW_KoltMyLibraryManager_Patterns* manager = GetPatternManager();
  TDW_KoltFilesCatalogue* catalogue = manager ? manager->GetFileCatalogue() : nullptr;
  // Type filter 4: pattern files only.
  return catalogue && catalogue->CollectStoreIds(ids, 4);
}

/*
 * Carries out the file commands of a library view on one entry. ShowContextMenu prepares the menu
 * for the entry, pops it up and passes the choice to RunFileCommand, which calls the matching
 * virtual method. Rename and move finish by setting the same folder again, so a derived view that
 * overrides SetFolder can rebuild what it shows. folder_ is the shared state: GetEntryAt looks
 * indexes up in it, and the choice of menu depends on its type.
 */
#include "library/ui/CDW_KoltControlMyLibraryThumbView.h"

#include "base/CDW_FilePath.h"
#include "framework/Alerts.h"
#include "framework/CDW_FileDialog.h"
#include "framework/InterfaceBundle.h"
#include "library/entries/CDW_KoltFileEntry.h"
#include "library/entries/CDW_KoltFileEntryDigi.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/entries/CDW_KoltSvgFolderDialogs.h"
#include "library/managers/CDW_KoltMyLibraryManager.h"
#include "library/ui/CDW_KoltControlLibraryTree.h"
#include "library/ui/CDW_KoltMyLibraryTagsDialog.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyLibraryViewUI.h"
#include "online/CDW_KoltDigiFile.h"
#include "windowing/CarbonEvents.h"

CDW_KoltControlMyLibraryThumbView::~CDW_KoltControlMyLibraryThumbView() = default;

bool CDW_KoltControlMyLibraryThumbView::MakeTemporaryFolder(const char* name, CDW_FilePath& folder) {
  CDW_FilePath working;
  // The working folder has to exist before the named one can be made inside it. A folder that is
  // already there is used as it is, contents included.
  if (!working.SetToTemporaryItem("", true) || !(working.IsFolder() || working.CreateFolder())) return false;
  return folder.SetToFolderItem(name, working) && (folder.IsFolder() || folder.CreateFolder());
}

bool CDW_KoltControlMyLibraryThumbView::Init() {
  // Both menus are loaded before the results are combined, so a missing one does not keep the
  // other from loading.
  const bool plain = fileMenu_.LoadFromNib(GetMainNibRef(), "IDR_CMENU_SVG_THUMB");
  const bool favorites = favoritesMenu_.LoadFromNib(GetMainNibRef(), "IDR_CMENU_SVG_THUMB_FAVORITES");
  fileMenu_.RemoveItem(kCommandEditTags, false);
  fileMenu_.RemoveItem(kCommandRename, false);
  return plain && favorites;
}

bool CDW_KoltControlMyLibraryThumbView::SetFolder(CDW_KoltFileEntryFolder* folder) {
  folder_ = folder;
  return true;
}

CDW_KoltFileEntry* CDW_KoltControlMyLibraryThumbView::GetEntryAt(int index) {
  if (!folder_ || index < 0) return nullptr;
  const auto& files = folder_->GetFiles();
  return std::size_t(index) < files.size() ? files[std::size_t(index)] : nullptr;
}

CDW_Menu& CDW_KoltControlMyLibraryThumbView::PrepareContextMenu(CDW_KoltFileEntry* entry) {
  CDW_Menu& menu = folder_ && folder_->GetFolderType() == kKoltFolderFavorites ? favoritesMenu_ : fileMenu_;
  // The menu object is reused for different entries, so both states are set on each call, and a
  // null entry turns both items off.
  menu.EnableItem(kCommandHelp, false, entry && entry->HasHelp());
  // Files of the product library stay.
  menu.EnableItem(kCommandDelete, false, entry && !entry->IsBuiltIn());
  return menu;
}

std::int32_t CDW_KoltControlMyLibraryThumbView::ShowContextMenu(CDW_KoltFileEntry* entry) {
  CDW_Menu& menu = PrepareContextMenu(entry);
  Point mouse;
  GetGlobalMouse(&mouse);
  const std::int32_t command = menu.PopUp(mouse.h, mouse.v);
  // -1 is tested while the value is still signed; converted to unsigned it would pass as a command
  // code.
  if (command != -1) RunFileCommand(std::uint32_t(command), entry);
  return command;
}

bool CDW_KoltControlMyLibraryThumbView::RunFileCommand(std::uint32_t command, CDW_KoltFileEntry* entry) {
  switch (command) {
    case kCommandDelete:
      // The result of the command is dropped: true says that the code was known, not that the file
      // was deleted.
      DeleteFile(entry);
      return true;
    case kCommandEditTags:
      EditTags(entry);
      return true;
    case kCommandAddFavorite:
      AddToFavorites(entry);
      return true;
    case kCommandRemoveFavorite:
      RemoveFromFavorites(entry);
      return true;
    case kCommandHelp:
      ShowHelp(entry);
      return true;
    case kCommandMove:
      MoveFile(entry);
      return true;
    case kCommandRename:
      RenameFile(entry);
      return true;
    case kCommandReveal:
      RevealFile(entry);
      return true;
    default:
      return false;
  }
}

bool CDW_KoltControlMyLibraryThumbView::RenameFile(CDW_KoltFileEntry* entry) {
  if (!entry) return false;
  CDW_KoltSvgRenameFileDialog dialog(entry);
  if (dialog.DoModal(GetMainNibRef(), kKoltSvgRenameFileWindow, nullptr, kKoltSvgRenameFileDialogId) !=
      kDialogResultOk)
    return false;
  // Setting the same folder again goes to the derived view, where the list fills its rows anew
  // with the changed name.
  SetFolder(folder_);
  return true;
}

bool CDW_KoltControlMyLibraryThumbView::DeleteFile(CDW_KoltFileEntry* entry) {
  // Tested again here because a caller can arrive without the menu, which disables the item for
  // built-in files.
  if (!entry || entry->IsBuiltIn()) return false;
  // path is a copy, and a failed move to the Trash returns before any list has changed.
  CDW_FilePath path = entry->GetPath();
  if (!path.MoveToTrash()) {
    ErrorAlertById(nullptr, kAlertTitleFileError, kAlertTrashFailed, int(GetLastFileError()));
    return false;
  }
  // The file is gone: favourites, search results, selections and drags drop the entry.
  entry->LeaveBorrowingLists();
  // Without an owner view there is no manager or tree to update, yet the file is gone, so the
  // answer is still true.
  if (!ownerView_) return true;
  // Keep uses of entry above this call; nothing below reads it again.
  if (CDW_KoltMyLibraryManager* manager = ownerView_->GetManager()) manager->RemoveFile(entry);
  if (CDW_KoltMyLibraryTreeView* tree = ownerView_->GetTreeView()) {
    // The reload rebuilds the tree and with it the folder shown here, which must not be drawn.
    SetFolder(nullptr);
    tree->ReloadTree();
  }
  return true;
}

bool CDW_KoltControlMyLibraryThumbView::RevealFile(CDW_KoltFileEntry* entry) {
  if (!entry) return false;
  // The desktop's file manager opens the folder that holds the file; the path is handed over as
  // one argument, never through a shell.
  CDW_FilePath folder;
  if (!entry->GetPath().GetParentFolder(folder)) return false;
  return folder.OpenInFinder();
}

bool CDW_KoltControlMyLibraryThumbView::MoveFile(CDW_KoltFileEntry* entry) {
  if (!entry || !entry->CanMove()) return false;
  TDW_FileDialogSettings settings;
  settings.flags = kFileDialogMessage;
  settings.message = CDW_String(kChooseFolderMessage);
  if (ownerView_ && ownerView_->GetLibraryPath().IsFolder()) {
    settings.flags |= kFileDialogStartFolder;
    settings.startFolder = ownerView_->GetLibraryPath();
  }
  TDW_FileDialogResult result;
  if (!CDW_FileDialog::InitChooseFolder().Run(settings, result, nullptr) || !result.hasPaths ||
      !result.first.IsFolder())
    return false;
  CDW_FilePath path = entry->GetPath();
  if (!path.MoveTo(result.first, false)) {
    ErrorAlertById(nullptr, kAlertTitleFileError, kAlertMoveFailed);
    return false;
  }
  // The entry takes the path over only after the move has worked; on a cancel or a failure it
  // still names the old place.
  entry->SetFromPath(path, 1);
  SetFolder(folder_);
  return true;
}

bool CDW_KoltControlMyLibraryThumbView::AddToFavorites(CDW_KoltFileEntry* entry) {
  return ownerView_ && entry && ownerView_->AddFavorite(entry, true);
}

bool CDW_KoltControlMyLibraryThumbView::RemoveFromFavorites(CDW_KoltFileEntry* entry) {
  return ownerView_ && entry && ownerView_->RemoveFavorite(entry);
}

bool CDW_KoltControlMyLibraryThumbView::EditTags(CDW_KoltFileEntry* entry) {
  CDW_KoltMyLibraryTagsDialog dialog(ownerView_, entry);
  return dialog.DoModal(GetMainNibRef(), CDW_KoltMyLibraryTagsDialog::kWindowName, nullptr,
                        CDW_KoltMyLibraryTagsDialog::kDialogId) == kDialogResultOk;
}

bool CDW_KoltControlMyLibraryThumbView::ShowHelp(CDW_KoltFileEntry* entry) {
  if (!entry || (entry->GetKind() != kKoltEntryVrun && entry->GetKind() != kKoltEntryKolt)) return false;
  CDW_FilePath folder;
  // The instructions are unpacked to disk first, since the host is given a page file to show;
  // index.html is the page it opens.
  if (!MakeTemporaryFolder("Instructions", folder) || !entry->ExtractHelp(folder)) return false;
  CDW_FilePath page;
  page.SetToFolderItem("index.html", folder);
  CDW_KoltMyLibraryHost* mainWindow = ownerView_ ? ownerView_->GetWorkspace() : nullptr;
  return mainWindow && mainWindow->ShowHelpPage(page);
}

CDW_KoltObject* CDW_KoltControlMyLibraryThumbView::GetBundlePartObject(int bundleIndex, int partIndex,
                                                                       bool load) {
  CDW_KoltFileEntry* entry = GetEntryAt(bundleIndex);
  if (!entry || entry->GetKind() != kKoltEntryKolt || partIndex < 0) return nullptr;
  auto* design = dynamic_cast<CDW_KoltFileEntryKolt*>(entry);
  if (!design || !design->DetachDigiFile(false)) return nullptr;
  auto* part = dynamic_cast<CDW_KoltFileEntryKoltBundlePart*>(design);
  // An entry that is itself a bundle part brings its own offset; any other design is read with
  // offset 0.
  const std::uint32_t offset = part ? part->GetPartOffset() : 0;
  CDW_KoltMyLibraryHost* mainWindow = ownerView_ ? ownerView_->GetWorkspace() : nullptr;
  // Without a main window the read still goes ahead, with a null context.
  const TDW_DigiKeyStore* context = mainWindow ? mainWindow->GetDigiKeyStore() : nullptr;
  return CDW_KoltDigiFile::ReadExtraDesign(design->GetPath(), partIndex, offset, context, load);
}

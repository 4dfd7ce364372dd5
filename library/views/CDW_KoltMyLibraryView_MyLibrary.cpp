/*
 * Runs the design tree and the thumbnail pane beside it on top of the design library manager.
 * FillTree gives the manager's root folders their items, and rootItems_ keeps one slot per root so
 * that later refreshes and removals can find the item again. Choosing a folder ends in ShowFolder,
 * which has the manager list the files anew and then shows them. Operations that drop folders
 * follow a fixed order: let go of the shown folder, remove the tree items, change the manager's
 * folders, add the items again.
 */
#include "library/views/CDW_KoltMyLibraryView_MyLibrary.h"

#include <string>
#include <vector>

#include "framework/InterfaceBundle.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"
#include "library/managers/CDW_KoltMyLibraryManager_MyLibrary.h"
#include "library/views/CDW_KoltImportShapesDialog.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyLibraryThumbView_MyLibrary.h"
#include "library/views/CDW_KoltMyLibraryTreeView_MyLibrary.h"
#include "windowing/Drag.h"

namespace {

// The outline that follows the pointer during the corner drag.
constexpr int kDesignViewDragWidth = 200;
constexpr int kDesignViewDragHeight = 100;

// Runs a drag with no data behind it, showing just a one-pixel frame. NewDrag's reference belongs
// to this function, which disposes of it after TrackDrag has returned at the end of the drag.
void DesignViewCornerDrag() {
  DragRef drag = nullptr;
  if (NewDrag(&drag) != noErr || !drag) return;
  // Four bytes a pixel, all zero at first, so the inside of the frame stays transparent. The loop
  // sets the fourth byte of the edge pixels alone: for x 199, y 99 that is (99 * 200 + 199) * 4 +
  // 3 = 79999, the last of the 80000 bytes.
  std::vector<unsigned char> outline(std::size_t(kDesignViewDragWidth) * kDesignViewDragHeight * 4, 0);
  for (int y = 0; y < kDesignViewDragHeight; ++y)
    for (int x = 0; x < kDesignViewDragWidth; ++x)
      if (x == 0 || y == 0 || x == kDesignViewDragWidth - 1 || y == kDesignViewDragHeight - 1)
        outline[(std::size_t(y) * kDesignViewDragWidth + std::size_t(x)) * 4 + 3] = 255;
  SetDragImagePixels(drag, outline.data(), kDesignViewDragWidth, kDesignViewDragHeight, Point{});
  // The drag carries nothing; wherever it ends, nothing is dropped.
  TrackDrag(drag, nullptr);
  DisposeDrag(drag);
}

}  // namespace

CDW_KoltMyLibraryView_MyLibrary::CDW_KoltMyLibraryView_MyLibrary(CDW_KoltMyLibraryUI* libraryWindow,
                                                                 CDW_KoltMyLibraryHost* mainWindow,
                                                                 const CDW_String& viewName)
    : CDW_KoltMyLibraryViewUI_MyLibrary(libraryWindow, mainWindow, viewName),
      treePane_(std::make_unique<CDW_KoltMyLibraryTreeView_MyLibrary>(this)),
      thumbPane_(std::make_unique<CDW_KoltMyLibraryThumbView_MyLibrary>(this)) {
  selection_ = std::make_unique<CDW_KoltFileEntrySelection>();
}

CDW_KoltMyLibraryView_MyLibrary::~CDW_KoltMyLibraryView_MyLibrary() { ReleasePanes(); }

CDW_KoltMyLibraryTreeView* CDW_KoltMyLibraryView_MyLibrary::GetTreeView() { return treePane_.get(); }
CDW_KoltMyLibraryThumbView* CDW_KoltMyLibraryView_MyLibrary::GetThumbView() { return thumbPane_.get(); }

bool CDW_KoltMyLibraryView_MyLibrary::OnInitDialog() {
  LoadButtonMenu(kButtonMenuName);
  CreatePanes({kTreeWindow, kTreeViewId, kThumbWindow, kThumbViewId, kTreeWidth, nullptr}, treePane_.get(),
              thumbPane_.get());
  // The panes must exist by now, because the items go into the tree pane.
  FillTree();
  RecordWindowBounds();
  EnableDragHandlers();
  // The view opens on the basic shapes folder. The change handler is called by hand here, and only
  // when the tree could select the entry; without a manager or such a folder nothing is
  // preselected.
  if (CDW_KoltMyLibraryManager_MyLibrary* manager = GetDesignManager())
    if (CDW_KoltFileEntry* start = manager->GetBasicShapes())
      if (treePane_->GetTree()->SelectEntry(start)) treePane_->OnSelectionChanged(start);
  SizeToView();
  return true;
}

// The slot travels with the folder, so the item is later reached through the same RootItem value.
DW_TVITEM* CDW_KoltMyLibraryView_MyLibrary::AddRootItem(RootItem which, CDW_KoltFileEntry* folder) {
  return AddRootFolderItem(rootItems_[which], folder);
}

// The two site folders are added last although their enum values come before the downloads:
// RootItem is a slot number, not a position in the tree. The test folder gets no item here;
// LoadTestFolder handles it.
void CDW_KoltMyLibraryView_MyLibrary::FillTree() {
  CDW_KoltMyLibraryManager_MyLibrary* manager = GetDesignManager();
  if (!manager) return;
  AddRootItem(kItemFavorites, manager->GetFavoritesFolder());
  AddRootItem(kItemProductLibrary, manager->GetProductLibraryFolder());
  AddRootItem(kItemMyLibrary, manager->GetMyLibraryFolder());
  AddRootItem(kItemDownloads, manager->GetDownloadsFolder());
  AddRootItem(kItemRecentDownloads, manager->GetRecentDownloadsFolder());
  for (int site = 0; site < 2; ++site) {
    CDW_KoltFileEntry* folder = manager->GetSiteFolder(site);
    // A design-site folder without sub-folders gets no item.
    if (folder && !folder->GetFolders().empty()) AddRootItem(site == 0 ? kItemSiteA : kItemSiteB, folder);
  }
}

void CDW_KoltMyLibraryView_MyLibrary::RefreshItemText(RootItem which) { RefreshFolderItemText(rootItems_[which]); }

bool CDW_KoltMyLibraryView_MyLibrary::OnMouseDown(int x, int y, std::uint32_t) {
  // Both coordinates must be below 20: a press at 19, 19 starts the drag, one at 20, 5 is left
  // unhandled.
  if (!StartsCornerDrag(x, y)) return false;
  DesignViewCornerDrag();
  return true;
}

void CDW_KoltMyLibraryView_MyLibrary::ImportShapes() {
  CDW_KoltImportShapesDialog dialog(mainWindow_);
  dialog.DoModal(GetMainNibRef(), CDW_KoltImportShapesDialog::kWindowName, GetWindow(),
                 CDW_KoltImportShapesDialog::kDialogId);
}

void CDW_KoltMyLibraryView_MyLibrary::ShowFolder(CDW_KoltFileEntry* folder) {
  CDW_KoltMyLibraryManager_MyLibrary* manager = GetDesignManager();
  // The old folder is left before anything is loaded, and the helper is told which folder comes
  // next. With null the work ends there, leaving no folder shown.
  LeaveShownFolder(folder);
  if (!folder) return;
  if (manager) {
    // An entry that is not a folder gets -1 in place of a folder type.
    switch (folder->IsFolder() ? folder->GetFolderType() : -1) {
      case kKoltFolderRecentDownloads:
        manager->LoadRecentDownloads();
        break;
      case kKoltFolderFavorites:
        manager->LoadFavorites();
        break;
      case kKoltFolderKoltBundle:
      case kKoltFolderSearchResults:
      case kKoltFolderKoltBundleCanvas:
        // Their files are the folder itself, or borrowed: nothing to list from disk.
        break;
      default:
        // The old file entries are cleared before the disk is read, so a pointer to one of this
        // folder's files must not be kept across ShowFolder. Keep the path and look the entry up
        // again.
        folder->ClearChildren(kKoltClearFiles);
        manager->LoadFolderFiles(folder->GetPath(), folder, nullptr, nullptr);
        break;
    }
  }
  // The files were listed again: the folder's label counts what was found.
  ShowListedFolder(folder);
}

bool CDW_KoltMyLibraryView_MyLibrary::AddFavorite(CDW_KoltFileEntry* entry, bool refresh) {
  CDW_KoltMyLibraryManager_MyLibrary* manager = GetDesignManager();
  // Without a manager the favorites folder is null. The callback uses the manager unchecked and
  // counts on AddFavoriteWith not to run it in that case.
  return AddFavoriteWith(entry, manager ? manager->GetFavoritesFolder() : nullptr, rootItems_[kItemFavorites], refresh,
                         [&] { return manager->AddFavorite(entry); });
}

bool CDW_KoltMyLibraryView_MyLibrary::RemoveFavorite(CDW_KoltFileEntry* entry) {
  CDW_KoltMyLibraryManager_MyLibrary* manager = GetDesignManager();
  return RemoveFavoriteWith(entry, manager ? manager->GetFavoritesFolder() : nullptr, rootItems_[kItemFavorites],
                            [&] { return manager->RemoveFavorite(entry); });
}

bool CDW_KoltMyLibraryView_MyLibrary::AddDownloadedFile(const CDW_FilePath& path, std::uint32_t) {
  CDW_KoltMyLibraryManager_MyLibrary* manager = GetDesignManager();
  if (!manager) return false;
  CDW_FilePath movedTo;
  CDW_KoltFileEntry* entry = manager->CreateFileEntry(path, 0, &movedTo);
  if (!entry) return false;
  // An empty movedTo means the file stayed where it was downloaded, so path still holds. Otherwise
  // the parent folder is taken from the new place, and the entry is filed there.
  const CDW_FilePath& stored = movedTo.GetPosixText().empty() ? path : movedTo;
  CDW_FilePath folderPath;
  stored.GetParentFolder(folderPath);
  CDW_KoltFileEntry* folder = nullptr;
  // A download that replaced a design stays in that design's folder.
  if (!movedTo.GetPosixText().empty() && manager->GetRoot()) folder = manager->GetRoot()->FindFolderByPath(folderPath);
  // Reached when the file was not moved, or when its new folder is not in the tree. The folders on
  // the path are then made below the downloads folder.
  if (!folder)
    folder = MakeFolderPath(folderPath, dynamic_cast<CDW_KoltFileEntryFolder*>(manager->GetDownloadsFolder()));
  if (!folder || !folder->AddChild(entry, 0)) {
    // The entry still belongs to this function until AddChild succeeds; from then on the folder
    // has it and it must not be deleted here.
    delete entry;
    return false;
  }
  RefreshItemText(kItemDownloads);
  if (CDW_KoltFileEntry* recent = manager->GetRecentDownloadsFolder())
    if (!entry->IsBorrowedBy(recent)) manager->AddRecentDownload(entry);
  RefreshItemText(kItemRecentDownloads);
  thumbPane_->RefreshFolder();
  return true;
}

bool CDW_KoltMyLibraryView_MyLibrary::LoadTestFolder() {
  CDW_KoltMyLibraryManager_MyLibrary* manager = GetDesignManager();
  if (!manager) return false;
  // The callback asks for the test folder again after building it, as the pointer passed in
  // beforehand may be out of date by then.
  return ReplaceTestFolder(rootItems_[kItemTest], manager->GetTestFolder(), [manager] {
    manager->BuildTestFolder();
    return manager->GetTestFolder();
  });
}

bool CDW_KoltMyLibraryView_MyLibrary::Unload() {
  UnloadFolders(rootItems_);
  return true;
}

bool CDW_KoltMyLibraryView_MyLibrary::ReloadDownloads() {
  CDW_KoltMyLibraryManager_MyLibrary* manager = GetDesignManager();
  if (!manager) return false;
  ForgetShownFolder();
  // No item may keep pointing at a dropped folder.
  for (RootItem which : {kItemDownloads, kItemRecentDownloads}) {
    DW_TVITEM*& item = rootItems_[which];
    // The folder is read from the item itself; an empty slot passes null for both.
    RemoveRootFolderItem(item, item ? treePane_->GetTree()->GetItemEntry(item) : nullptr);
  }
  // The folders can go now that neither the panes nor the tree items refer to them. Only the two
  // download parts are built again, the other roots keep their folders and items.
  manager->DropDownloadFolders();
  manager->BuildTree(CDW_KoltMyLibraryManager_MyLibrary::kBuildDownloadFiles |
                     CDW_KoltMyLibraryManager_MyLibrary::kBuildRecentDownloads);
  AddRootItem(kItemDownloads, manager->GetDownloadsFolder());
  AddRootItem(kItemRecentDownloads, manager->GetRecentDownloadsFolder());
  return true;
}

// Unload must come first, while the folders that the items point at still exist; the manager then
// replaces them and FillTree starts from the new ones.
bool CDW_KoltMyLibraryView_MyLibrary::Reload() {
  Unload();
  if (CDW_KoltMyLibraryManager_MyLibrary* manager = GetDesignManager()) manager->Reload();
  FillTree();
  return true;
}

bool CDW_KoltMyLibraryView_MyLibrary::ImportFile(const CDW_FilePath& path, CDW_KoltFileEntryFolder* folder) {
  return CopyFileIntoFolder(path, folder);
}

// Renews the tree item alone and does not make the manager read the site again. Index 0 is site A
// and 1 is site B; another index returns false. The result is true even when the folder has no
// sub-folders and so ends up without an item.
bool CDW_KoltMyLibraryView_MyLibrary::ReloadSiteFolder(int index) {
  CDW_KoltMyLibraryManager_MyLibrary* manager = GetDesignManager();
  if (!manager || (index != 0 && index != 1)) return false;
  const RootItem which = index == 0 ? kItemSiteA : kItemSiteB;
  ForgetShownFolder();
  CDW_KoltFileEntry* folder = manager->GetSiteFolder(index);
  RemoveRootFolderItem(rootItems_[which], folder);
  if (folder && !folder->GetFolders().empty()) AddRootItem(which, folder);
  return true;
}

/*
 * Connects the project library manager's four root folders to the tree and thumbnail panes.
 * rootItems_ holds the item of each root, indexed by RootItem, and the label refreshes go through
 * it. ShowFolder is the central step: it lists a folder's projects again and shows them, and
 * Refresh reuses it after a save. Favorites and Recent Downloads borrow entries that other folders
 * hold, and each has a catalogue that is changed together with the borrowed child.
 */
#include "library/views/CDW_KoltMyLibraryView_Projects.h"

#include <string>

#include "framework/InterfaceBundle.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"
#include "library/managers/CDW_KoltMyLibraryManager_Projects.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyLibraryThumbView_MyLibrary.h"
#include "library/views/CDW_KoltMyLibraryTreeView_MyLibrary.h"

CDW_KoltMyLibraryView_Projects::CDW_KoltMyLibraryView_Projects(CDW_KoltMyLibraryUI* libraryWindow,
                                                               CDW_KoltMyLibraryHost* mainWindow,
                                                               const CDW_String& viewName)
    : CDW_KoltMyLibraryViewUI_Projects(libraryWindow, mainWindow, viewName),
      treePane_(std::make_unique<CDW_KoltMyLibraryTreeView_Projects>(this)),
      thumbPane_(std::make_unique<CDW_KoltMyLibraryThumbView_Projects>(this)),
      catalogue_("Projects") {
  // Set in the body because libraryKind_ is an inherited member, which this class's initializer
  // list cannot name.
  libraryKind_ = kLibraryProjects;
  selection_ = std::make_unique<CDW_KoltFileEntrySelection>();
}

CDW_KoltMyLibraryView_Projects::~CDW_KoltMyLibraryView_Projects() { ReleasePanes(); }

CDW_KoltMyLibraryTreeView* CDW_KoltMyLibraryView_Projects::GetTreeView() { return treePane_.get(); }
CDW_KoltMyLibraryThumbView* CDW_KoltMyLibraryView_Projects::GetThumbView() { return thumbPane_.get(); }

bool CDW_KoltMyLibraryView_Projects::OnInitDialog() {
  LoadButtonMenu(kButtonMenuName);
  CreatePanes({kTreeWindow, kTreeViewId, kThumbWindow, kThumbViewId, kTreeWidth, kSplitterClassId}, treePane_.get(),
              thumbPane_.get());
  FillTree();
  RecordWindowBounds();
  SizeToView();
  return true;
}

void CDW_KoltMyLibraryView_Projects::FillTree() {
  CDW_KoltMyLibraryManager_Projects* manager = GetProjectManager();
  if (!manager) return;
  // The order must match RootItem, since the loop uses one number for both arrays: which 2 is
  // kItemDownloads and picks GetDownloadsFolder(). A new root needs its place in both.
  CDW_KoltFileEntry* folders[kRootItemCount] = {manager->GetFavoritesFolder(), manager->GetMyProjectsFolder(),
                                                manager->GetDownloadsFolder(), manager->GetRecentDownloadsFolder()};
  for (int which = 0; which < kRootItemCount; ++which) AddRootFolderItem(rootItems_[which], folders[which]);
}

void CDW_KoltMyLibraryView_Projects::RefreshItemText(RootItem which) { RefreshFolderItemText(rootItems_[which]); }

bool CDW_KoltMyLibraryView_Projects::OnMouseDown(int, int, std::uint32_t) { return false; }

void CDW_KoltMyLibraryView_Projects::ShowFolder(CDW_KoltFileEntry* folder) {
  CDW_KoltMyLibraryManager_Projects* manager = GetProjectManager();
  // The shown folder is left before the manager reloads files. A null folder stops here and leaves
  // the view without one.
  LeaveShownFolder(folder);
  if (!folder) return;
  if (manager) {
    switch (folder->IsFolder() ? folder->GetFolderType() : -1) {
      case kKoltFolderRecentDownloads:
        manager->LoadRecentDownloads();
        break;
      case kKoltFolderFavorites:
        manager->LoadFavorites();
        break;
      case kKoltFolderSearchResults:
        break;
      default:
        // Clearing comes before loading, so entry pointers into this folder's files do not outlast
        // the call.
        folder->ClearChildren(kKoltClearFiles);
        manager->LoadFolder(folder->GetPath(), folder);
        break;
    }
  }
  // The files were listed again: the folder's label counts what was found.
  ShowListedFolder(folder);
}

bool CDW_KoltMyLibraryView_Projects::AddFavorite(CDW_KoltFileEntry* entry, bool refresh) {
  CDW_KoltMyLibraryManager_Projects* manager = GetProjectManager();
  CDW_KoltFileEntry* favorites = manager ? manager->GetFavoritesFolder() : nullptr;
  return AddFavoriteWith(entry, favorites, rootItems_[kItemFavorites], refresh, [&] {
    // Only projects are favourites; the catalogue row comes first.
    if (entry->IsFolder() || !manager->GetFavoritesCatalogue().AddEntry(entry)) return false;
    favorites->AddChild(entry, kKoltChildBorrowed);
    return true;
  });
}

bool CDW_KoltMyLibraryView_Projects::RemoveFavorite(CDW_KoltFileEntry* entry) {
  CDW_KoltMyLibraryManager_Projects* manager = GetProjectManager();
  CDW_KoltFileEntry* favorites = manager ? manager->GetFavoritesFolder() : nullptr;
  // The borrowed child goes first, while the entry is still at hand for the catalogue. The result
  // tells whether the catalogue row was deleted, not whether the child was there.
  return RemoveFavoriteWith(entry, favorites, rootItems_[kItemFavorites], [&] {
    favorites->RemoveChild(entry, kKoltChildBorrowed);
    return manager->GetFavoritesCatalogue().DeleteEntry(entry);
  });
}

bool CDW_KoltMyLibraryView_Projects::AddDownloadedFile(const CDW_FilePath& path, std::uint32_t flags) {
  CDW_KoltMyLibraryManager_Projects* manager = GetProjectManager();
  if (!manager) return false;
  CDW_KoltFileEntry* entry = manager->CreateFileEntry(path, 0);
  if (!entry) return false;
  // The flag picks the root folder and the label to refresh as a pair. A project file for the
  // library folder goes below My Projects and skips the recent list further down.
  const bool toProjects = (flags & kDownloadToLibraryFolder) != 0;
  const RootItem rootItem = toProjects ? kItemProjects : kItemDownloads;
  auto* root = dynamic_cast<CDW_KoltFileEntryFolder*>(toProjects ? manager->GetMyProjectsFolder()
                                                                 : manager->GetDownloadsFolder());
  CDW_FilePath folderPath;
  path.GetParentFolder(folderPath);
  CDW_KoltFileEntryFolder* folder = MakeFolderPath(folderPath, root);
  // Without a folder for the path, or when the folder refuses the entry, nobody else has taken it,
  // so it is deleted here.
  if (!folder || !folder->AddChild(entry, 0)) {
    delete entry;
    return false;
  }
  RefreshItemText(rootItem);
  if (!toProjects)
    if (CDW_KoltFileEntry* recent = manager->GetRecentDownloadsFolder())
      if (!entry->IsBorrowedBy(recent) && manager->GetRecentDownloadsCatalogue().AddEntry(entry)) {
        recent->AddChild(entry, kKoltChildBorrowed);
        RefreshItemText(kItemRecentDownloads);
      }
  thumbPane_->RefreshFolder();
  return true;
}

bool CDW_KoltMyLibraryView_Projects::Unload() {
  UnloadFolders(rootItems_);
  return true;
}

bool CDW_KoltMyLibraryView_Projects::Reload() {
  // The items and the shown folder are let go before the manager reloads, because the reload
  // replaces the folders they refer to.
  Unload();
  if (CDW_KoltMyLibraryManager_Projects* manager = GetProjectManager()) manager->Reload();
  FillTree();
  return true;
}

// An empty path skips the folder step and just lists the shown folder again. Returns false only
// when there is no manager.
bool CDW_KoltMyLibraryView_Projects::Refresh(const CDW_FilePath& saved) {
  CDW_KoltMyLibraryManager_Projects* manager = GetProjectManager();
  if (!manager) return false;
  if (!saved.GetPosixText().empty())
    if (auto* root = dynamic_cast<CDW_KoltFileEntryFolder*>(manager->GetMyProjectsFolder())) {
      CDW_FilePath folderPath;
      saved.GetParentFolder(folderPath);
      // Null for a project saved elsewhere: nothing of the tree shows it.
      MakeFolderPath(folderPath, root);
    }
  // The folder is already the shown one; passing it again makes ShowFolder read its files anew, so
  // a project just saved there turns up.
  if (CDW_KoltFileEntry* shown = GetCurrentFolder()) ShowFolder(shown);
  RefreshItemText(kItemProjects);
  return true;
}

bool CDW_KoltMyLibraryView_Projects::ImportFile(const CDW_FilePath& path, CDW_KoltFileEntryFolder* folder) {
  return CopyFileIntoFolder(path, folder);
}

#include "library/views/CDW_KoltMyLibraryView_Projects.h"

#include <string>

#include "framework/InterfaceBundle.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/managers/CDW_KoltFileEntrySelection.h"
#include "library/managers/CDW_KoltMyLibraryManager_Projects.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyLibraryThumbView_MyLibrary.h"
#include "library/views/CDW_KoltMyLibraryTreeView_MyLibrary.h"

namespace {

constexpr std::uint32_t kProjectViewTreePane = FourCC("uTre");
constexpr std::uint32_t kProjectViewThumbPane = FourCC("vThm");

}  // namespace

CDW_KoltMyLibraryView_Projects::CDW_KoltMyLibraryView_Projects(CDW_KoltMyLibraryUI* libraryWindow,
                                                               CDW_KoltMyLibraryHost* mainWindow,
                                                               const CDW_String& viewName)
    : CDW_KoltMyLibraryViewUI_Projects(libraryWindow, mainWindow, viewName),
      treePane_(std::make_unique<CDW_KoltMyLibraryTreeView_Projects>(this)),
      thumbPane_(std::make_unique<CDW_KoltMyLibraryThumbView_Projects>(this)),
      catalogue_("Projects") {
  libraryKind_ = kLibraryProjects;
  selection_ = std::make_unique<CDW_KoltFileEntrySelection>();
}

CDW_KoltMyLibraryView_Projects::~CDW_KoltMyLibraryView_Projects() {
  if (thumbPane_) thumbPane_->ShowFolder(nullptr);
  currentFolder_ = nullptr;
  if (treePane_) treePane_->Clear();
}

CDW_KoltMyLibraryTreeView* CDW_KoltMyLibraryView_Projects::GetTreeView() { return treePane_.get(); }
CDW_KoltMyLibraryThumbView* CDW_KoltMyLibraryView_Projects::GetThumbView() { return thumbPane_.get(); }

bool CDW_KoltMyLibraryView_Projects::OnInitDialog() {
  LoadButtonMenu(kButtonMenuName);
  int width = 0, height = 0;
  GetWidthHeight(width, height);
  TDW_Rect treeFrame{0, 0, kTreeWidth, height};
  treePane_->CreateEmbeddedIn(GetMainNibRef(), kTreeWindow, kProjectViewTreePane, &treeFrame, this, kTreeViewId, true);
  CreateSplitter(kTreeWidth, kSplitterClassId);
  const int bar = GetSplitterWidth();
  TDW_Rect thumbFrame{kTreeWidth + bar, 0, kTreeWidth + bar + width, height};
  thumbPane_->CreateEmbeddedIn(GetMainNibRef(), kThumbWindow, kProjectViewThumbPane, &thumbFrame, this, kThumbViewId,
                               true);
  SetSplitterPanes(treePane_.get(), thumbPane_.get());
  extentSplit_ = kTreeWidth;
  FillTree();
  RecordWindowBounds();
  OnSize(width, height);
  return true;
}

void CDW_KoltMyLibraryView_Projects::AddFolderItems(CDW_KoltFileEntry* folder, DW_TVITEM* item) {
  if (!folder) return;
  for (CDW_KoltFileEntry* sub : folder->GetFolders()) {
    DW_TVITEM* subItem = treePane_->AddItem(sub, item);
    if (folder->GetFolderType() != kKoltFolderKoltLibrary && sub->GetFolderType() != kKoltFolderKoltLibrary)
      AddFolderItems(sub, subItem);
  }
}

void CDW_KoltMyLibraryView_Projects::FillTree() {
  CDW_KoltMyLibraryManager_Projects* manager = GetProjectManager();
  if (!manager) return;
  CDW_KoltFileEntry* folders[kRootItemCount] = {manager->GetFavoritesFolder(), manager->GetMyProjectsFolder(),
                                                manager->GetDownloadsFolder(), manager->GetRecentDownloadsFolder()};
  for (int which = 0; which < kRootItemCount; ++which) {
    rootItems_[which] = folders[which] ? treePane_->AddItem(folders[which], nullptr) : nullptr;
    AddFolderItems(folders[which], rootItems_[which]);
  }
}

void CDW_KoltMyLibraryView_Projects::RefreshItemText(RootItem which) {
  DW_TVITEM* item = rootItems_[which];
  if (!item) return;
  if (CDW_KoltFileEntry* folder = treePane_->GetTree()->GetItemEntry(item))
    treePane_->GetTree()->UpdateItemText(item, folder, true);
}

void CDW_KoltMyLibraryView_Projects::ForgetShownFolder() {
  thumbPane_->ShowFolder(nullptr);
  if (selection_) selection_->Clear();
  currentFolder_ = nullptr;
}

void CDW_KoltMyLibraryView_Projects::OnFolderEntryMade(CDW_KoltFileEntry* folder, CDW_KoltFileEntry* parent) {
  if (DW_TVITEM* parentItem = treePane_->GetTree()->FindItem(parent, nullptr)) treePane_->AddItem(folder, parentItem);
}

bool CDW_KoltMyLibraryView_Projects::OnMouseDown(int, int, std::uint32_t) { return false; }

bool CDW_KoltMyLibraryView_Projects::OnMouseMove(int x, int y, std::uint32_t modifiers) {
  return thumbPane_->OnMouseMove(x, y, modifiers);
}

void CDW_KoltMyLibraryView_Projects::ShowButtonMenu(const Point& where) { PopUpButtonMenu(where); }

bool CDW_KoltMyLibraryView_Projects::OnMenuCommand(std::uint32_t code) {
  return CDW_KoltMyLibraryViewUI_Projects::OnMenuCommand(code);
}

void CDW_KoltMyLibraryView_Projects::ShowFolder(CDW_KoltFileEntry* folder) {
  CDW_KoltMyLibraryManager_Projects* manager = GetProjectManager();
  CDW_KoltFileEntry* previous = currentFolder_;
  ForgetShownFolder();
  if (previous && previous != folder && !previous->IsSpecialFolder()) previous->ClearChildren(kKoltClearFiles);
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
        folder->ClearChildren(kKoltClearFiles);
        manager->LoadFolder(folder->GetPath(), folder);
        break;
    }
  }
  thumbPane_->ShowFolder(dynamic_cast<CDW_KoltFileEntryFolder*>(folder));
  currentFolder_ = folder;
}

bool CDW_KoltMyLibraryView_Projects::AddFavorite(CDW_KoltFileEntry* entry, bool refresh) {
  CDW_KoltMyLibraryManager_Projects* manager = GetProjectManager();
  CDW_KoltFileEntry* favorites = manager ? manager->GetFavoritesFolder() : nullptr;
  if (!entry || entry->IsFolder() || !favorites || entry->IsBorrowedBy(favorites)) return false;
  if (!manager->GetFavoritesCatalogue().AddEntry(entry)) return false;
  favorites->AddChild(entry, kKoltChildBorrowed);
  if (refresh) RefreshItemText(kItemFavorites);
  return true;
}

bool CDW_KoltMyLibraryView_Projects::RemoveFavorite(CDW_KoltFileEntry* entry) {
  CDW_KoltMyLibraryManager_Projects* manager = GetProjectManager();
  CDW_KoltFileEntry* favorites = manager ? manager->GetFavoritesFolder() : nullptr;
  if (!entry || !favorites || !entry->IsBorrowedBy(favorites)) return false;
  favorites->RemoveChild(entry, kKoltChildBorrowed);
  const bool removed = manager->GetFavoritesCatalogue().DeleteEntry(entry);
  RefreshItemText(kItemFavorites);
  ShowFolder(favorites);
  return removed;
}

bool CDW_KoltMyLibraryView_Projects::AddDownloadedFile(const CDW_FilePath& path, std::uint32_t flags) {
  CDW_KoltMyLibraryManager_Projects* manager = GetProjectManager();
  if (!manager) return false;
  CDW_KoltFileEntry* entry = manager->CreateFileEntry(path, 0);
  if (!entry) return false;
  const bool toProjects = (flags & kDownloadToLibraryFolder) != 0;
  const RootItem rootItem = toProjects ? kItemProjects : kItemDownloads;
  auto* root = dynamic_cast<CDW_KoltFileEntryFolder*>(toProjects ? manager->GetMyProjectsFolder()
                                                                 : manager->GetDownloadsFolder());
  CDW_FilePath folderPath;
  path.GetParentFolder(folderPath);
  CDW_KoltFileEntryFolder* folder = MakeFolderPath(folderPath, root);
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
  ForgetShownFolder();
  // The project manager keeps its folders until its own Reload replaces them: dropping them here
  // would leave its folder pointers dangling.
  treePane_->Clear();
  for (DW_TVITEM*& item : rootItems_) item = nullptr;
  return true;
}

bool CDW_KoltMyLibraryView_Projects::Reload() {
  Unload();
  if (CDW_KoltMyLibraryManager_Projects* manager = GetProjectManager()) manager->Reload();
  FillTree();
  return true;
}

bool CDW_KoltMyLibraryView_Projects::ImportFile(const CDW_FilePath& path, CDW_KoltFileEntryFolder* folder) {
  CDW_KoltMyLibraryManager_Projects* manager = GetProjectManager();
  if (!folder || !manager) return false;
  CDW_FilePath copy;
  const std::string name = path.GetFileNameText(false);
  if (!path.CopyTo(folder->GetPath(), name.c_str(), false, &copy)) return false;
  delete manager->CreateFileEntry(copy, 0);
  return true;
}

bool CDW_KoltMyLibraryView_Projects::Search(const char* text) {
  CDW_KoltMyLibraryManager* manager = GetManager();
  if (!manager) return false;
  // The manager frees the previous results: nothing may still show them.
  ForgetShownFolder();
  CDW_KoltFileEntryFolder* results = manager->Search(text ? text : "");
  if (!results) return false;
  thumbPane_->ShowFolder(results);
  currentFolder_ = results;
  return true;
}

bool CDW_KoltMyLibraryView_Projects::UpdateCatalogEntry(CDW_KoltFileEntry* entry) {
  CDW_KoltMyLibraryManager* manager = GetManager();
  return manager && entry && manager->UpdateCatalogEntry(entry);
}

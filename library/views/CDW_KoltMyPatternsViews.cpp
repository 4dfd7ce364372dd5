/*
 * Runs the two views of the fill-pattern chooser and turns user actions into changes of folders,
 * catalogues and tree items. Both views make their pane objects in the constructor, give them
 * windows in OnInitDialog and then put a folder on display through ShowFolder. Apart from images_,
 * the folders come from the pattern library manager, so many methods fetch it first and give up
 * without it. Listing or searching again can delete entries, so a view lets go of what it shows
 * before that happens. In My Patterns, rootItems_ links the tree's root items to the manager's
 * folders.
 */
#include "library/views/CDW_KoltMyPatternsViews.h"

#include <string>
#include <vector>

#include "document/TDW_PatternFill.h"
#include "framework/InterfaceBundle.h"
#include "library/entries/CDW_KoltFileEntryFolder.h"
#include "library/entries/CDW_KoltFileEntryPattern.h"
#include "library/managers/CDW_KoltLibraryFolders.h"
#include "library/managers/CDW_KoltMyLibraryManager_Patterns.h"
#include "library/views/CDW_KoltImportPatternsDialog.h"
#include "library/views/CDW_KoltMyLibraryHost.h"
#include "library/views/CDW_KoltMyPatternsDialog.h"

namespace {

// Lists the folder's files again from disk (its sub-folders and their tree items stay).
void PatternViewListFiles(CDW_KoltMyLibraryManager_Patterns* manager, CDW_KoltFileEntry* folder) {
  // The old files go before the disk is read, so a path that cannot be listed leaves the folder
  // without files instead of with outdated ones.
  folder->ClearChildren(kKoltClearFiles);
  std::vector<TDW_KoltLibraryItem> items;
  if (!ListKoltLibraryFolder(folder->GetPath(), items)) return;
  for (const TDW_KoltLibraryItem& item : items) {
    if (item.kind != kKoltItemFile) continue;
    // A path that yields no entry is skipped. When AddChild refuses an entry the folder has not
    // taken it over, so it is still ours to delete.
    CDW_KoltFileEntry* entry = manager->CreateFileEntry(item.path, 0);
    if (entry && !folder->AddChild(entry, 0)) delete entry;
  }
}

}  // namespace

// Images view.

CDW_KoltMyPatternsView_Image::CDW_KoltMyPatternsView_Image(CDW_KoltMyPatternsDialog* chooser,
                                                           CDW_KoltMyLibraryHost* mainWindow,
                                                           const CDW_String& viewName)
    : CDW_KoltMyPatternsViewUI_Image(chooser, mainWindow, viewName),
      treePane_(std::make_unique<CDW_KoltMyPatternsTreeView_Image>(this)),
      thumbPane_(std::make_unique<CDW_KoltMyPatternsThumbView_Image>(this)) {}

// The body runs while treePane_ and thumbPane_ still exist; they are destroyed right after it, so
// the shown folder has to be let go here.
CDW_KoltMyPatternsView_Image::~CDW_KoltMyPatternsView_Image() { ForgetShownFolder(); }

bool CDW_KoltMyPatternsView_Image::OnInitDialog() {
  // AddPatternImage records rows only while this catalogue is open; the view itself works without
  // it. The panes need their windows before ShowImages gives the grid its first folder.
  catalogue_.Open();
  LoadButtonMenu("IDR_BMENU_MY_LIBRARY");
  CreatePanes({kTreeWindow, kTreeViewId, kThumbWindow, kThumbViewId, kTreeWidth, kSplitterClass}, treePane_.get(),
              thumbPane_.get());
  RecordWindowBounds();
  ShowImages();
  SizeToView();
  return true;
}

bool CDW_KoltMyPatternsView_Image::OnMouseDown(int, int, std::uint32_t) { return false; }

void CDW_KoltMyPatternsView_Image::ShowFolder(CDW_KoltFileEntry* folder) {
  // An entry that is not a folder reaches the grid as null because of the cast, while
  // currentFolder_ still takes the entry itself.
  thumbPane_->ShowFolder(dynamic_cast<CDW_KoltFileEntryFolder*>(folder));
  currentFolder_ = folder;
}

void CDW_KoltMyPatternsView_Image::ShowImages() { ShowFolder(images_); }

bool CDW_KoltMyPatternsView_Image::Search(const char* text) {
  CDW_KoltMyLibraryManager_Patterns* manager = GetPatternManager();
  if (!manager) return false;
  // The manager frees the previous results: nothing may still show them.
  ForgetShownFolder();
  // Null text is searched for as an empty string. If the manager returns no folder, the view stays
  // without a shown folder, because the earlier one was already let go above.
  CDW_KoltFileEntryFolder* results = manager->Search(text ? text : "");
  if (!results) return false;
  ShowFolder(results);
  return true;
}

// The entry belongs to this method until images_ accepts it, so both failure paths delete it. Null
// therefore also means that there is no images folder or that it refused the entry.
CDW_KoltFileEntry* CDW_KoltMyPatternsView_Image::AddPatternImage(const TDW_PatternFill& fill) {
  auto* entry = new CDW_KoltFileEntryPattern();
  if (!entry->SetFromPath(fill.GetImportPath(), 0)) {
    delete entry;
    return nullptr;
  }
  const std::string name = fill.GetSourcePath().GetFileNameText(false);
  // A source path without a file name leaves the title that SetFromPath gave the entry.
  if (!name.empty()) entry->SetTitle(name.c_str());
  if (!images_ || !images_->AddChild(entry, 0)) {
    delete entry;
    return nullptr;
  }
  // The catalogue row is written after the folder has accepted the entry, so a refused picture
  // leaves no row behind. A closed catalogue does not make the call fail.
  if (catalogue_.IsOpen()) catalogue_.AddEntry(entry, 0);
  ShowImages();
  return entry;
}

// My Patterns view.

CDW_KoltMyPatternsView_MyLibrary::CDW_KoltMyPatternsView_MyLibrary(CDW_KoltMyPatternsDialog* chooser,
                                                                   CDW_KoltMyLibraryHost* mainWindow,
                                                                   const CDW_String& viewName)
    : CDW_KoltMyPatternsViewUI_MyLibrary(chooser, mainWindow, viewName),
      treePane_(std::make_unique<CDW_KoltMyPatternsTreeView_MyPatterns>(this)),
      thumbPane_(std::make_unique<CDW_KoltMyPatternsThumbView_MyPatterns>(this)) {}

CDW_KoltMyPatternsView_MyLibrary::~CDW_KoltMyPatternsView_MyLibrary() { ReleasePanes(); }

bool CDW_KoltMyPatternsView_MyLibrary::OnInitDialog() {
  LoadButtonMenu(kButtonMenuName);
  CreatePanes({kTreeWindow, kTreeViewId, kThumbWindow, kThumbViewId, kTreeWidth, nullptr}, treePane_.get(),
              thumbPane_.get());
  RecordWindowBounds();
  // The root items must be in the tree before a folder is selected below. Without a product
  // library folder the view opens with nothing selected.
  FillTree();
  thumbPane_->GetGrid().SetZoom(0.5);
  if (CDW_KoltMyLibraryManager_Patterns* manager = GetPatternManager())
    if (CDW_KoltFileEntry* start = manager->GetProductLibraryFolder()) SelectFolder(start);
  SizeToView();
  return true;
}

bool CDW_KoltMyPatternsView_MyLibrary::OnMouseDown(int, int, std::uint32_t) { return false; }

DW_TVITEM* CDW_KoltMyPatternsView_MyLibrary::AddRootItem(RootItem which, CDW_KoltFileEntry* folder) {
  return AddRootFolderItem(rootItems_[which], folder);
}

// Fills five of the six slots of rootItems_. The sixth, kItemTest, is left to LoadTestFolder.
void CDW_KoltMyPatternsView_MyLibrary::FillTree() {
  CDW_KoltMyLibraryManager_Patterns* manager = GetPatternManager();
  if (!manager) return;
  AddRootItem(kItemFavorites, manager->GetFavoritesFolder());
  AddRootItem(kItemProductLibrary, manager->GetProductLibraryFolder());
  AddRootItem(kItemMyPatterns, manager->GetMyPatternsFolder());
  AddRootItem(kItemDownloads, manager->GetDownloadsFolder());
  AddRootItem(kItemRecentDownloads, manager->GetRecentDownloadsFolder());
}

void CDW_KoltMyPatternsView_MyLibrary::ShowFolder(CDW_KoltFileEntry* folder) {
  CDW_KoltMyLibraryManager_Patterns* manager = GetPatternManager();
  // The grid and the list let go of the files before any of them is deleted.
  ForgetShownFolder();
  // Null is a valid argument: it empties the view, since the shown folder was let go just before.
  if (!folder) return;
  if (manager) {
    // The folder type is asked for only when the entry is a folder. The product library and search
    // results keep the children they have, because listing them from disk would replace what the
    // manager put there.
    switch (folder->IsFolder() ? folder->GetFolderType() : -1) {
      case kKoltFolderKoltLibrary:
      case kKoltFolderSearchResults:
        break;
      case kKoltFolderRecentDownloads:
        manager->LoadRecentDownloads();
        break;
      case kKoltFolderFavorites:
        manager->LoadFavorites();
        break;
      default:
        PatternViewListFiles(manager, folder);
        break;
    }
  }
  ShowListedFolder(folder);
}

bool CDW_KoltMyPatternsView_MyLibrary::Unload() {
  UnloadFolders(rootItems_);
  return true;
}

bool CDW_KoltMyPatternsView_MyLibrary::Reload() {
  // The tree gives up its folders before the manager reloads them, and FillTree then asks the
  // manager for the folders anew. Without a manager the tree stays unloaded.
  Unload();
  if (CDW_KoltMyLibraryManager_Patterns* manager = GetPatternManager()) manager->Reload();
  FillTree();
  return true;
}

bool CDW_KoltMyPatternsView_MyLibrary::ImportFile(const CDW_FilePath& path, CDW_KoltFileEntryFolder* folder) {
  return CopyFileIntoFolder(path, folder);
}

bool CDW_KoltMyPatternsView_MyLibrary::AddFavorite(CDW_KoltFileEntry* entry, bool refresh) {
  CDW_KoltMyLibraryManager_Patterns* manager = GetPatternManager();
  CDW_KoltFileEntry* favorites = manager ? manager->GetFavoritesFolder() : nullptr;
  // The lambda uses manager and favorites unchecked, so AddFavoriteWith may run it only when
  // favorites is not null. The entry joins as a borrowed child, as it already belongs to another
  // folder, and the catalogue row follows only if the folder took it.
  return AddFavoriteWith(entry, favorites, rootItems_[kItemFavorites], refresh, [&] {
    if (!favorites->AddChild(entry, kKoltChildBorrowed)) return false;
    manager->GetFavoritesCatalogue().AddEntry(entry);
    return true;
  });
}

bool CDW_KoltMyPatternsView_MyLibrary::RemoveFavorite(CDW_KoltFileEntry* entry) {
  CDW_KoltMyLibraryManager_Patterns* manager = GetPatternManager();
  CDW_KoltFileEntry* favorites = manager ? manager->GetFavoritesFolder() : nullptr;
  return RemoveFavoriteWith(entry, favorites, rootItems_[kItemFavorites], [&] {
    // The catalogue row goes while the entry is still known.
    manager->GetFavoritesCatalogue().DeleteEntry(entry);
    favorites->RemoveChild(entry, kKoltChildBorrowed);
    return true;
  });
}

// One entry object serves both lists: My Downloads takes it as its own child, Recent Downloads
// borrows it. The flags argument is not used.
bool CDW_KoltMyPatternsView_MyLibrary::AddDownloadedFile(const CDW_FilePath& path, std::uint32_t) {
  CDW_KoltMyLibraryManager_Patterns* manager = GetPatternManager();
  CDW_KoltFileEntry* downloads = manager ? manager->GetDownloadsFolder() : nullptr;
  if (!downloads) return false;
  CDW_KoltFileEntry* entry = manager->CreateFileEntry(path, 0);
  if (!entry) return false;
  if (!downloads->AddChild(entry, 0)) {
    delete entry;
    return false;
  }
  // Recent Downloads is optional. If it is absent or refuses the entry, the file still counts as
  // added and the result stays true.
  if (CDW_KoltFileEntry* recent = manager->GetRecentDownloadsFolder())
    if (recent->AddChild(entry, kKoltChildBorrowed)) {
      manager->GetRecentDownloadsCatalogue().AddEntry(entry);
      RefreshItemText(kItemRecentDownloads);
    }
  RefreshItemText(kItemDownloads);
  return true;
}

bool CDW_KoltMyPatternsView_MyLibrary::LoadTestFolder() {
  CDW_KoltMyLibraryManager_Patterns* manager = GetPatternManager();
  if (!manager) return false;
  // The current test folder is read before the lambda loads the new one, so ReplaceTestFolder
  // receives both: the old folder as an argument and its successor as the lambda's result.
  return ReplaceTestFolder(rootItems_[kItemTest], manager->GetTestFolder(), [manager] {
    manager->LoadTestFolder();
    return manager->GetTestFolder();
  });
}

void CDW_KoltMyPatternsView_MyLibrary::SelectFolder(CDW_KoltFileEntry* folder) { treePane_->SelectFolder(folder); }

void CDW_KoltMyPatternsView_MyLibrary::SelectStartFolder() {
  if (CDW_KoltMyLibraryManager_Patterns* manager = GetPatternManager())
    SelectFolder(manager->GetProductLibraryFolder());
}

void CDW_KoltMyPatternsView_MyLibrary::ImportPatterns() {
  CDW_KoltImportPatternsDialog dialog(GetWorkspace(), GetPatternManager());
  // DoModal returns once the dialog has closed. Any result other than OK leaves the tree, and with
  // it the user's selection, untouched.
  if (dialog.DoModal(GetMainNibRef(), CDW_KoltImportPatternsDialog::kWindowName, GetWindow(),
                     CDW_KoltImportPatternsDialog::kDialogId) == kDialogResultOk)
    treePane_->ReloadTree();
}

bool CDW_KoltMyPatternsView_MyLibrary::OnMenuCommand(std::uint32_t code) {
  if (code == kCommandImportPatterns) {
    ImportPatterns();
    return true;
  }
  return CDW_KoltMyPatternsViewUI_MyLibrary::OnMenuCommand(code);
}
